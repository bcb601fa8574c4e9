#include "PKRasterDrawEntry.h"

#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKBlockWalker.h"
#include "PKDrawRequest.h"
#include "PKLayerBlendOps.h"
#include "PKLayerKindTable.h"
#include "PKLockLayerSettings.h"
#include "PKLayerOutputRules.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "PKRasterV3BlendOps.h"
#include "PKResampleDraw.h"
#include "PKSmoothMagnifier.h"
#include "kxGrey.h"
#include "kxKernelPath.h"
#include "kxTargetRegion.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace PKTOOL {

namespace {

constexpr uint32_t kCyan = kOutputLightCyan, kBlack = kOutputBlack, kWhite = kOutputWhite;

// The layer's clip rectangle (page base-resolution pixels) at the destination's resolution.
// Left and top round down and right and bottom up, so that the clip covers every destination
// pixel the clip area touches (a clip starting at 0 keeps destination row and column 0).
RECT clipAtResolution(const KxRect& clip, double page, double dest) {
  if (dest == page || page <= 0) return RECT{clip.left, clip.top, clip.right, clip.bottom};
  const double f = dest / page;
  return RECT{int32_t(std::floor(clip.left * f)), int32_t(std::floor(clip.top * f)),
              int32_t(std::ceil(clip.right * f)), int32_t(std::ceil(clip.bottom * f))};
}

double pageBaseResolution(const PKBitmapLayer& layer, const KxVOffscreen* dst) {
  const PKPageInfo* info = layer.GetPageInfo();
  return info && info->GetBaseResolution() > 0 ? info->GetBaseResolution() : dst->GetResolution();
}

// ---- Output preview ----

void setColours(PKBitmapLayer& layer, int mode, uint32_t main) {
  layer.SetColorMode(mode);
  layer.SetOpacity(256);
  layer.SetMainColor(main);
  layer.SetSubColor(kWhite);
}

// Colour choice 1 draws in cyan, 2 in black, at full opacity; other values keep the layer's.
void applyChoice(PKBitmapLayer& layer, int32_t choice) {
  if (choice == 1) setColours(layer, 1, kCyan);
  else if (choice == 2) setColours(layer, 1, kBlack);
}

// Monochrome output: black ink on white at full opacity, colour mode untouched.
void applyMono(PKBitmapLayer& layer) {
  layer.SetOpacity(256);
  layer.SetMainColor(kBlack);
  layer.SetSubColor(kWhite);
}

// Applies the view's output preview to the layer's drawing settings; false when the preview
// leaves the layer out. overMask: the reverse-area form, which leaves out more draft layers.
bool applyPreview(PKBitmapLayer& layer, PKPageViewBase* view, bool overMask) {
  if (!view) return true;
  PKLayerOutputRules rules;
  if (view->GetLayerOutputRules(rules) == 0) return true;
  const bool colour = rules.colourDepth == 2;
  const uint32_t type = layer.GetTypeCode();

  if (!colour) {
    if (type == kLayerMask) {
      layer.SetMainColor(kWhite);
      layer.SetSubColor(kWhite);
    } else {
      applyMono(layer);
    }
  }
  const uint32_t attribute = layer.GetOutputAttribute();
  if (attribute == 2) {
    if ((type == kLayerRasterV3 && rules.outputDraft == 0) ||
        (type == kLayerTemplate && rules.outputTemplate == 0))
      return false;
    if (LayerTypeHas(type, kColPlainRaster)) {
      if (overMask && rules.outputDraft == 0) return false;
      applyChoice(layer, rules.draftColour);
      if (!colour) applyMono(layer);
    } else if (type == kLayerTemplate) {
      if (overMask && !colour) return false;
      applyChoice(layer, rules.templateColour);
    }
  } else if (attribute == 1) {
    if (rules.outputFinished == 0) return false;
    applyChoice(layer, rules.finishedColour);
    if (!colour) applyMono(layer);
  }
  return true;
}

// ---- Dispatch ----

using Routine = void (*)(PKBitmapLayer&, KxVOffscreen*, KxVOffscreen*, const PKDrawRequest&);

// The resampling routine for a layer image depth; null for depths it does not take.
Routine resamplerFor(int depth) {
  switch (depth) {
    case 1: return Resample1Bit;
    case 2: return Resample2Bit;
    case 8: return Resample8Bit;
    case 16:
    case 32: return ResampleColour;
    default: return nullptr;
  }
}

void run(Routine routine, PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
         const PKDrawRequest& rq) {
  if (routine) routine(layer, dst, mask, rq);
}

// Two-tone destinations: equal resolution copies; magnified 1-bit and 2-bit line art is
// smoothed from twice the page's base resolution up, sampled between one and two times, and
// averaged below.
void drawTwoTone(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                 const PKDrawRequest& rq, int step, int depth) {
  if (step == 0) {
    switch (depth) {
      case 1: Copy1BitToTwoTone(layer, dst, mask, rq); return;
      case 2: Copy2BitToTwoTone(layer, dst, mask, rq); return;
      case 8: Draw8BitToTwoTone(layer, dst, mask, rq); return;
      default: run(depth == 16 || depth == 32 ? ResampleColour : nullptr, layer, dst, mask, rq); return;
    }
  }
  if (depth == 1 || depth == 2) {
    const double ratio = dst->GetResolution() / pageBaseResolution(layer, dst);
    if (ratio >= 2) {
      MagnifySmoothToTwoTone(layer, dst, mask, rq);
      return;
    }
    if (ratio > 1) {
      SampleToTwoTone(layer, dst, mask, rq);
      return;
    }
  }
  run(resamplerFor(depth), layer, dst, mask, rq);
}

void drawPageImage(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
                   const PKDrawRequest& rq, int step, int depth) {
  if (step > 3 || step < -5) {
    run(resamplerFor(depth), layer, dst, mask, rq);
    return;
  }
  PKWalkLayer w;
  w.image = layer.GetImage();
  w.x = layer.GetPosition().x;
  w.y = layer.GetPosition().y;
  w.resolution = layer.GetResolution();
  w.highResolution = layer.GetBaseResolution();
  if (w.highResolution <= 0) w.highResolution = w.resolution;
  w.alphaMode = layer.GetGroupImage();
  PKMakeColourWords(layer.GetColorMode(), layer.GetMainColor(), layer.GetSubColor(),
                    layer.GetDrawMainColor(), layer.GetDrawSubColor(),
                    std::clamp(layer.GetOpacity(), 1, 256), w.mainWord, w.subWord);
  // 8-bit pieces go through the layer kind's blend operations.
  PKRasterV3BlendOps v3(layer.GetSubtractiveMethod(), layer.GetThreshold());
  w.ops = layer.GetTypeCode() == kLayerRasterV3 ? &v3 : &PKLayerBlendOps::ForType(layer.GetTypeCode());
  const RECT rc{rq.left, rq.top, rq.right, rq.bottom};
  PKWalkRows rows;
  if (rq.rows && rq.rowCount == dst->GetHeight()) {
    rows = PKWalkRows{rq.rows, rq.rowCount};
    if (rq.cols && rq.colCount == dst->GetWidth()) rows.cols = rq.cols, rows.colCount = rq.colCount;
  }
  PKWalkBlocks(w, dst, mask, rc, rq.originX, rq.originY, step, rows);
}

void dispatch(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask,
              const PKDrawRequest& rq, int step) {
  const int depth = layer.GetImage()->GetBitCount();
  switch (dst->GetBitCount()) {
    case 1:
      if (step == 0) DrawInto1BitImage(layer, dst, rq);
      else run(resamplerFor(depth), layer, dst, mask, rq);
      return;
    case 2: drawTwoTone(layer, dst, mask, rq, step, depth); return;
    case 8:
      if (step == 0) DrawInto8BitImage(layer, dst, rq);
      return;
    case 16:
    case 32: drawPageImage(layer, dst, mask, rq, step, depth); return;
    default: return;  // 24-bit and other destinations take no layer drawing
  }
}

void deleteImage(KxVOffscreen* image) { KxVOffscreen::DeleteOffscreen(image); }
using HookImage = std::unique_ptr<KxVOffscreen, decltype(&deleteImage)>;

// The layer's mask layer hides parts of the drawing: before it, the mask layer saves the
// destination area and draws its coverage; after it, it puts the saved pixels back where it
// covers. The two images are released on every exit, also when drawing throws.
void drawMasked(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, PKPageViewBase* view,
                const PKDrawRequest& rq, int step) {
  PKLayer* owner = layer.GetMaskLayer();
  PKBitmapLayer* maskLayer =
      owner && owner->IsBitmapLayerClass() ? static_cast<PKBitmapLayer*>(owner) : nullptr;
  HookImage copy(nullptr, deleteImage), drawing(nullptr, deleteImage);
  if (maskLayer && maskLayer->IsVisible() == 1) {
    KxVOffscreen* saved = nullptr;
    KxVOffscreen* coverage = nullptr;
    try {
      maskLayer->PrepareMaskedDraw(dst, view, rq, &saved, &coverage);
    } catch (...) {
      if (saved) KxVOffscreen::DeleteOffscreen(saved);
      if (coverage) KxVOffscreen::DeleteOffscreen(coverage);
      throw;
    }
    copy.reset(saved);
    drawing.reset(coverage);
  }
  dispatch(layer, dst, mask, rq, step);
  if (maskLayer && copy && drawing) maskLayer->ApplyMaskedDraw(dst, view, rq, copy.get(), drawing.get());
}

void draw(PKBitmapLayer& layer, KxVOffscreen* dst, KxVOffscreen* mask, PKPageViewBase* view,
          const PKDrawRequest& request) {
  if (!dst || !layer.IsVisible() || layer.GetOpacity() <= 0) return;
  if (!layer.GetImage()) return;
  PKLockLayerSettings guard(&layer, 0, 0, 0);
  PKDrawRequest rq = request;
  const KxRect& clip = layer.GetDrawRect();
  if (clip.left < clip.right && clip.top < clip.bottom) {
    const RECT c = clipAtResolution(clip, pageBaseResolution(layer, dst), dst->GetResolution());
    rq.left = std::max<int32_t>(rq.left, c.left);
    rq.top = std::max<int32_t>(rq.top, c.top);
    rq.right = std::min<int32_t>(rq.right, c.right);
    rq.bottom = std::min<int32_t>(rq.bottom, c.bottom);
  }
  if (rq.left >= rq.right || rq.top >= rq.bottom) return;
  if (!applyPreview(layer, view, mask != nullptr)) return;
  const int step = layer.GetResolutionStep(dst->GetResolution());
  drawMasked(layer, dst, mask, view, rq, step);
}

// ---- Two-tone composition ----

// The 2-bit value the work image's dither gives an opaque pixel of this grey (3 black, 2
// white), or 0 where it depends on the pixel's place in the dither.
int twoToneOfGrey(int grey) { return grey <= 3 ? 3 : grey == 255 ? 2 : 0; }

// Grey of a colour word (bits 0-7 red, 8-15 green, 16-23 blue) as the kernels take it.
int greyOfWord(uint32_t w) { return kxGrey(int(w & 0xFF), int((w >> 8) & 0xFF), int((w >> 16) & 0xFF)); }

void twoToneWords(PKBitmapLayer& layer, uint32_t& mainWord, uint32_t& subWord) {
  PKMakeColourWords(layer.GetColorMode(), layer.GetMainColor(), layer.GetSubColor(), layer.GetDrawMainColor(),
                    layer.GetDrawSubColor(), std::clamp(layer.GetOpacity(), 1, 256), mainWord, subWord);
}

// Copies n pixels from source pixel sx of a 2-bit row into destination pixel dx of another
// where the destination pixel is transparent (0). table maps a source byte to the values its
// four pixels are drawn as (0 where nothing is drawn); value maps one pixel.
// Eight bytes of 2-bit pixels as one number, the first pixel in the top bits.
inline uint64_t load8(const uint8_t* p) {
  uint64_t v;
  std::memcpy(&v, p, 8);
  return __builtin_bswap64(v);
}

inline void store8(uint8_t* p, uint64_t v) {
  v = __builtin_bswap64(v);
  std::memcpy(p, &v, 8);
}

// Whole bytes of plain values (2 and 3 drawn, 0 and 1 not) under the destination's bytes
// where source and destination pixels share their place in the byte: each pair's high bit
// keeps the pair, a destination pair that is not 0 keeps its pixel. The shifts stay inside
// each pair, so the bytes are independent and the loop runs in vector registers; it is
// inlined into a baseline function and one built for AVX2 (kxKernelPath.h).
__attribute__((always_inline)) inline void UnderBytesLoop(uint8_t* __restrict d, const uint8_t* __restrict s,
                                                          int count) {
  for (int j = 0; j < count; ++j) {
    const uint8_t v = s[j], high = uint8_t(v & 0xAA), drawn = uint8_t(v & (high | (high >> 1)));
    const uint8_t w = d[j], used = uint8_t((w | (w >> 1)) & 0x55);
    d[j] = uint8_t(w | (drawn & ~(used | (used << 1))));
  }
}

KxKernelPathNote gUnderNote("2-bit compose under");

void UnderBytesBase(uint8_t* d, const uint8_t* s, int count) { UnderBytesLoop(d, s, count); }

#if defined(__x86_64__)
KX_TARGET_BEGIN("avx2")
void UnderBytesAvx2(uint8_t* d, const uint8_t* s, int count) { UnderBytesLoop(d, s, count); }
KX_TARGET_END()
#endif

void UnderBytes(uint8_t* d, const uint8_t* s, int count) {
#if defined(__x86_64__)
  if (kxKernelPathAllowed(KxKernelPath::kAvx2)) {
    gUnderNote.Ran(KxKernelPath::kAvx2);
    return UnderBytesAvx2(d, s, count);
  }
#endif
  gUnderNote.Ran(KxKernelPath::kSse2);
  UnderBytesBase(d, s, count);
}

// A destination row that held nothing under count whole source bytes at the same place in
// their bytes: each byte is what its four pixels are drawn as (for plain values the pairs
// whose high bit is set), so the row needs no clearing before.
void drawnRow(uint8_t* __restrict d, const uint8_t* __restrict s, int count, const uint8_t* table, bool plain) {
  if (plain) {
    for (int j = 0; j < count; ++j) {
      const uint8_t v = s[j], high = uint8_t(v & 0xAA);
      d[j] = uint8_t(v & (high | (high >> 1)));
    }
    return;
  }
  for (int j = 0; j < count; ++j) d[j] = table[s[j]];
}

void underRow(uint8_t* d, int dx, const uint8_t* s, int sx, int n, const uint8_t* table, const uint8_t* value,
              bool plain) {
  auto one = [&](int i) {
    const int x = sx + i;
    const uint8_t v = value[(s[x >> 2] >> (6 - 2 * (x & 3))) & 3];
    if (!v) return;
    uint8_t& q = d[(dx + i) >> 2];
    const int shift = 6 - 2 * ((dx + i) & 3);
    if (((q >> shift) & 3) == 0) q = uint8_t(q | (v << shift));
  };
  int i = 0;
  for (; i < n && ((dx + i) & 3) != 0; ++i) one(i);
  // Whole destination bytes: four source pixels, from one byte or across two.
  const int shift = 2 * ((sx + i) & 3);
  if (plain && !shift && n - i >= 32) {
    const int bytes = (n - i) / 4;
    UnderBytes(d + ((dx + i) >> 2), s + ((sx + i) >> 2), bytes);
    i += 4 * bytes;
  }
  if (plain) {
    // Values drawn as they are (2 and 3; 0 and 1 not drawn), 32 pixels at a time.
    constexpr uint64_t kHigh = 0xAAAAAAAAAAAAAAAAull, kLow = 0x5555555555555555ull;
    for (; i + 32 <= n; i += 32) {
      const int at = (sx + i) >> 2;
      uint64_t v = load8(s + at);
      if (shift) v = (v << shift) | (s[at + 8] >> (8 - shift));
      const uint64_t high = v & kHigh;
      v &= high | (high >> 1);
      if (!v) continue;
      uint8_t* q = d + ((dx + i) >> 2);
      const uint64_t w = load8(q);
      store8(q, w | (v & ~(((w | (w >> 1)) & kLow) * 3)));
    }
  }
  for (; i + 4 <= n; i += 4) {
    const int at = (sx + i) >> 2;
    const uint8_t byte = shift ? uint8_t((s[at] << shift) | (s[at + 1] >> (8 - shift))) : s[at];
    const uint8_t v = table[byte];
    if (!v) continue;
    uint8_t& q = d[(dx + i) >> 2];
    const uint8_t used = uint8_t(((q | (q >> 1)) & 0x55) * 3);
    q = uint8_t(q | (v & ~used));
  }
  for (; i < n; ++i) one(i);
}

}  // namespace

