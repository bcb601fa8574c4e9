// Tab control: a row of tabs (text, image, item data) above a display area.
// A click or Ctrl+Tab / arrow key asks the parent first (TCN_SELCHANGING, a
// non-zero answer keeps the current tab) and then reports TCN_SELCHANGE.
#pragma once

#include <string>
#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class TabControl : public CommonControl {
 public:
  using CommonControl::CommonControl;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;

 private:
  struct Tab {
    std::string text;
    int image = -1;
    LPARAM data = 0;
    DWORD state = 0;
  };
  int Count() const { return (int)m_tabs.size(); }
  bool Valid(int i) const { return i >= 0 && i < Count(); }
  void Layout();  // tab rectangles, wrapping into rows with TCS_MULTILINE
  RECT ItemRect(int i);
  int HitTest(POINT pt);
  void Select(int i, bool notify);
  void SetItem(Tab& t, const TCITEMA* item);
  void Paint();
  std::vector<Tab> m_tabs;
  std::vector<RECT> m_rects;
  int m_cur = -1, m_focus = -1;
  int m_rowHeight = 0, m_rows = 1;
  HIMAGELIST m_images = nullptr;
  SIZE m_fixed{0, 0};
};

}  // namespace pkcomctl
