// The command states of a tool bar's buttons: a command handler asked for its
// states sets them through this object, which enables and checks the tool
// bar's buttons with those command ids. Buttons are addressed by command id
// only; texts are not shown on tool bar buttons.
#pragma once

#include "PKCmdUI.h"
#include "win32/base.h"

namespace PKTOOL {

class PKWToolBarCmdUI : public PKCmdUI {
public:
  explicit PKWToolBarCmdUI(HWND toolBar) : m_toolBar(toolBar) {}

  // Changes the button's enabled state when it differs from the wish.
  void Enable(unsigned id, int byCommand, int enable) override;
  // Changes the button's checked state when it differs from the wish.
  void Check(unsigned id, int byCommand, int check) override;
  void SetText(unsigned, int, const char*) override {}
  // Every button with a command (separators left out).
  void EnableWholeMenu(int enable) override;

  HWND GetToolBar() const { return m_toolBar; }

private:
  // The button's state bits, or -1 for no such button or no tool bar.
  long StateOf(unsigned id) const;

  HWND m_toolBar;
};

}  // namespace PKTOOL
