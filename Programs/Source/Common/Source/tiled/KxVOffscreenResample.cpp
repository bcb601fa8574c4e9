// Resampling a rectangle of one tiled image into a rectangle of another of another size:
// the fast mode (box average when reducing, nearest pixel when enlarging, integers only),
// the quality mode (exact 2x and 4x reductions through the fixed-ratio kernels, area
// weighting for any other ratio) and bringing a raw bitmap buffer into an image.
//
// Area weighting: a destination pixel covers xs x ys source pixels (xs = sw / dw,
// ys = sh / dh); its value is the covered-fraction-weighted sum times 1 / (xs x ys), each
// channel rounded (halves away from zero) and limited to 0-255.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <typeinfo>
#include <vector>

#include "KxPixelBlend.h"
#include "KxVOffscreen.h"
#include "KxVOffscreen16Bit.h"
#include "KxVOffscreen1Bit.h"
#include "KxVOffscreen24Bit.h"
#include "KxVOffscreen2Bit.h"
#include "KxVOffscreen32Bit.h"
#include "KxVOffscreen8Bit.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "kxPixelMath.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};

KxRect Clip(int x, int y, int w, int h, const KxVOffscreen& image) {
  const int64_t l = x > 0 ? x : 0;
  const int64_t t = y > 0 ? y : 0;
  int64_t r = int64_t{x} + w;
  int64_t b = int64_t{y} + h;
  if (r > image.GetWidth()) r = image.GetWidth();
  if (b > image.GetHeight()) b = image.GetHeight();
  if (l >= r || t >= b) return KxRect();
  return KxRect(static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b));
}

int Limit(double v) {
  const int i = qzDouble2Int(v);
  return i < 0 ? 0 : (i > 255 ? 255 : i);
}

// Weighted sums of `channels` values per pixel over the span of the two records; read(img)
// gives the pixel's values. The source's cursor walks the span; pixels outside the image
// are left out.
template <int N, class Read>
void WeightedSum(KxVOffscreen& src, const KxVOffscreen::_KxRESOLUTIONTABLE& cols,
                 const KxVOffscreen::_KxRESOLUTIONTABLE& row, int sx, int sy, double (&sum)[N], Read read) {
  for (int k = 0; k < N; ++k) sum[k] = 0;
  for (int i = 0; i <= row.count; ++i) {
    const int64_t y = int64_t{sy} + row.first + i;
    if (y < 0) continue;
    if (y >= src.GetHeight()) break;
    double rowSum[N] = {};
    const int64_t x0 = int64_t{sx} + cols.first;
    src.MoveCursor(static_cast<int>(x0), static_cast<int>(y));
    for (int j = 0; j <= cols.count; ++j) {
      const int64_t x = x0 + j;
      if (x >= src.GetWidth()) break;
      if (x >= 0) {
        const double w = j == 0 ? cols.firstWeight : (j == cols.count ? cols.lastWeight : 1.0);
        int v[N];
        read(src, v);
        for (int k = 0; k < N; ++k) rowSum[k] += v[k] * w;
      }
      src.NextCursorX();
    }
    const double w = i == 0 ? row.firstWeight : (i == row.count ? row.lastWeight : 1.0);
    for (int k = 0; k < N; ++k) sum[k] += rowSum[k] * w;
  }
}

// Writes one resampled value at the destination's cursor.
void WriteValue(KxVOffscreen& dst, uint32_t value, int blend) {
  if (dst.GetBitCount() == 8) {
    const unsigned d = value & 0xFF;
    if (!blend) {
      dst.Set8BitColor(static_cast<uint8_t>(d));
    } else if (d) {
      dst.Set8BitColor(kxDensityUnion(dst.Get8BitColor(), d));
    }
    return;
  }
  if (!blend) {
    dst.Set32BitColor(value);
  } else if (value >> 24) {
    const uint32_t d = dst.Get32BitColor();
    dst.SetColor(kxPaintBehind(d, d >> 24, value));
  }
}

