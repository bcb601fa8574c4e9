// Composition the way the page shows it: reverse layers write an 8-bit mask
// that inverts what lies under them, the other layers blend into a 16- or
// 32-bit work image over white, and 1-, 2- and 8-bit results are brought down
// from it with the 16 x 16 ordered dither.
//
// Work image pixels (bytes in memory order): 16 bits (alpha, grey), 32 bits
// (b0, b1, b2, alpha); colours are held composited over white, so an empty
// pixel is white with alpha 0.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <vector>

#include "KxProgressBar.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayer.h"
#include "PKComposeHelpers.h"
#include "PKDrawRequest.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKToneLayer.h"
#include "PKVectorData.h"
#include "kxErrorCodes.h"
#include "kxGrey.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kComposingText = 20101;
constexpr uint32_t kConvertingText = 20102;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr int kToneDisplayForConversion = 2;

void SetToneDisplayForConversion(PKLayer* layer) {
  if (auto* tone = dynamic_cast<PKToneLayer*>(layer)) {
    tone->SetDisplayWord(0, kToneDisplayForConversion);
    tone->InvalidateToneCaches();
  }
}

// Calls visit(rect, base, rowBytes) for every block of the image that exists,
// rect being the block cut to the image and base its first byte. The caller
// holds a lock on the image.
template <class Visit>
void ForEachExistingBlock(KxVOffscreen& image, Visit visit) {
  int across = 0, down = 0;
  image.GetBlockCount(&across, &down);
  const int rowBytes = image.GetBlockRowBytes();
  for (int row = 0; row < down; ++row) {
    for (int column = 0; column < across; ++column) {
      if (!image.IsCreatedBlockByIndex(column, row)) continue;
      const int left = column * KxVOffscreen::kBlockEdge, top = row * KxVOffscreen::kBlockEdge;
      image.MoveCursor(left, top);
      uint8_t* base = image.GetBaseAddress();
      if (!base) continue;
      const KxRect rect(left, top, std::min(left + KxVOffscreen::kBlockEdge, image.GetWidth()),
                        std::min(top + KxVOffscreen::kBlockEdge, image.GetHeight()));
      visit(rect, base, rowBytes);
    }
  }
}

int CountExistingBlocks(const KxVOffscreen& image) {
  int across = 0, down = 0, n = 0;
  image.GetBlockCount(&across, &down);
  for (int row = 0; row < down; ++row)
    for (int column = 0; column < across; ++column) n += image.IsCreatedBlockByIndex(column, row) ? 1 : 0;
  return n;
}

// c' = 255 + ((c - 255) x 256) / o with o = ((a + 1) x 255) >> 8, truncating
// toward zero and kept at 0 and above: the colour that, blended with alpha a
// over white, gives c.
inline uint8_t Uncomposite(int c, int o) {
  const int v = 255 + ((c - 255) * 256) / o;
  return static_cast<uint8_t>(v < 0 ? 0 : v);
}

// KxVOffscreen::GetDitherValue255, inline: it runs for every pixel converted.
inline int Dither(int value, int x, int y) {
  if (value >= 255) return 1;
  if (value <= 0) return 0;
  return KxVOffscreen::cbDitherTable256[y & 15][x & 15] <= value ? 1 : 0;
}

// The 2-bit value of a work pixel: 0 transparent, 2 white, 3 black.
inline int TwoBitValue(int a, int g, int x, int y) {
  if (Dither(a, x, y) == 0) return 0;
  if (a != 255) return g > 128 ? 2 : 3;
  return (g > 3 && Dither(g, x, y) == 1) ? 2 : 3;
}

}  // namespace

