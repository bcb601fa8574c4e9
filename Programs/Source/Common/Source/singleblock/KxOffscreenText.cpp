// Text drawn into a single-block image: the text is drawn in black through
// the drawing layer into a white bitmap, and its black pixels are painted with
// the fore colour.
#include "KxFont.h"
#include "KxOffscreen.h"
#include "KxOffscreenCursor.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzwDib.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"

namespace {

// Everything DrawString acquires, released in reverse order on every way out.
struct TextSurface {
  HGLOBAL dib = nullptr;
  QZWDIBLOCK* lock = nullptr;
  HDC screen = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr, oldFont = nullptr, oldBrush = nullptr, oldPen = nullptr;
  ~TextSurface() {
    // GDI does not delete an object that is still selected into a device context, so the old ones
    // go back first and the bitmap is deleted after the context.
    if (memory) {
      if (oldPen) SelectObject(memory, oldPen);
      if (oldBrush) SelectObject(memory, oldBrush);
      if (oldFont) SelectObject(memory, oldFont);
      if (oldBitmap) SelectObject(memory, oldBitmap);
      DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    if (screen) DeleteDC(screen);
    // The lock refers to the block behind dib, so it ends before the block is freed.
    if (lock) qzwDibUnlock(lock);
    if (dib) GlobalFree(dib);
  }
};

}  // namespace

// The DIB serves twice: it gives the bitmap its first contents and later takes the drawn pixels
// back through GetDIBits. r may reach past the image; an empty r or a null text draws nothing.
void KxOffscreen::DrawString(const char* text, RECT r, KxFont& font, int align) {
  if (!IsReady() || !text) return;
  const int w = r.right - r.left, h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return;
  TextSurface s;
  int err = 0;
  s.dib = qzwCreateDIB(w, h, 24, 0, &err);
  if (!s.dib) kxThrowError(err ? err : KXERR_OUT_OF_MEMORY);
  qzwEraseDIB(s.dib);
  s.lock = qzwDibLock(s.dib);
  if (!s.lock) kxThrowError(KXERR_OUT_OF_MEMORY);
  s.screen = pkCreateScreenDC();
  s.bitmap = CreateDIBitmap(s.screen, s.lock->header, CBM_INIT, s.lock->bits, s.lock->info, DIB_RGB_COLORS);
  if (!s.bitmap) kxThrowError(KXERR_OUT_OF_MEMORY);
  s.memory = CreateCompatibleDC(s.screen);
  if (!s.memory) kxThrowError(KXERR_OUT_OF_MEMORY);
  s.oldBitmap = SelectObject(s.memory, s.bitmap);
  if (static_cast<HFONT>(font)) s.oldFont = SelectObject(s.memory, static_cast<HFONT>(font));
  s.oldBrush = SelectObject(s.memory, GetStockObject(WHITE_BRUSH));
  s.oldPen = SelectObject(s.memory, GetStockObject(WHITE_PEN));
  const int oldMode = SetBkMode(s.memory, TRANSPARENT);
  const COLORREF oldColor = SetTextColor(s.memory, RGB(0, 0, 0));
  // Rectangle outlines with the pen, so the pen must be white too; a black frame would be painted
  // as text.
  Rectangle(s.memory, 0, 0, w, h);
  RECT box{0, 0, w, h};
  // Line breaks do not start a new line, and an ampersand is drawn as itself. Any align other than
  // 1 or 2 means left.
  const UINT flags = align == 1 ? (DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT)
                                : align == 2 ? (DT_SINGLELINE | DT_NOPREFIX | DT_CENTER)
                                             : (DT_SINGLELINE | DT_NOPREFIX | DT_LEFT);
  DrawTextA(s.memory, text, -1, &box, flags);
  SelectObject(s.memory, s.oldBitmap);  // GetDIBits wants the bitmap deselected
  // Keeps the destructor from selecting it once more.
  s.oldBitmap = nullptr;
  const int lines = GetDIBits(s.memory, s.bitmap, 0, UINT(h), s.lock->bits, s.lock->info, DIB_RGB_COLORS);
  SetTextColor(s.memory, oldColor);
  SetBkMode(s.memory, oldMode);
  if (lines == 0) kxThrowError(KXERR_OUT_OF_MEMORY);
  KxOffscreenCursor c(this, 0, 0);
  for (int row = 0; row < h; ++row) {
    const int y = r.top + row;
    // With r.top = -3 the first three rows are dropped and the rest still land in place.
    if (y < 0 || y >= GetHeight()) continue;
    for (int col = 0; col < w; ++col) {
      const int x = r.left + col;
      if (x < 0 || x >= GetWidth()) continue;
      // Only pure black counts: grey edge pixels of a smoothed font are skipped.
      if (qzwGetDibPixel(s.lock, col, row) != 0) continue;
      c.MoveCursor(x, y);
      c.Set24BitPixel(m_crFore);
    }
  }
}