// The span record of the next destination pixel along one axis; `at` moves
// on by `step`, the source pixels one destination pixel covers.
KxVOffscreen::_KxRESOLUTIONTABLE NextSpan(double& at, double step) {
  KxVOffscreen::_KxRESOLUTIONTABLE span;
  const double end = at + step;
  KxVOffscreen::SetResolutionTable(&span, at, end);
  at = end;
  return span;
}

// Row x0..x1 of an 8-bit image into `out` (x1 - x0 bytes) from the block
// memory, zeros where a block is absent, as the cursor would read them.
void ReadRow8(KxVOffscreen& image, int y, int x0, int x1, uint8_t* out) {
  for (int x = x0; x < x1;) {
    image.MoveCursor(x, y);
    const int end = std::min(x1, (x & ~(KxVOffscreen::kBlockEdge - 1)) + KxVOffscreen::kBlockEdge);
    const uint8_t* p = image.GetCurrentAddress();
    if (p)
      std::memcpy(out + (x - x0), p, static_cast<size_t>(end - x));
    else
      std::memset(out + (x - x0), 0, static_cast<size_t>(end - x));
    x = end;
  }
}

// Destination row D.left..D.right of an 8-bit image written from `values`
// with WriteValue's rule, one block piece at a time.
void WriteRow8(KxVOffscreen& image, int y, int x0, int x1, const uint8_t* values, int blend) {
  for (int x = x0; x < x1;) {
    image.MoveCursor(x, y);
    const int end = std::min(x1, (x & ~(KxVOffscreen::kBlockEdge - 1)) + KxVOffscreen::kBlockEdge);
    uint8_t* p = image.GetCurrentAddress();
    if (p) {
      const uint8_t* v = values + (x - x0);
      if (!blend) {
        std::memcpy(p, v, static_cast<size_t>(end - x));
      } else {
        for (int i = 0; i < end - x; ++i)
          if (v[i]) p[i] = kxDensityUnion(p[i], v[i]);
      }
    }
    x = end;
  }
}

// Rounds a value of 0 or more to the nearest integer, halves away from zero, as
// qzDouble2Int does, and limits it to 255; inline, because it runs once a pixel.
// v - trunc(v) is exact for values below 2^52, so the halves are decided exactly.
inline int LimitNonNegative(double v) {
  if (!(v >= 0.0 && v < 1e9)) return Limit(v);
  int i = static_cast<int>(v);
  if (v - i >= 0.5) ++i;
  return i > 255 ? 255 : i;
}

