// Bitmaps made pixel by pixel for the flat-button tests, and reading them back.
#pragma once

#include <functional>

#include "PkGdiCanvas.h"
#include "win32/gdi.h"

// A 32-bit bitmap (not selected into any context) whose pixel (x, y) is paint(x, y).
inline HBITMAP MakeBitmap(int w, int h, const std::function<COLORREF(int, int)>& paint) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* p = nullptr;
  HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
  auto* bits = static_cast<uint32_t*>(p);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      COLORREF c = paint(x, y);
      bits[y * w + x] = (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
    }
  return bm;
}

// The bitmap copied onto a canvas of its size.
inline void CopyToCanvas(HBITMAP bitmap, GdiCanvas& canvas) {
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  BitBlt(canvas.dc, 0, 0, canvas.w, canvas.h, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old);
  DeleteDC(dc);
}