void PKBitmapLayer::ComposeLayersDithered(PKLayer* const* layers, int count, int depth, double resolution,
                                          const char* name, int forceVisible) {
  PKCheckComposeArguments(this, layers, count, resolution);
  const double t = resolution;
  const KxRect area = PKComposedArea(m_pageInfo, layers, count, t, PKAreaRule::kDithered);

  // Guards of the tone settings changed for an 8-bit raster result; restored
  // from the last to the first on every path.
  std::vector<std::unique_ptr<PKLockLayerSettings>> guards;
  struct GuardRelease {
    std::vector<std::unique_ptr<PKLockLayerSettings>>& list;
    ~GuardRelease() {
      while (!list.empty()) list.pop_back();
    }
  } release{guards};
  if (m_typeCode == kLayerRasterV3 && depth == 8) {
    for (int i = 0; i < count; ++i) {
      PKLayer* layer = layers[i];
      if (!layer || !LayerTypeHas(layer->GetTypeCode(), kColToneSettings)) continue;
      guards.push_back(std::make_unique<PKLockLayerSettings>(layer, 0, 0, 0));
      SetToneDisplayForConversion(layer);
    }
  }

  CreateImage(area.Width(), area.Height(), depth, t, name);
  if (depth == 16 || depth == 32) m_image->SetClearColor(kWhite);
  try {
    if (depth == 2 && ComposeTwoToneDirect(layers, count, area, t, forceVisible)) return;
    PKImagePtr mask = PKCreateWorkImage(8, m_image->GetWidth(), m_image->GetHeight(), t, 0);
    const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
    const KxPoint origin = PKScalePoint(KxPoint(area.left, area.top), high, m_resolution);
    {
      KxVOffscreenAutoLock lock(m_image, 1);
      KxVOffscreenAutoLock maskLock(mask.get(), 1);
      KxTArray<RECT, 0> blocks;
      const int n = m_image->GetBlockArea(m_image->GetRect(), blocks, 1);
      if (n == 0) return;
      const KxString text = PKLayerText(kComposingText);
      const int width = m_image->GetWidth(), height = m_image->GetHeight();
      if (depth != 16 && depth != 32) {
        const int workDepth = (depth == 1 || depth == 2 || depth == 8) ? 16 : 32;
        PKImagePtr work = PKCreateWorkImage(workDepth, width, height, t, kWhite);
        {
          KxVOffscreenAutoLock workLock(work.get(), 1);
          KxWaitCursor wait;
          KxProgressBar progress(n, text);
          for (int b = 0; b < n; ++b) {
            for (int i = count - 1; i >= 0; --i)
              if (layers[i])
                DrawLayerIntoComposite(work.get(), mask.get(), layers[i], blocks[b], origin.x, origin.y, 1, depth,
                                       forceVisible);
            progress.Step();
          }
          work->ReverseImage(mask.get(), 0, 0, width, height);
        }
        work->Optimize();
        UncompositeFromWhite(work.get());
        ConvertCompositeToDepth(m_image, work.get());
      } else {
        KxWaitCursor wait;
        KxProgressBar progress(n, text);
        for (int b = 0; b < n; ++b) {
          for (int i = count - 1; i >= 0; --i)
            if (layers[i])
              DrawLayerIntoComposite(m_image, mask.get(), layers[i], blocks[b], origin.x, origin.y, 0, depth,
                                     forceVisible);
          progress.Step();
        }
        m_image->ReverseImage(mask.get(), 0, 0, width, height);
      }
    }
    PKMoveToComposedOrigin(*this, origin);
  } catch (...) {
    PKDropImage(*this);
    throw;
  }
}

