// Tooltips: tools are rectangles of a window or whole windows; mouse messages
// relayed to the tooltip (TTM_RELAYEVENT, or by subclassing with TTF_SUBCLASS)
// start the initial delay, after which the tip shows below the pointer and
// pops after the auto-pop delay or when the pointer leaves the tool. Texts come
// from the tool, a string resource, or the owner (TTN_GETDISPINFO). Tracking
// tools are shown and placed by the caller (TTM_TRACKACTIVATE/POSITION).
#pragma once

#include <string>
#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class ToolTip : public CommonControl {
 public:
  using CommonControl::CommonControl;
  ~ToolTip() override;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;
  static constexpr int kMaxText = 1023;

 private:
  struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    HINSTANCE hinst = nullptr;
    bool callback = false;
    std::string text;
    LPARAM data = 0;
  };
  int Find(const TOOLINFOA* info) const;
  int ToolAt(HWND hwnd, POINT clientPt) const;
  void Store(Tool& t, const TOOLINFOA* info);
  void Fill(const Tool& t, TOOLINFOA* info, int textCap) const;
  std::string TextOf(const Tool& t) const;
  void Relay(const MSG& msg);
  void Show(int tool, POINT at, bool tracking);
  void Pop();
  int Delay(int which) const;
  void Subclass(HWND hwnd);
  void Paint();
  std::vector<Tool> m_tools;
  int m_hover = -1;    // tool under the pointer
  int m_current = -1;  // tool shown
  bool m_active = true;
  bool m_tracking = false;
  POINT m_trackPos{};
  DWORD m_lastPop = 0;
  int m_delays[4] = {-1, -1, -1, -1};
  int m_maxWidth = -1;
  std::string m_shownText;
  POINT m_pointer{};
};

}  // namespace pkcomctl
