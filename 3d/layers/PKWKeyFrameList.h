// The key-frame list of the object page: one row per motion key of the
// current object ("帧 12"), one of them selected. It is driven by three
// messages: kAddKey (wParam: the frame) appends a row and answers its index,
// kSelectKey (wParam: a row, -1 none) selects a row, kEmpty removes every
// row. A click on a row selects it and tells the parent (WM_COMMAND with
// kCodeSelected).
#pragma once

#include <vector>

#include "KxWWindowImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class PKWKeyFrameList : public KxWWindowImplT<KxWindow> {
public:
  enum : UINT { kAddKey = 1028, kSelectKey = 1029, kEmpty = 1033 };
  enum : int { kCodeSelected = 1, kRowHeight = 16 };

  PKWKeyFrameList() = default;
  ~PKWKeyFrameList() override;

  void GetWndClassName(KxString* out) override;
  void GetWndClassInfo(WNDCLASSEXA* wc) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int GetCount() const { return static_cast<int>(m_frames.size()); }
  int GetFrame(int row) const { return row >= 0 && row < GetCount() ? m_frames[row] : -1; }
  int GetSelection() const { return m_selection; }

private:
  void OnPaint();
  void OnClick(int y);

  std::vector<int> m_frames;
  int m_selection = -1;
};

}  // namespace PKTOOL
