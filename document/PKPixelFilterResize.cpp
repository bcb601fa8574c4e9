// The two-pass cubic resize of 8-bit images: weights per target position in
// 12.20 fixed point, whole rows read into a buffer and written back block by
// block, so each pass costs four multiplications per target pixel. The resize
// keeps of the row pass's result only the rows the column pass still needs.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKPixelFilter.h"
#include "kxKernelPath.h"
#include "kxTargetRegion.h"

namespace PKTOOL {

namespace {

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

// The kernels of the passes: each loop is inlined into a function of the baseline (SSE2) and
// one built for AVX2, and vectorised there for that set; the AVX2 one is taken when the
// processor has it (kxKernelPath.h). Both give the same pixels.
KxKernelPathNote gResizeNote("cubic resize");

// Eight interleaved rows (one sample of margin on the left) to tw interleaved outputs.
__attribute__((always_inline)) inline void InterleavedRowsLoop(const Tap* taps, int tw, const uint8_t* mixed,
                                                               uint8_t* out) {
  constexpr int kLanes = 8;
  for (int k = 0; k < tw; ++k) {
    const Tap& tap = taps[k];
    const uint8_t* q = mixed + size_t(tap.first + 1) * kLanes;
    const int32_t w0 = tap.w[0], w1 = tap.w[1], w2 = tap.w[2], w3 = tap.w[3];
    uint8_t* o = out + size_t(k) * kLanes;
    for (int l = 0; l < kLanes; ++l)
      o[l] = Sum(w0 * q[l] + w1 * q[kLanes + l] + w2 * q[2 * kLanes + l] + w3 * q[3 * kLanes + l]);
  }
}

// The column pass's weights for one target row applied to four rows.
__attribute__((always_inline)) inline void ColumnSumLoop(const Tap& tap, const uint8_t* __restrict r0,
                                                         const uint8_t* __restrict r1, const uint8_t* __restrict r2,
                                                         const uint8_t* __restrict r3, int count,
                                                         uint8_t* __restrict out) {
  const int32_t w0 = tap.w[0], w1 = tap.w[1], w2 = tap.w[2], w3 = tap.w[3];
  for (int c = 0; c < count; ++c) out[c] = Sum(w0 * r0[c] + w1 * r1[c] + w2 * r2[c] + w3 * r3[c]);
}

void InterleavedRowsBase(const Tap* taps, int tw, const uint8_t* mixed, uint8_t* out) {
  InterleavedRowsLoop(taps, tw, mixed, out);
}
void ColumnSumBase(const Tap& tap, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, const uint8_t* r3,
                   int count, uint8_t* out) {
  ColumnSumLoop(tap, r0, r1, r2, r3, count, out);
}

#if defined(__x86_64__)
KX_TARGET_BEGIN("avx2")
void InterleavedRowsAvx2(const Tap* taps, int tw, const uint8_t* mixed, uint8_t* out) {
  InterleavedRowsLoop(taps, tw, mixed, out);
}
void ColumnSumAvx2(const Tap& tap, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, const uint8_t* r3,
                   int count, uint8_t* out) {
  ColumnSumLoop(tap, r0, r1, r2, r3, count, out);
}
KX_TARGET_END()
#endif

// The path of this call (kxKernelPath.h), recorded.
bool UseAvx2() {
#if defined(__x86_64__)
  if (kxKernelPathAllowed(KxKernelPath::kAvx2)) {
    gResizeNote.Ran(KxKernelPath::kAvx2);
    return true;
  }
#endif
  gResizeNote.Ran(KxKernelPath::kSse2);
  return false;
}

void InterleavedRows(const Tap* taps, int tw, const uint8_t* mixed, uint8_t* out) {
#if defined(__x86_64__)
  if (UseAvx2()) return InterleavedRowsAvx2(taps, tw, mixed, out);
#endif
  InterleavedRowsBase(taps, tw, mixed, out);
}

void ColumnSum(const Tap& tap, const uint8_t* r0, const uint8_t* r1, const uint8_t* r2, const uint8_t* r3, int count,
               uint8_t* out) {
#if defined(__x86_64__)
  if (UseAvx2()) return ColumnSumAvx2(tap, r0, r1, r2, r3, count, out);
#endif
  ColumnSumBase(tap, r0, r1, r2, r3, count, out);
}

// The row pass over up to eight source rows at a time, interleaved column by
// column, so that the four samples of a target position are four runs of
// eight bytes. Each row has one sample of margin on the left and two on the
// right (edge samples repeat).
class RowResampler {
public:
  static constexpr int kLanes = 8;
  RowResampler(int sw, int tw)
      : m_taps(Taps(sw, tw)), m_sw(sw), m_tw(tw), m_row(size_t(sw) + 3), m_mixed((size_t(sw) + 3) * kLanes),
        m_out(size_t(tw) * kLanes) {}
  // lanes rows of source from (sx, sy) into out[0 .. lanes - 1], tw pixels each.
  void Run(KxVOffscreen* source, int sx, int sy, int lanes, uint8_t* const* out) {
    const size_t padded = size_t(m_sw) + 3;
    for (int l = 0; l < kLanes; ++l) {
      if (l < lanes) {
        ReadRow(source, sx, sy + l, m_sw, m_row.data() + 1);
        m_row[0] = m_row[1];
        m_row[size_t(m_sw) + 1] = m_row[size_t(m_sw) + 2] = m_row[size_t(m_sw)];
      }
      for (size_t x = 0; x < padded; ++x) m_mixed[x * kLanes + size_t(l)] = m_row[x];
    }
    InterleavedRows(m_taps.data(), m_tw, m_mixed.data(), m_out.data());
    for (int l = 0; l < lanes; ++l)
      for (int k = 0; k < m_tw; ++k) out[l][k] = m_out[size_t(k) * kLanes + size_t(l)];
  }

private:
  std::vector<Tap> m_taps;
  int m_sw, m_tw;
  std::vector<uint8_t> m_row, m_mixed, m_out;
};


}  // namespace

void PKPixelFilter::ResampleRows(KxVOffscreen* target, int tx, int ty, int tw, KxVOffscreen* source, int sx,
                                 int sy, int sw, int rows) {
  if (!target || !source || sw < 2 || tw < 2 || rows <= 0) return;
  constexpr int kLanes = RowResampler::kLanes;
  RowResampler resampler(sw, tw);
  std::vector<std::vector<uint8_t>> lines(kLanes, std::vector<uint8_t>(size_t(tw)));
  uint8_t* out[kLanes];
  for (int l = 0; l < kLanes; ++l) out[l] = lines[size_t(l)].data();
  KxVOffscreenAutoLock write(target, 1), read(source == target ? nullptr : source, 0);
  for (int r0 = 0; r0 < rows; r0 += kLanes) {
    const int lanes = std::min(kLanes, rows - r0);
    resampler.Run(source, sx, sy + r0, lanes, out);
    for (int l = 0; l < lanes; ++l) WriteRow(target, tx, ty + r0 + l, tw, out[l]);
  }
}

void PKPixelFilter::ResampleColumns(KxVOffscreen* target, int tx, int ty, int th, KxVOffscreen* source, int sx,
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
    ColumnSum(tap, r0, r1, r2, r3, columns, out.data());
    WriteRow(target, tx, ty + k, columns, out.data());
  }
}

