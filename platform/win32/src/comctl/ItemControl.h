// The half the list view and the tree view share: items shown in rows that
// scroll by whole rows from the first row shown, the arrow keys and
// characters taken from the dialog, the focus told to the parent, and a press
// on an item that may become a click or, once the pointer has moved far
// enough, a drag.
#pragma once

#include <cstdlib>

#include "CommonControl.h"

namespace pkcomctl {

class ItemControl : public CommonControl {
 public:
  using CommonControl::CommonControl;

 protected:
  // The first row shown, limited by the control, and the view scrolled to it.
  virtual void SetTop(int top) = 0;
  // Whole rows that fit on a page, and the rows a scroll request reads.
  virtual int PageRows() const = 0;
  virtual int ScrollRows() = 0;
  virtual void MouseDown(POINT pt, bool right, bool dbl) = 0;
  virtual void KeyDown(WPARAM vk) = 0;
  virtual void Paint() = 0;

  LRESULT OnDialogCode() override { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
  LRESULT OnButtonDown(POINT at, bool right, bool doubleClick) override {
    MouseDown(at, right, doubleClick);
    return 0;
  }
  LRESULT OnCaptureChanged() override {
    m_pressed = false;
    return 0;
  }
  bool OnKeyDown(UINT vk) override {
    KeyDown(vk);
    return true;
  }
  LRESULT OnVScroll(WPARAM request) override {
    SetTop(ScrolledTop(request, m_top, PageRows(), ScrollRows()));
    return 0;
  }
  // Three rows a notch.
  LRESULT OnWheel(int delta) override {
    SetTop(m_top - 3 * delta / 120);
    return 0;
  }
  LRESULT OnFocusChanged(bool gained) override {
    Notify(gained ? NM_SETFOCUS : NM_KILLFOCUS);
    Redraw();
    return Default();
  }
  LRESULT OnPaint() override {
    Paint();
    return 0;
  }

  // The pointer has moved far enough from the press for a drag to begin.
  bool PastDragDistance(POINT at) const {
    return std::abs(at.x - m_pressAt.x) > kDragDistance || std::abs(at.y - m_pressAt.y) > kDragDistance;
  }

  int m_top = 0;  // first visible row
  // A press that may become a click or a drag.
  bool m_pressed = false, m_pressRight = false, m_dragStarted = false;
  POINT m_pressAt{};

 private:
  static constexpr int kDragDistance = 4;
};

}  // namespace pkcomctl
