// The framework's colour grid whose further-colour step runs the program's
// colour settings dialog instead of the system colour dialog.
#pragma once

#include "KxWColorPicker.h"

class PKWColorSelect : public KxWColorPicker {
 public:
  PKWColorSelect() = default;
  ~PKWColorSelect() override = default;
  // Modal over owner while a modal dialog of the program is visible, else over
  // the main window. 1 and the chosen colour on OK, else 0 with *color unchanged.
  int ChooseOtherColor(HWND owner, COLORREF* color) override;
};
