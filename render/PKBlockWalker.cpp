#include "PKBlockWalker.h"

#include "KernelCatalogue.h"
#include "KernelCore.h"
#include "KernelForms.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayerBlendOps.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <optional>
#include <vector>

namespace PKTOOL {

namespace {

// Source kinds of the walk: 1-bit, 2-bit, 8-bit density, threshold and dither, 16-, 24- and
// 32-bit, in the catalogue's order.
constexpr int kKinds = int(PKKernelSource::k1BitSolid);

// Steps: magnify, same, 1/2 .. 1/32.
int stepIndex(int catalogueStep) {
  return catalogueStep <= 1 ? catalogueStep : 1 + std::countr_zero(unsigned(catalogueStep));
}

// [destination: colour, grey][source kind][plain, over mask][step]: the catalogue's kernels.
struct KernelTable {
  const PKKernelEntry* at[2][kKinds][2][7] = {};
  KernelTable() {
    for (const PKKernelEntry& k : PKKernelCatalogue()) {
      const int dst = int(k.destination), kind = int(k.source);
      if (dst > 1 || kind >= kKinds) continue;
      at[dst][kind][k.mask ? 1 : 0][stepIndex(k.step)] = &k;
    }
  }
};

const KernelTable& kernels() {
  static const KernelTable table;
  return table;
}

// 8-bit pieces through the layer's blend operations, expanded from the density lines of
// KernelList.def: [colour, grey][plain, over mask][step].
using OpsFn = void (*)(PKLayerBlendOps&, const PKKernelRun&);
struct OpsTable {
  OpsFn at[2][2][7] = {};
  OpsTable() {
#define PK_KERNEL(Dst, Src, Step, Mask, Args)                                               \
  PK_KDENSITY(Src, at[int(PKKernelDst::k##Dst)][PK_KMASK_##Mask][stepIndex(PK_KSTEP_##Step)] = \
                       [](PKLayerBlendOps& o, const PKKernelRun& r) {                          \
                         o.PK_KNAME(Dst, Src, Step, Mask)(PK_KRUN(Mask, Args));                \
                       };)
#include "KernelList.def"
  }
};

const OpsTable& opsKernels() {
  static const OpsTable table;
  return table;
}

int sourceKind(int depth, int reduction) {
  using S = PKKernelSource;
  switch (depth) {
    case 1: return int(S::k1Bit);
    case 2: return int(S::k2Bit);
    case 8: return int(reduction == 1 ? S::k8BitThreshold : reduction == 2 ? S::k8BitDither : S::k8Bit);
    case 16: return int(S::k16Bit);
    case 24: return int(S::k24Bit);
    case 32: return int(S::k32Bit);
    default: return -1;
  }
}

// Address of pixel (x, y) in the block under the image's cursor; null without block memory.
uint8_t* pixelAt(KxVOffscreen* image, int x, int y) {
  KxRect block;
  uint8_t* base = nullptr;
  if (!image->GetCurrentBlock(block, base) || !base) return nullptr;
  return base + ptrdiff_t(y - block.top) * image->GetBlockRowBytes() +
         ((ptrdiff_t(x - block.left) * image->GetBitCount()) >> 3);
}

std::atomic<bool> gReducedLevels{true};

}  // namespace

void PKSetReducedLevels(bool on) { gReducedLevels.store(on, std::memory_order_relaxed); }
bool PKReducedLevels() { return gReducedLevels.load(std::memory_order_relaxed); }

void PKMakeColourWords(int colourMode, uint32_t mainColour, uint32_t subColour, int drawMain,
                       int drawSub, int opacity, uint32_t& mainWord, uint32_t& subWord) {
  const uint32_t m = colourMode == 1 ? mainColour : 0x000000u;
  const uint32_t s = colourMode == 1 ? subColour : 0xFFFFFFu;
  const uint32_t alpha = uint32_t(opacity - 1) & 0xFFu;
  mainWord = ((drawMain ? alpha : 0u) << 24) | (m & 0xFFFFFFu);
  subWord = ((drawSub ? alpha : 0u) << 24) | (s & 0xFFFFFFu);
}

int PKResolutionStep(double layer, double destination) {
  if (layer <= 0 || destination <= 0) return 99;
  if (layer == destination) return 0;
  for (int k = 1; k <= 3; ++k)
    if (destination == layer * double(1 << k)) return k;
  for (int k = 1; k <= 5; ++k)
    if (layer == destination * double(1 << k)) return -k;
  return destination > layer ? 99 : -99;
}

void PKWalkBlocks(const PKWalkLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                  const RECT& rect, int32_t originX, int32_t originY, int step, const PKWalkRows& rows) {
  KxVOffscreen* src = layer.image;
  if (!src || !dst || step > 3 || step < -5) return;
  const int dstKind = dst->GetBitCount() == 32 ? int(PKKernelDst::kRgb32)
                      : dst->GetBitCount() == 16 ? int(PKKernelDst::kGray16)
                                                 : -1;
  const int kind = sourceKind(src->GetBitCount(), layer.reduction);
  if (dstKind < 0 || kind < 0) return;
  if (mask && mask->GetBitCount() != 8) return;
  const int stepIndex = step > 0 ? 0 : 1 - step;  // magnify, same, 1/2 .. 1/32
  const bool viaOps = layer.ops && src->GetBitCount() == 8;
  const OpsFn viaOpsFn = viaOps ? opsKernels().at[dstKind][mask ? 1 : 0][stepIndex] : nullptr;
  const PKKernelEntry* fn = viaOps ? nullptr : kernels().at[dstKind][kind][mask ? 1 : 0][stepIndex];
  if (!fn && !viaOpsFn) return;
  if (rect.left >= rect.right || rect.top >= rect.bottom) return;
  // Reduced dither cells depend on the rows left in a call, so such a walk draws every row.
  const bool dithers = viaOps ? !layer.ops->RowsIndependent() : kind == int(PKKernelSource::k8BitDither);
  const bool someRows = rows.marks && rows.count > 0 && step <= 0 && !(dithers && step < 0);
  // Reduced steps of line art, tones and ink density read the image's level cells, where it
  // keeps them for the step (the cells of a block are made for a piece of at least a quarter
  // of it, else the piece reads the pixels and the cells wait for a bigger one).
  const bool densityKind = kind == int(PKKernelSource::k1Bit) || kind == int(PKKernelSource::k2Bit) ||
                           (kind == int(PKKernelSource::k8Bit) && (!viaOps || layer.ops->ReducesByDensity()));
  const bool levels = step < 0 && densityKind && PKReducedLevels() && kernel::specialised() &&
                      KxVOffscreenLevels::CellBytes(src->GetBitCount(), -step) > 0;
  const int cellBytes = levels ? KxVOffscreenLevels::CellBytes(src->GetBitCount(), -step) : 0;

  // Layer offset in layer pixels; the 1/2 walk forms the same product the other way round.
  const double ox = double(layer.x) - originX, oy = double(layer.y) - originY;
  const double R = layer.resolution, H = layer.highResolution;
  const int32_t a = int32_t(step == -1 ? std::trunc((R / H) * ox) : std::trunc((ox / H) * R));
  const int32_t b = int32_t(step == -1 ? std::trunc((R / H) * oy) : std::trunc((oy / H) * R));

  const int n = step > 0 ? 1 << step : 1;
  const int k = step < 0 ? -step : 0;
  KxRect source;
  if (step > 0) {
    const int32_t px = n * a, py = n * b;
    source = KxRect(((rect.left - px) & -n) / n, ((rect.top - py) & -n) / n,
                    ((rect.right + n - px - 1) & -n) / n, ((rect.bottom + n - py - 1) & -n) / n);
  } else if (step == 0) {
    source = KxRect(rect.left - a, rect.top - b, rect.right - a, rect.bottom - b);
  } else {
    const int32_t ra = a >> k, rb = b >> k;
    source = KxRect((rect.left - ra) << k, (rect.top - rb) << k, (rect.right - ra) << k,
                    (rect.bottom - rb) << k);
  }
  KxTArray<RECT> pieces;
  if (!src->GetBlockArea(source, pieces, 1) || pieces.GetSize() == 0) return;

  KxVOffscreenAutoLock dstLock(dst, 1);
  KxVOffscreenAutoLock maskLock;
  if (mask) maskLock.Lock(mask, 1);
  KxVOffscreenAutoLock srcLock(src, 0);

  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& pc = pieces[i];
    src->MoveCursor(pc.left, pc.top);
    const uint8_t* s = pixelAt(src, pc.left, pc.top);
    if (!s) continue;
    PKKernelRun p{};
    p.rc = pc;
    p.c1 = layer.mainWord;
    p.c2 = layer.subWord;
    p.f = n;
    p.firstX = pc.left;
    p.extra = kind == int(PKKernelSource::k8BitThreshold) ? layer.threshold : layer.alphaMode;
    int dx, dy;
    if (step > 0) {
      RECT area{std::max<int32_t>(rect.left, n * (pc.left + a)),
                std::max<int32_t>(rect.top, n * (pc.top + b)),
                std::min<int32_t>(rect.right, n * (pc.right + a)),
                std::min<int32_t>(rect.bottom, n * (pc.bottom + b))};
      if (area.left >= area.right || area.top >= area.bottom) continue;
      p.rc = area;
      dx = area.left;
      dy = area.top;
    } else if (step == 0) {
      dx = pc.left + a;
      dy = pc.top + b;
    } else {
      dx = (a >> k) + pc.left / (1 << k);
      dy = (b >> k) + pc.top / (1 << k);
    }
    dst->MoveCursor(dx, dy);
    p.dst = pixelAt(dst, dx, dy);
    if (!p.dst) continue;
    if (mask) {
      uint8_t clear = 0;
      mask->GetClearColor(&clear);
      if (clear == 0 && dx >= 0 && dy >= 0 && dx < mask->GetWidth() && dy < mask->GetHeight() &&
          !mask->GetBlockExist(dx, dy)) {
        // A mask block never written holds only zeros: the kernels read a block of
        // zeros instead of a new block made and cleared for them.
        static const std::vector<uint8_t> zeros(size_t(KxVOffscreen::kBlockEdge) * KxVOffscreen::kBlockEdge);
        const ptrdiff_t at = ptrdiff_t(dy & (KxVOffscreen::kBlockEdge - 1)) * KxVOffscreen::kBlockEdge +
                             (dx & (KxVOffscreen::kBlockEdge - 1));
        p.mask = zeros.data() + at;
        p.ms = KxVOffscreen::kBlockEdge;
      } else {
        mask->MoveCursor(dx, dy);
        p.mask = pixelAt(mask, dx, dy);
        if (!p.mask) continue;
        p.ms = mask->GetBlockRowBytes();
      }
    }
    p.src = s;
    p.ds = dst->GetBlockRowBytes();
    p.ss = src->GetBlockRowBytes();
    // Source rows a destination row steps over: 2^k pixel rows, or one row of cells.
    int srcRowsPerRow = 1 << k;
    std::optional<kernel::LevelCellsScope> cellScope;
    if (levels) {
      constexpr int kEdge = KxVOffscreen::kBlockEdge;
      const bool big = int64_t(pc.right - pc.left) * (pc.bottom - pc.top) * 4 >= int64_t(kEdge) * kEdge;
      if (const uint8_t* cells = src->GetLevelCells(k, big ? 1 : 0)) {
        p.src = cells + ptrdiff_t((pc.top & (kEdge - 1)) >> k) * KxVOffscreenLevels::CellRowBytes(src->GetBitCount(), k) +
                ((pc.left & (kEdge - 1)) >> k) * cellBytes;
        p.ss = KxVOffscreenLevels::CellRowBytes(src->GetBitCount(), k);
        srcRowsPerRow = 1;
        cellScope.emplace();
      }
    }
    if (!someRows) {
      if (fn) fn->call(p);
      else viaOpsFn(*layer.ops, p);
      continue;
    }
    // Each run of marked destination rows is drawn as a piece of its own; destination row
    // dy + j covers source rows pc.top + (j << k) onwards.
    const int span = (int(pc.bottom - pc.top) + (1 << k) - 1) >> k;
    const int width = (int(pc.right - pc.left) + (1 << k) - 1) >> k;
    // Reduced kernels that take column marks take the row marks too: one call for the piece.
    if (step < 0 && fn && rows.cols && dx >= 0 && dx + width <= rows.colCount && dy >= 0 && dy + span <= rows.count) {
      const kernel::CellMarksScope cells(rows.cols + dx, rows.marks + dy);
      fn->call(p);
      continue;
    }
    const auto marked = [&](int j) {
      const int y = dy + j;
      return y < 0 || y >= rows.count || rows.marks[y] != 0;
    };
    for (int j = 0; j < span;) {
      if (!marked(j)) {
        ++j;
        continue;
      }
      int end = j + 1;
      while (end < span && marked(end)) ++end;
      PKKernelRun run = p;
      run.rc.top = pc.top + (j << k);
      run.rc.bottom = std::min<int32_t>(pc.bottom, pc.top + (end << k));
      run.src = p.src + ptrdiff_t(j) * srcRowsPerRow * p.ss;
      run.dst = p.dst + ptrdiff_t(j) * p.ds;
      if (mask) run.mask = p.mask + ptrdiff_t(j) * p.ms;
      if (fn) fn->call(run);
      else viaOpsFn(*layer.ops, run);
      j = end;
    }
  }
}

}  // namespace PKTOOL
