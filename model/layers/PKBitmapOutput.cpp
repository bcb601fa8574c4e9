// Display bitmap pieces that go through GDI: text labels stamped into the bitmap, and tiled
// images drawn to a device context block by block.
#include <algorithm>
#include <cstring>

#include "KxGdi.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmap.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"
#include "qzw/qzwDib.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user_wnd.h"

namespace PKTOOL {

namespace {

// Everything DrawText takes from GDI, given back on every path.
struct TextResources {
  HDC screen = nullptr;
  HDC memory = nullptr;
  HGLOBAL dib = nullptr;
  QZWDIBLOCK* lock = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr, oldBrush = nullptr, oldPen = nullptr;
  ~TextResources() {
    if (memory) {
      if (oldPen) SelectObject(memory, oldPen);
      if (oldBrush) SelectObject(memory, oldBrush);
      if (oldBitmap) SelectObject(memory, oldBitmap);
      DeleteDC(memory);
    }
    if (bitmap) DeleteObject(bitmap);
    if (lock) qzwDibUnlock(lock);
    if (dib) qzwFreeDIB(dib);
    if (screen) ReleaseDC(nullptr, screen);
  }
};

}  // namespace

// The text is rendered black on white into a 24-bit DIB exactly the size of its extent, then
// every black pixel of it is written into this bitmap with the colour. Only the rendered rows
// and columns are read, and only pixels inside this bitmap are written.
void PKBitmap::DrawText(const char* text, int x, int y, uint32_t color, int centred, int alignment, int mode) {
  if (!m_pixels || !text || (m_depth != 8 && m_depth != 24 && m_depth != 32)) return;
  const int length = int(std::strlen(text));
  if (length == 0) return;
  TextResources res;
  res.screen = GetDC(nullptr);
  SIZE extent{0, 0};
  if (!res.screen || !GetTextExtentPoint32A(res.screen, text, length, &extent)) return;
  if (extent.cx <= 0 || extent.cy <= 0) return;
  int err = 0;
  res.dib = qzwCreateDIB(extent.cx, extent.cy, 24, 0, &err);
  if (!res.dib) kxThrowError(err ? err : KXERR_OUT_OF_MEMORY);
  res.lock = qzwDibLock(res.dib);
  if (!res.lock) kxThrowError(KXERR_OUT_OF_MEMORY);
  res.bitmap = CreateDIBitmap(res.screen, res.lock->header, CBM_INIT, res.lock->bits, res.lock->info, DIB_RGB_COLORS);
  if (!res.bitmap) kxThrowError(KXERR_OUT_OF_MEMORY);
  res.memory = CreateCompatibleDC(res.screen);
  if (!res.memory) kxThrowError(KXERR_OUT_OF_MEMORY);
  res.oldBitmap = SelectObject(res.memory, res.bitmap);
  res.oldBrush = SelectObject(res.memory, GetStockObject(WHITE_BRUSH));
  res.oldPen = SelectObject(res.memory, GetStockObject(WHITE_PEN));
  SetBkMode(res.memory, TRANSPARENT);
  SetTextColor(res.memory, RGB(0, 0, 0));
  Rectangle(res.memory, 0, 0, extent.cx, extent.cy);
  RECT box{0, 0, extent.cx, extent.cy};
  UINT format = DT_NOPREFIX | DT_SINGLELINE;
  if (alignment == 1) format |= DT_RIGHT;
  if (alignment == 2) format |= DT_CENTER;
  DrawTextA(res.memory, text, length, &box, format);
  // GetDIBits wants the bitmap out of the DC.
  SelectObject(res.memory, res.oldBitmap);
  res.oldBitmap = nullptr;
  GetDIBits(res.screen, res.bitmap, 0, UINT(extent.cy), res.lock->bits, res.lock->info, DIB_RGB_COLORS);

  if (centred == 1) {
    x -= extent.cx / 2;
    y -= extent.cy / 2;
  }
  const int w = res.lock->width, h = res.lock->height;
  for (int ty = 0; ty < h; ++ty) {
    const int py = y + ty;
    if (py < 0 || py >= m_height) continue;
    // The DIB runs bottom-up.
    const uint8_t* row = res.lock->bits + ptrdiff_t(h - 1 - ty) * res.lock->rowBytes;
    for (int tx = 0; tx < w; ++tx) {
      const uint8_t* p = row + ptrdiff_t(tx) * 3;
      if (p[0] | p[1] | p[2]) continue;
      PutPixel(x + tx, py, color, mode);
    }
  }
}

// Each block part of the source rectangle goes through a 24-bit bitmap of its destination size
// (converted by the row kernels) and is drawn 1:1; a part without a block is painted white.
void PKBitmap::DrawOffscreen(KxGdi& gdi, int dx, int dy, int dw, int dh, KxVOffscreen* image, int sx, int sy, int sw,
                             int sh) {
  if (!image || dw < 1 || dh < 1 || sw < 1 || sh < 1) return;
  KxTArray<RECT> parts;
  if (!image->GetBlockArea(KxRect(sx, sy, sx + sw, sy + sh), parts, 1)) return;
  KxVOffscreenAutoLock lock(image, 0);
  for (int i = 0; i < parts.GetSize(); ++i) {
    const RECT part = parts[i];
    const int left = dx + qzMulDiv(part.left - sx, dw, sw), right = dx + qzMulDiv(part.right - sx, dw, sw);
    const int top = dy + qzMulDiv(part.top - sy, dh, sh), bottom = dy + qzMulDiv(part.bottom - sy, dh, sh);
    if (left >= right || top >= bottom) continue;
    image->MoveCursor(part.left, part.top);
    KxRect block;
    uint8_t* base = nullptr;
    if (!image->GetCurrentBlock(block, base) || !base) {
      gdi.RectFill(left, top, right - 1, bottom - 1, 0xFFFFFFu);
      continue;
    }
    PKBitmap source;
    const int depth = image->GetBitCount();
    if (depth != 1 && depth != 8 && depth != 16 && depth != 24 && depth != 32) continue;
    source.Attach(base, KxVOffscreen::kBlockEdge, KxVOffscreen::kBlockEdge, depth);
    if (source.GetRowBytes() != image->GetBlockRowBytes()) continue;
    PKBitmap part24;
    part24.Create(right - left, bottom - top, 24);
    // White under anything the kernels leave (a part reduced one way and enlarged the other).
    std::memset(part24.GetPixels(), 0xFF, size_t(part24.GetRowBytes()) * size_t(bottom - top));
    source.StretchTo(&part24, 0, 0, right - left, bottom - top, part.left - block.left, part.top - block.top,
                     part.right - part.left, part.bottom - part.top);
    part24.StretchToDC(gdi, left, top, right - left, bottom - top);
  }
}

}  // namespace PKTOOL
