/*
 * Holds a bitmap handle together with its size and an ownership flag. Attach, Load and assignment
 * first call Clear, which deletes an owned bitmap and resets every field, so the new picture
 * starts from an unowned, empty state.
 */
#include "KxPict.h"

#include "qzw/qzwPict.h"
#include "win32/resources.h"

void KxPict::Init() {
  m_hPict = nullptr;
  m_nOwned = 0;
  m_nWidth = 0;
  m_nHeight = 0;
}

KxPict& KxPict::operator=(const KxPict& other) {
  if (this == &other) return *this;
  Clear();
  // Clear has left m_nOwned at 0, so the object that owns the bitmap must outlive this copy.
  m_hPict = other.m_hPict;
  m_nWidth = other.m_nWidth;
  m_nHeight = other.m_nHeight;
  return *this;
}

void KxPict::Attach(HBITMAP bitmap, int owned) {
  Clear();
  m_hPict = bitmap;
  m_nOwned = owned;
  RECT r{0, 0, 0, 0};
  qzGetPictRect(bitmap, &r);
  m_nWidth = r.right - r.left;
  m_nHeight = r.bottom - r.top;
}

int KxPict::Load(int id, HMODULE module) {
  Clear();
  // The program's resource module; the window helpers' instance handle takes
  // this place once they are part of the library.
  if (!module) module = GetModuleHandleA(nullptr);
  int w = 0, h = 0;
  HBITMAP bm = qzLoadPictResource(module, (UINT)id, &w, &h);
  if (!bm) return 0;
  m_hPict = bm;
  m_nOwned = 1;
  m_nWidth = w;
  m_nHeight = h;
  return 1;
}

void KxPict::Clear() {
  if (m_nOwned && m_hPict) qzDeleteHPICT(m_hPict);
  Init();
}

void KxPict::Destroy() {
  if (m_hPict) qzDeleteHPICT(m_hPict);
  Init();
}

void KxPict::ReplaceColor(uint32_t replacement, uint32_t key) {
  if (!m_hPict || m_nWidth <= 0 || m_nHeight <= 0) return;
  HDC screen = GetDC(nullptr);
  HDC picture = CreateCompatibleDC(screen);
  HGDIOBJ oldPicture = SelectObject(picture, m_hPict);
  HDC work = CreateCompatibleDC(screen);
  // Made compatible with the picture's context after the bitmap is selected, which gives the
  // canvas the picture's colour format; before that the context holds a monochrome bitmap.
  HBITMAP canvas = oldPicture ? CreateCompatibleBitmap(picture, m_nWidth, m_nHeight) : nullptr;
  if (canvas) {
    HGDIOBJ oldCanvas = SelectObject(work, canvas);
    HBRUSH fill = CreateSolidBrush(replacement & 0xFFFFFF);
    RECT all{0, 0, m_nWidth, m_nHeight};
    FillRect(work, &all, fill);
    DeleteObject(fill);
    // Pixels of the key colour are not copied, so the fill shows through there, and the copy back
    // writes it into the picture.
    TransparentBlt(work, 0, 0, m_nWidth, m_nHeight, picture, 0, 0, m_nWidth, m_nHeight, key & 0xFFFFFF);
    BitBlt(picture, 0, 0, m_nWidth, m_nHeight, work, 0, 0, SRCCOPY);
    SelectObject(work, oldCanvas);
    DeleteObject(canvas);
  }
  if (oldPicture) SelectObject(picture, oldPicture);
  DeleteDC(work);
  DeleteDC(picture);
  ReleaseDC(nullptr, screen);
}