void PKPixelFilter::ResizeCubic(KxVOffscreen* target, int tx, int ty, int tw, int th, KxVOffscreen* source,
                                int sx, int sy, int sw, int sh) {
  if (!target || !source || tw < 2 || th < 2 || sw < 2 || sh < 2) return;
  // The row pass's result is kept only as far as the column pass needs it: a
  // ring of resampled rows, filled eight at a time in source order (each
  // target row reads four consecutive ones, later rows never earlier ones).
  // The arithmetic is that of the two separate passes.
  constexpr int kLanes = RowResampler::kLanes, kRing = 2 * kLanes;
  RowResampler resampler(sw, tw);
  std::vector<std::vector<uint8_t>> ring(kRing, std::vector<uint8_t>(size_t(tw)));
  int done = 0;  // rows resampled so far
  const std::vector<Tap> taps = Taps(sh, th);
  std::vector<uint8_t> out(static_cast<size_t>(tw));
  KxVOffscreenAutoLock write(target, 1), read(source == target ? nullptr : source, 0);
  auto rowAt = [&](int index) -> const uint8_t* {
    index = std::clamp(index, 0, sh - 1);
    while (index >= done) {
      const int lanes = std::min(kLanes, sh - done);
      uint8_t* slots[kLanes];
      for (int l = 0; l < lanes; ++l) slots[l] = ring[size_t((done + l) % kRing)].data();
      resampler.Run(source, sx, sy + done, lanes, slots);
      done += lanes;
    }
    return ring[size_t(index % kRing)].data();
  };
  for (int k = 0; k < th; ++k) {
    const Tap& tap = taps[size_t(k)];
    const uint8_t* r3 = rowAt(tap.first + 3);
    ColumnSum(tap, rowAt(tap.first), rowAt(tap.first + 1), rowAt(tap.first + 2), r3, tw, out.data());
    WriteRow(target, tx, ty + k, tw, out.data());
  }
}

}  // namespace PKTOOL
