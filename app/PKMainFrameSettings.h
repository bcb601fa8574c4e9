// The main frame's keys in the main preference file: its normal rectangle and
// show command, the tool bar placement, the status bar, the first-launch time
// and two dialog flags.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

// The tool bar placement record, stored as 28 bytes.
struct PKToolBarPlacement {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
  int32_t Shown = 1, Docked = 1, DockSide = 0;
};
static_assert(sizeof(PKToolBarPlacement) == 28, "the stored placement record is 28 bytes");

// The main frame's keys.
struct PKMainFrameSettings {
  RECT Normal = {0, 0, 0, 0};
  uint32_t ShowCmd = 1;  // SW_SHOWNORMAL
  PKToolBarPlacement ToolBar;
  int32_t StatusBarVisible = 1;
  int64_t FirstLaunchTime = 0;  // seconds since 1970; stored as an unsigned 32-bit value
  int32_t HideRequirementsDlg = 0;
  int32_t PreviewFPIDlg = 1;
};

}  // namespace PKTOOL
