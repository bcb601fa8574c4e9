// The gradation bar of the render settings page: up to ten stops on a scale of
// shading brightness 0 (dark) to 256 (bright). Each stop has a level and a grey;
// the band just below a stop shows that stop's grey. A click on free space adds
// a stop, dragging a handle moves it (crossing a neighbour exchanges their
// ranks, the greys by rank staying in place), dragging it out of the window
// removes it. The parent hears WM_COMMAND code 2 when a drag ends.
#pragma once

#include <cstdint>

#include <vector>

#include "KxWWindowImplT.h"
#include "KxWindow.h"

namespace PKTOOL {

class CMTImport3DToneGradWnd : public KxWWindowImplT<KxWindow> {
 public:
  enum { kSlots = 10, kCodeDragEnded = 2, kCursorHandle = 243, kCursorAdd = 249 };

  CMTImport3DToneGradWnd();
  ~CMTImport3DToneGradWnd() override;

  void GetWndClassName(KxString* out) override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  // A visible child in rect (client coordinates of parent); 1 on success.
  int Create(const RECT& rect, HWND parent, int id);

  int SetStopLevel(int slot, int level);
  int SetStopLevelFromX(int slot, int x);
  int HitTest(int x) const;
  int StopCount() const;
  void SetStopGrey(int slot, int grey);
  int GreyByRank(int rank) const;
  int OrderAt(int rank) const;
  int RankOf(int slot) const;
  int NextInOrder(int slot) const;
  int PrevInOrder(int slot) const;
  int LevelByRank(int rank) const;
  void RebuildOrder();

  // Scale geometry: w and the x of a level.
  int ScaleWidth() const;
  int LevelX(int level) const;

  int m_levels[kSlots];
  uint8_t m_greys[kSlots];
  std::vector<int> m_order;
  int m_dragSlot = -1;
  int m_removedSlot = -1;
  int m_removedNext = -1;
  int m_removedPrev = -1;
  HWND m_parent = nullptr;

 private:
  // Puts the slot into the order before the first stop of a lower level, or at
  // the end; answers its rank.
  int InsertByLevel(int slot);
  // A slot dragged out and back in again takes its new rank with the greys by
  // rank as they were before it was taken out.
  void PutBackRemovedSlot();
  void Draw(HDC dc, int width, int height);
  void Repaint();
  void OnPaint();
  void OnButtonDown(int x);
  void OnMouseMove(int x, int y);
  void OnButtonUp();
};

}  // namespace PKTOOL
