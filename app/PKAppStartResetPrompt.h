// The program's answers for a reset at start (Shift held while it starts): the
// question whether to clear settings, then the dialog that picks which.
#pragma once

#include <cstdint>

#include "PKAppGeneralPreferences.h"
#include "win32/base.h"

namespace PKTOOL {

class PKAppStartResetPrompt : public PKStartResetPrompt {
public:
  // Question, Yes/No: "clear the initial settings at this start?"
  static constexpr uint32_t kAlertConfirmReset = 0xD0000066u;

  // The owner of the alert and the dialog (may be null).
  explicit PKAppStartResetPrompt(HWND owner) : m_owner(owner) {}

  bool ConfirmReset() override;
  bool EditChoices(int32_t choices[10]) override;

private:
  HWND m_owner;
};

}  // namespace PKTOOL
