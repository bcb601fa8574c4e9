// A 32-bit top-down DIB section selected into a memory DC, for drawing tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "win32/gdi.h"

// Lets a test draw through dc with GDI calls and then read the result straight from bits, as both
// reach the same pixels. count and picture read through at, so the top byte of a pixel never
// affects a match.
struct GdiCanvas {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  HGDIOBJ old = nullptr;
  uint32_t* bits = nullptr;
  int w = 0, h = 0;

  GdiCanvas(int width, int height, COLORREF fill = RGB(255, 255, 255)) : w(width), h(height) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    // A negative height puts row 0 first in memory, and 32-bit rows need no padding, so pixel (x,
    // y) is bits[y * w + x].
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    old = SelectObject(dc, bm);
    clear(fill);
  }
  ~GdiCanvas() {
    // The bitmap must leave the DC before it can be deleted.
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(bm);
  }
  void clear(COLORREF c) {
    // COLORREF has red in its low byte, the DIB has blue there: RGB(1, 2, 3) is 0x00030201 but is
    // stored as 0x00010203.
    uint32_t v = (uint32_t)GetRValue(c) << 16 | (uint32_t)GetGValue(c) << 8 | GetBValue(c);
    for (int i = 0; i < w * h; ++i) bits[i] = v;
  }
  // The pixel as a colour reference (alpha dropped).
  COLORREF at(int x, int y) const {
    uint32_t v = bits[y * w + x];
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  int count(COLORREF c) const {
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += at(x, y) == c;
    return n;
  }
  // Rows as text: '#' where the pixel is `ink`, '.' elsewhere.
  std::string picture(COLORREF ink) const {
    std::string s;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) s += at(x, y) == ink ? '#' : '.';
      s += '\n';
    }
    return s;
  }
};