bool PKBitmapLayer::ComposeTwoToneDirect(PKLayer* const* layers, int count, const KxRect& area, double resolution,
                                         int forceVisible) {
  // The settings the work image's drawing would change, held for the whole composition.
  std::vector<std::unique_ptr<PKLockLayerSettings>> held;
  struct Release {
    std::vector<std::unique_ptr<PKLockLayerSettings>>& list;
    ~Release() {
      while (!list.empty()) list.pop_back();
    }
  } release{held};
  for (int i = 0; i < count; ++i) {
    PKLayer* layer = layers[i];
    if (!layer) continue;
    if (!layer->IsBitmapLayerClass()) return false;
    held.push_back(std::make_unique<PKLockLayerSettings>(layer, 0, 0, 0));
    if (forceVisible == 1) {
      layer->SetVisible(1);
      layer->SetInheritedVisible(1);
    }
    if (layer->KeepsImage()) layer->SetColorMode(0);
    if (!static_cast<PKBitmapLayer*>(layer)->CanComposeTwoTone(resolution)) return false;
  }
  // An image of no pixels is left where it is, as the work image's route leaves it.
  if (m_image->GetWidth() <= 0 || m_image->GetHeight() <= 0) return true;
  const double high = m_pageInfo ? m_pageInfo->GetHighResolution() : GetBaseResolution();
  const KxPoint origin = PKScalePoint(KxPoint(area.left, area.top), high, m_resolution);
  const PKDrawRequest request = PKBlockRequest(m_image->GetRect(), origin);
  {
    KxWaitCursor wait;
    // The topmost first: each layer goes under the ones drawn before it.
    for (int i = count - 1; i >= 0; --i)
      if (layers[i]) static_cast<PKBitmapLayer*>(layers[i])->ComposeTwoToneUnder(m_image, request);
  }
  PKMoveToComposedOrigin(*this, origin);
  return true;
}

void PKBitmapLayer::DrawLayerIntoComposite(KxVOffscreen* destination, KxVOffscreen* mask, PKLayer* layer,
                                           const KxRect& block, int originX, int originY, int forWorkImage,
                                           int targetDepth, int forceVisible) {
  if (!destination || !layer) return;
  const PKDrawRequest request = PKBlockRequest(block, KxPoint(originX, originY));
  PKLockLayerSettings guard(layer, 0, 0, 0);
  if (mask && layer->GetTypeCode() == kLayerReverse) {
    layer->DrawInto(mask, nullptr, request);
    return;
  }
  if (forceVisible == 1) {
    layer->SetVisible(1);
    layer->SetInheritedVisible(1);
  }
  if (destination->GetBitCount() != 32 && layer->KeepsImage()) layer->SetColorMode(0);
  if (forWorkImage == 1) {
    if (targetDepth == 1 || targetDepth == 2) {
      // Tones are screened anew and vector strokes drawn exactly, not from caches.
      if (layer->GetTypeCode() == kLayerTone) layer->SetRedrawRequired(1);
      if (layer->GetTypeCode() == kLayerVector && layer->GetVectorData()) layer->GetVectorData()->SetDisplayParam(0);
    } else if (targetDepth == 8 && m_typeCode == kLayerTone && layer->GetTypeCode() == kLayerTone) {
      SetToneDisplayForConversion(layer);
    }
  }
  layer->DrawIntoOverMask(destination, mask, nullptr, request);
}

void PKBitmapLayer::UncompositeFromWhite(KxVOffscreen* work) {
  if (!work) return;
  const int depth = work->GetBitCount();
  if (depth != 16 && depth != 32) return;
  KxVOffscreenAutoLock lock(work, 1);
  KxProgressBar progress(CountExistingBlocks(*work), PKLayerText(kConvertingText));
  ForEachExistingBlock(*work, [&](const KxRect& rect, uint8_t* base, int rowBytes) {
    const int bytes = depth / 8;
    for (int y = rect.top; y < rect.bottom; ++y) {
      uint8_t* p = base + static_cast<ptrdiff_t>(y - rect.top) * rowBytes;
      for (int x = rect.left; x < rect.right; ++x, p += bytes) {
        const int alpha = depth == 16 ? p[0] : p[3];
        const int o = ((alpha + 1) * 255) >> 8;
        // o of 255 (alpha 255) gives every colour back unchanged.
        if (o == 0 || o == 255) continue;
        if (depth == 16) {
          p[1] = Uncomposite(p[1], o);
        } else {
          p[0] = Uncomposite(p[0], o);
          p[1] = Uncomposite(p[1], o);
          p[2] = Uncomposite(p[2], o);
        }
      }
    }
    progress.Step();
  });
}

