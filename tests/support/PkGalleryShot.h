// Gathers the pictures of several windows into one image for a person to look
// at. Each window added is copied from its surface at once, so it may be
// destroyed afterwards; Save lays the pictures out in rows, left to right, and
// writes a PNG.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "win32/gdi.h"
#include "win32/user.h"

class PkGalleryShot {
 public:
  // Copies a top-level window's picture; false for a child window or a window
  // without a surface.
  bool Add(HWND hwnd) {
    if (!IsWindow(hwnd) || (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD)) return false;
    UpdateWindow(hwnd);
    Picture p;
    pkLockWindows(TRUE);
    PkSurfaceBits s{};
    const bool ok = pkGetWindowSurface(hwnd, &s) && s.bits && s.width > 0 && s.height > 0;
    if (ok) {
      p.width = s.width;
      p.height = s.height;
      p.pixels.resize(size_t(s.width) * s.height);
      for (int y = 0; y < s.height; ++y)
        std::memcpy(&p.pixels[size_t(y) * s.width], (const uint8_t*)s.bits + size_t(y) * s.stride, size_t(s.width) * 4);
    }
    pkLockWindows(FALSE);
    if (ok) m_pictures.push_back(std::move(p));
    return ok;
  }

  int Count() const { return int(m_pictures.size()); }

  // Rows of pictures no wider than maxWidth (a wider picture has a row of its
  // own), kGap pixels apart on a grey ground.
  bool Save(const std::string& path, int maxWidth = 1400) const {
    if (m_pictures.empty()) return false;
    struct Place {
      int x, y;
    };
    std::vector<Place> places;
    int x = kGap, y = kGap, rowHeight = 0, width = 0;
    for (const Picture& p : m_pictures) {
      if (x > kGap && x + p.width + kGap > maxWidth) {
        x = kGap;
        y += rowHeight + kGap;
        rowHeight = 0;
      }
      places.push_back({x, y});
      x += p.width + kGap;
      width = std::max(width, x);
      rowHeight = std::max(rowHeight, p.height);
    }
    const int height = y + rowHeight + kGap;
    BITMAPINFO bi{};
    bi.bmiHeader = {sizeof(BITMAPINFOHEADER), width, -height, 1, 32};
    void* bits = nullptr;
    HBITMAP bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bm || !bits) return false;
    auto* out = static_cast<uint32_t*>(bits);
    std::fill(out, out + size_t(width) * height, 0x00A0A0A0u);
    for (size_t i = 0; i < m_pictures.size(); ++i) {
      const Picture& p = m_pictures[i];
      for (int row = 0; row < p.height; ++row)
        std::memcpy(out + size_t(places[i].y + row) * width + places[i].x, &p.pixels[size_t(row) * p.width],
                    size_t(p.width) * 4);
    }
    const bool saved = pkSaveBitmapPng(bm, path.c_str()) != FALSE;
    DeleteObject(bm);
    return saved;
  }

 private:
  static constexpr int kGap = 8;
  struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
  };
  std::vector<Picture> m_pictures;
};
