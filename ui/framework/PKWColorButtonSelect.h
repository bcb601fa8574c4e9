// A colour-style flat button whose click runs the program's colour settings
// dialog directly; a changed colour is shown and the parent hears WM_COMMAND
// code 0x2000 (the button in lParam).
#pragma once

#include "KxWFlatButton.h"

class PKWColorButtonSelect : public KxWFlatButton {
 public:
  PKWColorButtonSelect() : KxWFlatButton(kImageLeft) {}
  ~PKWColorButtonSelect() override = default;
  void ChooseColor() override;
  // The dialog step's answer: 1 when a colour was chosen (changed or not).
  int ChooseColorFromDialog();
};
