// Small 1-bit bitmaps for the thinning and vectorising tests: figures from
// text rows, line drawings of known widths, copies to and from tiled images,
// raw files for the outside judges, and the measures the tests compare by.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"

namespace thintest {

struct Bitmap {
  int width = 0, height = 0;
  std::vector<uint8_t> bits;

  Bitmap() = default;
  Bitmap(int w, int h) : width(w), height(h), bits(size_t(w) * size_t(h), 0) {}

  static Bitmap FromRows(const std::vector<std::string>& rows) {
    Bitmap b(int(rows[0].size()), int(rows.size()));
    for (int y = 0; y < b.height; ++y)
      for (int x = 0; x < b.width; ++x) b.Set(x, y, rows[size_t(y)][size_t(x)] == '#');
    return b;
  }
  bool At(int x, int y) const {
    return x >= 0 && y >= 0 && x < width && y < height && bits[size_t(y) * size_t(width) + size_t(x)] != 0;
  }
  void Set(int x, int y, bool on) {
    if (x >= 0 && y >= 0 && x < width && y < height) bits[size_t(y) * size_t(width) + size_t(x)] = on;
  }
  int Count() const { return int(std::count(bits.begin(), bits.end(), 1)); }

  // Black pixels on a new image of the depth (1, 2 or 8); the caller deletes it.
  KxVOffscreen* ToImage(int depth) const {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
    image->Create(kxGetVirtualMemory(), width, height, 600.0);
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!At(x, y)) continue;
        image->MoveCursor(x, y);
        if (depth == 1)
          image->Set1BitColor(1);
        else if (depth == 2)
          image->Set2BitColor(KxVOffscreen::cbBlack2Bit);
        else
          image->Set8BitColor(255);
      }
    return image;
  }
  // Pixels that are not clear.
  static Bitmap FromImage(KxVOffscreen* image, int w, int h) {
    Bitmap b(w, h);
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        image->MoveCursor(x, y);
        b.Set(x, y, image->Get8BitColor() != 0);
      }
    return b;
  }
  void WriteRaw(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return;
    std::fwrite(bits.data(), 1, bits.size(), f);
    std::fclose(f);
  }
  static Bitmap ReadRaw(const std::string& path, int w, int h) {
    Bitmap b(w, h);
    if (FILE* f = std::fopen(path.c_str(), "rb")) {
      if (std::fread(b.bits.data(), 1, b.bits.size(), f) != b.bits.size()) b.bits.assign(b.bits.size(), 0);
      std::fclose(f);
    }
    for (auto& v : b.bits) v = v != 0;
    return b;
  }

  Bitmap Complement() const {
    Bitmap c(width, height);
    for (size_t i = 0; i < bits.size(); ++i) c.bits[i] = !bits[i];
    return c;
  }
  // Connected components of the set pixels, 8- or 4-connected.
  int Components(bool eight) const {
    std::vector<uint8_t> seen(bits.size(), 0);
    std::vector<int> stack;
    int n = 0;
    for (int start = 0; start < int(bits.size()); ++start) {
      if (!bits[size_t(start)] || seen[size_t(start)]) continue;
      ++n;
      stack.assign(1, start);
      seen[size_t(start)] = 1;
      while (!stack.empty()) {
        const int i = stack.back();
        stack.pop_back();
        const int x = i % width, y = i / width;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0)) continue;
            const int nx = x + dx, ny = y + dy;
            if (!At(nx, ny)) continue;
            const size_t j = size_t(ny) * size_t(width) + size_t(nx);
            if (!seen[j]) {
              seen[j] = 1;
              stack.push_back(int(j));
            }
          }
      }
    }
    return n;
  }
  // Set pixels with at most one set neighbour.
  Bitmap EndPoints() const {
    Bitmap e(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        if (!At(x, y)) continue;
        int k = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) k += (dx || dy) && At(x + dx, y + dy);
        e.Set(x, y, k <= 1);
      }
    return e;
  }
  // Every pixel within r (Chebyshev distance) of a set pixel.
  Bitmap Grown(int r) const {
    Bitmap g(width, height);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x)
        if (At(x, y))
          for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) g.Set(x + dx, y + dy, true);
    return g;
  }
  bool Near(int x, int y, int r) const {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(x + dx, y + dy)) return true;
    return false;
  }
  // |A and B| / |A or B|.
  double IntersectionOverUnion(const Bitmap& o) const {
    long both = 0, either = 0;
    for (size_t i = 0; i < bits.size(); ++i) {
      both += bits[i] && o.bits[i];
      either += bits[i] || o.bits[i];
    }
    return either ? double(both) / double(either) : 1.0;
  }

  void FillRect(int l, int t, int r, int b) {
    for (int y = t; y < b; ++y)
      for (int x = l; x < r; ++x) Set(x, y, true);
  }
  // A round-ended line of radius rad from (x0, y0) to (x1, y1).
  void Segment(double x0, double y0, double x1, double y1, double rad) {
    const int l = int(std::floor(std::min(x0, x1) - rad)), r = int(std::ceil(std::max(x0, x1) + rad));
    const int t = int(std::floor(std::min(y0, y1) - rad)), b = int(std::ceil(std::max(y0, y1) + rad));
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    for (int y = t; y <= b; ++y)
      for (int x = l; x <= r; ++x) {
        double u = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0;
        u = std::clamp(u, 0.0, 1.0);
        const double ex = x0 + u * dx - x, ey = y0 + u * dy - y;
        if (ex * ex + ey * ey <= rad * rad) Set(x, y, true);
      }
  }
  void Ring(double cx, double cy, double inner, double outer) {
    for (int y = int(cy - outer) - 1; y <= int(cy + outer) + 1; ++y)
      for (int x = int(cx - outer) - 1; x <= int(cx + outer) + 1; ++x) {
        const double d = std::hypot(x - cx, y - cy);
        if (d >= inner && d <= outer) Set(x, y, true);
      }
  }
};

