// Text into tiled images: the line is rendered black on white into a temporary 24-bit
// DIB through the drawing layer, and only its pure black pixels become ink, so grey
// smoothing edges are dropped and the result is a hard-edged mask in one colour.
#include <cstdint>
#include <cstring>

#include "KxFont.h"
#include "KxVOffscreen.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzwDib.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"

namespace {

// Temporary bitmap budgets in bytes: the Windows 9x family has little room for one big
// bitmap, the retry narrows tall rectangles to a band that almost always fits.
constexpr int kBudget9x = 0x00F00000;
constexpr int kBudgetDefault = 0x03200000;
constexpr int kBudgetRetry = 0x00200000;
// Narrowing stops being worth it below this many rows: the whole rectangle is tried.
constexpr int kMinBandRows = 100;

int SystemBudget() {
  OSVERSIONINFOA info;
  std::memset(&info, 0, sizeof(info));
  info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);  // 148
  if (GetVersionExA(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion <= 4 &&
      info.dwMinorVersion <= 10)
    return kBudget9x;
  return kBudgetDefault;
}

// Everything DrawString2 acquires, released in reverse order on every path out,
// including exceptions. The context's previous objects and settings are put back
// before the bitmap is deleted (a selected bitmap cannot be deleted).
struct TextScratch {
  HDC screen = nullptr;
  HGLOBAL dib = nullptr;
  QZWDIBLOCK* lock = nullptr;
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ oldBitmap = nullptr;
  HGDIOBJ oldFont = nullptr;
  HGDIOBJ oldBrush = nullptr;
  HGDIOBJ oldPen = nullptr;
  int oldBkMode = 0;
  COLORREF oldTextColor = 0;
  bool drawingState = false;

  TextScratch() = default;
  TextScratch(const TextScratch&) = delete;
  TextScratch& operator=(const TextScratch&) = delete;

  void RestoreDrawingState() {
    if (!drawingState) return;
    SetTextColor(memory, oldTextColor);
    SetBkMode(memory, oldBkMode);
    SelectObject(memory, oldPen);
    SelectObject(memory, oldBrush);
    drawingState = false;
  }
  void ReleaseBitmap() {
    RestoreDrawingState();
    if (oldFont) {
      SelectObject(memory, oldFont);
      oldFont = nullptr;
    }
    if (oldBitmap) {
      SelectObject(memory, oldBitmap);
      oldBitmap = nullptr;
    }
    if (bitmap) {
      DeleteObject(bitmap);
      bitmap = nullptr;
    }
  }
  ~TextScratch() {
    ReleaseBitmap();
    if (lock) qzwDibUnlock(lock);
    if (dib) GlobalFree(dib);
    if (memory) DeleteDC(memory);
    if (screen) ReleaseDC(nullptr, screen);
  }
};

}  // namespace

void KxVOffscreen::DrawString(const char* text, RECT rect, KxFont& font, unsigned long color, int hAlign,
                              int vAlign) {
  try {
    DrawString2(text, rect, font, color, hAlign, vAlign, SystemBudget());
  } catch (...) {
    DrawString2(text, rect, font, color, hAlign, vAlign, kBudgetRetry);
  }
}

void KxVOffscreen::DrawString2(const char* text, RECT rect, KxFont& font, unsigned long color, int hAlign,
                               int vAlign, int budget) {
  if (!text) text = "";
  const int length = static_cast<int>(std::strlen(text));
  TextScratch s;
  s.screen = GetDC(nullptr);

  int width = rect.right - rect.left;
  int height = rect.bottom - rect.top;
  int top = rect.top;
  int bottom = rect.bottom;
  // 64-bit product: a large rectangle must not wrap around and slip under the budget.
  const int64_t bytes = static_cast<int64_t>(width) * height * 3;
  if (budget > 0 && width > 0 && bytes >= budget) {
    const int rows = static_cast<int>(budget / (static_cast<int64_t>(width) * 3));
    if (rows >= kMinBandRows) {
      if (vAlign == 3) {
        bottom = top + rows;
      } else if (vAlign == 2) {
        const int middle = top + height / 2;
        top = middle - rows / 2;
        bottom = middle + rows / 2;
      } else {
        top = bottom - rows;
      }
      height = bottom - top;
    }
  }

  int error = 0;
  s.dib = qzwCreateDIB(width, height, 24, 0, &error);
  // A failure without a code still has to reach the caller as a failure.
  if (!s.dib) kxThrowError(error ? error : KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE, "", "", "", "", "");
  qzwEraseDIB(s.dib);
  s.lock = qzwDibLock(s.dib);
  if (!s.lock) kxThrowError(KXERR_OUT_OF_MEMORY);

  s.bitmap = CreateDIBitmap(s.screen, s.lock->header, 0, nullptr, s.lock->info, DIB_RGB_COLORS);
  if (!s.bitmap) kxThrowError(KXERR_OUT_OF_MEMORY);
  s.memory = CreateCompatibleDC(s.screen);
  if (!s.memory) kxThrowError(KXERR_OUT_OF_MEMORY);
  s.oldBitmap = SelectObject(s.memory, s.bitmap);
  s.oldFont = SelectObject(s.memory, static_cast<HFONT>(font));

  SIZE extent = {0, 0};
  GetTextExtentPoint32A(s.memory, text, length, &extent);
  const int cx = extent.cx;
  const int cy = extent.cy;
  if (cx > width || cy > height) return;  // too large: nothing drawn, not an error

  s.oldBkMode = SetBkMode(s.memory, TRANSPARENT);
  s.oldTextColor = SetTextColor(s.memory, 0);
  s.oldBrush = SelectObject(s.memory, GetStockObject(WHITE_BRUSH));
  s.oldPen = SelectObject(s.memory, GetStockObject(WHITE_PEN));
  s.drawingState = true;
  Rectangle(s.memory, 0, 0, width, height);
  RECT area = {0, 0, width, height};
  DrawTextA(s.memory, text, length, &area, DT_NOPREFIX | DT_SINGLELINE);
  GetDIBits(s.memory, s.bitmap, 0, static_cast<UINT>(height), s.lock->bits, s.lock->info, DIB_RGB_COLORS);
  s.ReleaseBitmap();

  int x0 = rect.left;
  if (hAlign == 1)
    x0 = rect.right - cx;
  else if (hAlign == 2)
    x0 = rect.left + (width - cx) / 2;
  int y0 = bottom - cy;
  if (vAlign == 3)
    y0 = top;
  else if (vAlign == 2)
    y0 = top + (height - cy) / 2;

  const uint32_t native = MakeNativeColor(static_cast<uint32_t>(color));
  for (int i = 0; i < cy; ++i) {
    const int y = y0 + i;
    const bool rowInside = y >= 0 && y < m_height;
    MoveCursor(x0, y);
    for (int j = 0; j < cx; ++j) {
      if (j > 0) NextCursorX();
      const int x = x0 + j;
      if (rowInside && x >= 0 && x < m_width && qzwGetDibPixel(s.lock, j, i) == 0) SetColor(native);
    }
  }
}