bool PKRasterDrawEntry::CanComposeTwoTone(PKBitmapLayer& layer, double resolution) {
  KxVOffscreen* image = layer.GetImage();
  if (!image || image->GetBitCount() != 2) return false;
  if (!layer.IsVisible() || layer.GetOpacity() <= 0) return true;  // drawn by neither route
  if (layer.GetResolutionStep(resolution) != 0) return false;
  const KxRect& clip = layer.GetDrawRect();
  if (clip.left < clip.right && clip.top < clip.bottom) return false;
  PKLayer* owner = layer.GetMaskLayer();
  if (owner && owner->IsBitmapLayerClass() && static_cast<PKBitmapLayer*>(owner)->IsVisible() == 1) return false;
  uint32_t mainWord = 0, subWord = 0;
  twoToneWords(layer, mainWord, subWord);
  // The main colour opaque makes the kernel's opaque blend serve both colours; the sub
  // colour is then opaque or not drawn.
  if ((mainWord >> 24) != 255 || twoToneOfGrey(greyOfWord(mainWord)) == 0) return false;
  return (subWord >> 24) == 0 || twoToneOfGrey(greyOfWord(subWord)) != 0;
}

void PKRasterDrawEntry::ComposeTwoToneUnder(PKBitmapLayer& layer, KxVOffscreen* destination,
                                            const PKDrawRequest& request) {
  KxVOffscreen* src = layer.GetImage();
  if (!destination || !src || destination->GetBitCount() != 2 || src->GetBitCount() != 2) return;
  if (!layer.IsVisible() || layer.GetOpacity() <= 0) return;
  uint32_t mainWord = 0, subWord = 0;
  twoToneWords(layer, mainWord, subWord);
  uint8_t value[4] = {0, 0, uint8_t((subWord >> 24) ? twoToneOfGrey(greyOfWord(subWord)) : 0),
                      uint8_t(twoToneOfGrey(greyOfWord(mainWord)))};
  const bool plain = value[2] == 2 && value[3] == 3;
  uint8_t table[256];
  for (int b = 0; b < 256; ++b) {
    int out = 0;
    for (int j = 0; j < 4; ++j) out |= value[(b >> (6 - 2 * j)) & 3] << (6 - 2 * j);
    table[b] = uint8_t(out);
  }
  // The layer's offset in its pixels, as the block walker takes it at equal resolution.
  double high = layer.GetBaseResolution();
  if (high <= 0) high = layer.GetResolution();
  const double ox = double(layer.GetPosition().x) - request.originX, oy = double(layer.GetPosition().y) - request.originY;
  const int32_t a = int32_t(std::trunc((ox / high) * layer.GetResolution()));
  const int32_t b = int32_t(std::trunc((oy / high) * layer.GetResolution()));
  const KxRect area(std::max<int32_t>(request.left, 0), std::max<int32_t>(request.top, 0),
                    std::min<int32_t>(request.right, destination->GetWidth()),
                    std::min<int32_t>(request.bottom, destination->GetHeight()));
  if (area.left >= area.right || area.top >= area.bottom) return;
  KxTArray<RECT> pieces;
  if (!src->GetBlockArea(KxRect(area.left - a, area.top - b, area.right - a, area.bottom - b), pieces, 1)) return;
  KxVOffscreenAutoLock dstLock(destination, 1);
  KxVOffscreenAutoLock srcLock(src, 0);
  const int srcRowBytes = src->GetBlockRowBytes(), dstRowBytes = destination->GetBlockRowBytes();
  constexpr int kEdge = KxVOffscreen::kBlockEdge;
  for (int i = 0; i < pieces.GetSize(); ++i) {
    const RECT& pc = pieces[i];
    if (!src->GetBlockExist(pc.left, pc.top)) continue;  // nothing drawn there
    src->MoveCursor(pc.left, pc.top);
    KxRect sb;
    uint8_t* sbase = nullptr;
    if (!src->GetCurrentBlock(sb, sbase) || !sbase) continue;
    // The piece in the destination, cut at the destination's blocks.
    const int right = pc.right + a, bottom = pc.bottom + b;
    for (int y0 = pc.top + b; y0 < bottom; y0 = (y0 | (kEdge - 1)) + 1) {
      const int y1 = std::min(bottom, (y0 | (kEdge - 1)) + 1);
      for (int x0 = pc.left + a; x0 < right; x0 = (x0 | (kEdge - 1)) + 1) {
        const int x1 = std::min(right, (x0 | (kEdge - 1)) + 1);
        // A destination block not made yet that the piece covers whole is written without
        // being cleared first: every byte of it is the source's, drawn.
        const bool whole = (x0 & (kEdge - 1)) == 0 && x1 - x0 == kEdge && (y0 & (kEdge - 1)) == 0 && y1 - y0 == kEdge;
        const bool fresh = whole && !destination->GetBlockExist(x0, y0);
        const int clears = destination->IsEnableClear();
        if (fresh) destination->EnableClear(0);
        destination->MoveCursor(x0, y0);
        if (fresh) destination->EnableClear(clears);
        KxRect db;
        uint8_t* dbase = nullptr;
        if (!destination->GetCurrentBlock(db, dbase) || !dbase) continue;
        if (fresh) {
          const int sx = x0 - a - sb.left;  // a whole block of the source's, so on a byte
          for (int y = y0; y < y1; ++y)
            drawnRow(dbase + ptrdiff_t(y - db.top) * dstRowBytes, sbase + ptrdiff_t(y - b - sb.top) * srcRowBytes + sx / 4,
                     kEdge / 4, table, plain);
          continue;
        }
        for (int y = y0; y < y1; ++y)
          underRow(dbase + ptrdiff_t(y - db.top) * dstRowBytes, x0 - db.left,
                   sbase + ptrdiff_t(y - b - sb.top) * srcRowBytes, x0 - a - sb.left, x1 - x0, table, value,
                   plain);
      }
    }
  }
}

void PKRasterDrawEntry::DrawLayer(PKBitmapLayer& layer, KxVOffscreen* destination, PKPageViewBase* view,
                                  const PKDrawRequest& request) {
  draw(layer, destination, nullptr, view, request);
}

void PKRasterDrawEntry::DrawLayerOverMask(PKBitmapLayer& layer, KxVOffscreen* destination,
                                          KxVOffscreen* mask, PKPageViewBase* view,
                                          const PKDrawRequest& request) {
  if (!mask) {
    DrawLayer(layer, destination, view, request);
    return;
  }
  draw(layer, destination, mask, view, request);
}

}  // namespace PKTOOL
