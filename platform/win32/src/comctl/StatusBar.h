// Status bar: parts of text along the bottom of the parent, each drawn by the
// bar or by the parent (SBT_OWNERDRAW, through WM_DRAWITEM), and a simple mode
// that shows one text over the whole bar. Texts are kept up to kMaxText bytes,
// since SB_GETTEXT's caller gives no buffer size.
#pragma once

#include <string>
#include <vector>

#include "CommonControl.h"

namespace pkcomctl {

class StatusBar : public CommonControl {
 public:
  using CommonControl::CommonControl;
  LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) override;
  static constexpr int kMaxText = 511;
  static constexpr int kMaxParts = 256;

 private:
  struct Part {
    int right = -1;  // -1: to the bar's right edge
    std::string text;
    UINT flags = 0;
    LPARAM data = 0;  // owner-drawn parts keep the caller's value
  };
  void Align();  // along the bottom (or top) of the parent
  RECT PartRect(int i) const;
  bool SetText(int part, UINT flags, LPCSTR text);
  void Paint();
  std::vector<Part> m_parts{Part{}};
  Part m_simplePart;
  bool m_simple = false;
  int m_minHeight = 0;
};

}  // namespace pkcomctl
