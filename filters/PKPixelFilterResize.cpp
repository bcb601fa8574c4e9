// The two-pass cubic resize of 8-bit images: weights per target position in
// 12.20 fixed point, whole rows read into a buffer and written back block by
// block, so each pass costs four multiplications per target pixel.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKPixelFilterEngine.h"

namespace PKTOOL {

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

// First of the four samples and their weights for one target position.
struct Tap {
  int first;
  int32_t w[4];
};

std::vector<Tap> Taps(int n, int m) {
  const double scale = double(n - 1) / double(m - 1);
  std::vector<Tap> taps(size_t(std::max(m, 0)));
  for (int k = 0; k < m; ++k) {
    const double p = k * scale;
    const double whole = std::floor(p);
    const double t = p - whole + 1;
    Tap& tap = taps[size_t(k)];
    tap.first = int(whole) - 1;
    tap.w[0] = int32_t(std::floor(0.5 - (t - 3) * (t - 1) * (t - 2) * 174762.66666666666));
    tap.w[1] = int32_t(std::floor((t - 3) * (t - 2) * t * 524288 + 0.5));
    tap.w[2] = int32_t(std::floor(0.5 - (t - 3) * (t - 1) * t * 524288));
    tap.w[3] = int32_t(std::floor((t - 1) * (t - 2) * t * 174762.66666666666 + 0.5));
  }
  return taps;
}

inline uint8_t Sum(int32_t s) {
  s += 1 << 19;
  return uint8_t(std::clamp(s, 0, 255 << 20) >> 20);
}

// count pixels of row y from column x into out (0 outside the image or its blocks).
void ReadRow(KxVOffscreen* image, int x, int y, int count, uint8_t* out) {
  std::memset(out, 0, size_t(count));
  if (y < 0 || y >= image->GetHeight()) return;
  const int from = std::max(x, 0), to = std::min(x + count, image->GetWidth());
  for (int at = from; at < to;) {
    const int end = std::min(to, (at | 255) + 1);
    image->MoveCursor(at, y);
    if (const uint8_t* address = image->GetCurrentAddress()) std::memcpy(out + (at - x), address, size_t(end - at));
    at = end;
  }
}

// count pixels into row y from column x, clipped to the image; blocks are made.
void WriteRow(KxVOffscreen* image, int x, int y, int count, const uint8_t* in) {
  if (y < 0 || y >= image->GetHeight()) return;
  const int from = std::max(x, 0), to = std::min(x + count, image->GetWidth());
  for (int at = from; at < to;) {
    const int end = std::min(to, (at | 255) + 1);
    image->MoveCursor(at, y);
    if (uint8_t* address = image->GetCurrentAddress()) std::memcpy(address, in + (at - x), size_t(end - at));
    at = end;
  }
}

}  // namespace

void PKPixelFilterEngine::ResampleRows(KxVOffscreen* target, int tx, int ty, int tw, KxVOffscreen* source, int sx,
                                       int sy, int sw, int rows) {
  if (!target || !source || sw < 2 || tw < 2 || rows <= 0) return;
  const std::vector<Tap> taps = Taps(sw, tw);
  // One sample of margin on the left and two on the right repeat the edge samples.
  std::vector<uint8_t> row(size_t(sw) + 3), out(static_cast<size_t>(tw));
  KxVOffscreenAutoLock write(target, 1), read(source == target ? nullptr : source, 0);
  for (int r = 0; r < rows; ++r) {
    ReadRow(source, sx, sy + r, sw, row.data() + 1);
    row[0] = row[1];
    row[size_t(sw) + 1] = row[size_t(sw) + 2] = row[size_t(sw)];
    const uint8_t* s = row.data() + 1;
    for (int k = 0; k < tw; ++k) {
      const Tap& tap = taps[size_t(k)];
      const uint8_t* q = s + tap.first;
      out[size_t(k)] = Sum(tap.w[0] * q[0] + tap.w[1] * q[1] + tap.w[2] * q[2] + tap.w[3] * q[3]);
    }
    WriteRow(target, tx, ty + r, tw, out.data());
  }
}

void PKPixelFilterEngine::ResampleColumns(KxVOffscreen* target, int tx, int ty, int th, KxVOffscreen* source, int sx,
                                          int sy, int columns, int sh) {
  if (!target || !source || sh < 2 || th < 2 || columns <= 0) return;
  const std::vector<Tap> taps = Taps(sh, th);
  // The source rows in use, by index; indices only grow down the target.
  struct Row {
    int index = -1;
    std::vector<uint8_t> pixels;
  };
  Row cache[4];
  for (Row& row : cache) row.pixels.resize(size_t(columns));
  KxVOffscreenAutoLock write(target, 1), read(source == target ? nullptr : source, 0);
  auto rowAt = [&](int index) -> const uint8_t* {
    index = std::clamp(index, 0, sh - 1);
    Row& slot = cache[index & 3];
    if (slot.index != index) {
      ReadRow(source, sx, sy + index, columns, slot.pixels.data());
      slot.index = index;
    }
    return slot.pixels.data();
  };
  std::vector<uint8_t> out(static_cast<size_t>(columns));
  for (int k = 0; k < th; ++k) {
    const Tap& tap = taps[size_t(k)];
    const uint8_t* r0 = rowAt(tap.first);
    const uint8_t* r1 = rowAt(tap.first + 1);
    const uint8_t* r2 = rowAt(tap.first + 2);
    const uint8_t* r3 = rowAt(tap.first + 3);
    const int32_t w0 = tap.w[0], w1 = tap.w[1], w2 = tap.w[2], w3 = tap.w[3];
    for (int c = 0; c < columns; ++c) out[size_t(c)] = Sum(w0 * r0[c] + w1 * r1[c] + w2 * r2[c] + w3 * r3[c]);
    WriteRow(target, tx, ty + k, columns, out.data());
  }
}

void PKPixelFilterEngine::ResizeCubic(KxVOffscreen* target, int tx, int ty, int tw, int th, KxVOffscreen* source,
                                      int sx, int sy, int sw, int sh) {
  if (!target || !source || tw <= 0 || sh <= 0) return;
  std::unique_ptr<KxVOffscreen, ImageDeleter> scratch(KxVOffscreen::CreateOffscreen(8));
  scratch->Create(kxGetVirtualMemory(), tw, sh, source->GetResolution());
  ResampleRows(scratch.get(), 0, 0, tw, source, sx, sy, sw, sh);
  ResampleColumns(target, tx, ty, th, scratch.get(), 0, 0, tw, sh);
}

}  // namespace PKTOOL