// Area weighting of an 8-bit image into an 8-bit image: the same sums in the
// same order as CalcPixelValue over the cursor, so the results are identical,
// without a cursor call per pixel. A source row's weighted sums for every
// destination column depend on the row alone, so each is computed once and
// kept in a ring of rows while the destination rows that cover it are made
// (consecutive rows share their boundary rows). Each column's weights are laid
// out once per call; the rows' sums are then weighted into a whole destination
// row at a time. Rows are read from block memory and written a row at a time.
void AreaWeighted8(KxVOffscreen& dst, const KxRect& D, KxVOffscreen& src, const KxRect& S, int blend,
                   const std::vector<KxVOffscreen::_KxRESOLUTIONTABLE>& columns, double ys, double weight) {
  const int dw = D.Width(), dh = D.Height();
  const int width = src.GetWidth(), height = src.GetHeight();
  // Source rows are read over the columns' whole reach, cut to the image.
  const int64_t reachLeft = std::max<int64_t>(0, int64_t{S.left} + columns.front().first);
  const int64_t reachRight = std::min<int64_t>(width, int64_t{S.left} + columns.back().last + 1);
  const int span = static_cast<int>(std::max<int64_t>(0, reachRight - reachLeft));
  std::vector<uint8_t> line(static_cast<size_t>(span));
  // Each column's pixels inside the image: where the first lies in a read row,
  // and the weights of its steps from there (the span's first and last weights
  // at its ends, 1 between), in the order the cursor path adds them.
  struct Reach {
    int64_t at;     // index in `line` of the first pixel inside the image
    size_t weights; // index in `weights` of its weight
    int n;          // pixels inside the image
  };
  std::vector<Reach> reach(static_cast<size_t>(dw));
  std::vector<double> weights;
  for (int j = 0; j < dw; ++j) {
    const KxVOffscreen::_KxRESOLUTIONTABLE& cols = columns[static_cast<size_t>(j)];
    const int64_t x0 = int64_t{S.left} + cols.first;
    const int from = static_cast<int>(std::max<int64_t>(0, -x0));
    const int to = static_cast<int>(std::min<int64_t>(cols.count + 1, width - x0));
    reach[static_cast<size_t>(j)] = Reach{x0 - reachLeft + from, weights.size(), std::max(0, to - from)};
    for (int k = from; k < to; ++k)
      weights.push_back(k == 0 ? cols.firstWeight : (k == cols.count ? cols.lastWeight : 1.0));
  }
  // The sums of one source row for every destination column.
  auto rowSums = [&](int64_t y, double* sums) {
    if (span) ReadRow8(src, static_cast<int>(y), static_cast<int>(reachLeft), static_cast<int>(reachRight), line.data());
    const uint8_t* pixels = line.data();
    const double* w0 = weights.data();
    for (int j = 0; j < dw; ++j) {
      const Reach& r = reach[static_cast<size_t>(j)];
      const uint8_t* p = pixels + r.at;
      const double* w = w0 + r.weights;
      double rowSum = 0;
      for (int k = 0; k < r.n; ++k) rowSum += p[k] * w[k];
      sums[j] = rowSum;
    }
  };
  // Source row y's sums live in slot y % ringRows; a destination row needs at
  // most ceil(ys) + 1 consecutive rows, and the rows it needs only move down.
  const int64_t ringRows = static_cast<int64_t>(std::ceil(ys)) + 2;
  std::vector<double> ring(static_cast<size_t>(ringRows) * dw);
  int64_t made = 0;  // rows below this one are in the ring (as far as they are still needed)
  std::vector<double> sum(static_cast<size_t>(dw));
  std::vector<uint8_t> out(static_cast<size_t>(dw));
  double q = 0.0;
  for (int v = 0; v < dh; ++v) {
    const KxVOffscreen::_KxRESOLUTIONTABLE row = NextSpan(q, ys);
    const int64_t need0 = std::max<int64_t>(0, int64_t{S.top} + row.first);
    const int64_t need1 = std::min<int64_t>(height, int64_t{S.top} + row.first + row.count + 1);
    for (int64_t y = std::max(made, need0); y < need1; ++y) rowSums(y, ring.data() + static_cast<size_t>(y % ringRows) * dw);
    made = std::max(made, need1);
    std::fill(sum.begin(), sum.end(), 0.0);
    double* s = sum.data();
    for (int i = 0; i <= row.count; ++i) {
      const int64_t y = int64_t{S.top} + row.first + i;
      if (y < 0) continue;
      if (y >= height) break;
      const double w = i == 0 ? row.firstWeight : (i == row.count ? row.lastWeight : 1.0);
      const double* c = ring.data() + static_cast<size_t>(y % ringRows) * dw;
      for (int j = 0; j < dw; ++j) s[j] += c[j] * w;
    }
    for (int j = 0; j < dw; ++j) out[static_cast<size_t>(j)] = static_cast<uint8_t>(LimitNonNegative(weight * s[j]));
    WriteRow8(dst, D.top + v, D.left, D.right, out.data(), blend);
  }
}

