/*
 * Creates and loads device-dependent bitmaps and draws on a context, a bitmap or a window. Copy,
 * fill and box each build a Target, which picks the context and gives back what it acquired when
 * the function returns. These three report only through their result, while creating and loading
 * also report an error code through fail.
 */
#include "qzw/qzwDdb.h"

#include <algorithm>

#include "qzw/qzLastError.h"

namespace {

void fail(int* err, int code) {
  if (err) *err = code;
  qzSetLastError(code);
}

// The context to draw into for (window, dc, bitmap), released by its destructor.
class Target {
 public:
  // A given dc wins over the bitmap, and the bitmap over the window. Only contexts obtained here
  // are released later; the caller's dc is left alone.
  Target(HWND window, HDC dc, HBITMAP bitmap) : window_(window) {
    if (dc) {
      dc_ = dc;
    } else if (bitmap) {
      mem_ = CreateCompatibleDC(nullptr);
      // Selection fails if the bitmap is already selected into another context, for instance; dc()
      // is then null and the drawing functions return FALSE.
      old_ = SelectObject(mem_, bitmap);
      dc_ = old_ ? mem_ : nullptr;
    } else {
      dc_ = windowDC_ = GetDC(window);
    }
  }
  ~Target() {
    if (mem_) {
      // Selected out before the context goes, so the caller can select the bitmap elsewhere again.
      if (old_) SelectObject(mem_, old_);
      DeleteDC(mem_);
    }
    if (windowDC_) ReleaseDC(window_, windowDC_);
  }
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_ = nullptr, mem_ = nullptr, windowDC_ = nullptr;
  HGDIOBJ old_ = nullptr;
};

}  // namespace

HBITMAP qzwCreateDDB(HWND window, int, int width, int height, int bitCount, int* err) {
  if (width <= 0 || height <= 0) {
    fail(err, 87);
    return nullptr;
  }
  HBITMAP bm = nullptr;
  if (bitCount == 1) {
    bm = CreateBitmap(width, height, 1, 1, nullptr);
  } else {
    // The window's context supplies the colour format, since a fresh memory context would yield a
    // monochrome bitmap. bitCount only decides between monochrome and this format.
    HDC dc = GetDC(window);
    bm = dc ? CreateCompatibleBitmap(dc, width, height) : nullptr;
    if (dc) ReleaseDC(window, dc);
  }
  if (!bm) fail(err, 8);
  else if (err) *err = 0;
  return bm;
}

HBITMAP qzwOpenResourceDDB(HWND, int, UINT id, int, HMODULE module, int* err) {
  HBITMAP bm = LoadBitmapA(module, MAKEINTRESOURCEA(id));
  if (!bm) fail(err, ERROR_RESOURCE_NAME_NOT_FOUND);
  else if (err) *err = 0;
  return bm;
}

BOOL qzwCopyDDB(HWND window, HDC dc, HBITMAP target, int x, int y, int width, int height, HBITMAP source, int sx,
                int sy, DWORD rop) {
  Target t(window, dc, target);
  if (!t.dc() || !source) return FALSE;
  HDC src = CreateCompatibleDC(t.dc());
  HGDIOBJ old = SelectObject(src, source);
  // A rop of 0 stands for a plain copy.
  BOOL ok = old && BitBlt(t.dc(), x, y, width, height, src, sx, sy, rop ? rop : SRCCOPY);
  if (old) SelectObject(src, old);
  DeleteDC(src);
  return ok;
}

BOOL qzwDrawFillDDB(HWND window, HDC dc, HBITMAP target, int left, int top, int right, int bottom, COLORREF colour) {
  Target t(window, dc, target);
  if (!t.dc()) return FALSE;
  // An empty rectangle counts as success with nothing drawn.
  if (right <= left || bottom <= top) return TRUE;
  // A rectangle without outline, so that the context's pen mix applies; without
  // a pen it covers one pixel less on the right and bottom.
  HBRUSH br = CreateSolidBrush(colour & 0xFFFFFF);
  HGDIOBJ oldBrush = SelectObject(t.dc(), br);
  HGDIOBJ oldPen = SelectObject(t.dc(), GetStockObject(NULL_PEN));
  // Rectangle leaves out its right and bottom edges and the missing pen takes one pixel more, so 0
  // to 10 is passed as 0 to 11 and fills pixels 0 to 9.
  BOOL ok = Rectangle(t.dc(), left, top, right + 1, bottom + 1);
  // The old pen and brush return first, because a brush still selected into a context must not be
  // deleted.
  SelectObject(t.dc(), oldPen);
  SelectObject(t.dc(), oldBrush);
  DeleteObject(br);
  return ok;
}

BOOL qzwDrawBoxDDB(HWND window, HDC dc, HBITMAP target, int left, int top, int right, int bottom, int width,
                   COLORREF colour) {
  Target t(window, dc, target);
  if (!t.dc() || width < 1) return FALSE;
  // An inside-frame pen keeps the border within the rectangle and follows the
  // context's pen mix (an exclusive-or frame drawn twice disappears).
  HPEN pen = CreatePen(PS_INSIDEFRAME, width, colour & 0xFFFFFF);
  HGDIOBJ oldPen = SelectObject(t.dc(), pen);
  HGDIOBJ oldBrush = SelectObject(t.dc(), GetStockObject(NULL_BRUSH));
  // No extra pixel here: with a pen, 0 to 10 already covers pixels 0 to 9, the same extent as
  // qzwDrawFillDDB.
  BOOL ok = Rectangle(t.dc(), left, top, right, bottom);
  SelectObject(t.dc(), oldBrush);
  SelectObject(t.dc(), oldPen);
  DeleteObject(pen);
  return ok;
}

BOOL qzInvertRect(HDC dc, const RECT* rect) { return InvertRect(dc, rect); }
