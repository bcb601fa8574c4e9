#include "JM3DReduce.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"

namespace {

// The source pixels one target pixel covers along one axis, with their weights (the part
// of each source pixel inside the target pixel's span; the weights sum to the ratio).
struct Span {
  int first = 0;
  std::vector<double> weights;
};

std::vector<Span> MakeSpans(int sourceSize, int targetSize) {
  std::vector<Span> spans(static_cast<size_t>(targetSize));
  const double ratio = static_cast<double>(sourceSize) / targetSize;
  for (int t = 0; t < targetSize; ++t) {
    const double start = t * ratio, end = (t + 1) * ratio;
    Span& span = spans[static_cast<size_t>(t)];
    span.first = static_cast<int>(std::floor(start));
    const int last = std::min(sourceSize - 1, static_cast<int>(std::ceil(end)) - 1);
    for (int s = span.first; s <= last; ++s) {
      const double w = std::min(end, s + 1.0) - std::max(start, static_cast<double>(s));
      span.weights.push_back(std::max(0.0, w));
    }
  }
  return spans;
}

bool Usable(KxVOffscreen* source, KxVOffscreen* target, int depth) {
  if (!source || !target || source->GetBitCount() != depth || target->GetBitCount() != depth) return false;
  const int tw = target->GetWidth(), th = target->GetHeight();
  return tw > 0 && th > 0 && tw <= source->GetWidth() && th <= source->GetHeight();
}

// Reduces with `channels` accumulators per target pixel: read(source) gives the channel
// (0 .. channels - 1) a source pixel adds to, or -1 for none; value8 (8-bit images) adds
// the pixel's value to channel 0 instead. decide(sums, area) gives the target value.
template <class Read, class Decide, class Write>
void Reduce(KxVOffscreen* source, KxVOffscreen* target, int channels, Read read, Decide decide, Write write) {
  const int sw = source->GetWidth(), sh = source->GetHeight();
  const int tw = target->GetWidth(), th = target->GetHeight();
  const std::vector<Span> columns = MakeSpans(sw, tw), rows = MakeSpans(sh, th);
  const double area = (static_cast<double>(sw) / tw) * (static_cast<double>(sh) / th);
  std::vector<double> rowSums(static_cast<size_t>(sw) * channels);
  std::vector<double> sums(static_cast<size_t>(tw) * channels);
  KxVOffscreenAutoLock readLock(source, 0);
  KxVOffscreenAutoLock writeLock(target, 1);
  for (int ty = 0; ty < th; ++ty) {
    std::fill(sums.begin(), sums.end(), 0.0);
    const Span& rowSpan = rows[static_cast<size_t>(ty)];
    bool any = false;
    for (size_t j = 0; j < rowSpan.weights.size(); ++j) {
      const int sy = rowSpan.first + static_cast<int>(j);
      // A row band without blocks adds nothing.
      bool rowHasBlocks = false;
      for (int bx = 0; bx < sw && !rowHasBlocks; bx += KxVOffscreen::kBlockEdge)
        rowHasBlocks = source->GetBlockExist(bx, sy) != 0;
      if (!rowHasBlocks) continue;
      any = true;
      std::fill(rowSums.begin(), rowSums.end(), 0.0);
      source->MoveCursor(0, sy);
      for (int sx = 0; sx < sw; ++sx) {
        read(source, &rowSums[static_cast<size_t>(sx) * channels]);
        source->NextCursorX();
      }
      const double wy = rowSpan.weights[j];
      for (int tx = 0; tx < tw; ++tx) {
        const Span& colSpan = columns[static_cast<size_t>(tx)];
        for (int c = 0; c < channels; ++c) {
          double s = 0;
          for (size_t i = 0; i < colSpan.weights.size(); ++i)
            s += colSpan.weights[i] * rowSums[static_cast<size_t>(colSpan.first + static_cast<int>(i)) * channels + c];
          sums[static_cast<size_t>(tx) * channels + c] += wy * s;
        }
      }
    }
    if (!any) continue;
    target->MoveCursor(0, ty);
    for (int tx = 0; tx < tw; ++tx) {
      const int value = decide(&sums[static_cast<size_t>(tx) * channels], area);
      // Zero is what a missing block reads: no block is made for it.
      if (value != 0 || target->GetBlockExist(tx, ty)) {
        target->MoveCursor(tx, ty);
        write(target, value);
      }
    }
  }
}

}  // namespace

bool ReduceGrayImage(KxVOffscreen* source, KxVOffscreen* target) {
  if (!Usable(source, target, 8)) return false;
  Reduce(
      source, target, 1, [](KxVOffscreen* s, double* sum) { *sum = s->Get8BitColor(); },
      [](const double* sum, double area) { return std::clamp(static_cast<int>(*sum / area + 0.5), 0, 255); },
      [](KxVOffscreen* t, int v) { t->Set8BitColor(static_cast<uint8_t>(v)); });
  return true;
}

bool Reduce2BitImage(KxVOffscreen* source, KxVOffscreen* target) {
  if (!Usable(source, target, 2)) return false;
  Reduce(
      source, target, 2,
      [](KxVOffscreen* s, double* sum) {
        const uint8_t v = s->Get2BitColor();
        sum[0] = v == KxVOffscreen::cbBlack2Bit ? 1.0 : 0.0;
        sum[1] = v == KxVOffscreen::cbWhite2Bit ? 1.0 : 0.0;
      },
      [](const double* sum, double area) {
        // A small tolerance keeps exact halves from falling below by rounding.
        const double half = area * 0.5 - 1e-9;
        if (sum[0] >= half) return 3;
        if (sum[0] + sum[1] >= half) return 2;
        return 0;
      },
      [](KxVOffscreen* t, int v) { t->Set2BitColor(static_cast<uint8_t>(v)); });
  return true;
}