// Any failure while resampling (no memory for the span records, a block the pool cannot
// give, a value the source cannot compute) ends the run quietly: the pixels written so
// far stay and the caller sees no error. The locks and span records are released by
// their owners on the way out.
void AreaWeighted(KxVOffscreen& dst, const KxRect& D, KxVOffscreen& src, const KxRect& S, int blend) {
  const int dw = D.Width(), dh = D.Height();
  const double xs = static_cast<double>(S.Width()) / dw;
  const double ys = static_cast<double>(S.Height()) / dh;
  const double weight = 1.0 / (ys * xs);
  KxVOffscreenAutoLock dstLock(&dst, D.left, D.top, 1);
  KxVOffscreenAutoLock srcLock(&src, S.left, S.top, 0);
  try {
    std::vector<KxVOffscreen::_KxRESOLUTIONTABLE> columns;
    try {
      columns.resize(static_cast<size_t>(dw));
    } catch (const std::bad_alloc&) {
      kxThrowError(8);
    }
    double u = 0.0;
    for (int i = 0; i < dw; ++i) columns[static_cast<size_t>(i)] = NextSpan(u, xs);
    // Images that compute their values themselves keep the per-pixel path.
    if (typeid(src) == typeid(KxVOffscreen8Bit) && dst.GetBitCount() == 8) {
      AreaWeighted8(dst, D, src, S, blend, columns, ys, weight);
      return;
    }
    double q = 0.0;
    for (int v = 0; v < dh; ++v) {
      KxVOffscreen::_KxRESOLUTIONTABLE row = NextSpan(q, ys);
      for (int j = 0; j < dw; ++j) {
        unsigned long value = 0;
        src.CalcPixelValue(&columns[static_cast<size_t>(j)], &row, S.left, S.top, weight, value);
        dst.MoveCursor(D.left + j, D.top + v);
        WriteValue(dst, static_cast<uint32_t>(value), blend);
      }
    }
  } catch (...) {
  }
}

}  // namespace

// ---- Span tables and weighted values ----

void KxVOffscreen::SetResolutionTable(_KxRESOLUTIONTABLE* record, const double& start, const double& end) {
  if (!record) return;
  record->first = static_cast<int>(start);
  record->last = static_cast<int>(end);
  if (record->first == record->last) {
    record->firstWeight = end - start;
    record->lastWeight = 0.0;
  } else {
    record->firstWeight = 1.0 - (start - record->first);
    record->lastWeight = end - record->last;
    if (record->lastWeight == 0.0) {
      // The span ends on a pixel boundary: its last pixel is the one before.
      --record->last;
      record->lastWeight = record->last == record->first ? 0.0 : 1.0;
    }
  }
  record->count = record->last - record->first;
}

void KxVOffscreen::CalcPixelValue(_KxRESOLUTIONTABLE*, _KxRESOLUTIONTABLE*, int, int, double, unsigned long&) {}

void KxVOffscreen1Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                      double weight, unsigned long& value) {
  double sum[1];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) { v[0] = s.Get1BitColor(); });
  value = static_cast<unsigned long>(Limit(weight * sum[0] * 255)) * 0x010101u;
}

void KxVOffscreen2Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                      double weight, unsigned long& value) {
  double sum[2];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) {
    const int p = s.Get2BitColor();
    v[0] = p == 3 ? 1 : 0;
    v[1] = p >= 2 ? 1 : 0;
  });
  const unsigned long f = static_cast<unsigned long>(Limit(weight * sum[0] * 255));
  const unsigned long g = static_cast<unsigned long>(Limit(weight * sum[1] * 255));
  value = (g << 24) + f * 0x010101u;
}

void KxVOffscreen8Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                      double weight, unsigned long& value) {
  double sum[1];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) { v[0] = s.Get8BitColor(); });
  value = static_cast<unsigned long>(Limit(weight * sum[0])) * 0x010101u;
}

void KxVOffscreen16Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                       double weight, unsigned long& value) {
  double sum[2];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) {
    const uint32_t c = s.Get16BitColor();
    v[0] = static_cast<int>(c & 0xFF);
    v[1] = static_cast<int>(c >> 24);
  });
  const unsigned long f = static_cast<unsigned long>(Limit(weight * sum[0]));
  const unsigned long g = static_cast<unsigned long>(Limit(weight * sum[1]));
  value = (g << 24) + f * 0x010101u;
}

namespace {
template <int N>
unsigned long PackChannels(const double (&sum)[N], double weight) {
  unsigned long out = 0;
  for (int k = 0; k < N; ++k) out |= static_cast<unsigned long>(Limit(weight * sum[k])) << (8 * k);
  return out;
}
}  // namespace

