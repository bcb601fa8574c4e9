// What saving and editing a tool setting ask of the setting dialogs (the name
// and icon dialog, and for the custom brush the one that also offers a
// style): the confirmed name, the picked icon file (empty when none), whether
// the icon was reset, and the chosen style. The document dialogs provide the
// program's; the tool service holds the one in use.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "KxString.h"

namespace PKTOOL {

struct PKToolSettingAnswer {
  int32_t newSetting = 0;   // 1: the setting is being made
  KxFilePath currentIcon;   // the edited setting's icon file; empty: none
  KxString name;
  KxFilePath iconFile;
  int resetIcon = 0;
  int style = 0;
};

class PKToolSettingDialog {
public:
  virtual ~PKToolSettingDialog();
  // Shows the dialog of the kind with the answer's name (and style) filled
  // in; 1 on OK with the answer filled, 0 on cancel.
  virtual int Run(int kind, PKToolSettingAnswer& answer) = 0;
};

}  // namespace PKTOOL
