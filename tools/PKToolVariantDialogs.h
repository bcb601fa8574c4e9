// The program's tool setting dialogs behind the tool service: the name and
// icon dialog, and for the custom brush the one that also offers a style,
// owned by the main window. pkWireTools puts them into the tool service.
#pragma once

#include "PKToolSettingDialog.h"

namespace PKTOOL {

class PKToolVariantDialogs : public PKToolSettingDialog {
public:
  int Run(int kind, PKToolSettingAnswer& answer) override;
};

}  // namespace PKTOOL
