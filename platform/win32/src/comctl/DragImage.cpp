/*
 * Shows a dragged image by painting straight into a window's DC and takes it off again from a
 * saved copy of the pixels beneath. One static object holds all state for the ImageList_*
 * functions at the end, so there is a single drag at a time. Begin copies the image, Enter paints
 * it, Move and Show pair Restore with Paint, and Leave or End removes it. m_pos is the pointer
 * position; the hot spot is subtracted only when painting.
 */
#include "DragImage.h"

#include <algorithm>

#include "CommonControl.h"
#include "ImageList.h"

namespace pkcomctl {

DragImage& DragImage::Get() {
  static DragImage d;
  return d;
}

bool DragImage::Begin(HIMAGELIST list, int index, int hotX, int hotY) {
  ImageList* l = ImageList::From(list);
  if (!l || index < 0 || index >= l->Count()) return false;
  // The arguments are checked first, so a refused call leaves a running drag as it was.
  End();
  m_list = ImageList_Create(l->Width(), l->Height(), ILC_MASK | ILC_COLOR32, 1, 0);
  ImageList::From(m_list)->AddImage(l->At(index));
  m_hot = POINT{hotX, hotY};
  return true;
}

void DragImage::End() {
  // Leave comes before the lists go, because Restore takes the size of the area to put back from
  // m_list.
  if (m_entered) Leave(m_lock);
  if (m_list) ImageList_Destroy(m_list);
  if (m_base) ImageList_Destroy(m_base);
  m_list = m_base = nullptr;
}

// The cursor image joins the dragged image with its hot spot on the pointer:
// one image as large as both, the cursor on top. A later call replaces the
// cursor; the dragged image itself is kept apart for that.
bool DragImage::SetCursor(HIMAGELIST list, int index, int hotX, int hotY) {
  ImageList* cursor = ImageList::From(list);
  if (!m_list || !cursor || index < 0 || index >= cursor->Count()) return false;
  if (!m_base) {
    m_base = m_list;
    m_baseHot = m_hot;
    m_list = nullptr;
  }
  // With the image's hot spot at (10, 10) and the cursor's at (12, 3), the cursor lands at (-2, 7)
  // and the merged hot spot becomes (12, 10).
  const int dx = m_baseHot.x - hotX, dy = m_baseHot.y - hotY;
  HIMAGELIST merged = ImageList_Merge(m_base, 0, list, index, dx, dy);
  if (!merged) return false;
  const bool drawn = m_drawn;
  // The old image must come off while m_list still has its size. Restore clears m_drawn, hence the
  // copy taken above.
  if (drawn) Restore();
  if (m_list) ImageList_Destroy(m_list);
  m_list = merged;
  // The merged image starts where the leftmost and topmost of the two start.
  m_hot = POINT{m_baseHot.x - std::min(0, dx), m_baseHot.y - std::min(0, dy)};
  if (drawn) Paint();
  return true;
}

bool DragImage::Enter(HWND lock, int x, int y) {
  if (!m_list) return false;
  if (m_entered) Leave(m_lock);
  m_lock = lock;
  m_entered = true;
  m_shown = true;
  m_pos = POINT{x, y};
  Paint();
  return true;
}

bool DragImage::Leave(HWND) {
  if (!m_entered) return false;
  Restore();
  m_entered = false;
  m_shown = false;
  m_lock = nullptr;
  return true;
}

bool DragImage::Move(int x, int y) {
  if (!m_list) return false;
  m_pos = POINT{x, y};
  // While hidden or outside a window only the position is stored; the next Show paints there.
  if (m_entered && m_shown) {
    Restore();
    Paint();
  }
  return true;
}

bool DragImage::Show(bool show) {
  if (!m_entered) return false;
  // A second Paint without a Restore between would save the dragged image itself as background.
  if (show == m_shown) return true;
  m_shown = show;
  if (show) Paint();
  else Restore();
  return true;
}

HIMAGELIST DragImage::List(POINT* pt, POINT* hot) const {
  if (pt) *pt = m_pos;
  if (hot) *hot = m_hot;
  return m_list;
}

void DragImage::Paint() {
  ImageList* l = ImageList::From(m_list);
  if (!l || (m_lock && !IsWindow(m_lock))) return;
  HDC dc = GetWindowDC(m_lock);
  if (!dc) return;
  int w = l->Width(), h = l->Height();
  POINT at{m_pos.x - m_hot.x, m_pos.y - m_hot.y};
  if (!m_saveDC) m_saveDC = CreateCompatibleDC(dc);
  if (m_save) {
    // GDI does not delete a bitmap that is still selected into a DC, so the previous one is
    // swapped out first.
    SelectObject(m_saveDC, m_saveOld);
    DeleteObject(m_save);
  }
  m_save = MakeDib(w, h);
  m_saveOld = SelectObject(m_saveDC, m_save);
  BitBlt(m_saveDC, 0, 0, w, h, dc, at.x, at.y, SRCCOPY);
  l->Draw(0, dc, at.x, at.y, 0, 0, CLR_NONE, CLR_DEFAULT, ILD_TRANSPARENT);
  ReleaseDC(m_lock, dc);
  // Restore needs the place of the last drawing, as Move has already overwritten m_pos by then.
  m_drawnAt = at;
  m_drawn = true;
}

void DragImage::Restore() {
  if (!m_drawn) return;
  m_drawn = false;
  ImageList* l = ImageList::From(m_list);
  if (!l || (m_lock && !IsWindow(m_lock))) return;
  HDC dc = GetWindowDC(m_lock);
  if (!dc) return;
  BitBlt(dc, m_drawnAt.x, m_drawnAt.y, l->Width(), l->Height(), m_saveDC, 0, 0, SRCCOPY);
  ReleaseDC(m_lock, dc);
}

}  // namespace pkcomctl

using pkcomctl::DragImage;

BOOL ImageList_BeginDrag(HIMAGELIST list, int index, int hotX, int hotY) {
  return DragImage::Get().Begin(list, index, hotX, hotY);
}
void ImageList_EndDrag() { DragImage::Get().End(); }
BOOL ImageList_DragEnter(HWND lock, int x, int y) { return DragImage::Get().Enter(lock, x, y); }
BOOL ImageList_DragLeave(HWND lock) { return DragImage::Get().Leave(lock); }
BOOL ImageList_DragMove(int x, int y) { return DragImage::Get().Move(x, y); }
BOOL ImageList_DragShowNolock(BOOL show) { return DragImage::Get().Show(show != FALSE); }
BOOL ImageList_SetDragCursorImage(HIMAGELIST list, int index, int hotX, int hotY) {
  return DragImage::Get().SetCursor(list, index, hotX, hotY);
}
HIMAGELIST ImageList_GetDragImage(POINT* pt, POINT* hotspot) { return DragImage::Get().List(pt, hotspot); }