// The widest line of the test drawings has this half width (pixels).
constexpr int kLargestHalfWidth = 4;

// A line drawing within w x h (at least 480 x 360): straight bands of odd
// widths along both axes, slanted and curved round-ended lines, a ring, a
// T joint and a cross.
inline Bitmap TestDrawing(int w, int h) {
  Bitmap b(w, h);
  // Bands 1, 3, 5 and 7 thick along x, then along y.
  for (int i = 0; i < 4; ++i) {
    const int thick = 2 * i + 1;
    b.FillRect(20, 20 + 25 * i, 200, 20 + 25 * i + thick);
    b.FillRect(230 + 25 * i, 20, 230 + 25 * i + thick, 150);
  }
  // Slanted lines.
  b.Segment(20, 180, 180, 250, 2.5);
  b.Segment(20, 330, 150, 270, 1.5);
  // A curve.
  for (int i = 0; i < 60; ++i) {
    const double x0 = 200 + 3 * i, x1 = 200 + 3 * (i + 1);
    b.Segment(x0, 300 + 25 * std::sin(x0 / 20.0), x1, 300 + 25 * std::sin(x1 / 20.0), 2.0);
  }
  // A ring, a T joint and a cross.
  b.Ring(420, 80, 30, 37);
  b.FillRect(360, 180, 460, 185);
  b.FillRect(408, 185, 413, 250);
  b.Segment(200, 190, 300, 240, 3.0);
  b.Segment(200, 240, 300, 190, 3.0);
  return b;
}

// Stretches of the test drawing where both thinning rules keep exactly the
// middle row of an odd-width band: away from the bands' ends.
inline std::vector<KxRect> AgreeingStretches() {
  std::vector<KxRect> out;
  for (int i = 0; i < 4; ++i) {
    const int thick = 2 * i + 1, top = 20 + 25 * i;
    out.push_back(KxRect(20 + thick + 4, top - 2, 200 - thick - 4, top + thick + 2));
    const int left = 230 + 25 * i;
    out.push_back(KxRect(left - 2, 20 + thick + 4, left + thick + 2, 150 - thick - 4));
  }
  return out;
}

}  // namespace thintest
