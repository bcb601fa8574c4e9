// The command-state object handed to every update of command states: a command
// handler asked for its states (with a menu group) calls Enable, Check and
// SetText with its command ids, and the implementation changes what shows them
// (menu items, tool-bar buttons). Items it does not hold are left alone.
// byCommand 1 addresses an item by its command id, 0 by its position.
#pragma once

namespace PKTOOL {

class PKCmdUI {
public:
  virtual ~PKCmdUI() = default;
  virtual void Enable(unsigned id, int byCommand, int enable) = 0;
  virtual void Check(unsigned id, int byCommand, int check) = 0;
  virtual void SetText(unsigned id, int byCommand, const char* text) = 0;
  virtual void EnableWholeMenu(int enable) = 0;
};

}  // namespace PKTOOL
