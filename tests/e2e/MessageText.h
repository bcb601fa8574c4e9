// The text of a message as a person reads it: the words rendered the way the
// message box's label draws them, and found in a picture of the box.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "PkProgramDriver.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace pkroad {

inline int Luma(uint32_t p) { return int(((p >> 16) & 255) * 299 + ((p >> 8) & 255) * 587 + (p & 255) * 114) / 1000; }

// Text as the message box's label draws it (the window system's default font,
// black, lines broken only where the text breaks them): its ink, row by row.
inline PkShot Rendered(const std::string& utf8) {
  const std::string text = pkUtf8ToAnsi(utf8);
  HDC dc = CreateCompatibleDC(nullptr);
  RECT box{0, 0, 1600, 0};
  DrawTextA(dc, text.c_str(), -1, &box, DT_CALCRECT | DT_LEFT | DT_WORDBREAK);
  PkShot out;
  out.width = std::max<int>(1, box.right);
  out.height = std::max<int>(1, box.bottom);
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = out.width;
  info.bmiHeader.biHeight = -out.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, out.width, out.height};
  FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  DrawTextA(dc, text.c_str(), -1, &all, DT_LEFT | DT_WORDBREAK);
  GdiFlush();
  const uint32_t* p = static_cast<const uint32_t*>(bits);
  out.pixels.assign(p, p + size_t(out.width) * out.height);
  for (uint32_t& px : out.pixels) px &= 0xFFFFFFu;
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

// Whether the picture holds the text's ink somewhere, pixel for pixel but for
// a few edge pixels of the glyphs' smoothing.
inline bool ShowsText(const PkShot& shot, const PkShot& text) {
  std::vector<std::pair<int, int>> ink;
  for (int y = 0; y < text.height; ++y)
    for (int x = 0; x < text.width; ++x)
      if (Luma(text.At(x, y)) < 128) ink.push_back({x, y});
  if (ink.empty()) return false;
  const int allowed = int(ink.size()) / 50;
  const auto [fx, fy] = ink.front();
  for (int sy = 0; sy < shot.height; ++sy)
    for (int sx = 0; sx < shot.width; ++sx) {
      if (Luma(shot.At(sx, sy)) >= 128) continue;
      const int ox = sx - fx, oy = sy - fy;
      if (ox < 0 || oy < 0 || ox + text.width > shot.width || oy + text.height > shot.height) continue;
      int wrong = 0;
      for (int y = 0; y < text.height && wrong <= allowed; ++y)
        for (int x = 0; x < text.width && wrong <= allowed; ++x)
          wrong += (Luma(text.At(x, y)) < 128) != (Luma(shot.At(ox + x, oy + y)) < 128);
      if (wrong <= allowed) return true;
    }
  return false;
}

}  // namespace pkroad