void PKBitmapLayer::ConvertCompositeToDepth(KxVOffscreen* destination, KxVOffscreen* work) {
  if (!destination || !work || destination == work) return;
  const int depth = destination->GetBitCount();
  const int workDepth = work->GetBitCount();
  if ((depth != 1 && depth != 2 && depth != 8) || (workDepth != 16 && workDepth != 32)) return;
  if (destination->GetWidth() != work->GetWidth() || destination->GetHeight() != work->GetHeight())
    kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  KxVOffscreenAutoLock workLock(work, 0);
  KxVOffscreenAutoLock lock(destination, 1);
  KxProgressBar progress(CountExistingBlocks(*work), PKLayerText(kConvertingText));
  const int outRowBytes = destination->GetBlockRowBytes();
  ForEachExistingBlock(*work, [&](const KxRect& rect, uint8_t* base, int rowBytes) {
    destination->MoveCursor(rect.left, rect.top);
    uint8_t* out = destination->GetBaseAddress();
    if (!out) return;
    const int bytes = workDepth / 8;
    if (depth == 2 && workDepth == 16) {
      // The common case (2-bit frames and text over a grey work image), each row at
      // once; eight transparent pixels give a zero byte pair without dithering.
      for (int y = rect.top; y < rect.bottom; ++y) {
        const uint8_t* p = base + static_cast<ptrdiff_t>(y - rect.top) * rowBytes;
        uint8_t* q = out + static_cast<ptrdiff_t>(y - rect.top) * outRowBytes;
        for (int x0 = rect.left; x0 < rect.right; x0 += 8) {
          const int end = std::min(x0 + 8, static_cast<int>(rect.right));
          uint16_t packed = 0;
          uint64_t eight[2] = {1, 1};
          if (end - x0 == 8) std::memcpy(eight, p, 16);
          if (((eight[0] | eight[1]) & 0x00FF00FF00FF00FFull) == 0) {
            p += 16;
          } else {
            for (int x = x0; x < end; ++x, p += 2)
              packed |= static_cast<uint16_t>(TwoBitValue(p[0], p[1], x, y) << (14 - 2 * (x - x0)));
          }
          *q++ = static_cast<uint8_t>(packed >> 8);
          if (end - x0 > 4) *q++ = static_cast<uint8_t>(packed);
        }
      }
      progress.Step();
      return;
    }
    for (int y = rect.top; y < rect.bottom; ++y) {
      const uint8_t* p = base + static_cast<ptrdiff_t>(y - rect.top) * rowBytes;
      uint8_t* q = out + static_cast<ptrdiff_t>(y - rect.top) * outRowBytes;
      // Pixels go out in groups of up to eight; a group fills whole bytes.
      for (int x0 = rect.left; x0 < rect.right; x0 += 8) {
        const int end = std::min(x0 + 8, static_cast<int>(rect.right));
        uint16_t packed = 0;
        for (int x = x0; x < end; ++x, p += bytes) {
          const int a = workDepth == 16 ? p[0] : p[3];
          const int g = workDepth == 16 ? p[1] : kxGrey(p[2], p[1], p[0]);
          const int j = x - x0;
          if (depth == 1) {
            if (Dither(a, x, y) != 0 && Dither(g, x, y) != 1) packed |= static_cast<uint16_t>(0x80 >> j);
          } else if (depth == 2) {
            packed |= static_cast<uint16_t>(TwoBitValue(a, g, x, y) << (14 - 2 * j));
          } else {
            *q++ = static_cast<uint8_t>((255 - g) * a / 255);
          }
        }
        if (depth == 1) {
          *q++ = static_cast<uint8_t>(packed);
        } else if (depth == 2) {
          *q++ = static_cast<uint8_t>(packed >> 8);
          if (end - x0 > 4) *q++ = static_cast<uint8_t>(packed);
        }
      }
    }
    progress.Step();
  });
}

}  // namespace PKTOOL
