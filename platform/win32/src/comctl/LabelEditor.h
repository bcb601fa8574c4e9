// The in-place edit box of a list view or tree view label: an EDIT child over
// the label that ends on Enter (commit), Escape (cancel) or losing the focus
// (commit), and then calls back its owner once.
#pragma once

#include <functional>
#include <string>

#include "CommonControl.h"

namespace pkcomctl {

class LabelEditor {
 public:
  using Done = std::function<void(bool commit, const std::string& text)>;
  ~LabelEditor() { Cancel(); }
  // Opens the box; the owner's done callback runs when editing ends.
  HWND Begin(HWND owner, const RECT& rc, const std::string& text, HFONT font, Done done);
  void End(bool commit);  // ends now (no-op when not editing)
  void Cancel() { End(false); }
  HWND Edit() const { return m_edit; }
  static constexpr int kMaxText = 259;

 private:
  static LRESULT EditProc(HWND h, UINT m, WPARAM w, LPARAM l);
  HWND m_edit = nullptr;
  WNDPROC m_old = nullptr;
  Done m_done;
  bool m_ending = false;
};

}  // namespace pkcomctl