void KxVOffscreen24Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                       double weight, unsigned long& value) {
  double sum[3];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) {
    const uint32_t c = s.Get24BitColor();
    for (int k = 0; k < 3; ++k) v[k] = static_cast<int>((c >> (8 * k)) & 0xFF);
  });
  value = PackChannels(sum, weight);
}

void KxVOffscreen32Bit::CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy,
                                       double weight, unsigned long& value) {
  double sum[4];
  WeightedSum(*this, *columns, *row, sx, sy, sum, [](KxVOffscreen& s, int* v) {
    const uint32_t c = s.Get32BitColor();
    for (int k = 0; k < 4; ++k) v[k] = static_cast<int>((c >> (8 * k)) & 0xFF);
  });
  value = PackChannels(sum, weight);
}

// ---- Entry points ----

void KxVOffscreen::ChangeResolution(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw, int sh,
                                    CHANGE_RESOLUTION_MODE mode, int blend) {
  if (!src) return;
  const KxRect D = Clip(dx, dy, dw, dh, *this);
  const KxRect S = Clip(sx, sy, sw, sh, *src);
  if (D.IsRectEmpty() || S.IsRectEmpty()) return;
  if (D.Width() == S.Width() && D.Height() == S.Height()) {
    if (!blend) {
      Copy(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, 1);
    } else {
      CommonCopy(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, 1, blend);
    }
    return;
  }
  if (mode == CHANGE_RESOLUTION_LOW) {
    ChangeResolutionLow(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, S.Width(), S.Height(), blend);
    return;
  }
  if (mode != CHANGE_RESOLUTION_HIGH) return;
  if (src == this) {
    // One image has one cursor: resample from a copy.
    std::unique_ptr<KxVOffscreen, ImageDeleter> copy(CreateAndCopyAll());
    if (copy) ChangeResolution(D.left, D.top, D.Width(), D.Height(), copy.get(), S.left, S.top, S.Width(), S.Height(), mode, blend);
    return;
  }
  if (2 * int64_t{D.Width()} == S.Width() && 2 * int64_t{D.Height()} == S.Height()) {
    ChangeResolutionHalf(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else if (4 * int64_t{D.Width()} == S.Width() && 4 * int64_t{D.Height()} == S.Height()) {
    ChangeResolutionQuarter(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else {
    AreaWeighted(*this, D, *src, S, blend);
  }
}

void KxVOffscreen::ChangeResolution2(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw,
                                     int sh, CHANGE_RESOLUTION_MODE mode, int blend) {
  if (!src) return;
  const KxRect D = Clip(dx, dy, dw, dh, *this);
  const KxRect S = Clip(sx, sy, sw, sh, *src);
  if (D.IsRectEmpty() || S.IsRectEmpty()) return;
  const int64_t w = D.Width(), h = D.Height(), s = S.Width(), t = S.Height();
  auto near = [](int64_t a, int64_t b, int64_t tol) { return (a > b ? a - b : b - a) <= tol; };
  if (near(4 * s, w, 4) && near(4 * t, h, 4)) {
    ChangeResolutionFourfold(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else if (near(2 * s, w, 2) && near(2 * t, h, 2)) {
    ChangeResolutionDouble(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else if (near(2 * w, s, 2) && near(2 * h, t, 2)) {
    ChangeResolutionHalf(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else if (near(4 * w, s, 4) && near(4 * h, t, 4)) {
    ChangeResolutionQuarter(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, blend);
  } else {
    ChangeResolution(D.left, D.top, D.Width(), D.Height(), src, S.left, S.top, S.Width(), S.Height(), mode, blend);
  }
}

void KxVOffscreen::ChangeResolutionLow(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw,
                                       int sh, int blend) {
  if (!src || dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  if (src == this) {
    std::unique_ptr<KxVOffscreen, ImageDeleter> copy(CreateAndCopyAll());
    if (copy) ChangeResolutionLow(dx, dy, dw, dh, copy.get(), sx, sy, sw, sh, blend);
    return;
  }
  const KxRect D = Clip(dx, dy, dw, dh, *this);
  if (D.IsRectEmpty()) return;
  KxVOffscreenAutoLock dstLock(this, dx, dy, 1);
  KxVOffscreenAutoLock srcLock(src, sx, sy, 0);
  const int dd = m_depth, sd = src->GetBitCount();
  const int64_t srcWidth = src->GetWidth(), srcHeight = src->GetHeight();
  // Where the run of pixels of one source block (or of the outside of the
  // source) that holds v ends, along a side of `size` pixels.
  auto runEnd = [](int64_t v, int64_t size) -> int64_t {
    if (v < 0) return int64_t{0};
    if (v >= size) return INT64_MAX;
    return std::min((v / kBlockEdge + 1) * kBlockEdge, size);
  };
  for (int y = D.top; y < D.bottom; ++y) {
    const int64_t y0 = sy + (int64_t{y} - dy) * sh / dh;
    const int64_t y1 = sy + (int64_t{y} - dy + 1) * sh / dh;
    for (int x = D.left; x < D.right; ++x) {
      const int64_t x0 = sx + (int64_t{x} - dx) * sw / dw;
      const int64_t x1 = sx + (int64_t{x} - dx + 1) * sw / dw;
      int64_t n = 0;
      int64_t sum[4] = {0, 0, 0, 0};
      // One pixel read, counted `weight` times.
      auto sample = [&](int64_t px, int64_t py, int64_t weight) {
        src->MoveCursor(static_cast<int>(px), static_cast<int>(py));
        n += weight;
        if (dd == 8 && sd == 8) {
          sum[0] += weight * src->Get8BitColor();
        } else if (dd == 2 && sd == 2) {
          const int v = src->Get2BitColor();
          sum[v == 3 ? 0 : (v == 2 ? 1 : 2)] += weight;
        } else if (dd == 1 && sd == 1) {
          sum[src->Get1BitColor() ? 0 : 1] += weight;
        } else {
          const uint32_t c = src->Get32BitColor();
          for (int k = 0; k < 4; ++k) sum[k] += weight * ((c >> (8 * k)) & 0xFF);
        }
      };
      // Every pixel of [px0, px1) x [py0, py1), block by block. A block the
      // source does not hold, like the outside of the source, reads the same
      // at every pixel: one read stands for all of its pixels, so a sparse
      // source costs what it holds, not what it measures.
      auto sampleArea = [&](int64_t px0, int64_t px1, int64_t py0, int64_t py1) {
        for (int64_t by = py0; by < py1;) {
          const int64_t byEnd = std::min(runEnd(by, srcHeight), py1);
          for (int64_t bx = px0; bx < px1;) {
            const int64_t bxEnd = std::min(runEnd(bx, srcWidth), px1);
            const bool inside = bx >= 0 && by >= 0 && bx < srcWidth && by < srcHeight;
            if (inside && src->GetBlockExist(static_cast<int>(bx), static_cast<int>(by))) {
              for (int64_t py = by; py < byEnd; ++py)
                for (int64_t px = bx; px < bxEnd; ++px) sample(px, py, 1);
            } else {
              sample(bx, by, (bxEnd - bx) * (byEnd - by));
            }
            bx = bxEnd;
          }
          by = byEnd;
        }
      };
      // The box: row y0 from x0 (the columns up to x1 when reducing across),
      // then rows up to y1 over the columns up to x1 when reducing down.
      sampleArea(x0, sw > dw ? x1 : x0 + 1, y0, y0 + 1);
      if (sh > dh) sampleArea(x0, x1, y0 + 1, y1);
      MoveCursor(x, y);
      if (dd == 8 && sd == 8) {
        const unsigned v = static_cast<unsigned>(sum[0] / n);
        if (!blend) {
          Set8BitColor(static_cast<uint8_t>(v));
        } else if (v) {
          Set8BitColor(kxDensityUnion(Get8BitColor(), v));
        }
      } else if (dd == 2 && sd == 2) {
        const int64_t black = sum[0], white = sum[1], other = sum[2];
        // Ties go to transparent first, then to white.
        const int v = (other >= black && other >= white) ? 0 : (black > white ? 3 : 2);
        if (!blend) {
          Set2BitColor(static_cast<uint8_t>(v));
        } else if (v && Get2BitColor() == 0) {
          Set2BitColor(static_cast<uint8_t>(v));
        }
      } else if (dd == 1 && sd == 1) {
        const int v = sum[1] < sum[0] ? 1 : 0;
        if (!blend) {
          Set1BitColor(static_cast<uint8_t>(v));
        } else if (v && Get1BitColor() == 0) {
          Set1BitColor(1);
        }
      } else {
        const uint32_t avg = kxMakeWord(static_cast<int>(sum[0] / n), static_cast<int>(sum[1] / n),
                                        static_cast<int>(sum[2] / n), static_cast<int>(sum[3] / n));
        if (!blend) {
          Set32BitColor(avg);
        } else if (avg >> 24) {
          const uint32_t d = Get32BitColor();
          Set32BitColor((d >> 24) == 0 ? avg : kxPaintBehind(d, d >> 24, avg));
        }
      }
    }
  }
}

void KxVOffscreen::CopyBitmap(int dx, int dy, int dw, int dh, unsigned char* data, int depth, int stride, int red,
                              int green, int blue, int alpha, int bx, int by, int bw, int bh,
                              CHANGE_RESOLUTION_MODE mode) {
  if (!data || bw <= 0 || bh == 0 || bx < 0 || by < 0) return;
  if (depth != 1 && depth != 8 && depth != 24 && depth != 32) return;
  // Channel offsets must lie inside one pixel of the buffer.
  const int pixelBytes = depth / 8;
  if (depth >= 24) {
    for (int offset : {red, green, blue}) {
      if (offset < 0 || offset >= pixelBytes) return;
    }
    if (depth == 32 && (alpha < 0 || alpha >= pixelBytes)) return;
  }
  const bool bottomUp = bh < 0;
  if (bottomUp) bh = -bh;
  std::unique_ptr<KxVOffscreen, ImageDeleter> temporary;
  KxVOffscreen* target = this;
  int tx = dx, ty = dy;
  if (dw != bw || dh != bh) {
    KxVirtualMemory* pool = kxGetVirtualMemory();
    if (!pool) kxThrowError(static_cast<int>(qzGetLastError()));
    temporary.reset(CreateOffscreen(depth));
    if (!temporary) return;
    temporary->Create(pool, bw, bh, m_resolution);
    target = temporary.get();
    tx = ty = 0;
  }
  {
    KxVOffscreenAutoLock lock(target, 1);
    for (int r = 0; r < bh; ++r) {
      const int64_t k = bottomUp ? int64_t{by} + bh - 1 - r : int64_t{by} + r;
      const unsigned char* row = data + k * stride;
      target->MoveCursor(tx, ty + r);
      for (int i = 0; i < bw; ++i) {
        const int64_t x = int64_t{bx} + i;
        switch (depth) {
          case 1: target->Set1BitColor((row[x >> 3] & (0x80 >> (x & 7))) ? 1 : 0); break;
          case 8: target->Set8BitColor(row[x]); break;
          case 24: {
            const unsigned char* p = row + x * 3;
            target->Set24BitColor((uint32_t{p[blue]} << 16) + (uint32_t{p[green]} << 8) + p[red]);
            break;
          }
          case 32: {
            const unsigned char* p = row + x * 4;
            target->Set32BitColor((uint32_t{p[alpha]} << 24) + (uint32_t{p[blue]} << 16) + (uint32_t{p[green]} << 8) +
                                  p[red]);
            break;
          }
        }
        target->NextCursorX();
      }
    }
  }
  if (temporary) ChangeResolution(dx, dy, dw, dh, temporary.get(), 0, 0, bw, bh, mode, 0);
}
