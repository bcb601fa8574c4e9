// Output drawing of a raster layer (print and export) and the mask-layer hooks around it.
#include "PKBitmapLayer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDrawRequest.h"
#include "PKLayerKindTable.h"
#include "PKLayerOutputRules.h"
#include "PKLockLayerSettings.h"
#include "PKPageInfo.h"
#include "PKPageViewBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImageHolder = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Applies an output colour choice: 1 light cyan, 2 black, both over white with the colour
// mode on; other values keep the layer's colours.
void ApplyColourChoice(PKLayer& layer, int32_t choice) {
  if (choice != 1 && choice != 2) return;
  layer.SetColorMode(1);
  layer.SetMainColor(choice == 1 ? kOutputLightCyan : kOutputBlack);
  layer.SetSubColor(kOutputWhite);
}

void ApplyMonochrome(PKLayer& layer) {
  layer.SetMainColor(kOutputBlack);
  layer.SetSubColor(kOutputWhite);
}

}  // namespace

void PKBitmapLayer::DrawForOutput(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request) {
  if (!destination || !IsVisible()) return;
  PKLockLayerSettings guard(this, 0, 0, 0);
  PKDrawRequest rq = request;

  if (m_drawRect.left < m_drawRect.right && m_drawRect.top < m_drawRect.bottom) {
    // Clip from page base-resolution pixels to destination pixels, rounded outwards so that a
    // clip starting at 0 keeps destination row and column 0 at any resolution.
    const double d = destination->GetResolution();
    const double b = m_pageInfo ? m_pageInfo->GetBaseResolution() : d;
    KxRect clip = m_drawRect;
    if (d != b && b > 0) {
      const double f = d / b;
      clip = KxRect(LONG(std::floor(clip.left * f)), LONG(std::floor(clip.top * f)), LONG(std::ceil(clip.right * f)),
                    LONG(std::ceil(clip.bottom * f)));
    }
    rq.left = std::max<int32_t>(rq.left, clip.left);
    rq.top = std::max<int32_t>(rq.top, clip.top);
    rq.right = std::min<int32_t>(rq.right, clip.right);
    rq.bottom = std::min<int32_t>(rq.bottom, clip.bottom);
  }
  if (rq.left >= rq.right || rq.top >= rq.bottom) return;

  PKLayerOutputRules rules;
  if (view && view->GetLayerOutputRules(rules) != 0) {
    SetOpacity(256);
    const bool mono = rules.colourDepth != 2;
    if (mono) ApplyMonochrome(*this);
    if (m_outputAttribute == 2) {
      if (!rules.outputDraft) return;
      if (LayerTypeHas(m_typeCode, kColPlainRaster)) {
        ApplyColourChoice(*this, rules.draftColour);
      } else if (m_typeCode == kLayerTemplate) {
        if (!rules.outputTemplate) return;
        ApplyColourChoice(*this, rules.templateColour);
      }
    } else if (m_outputAttribute == 1) {
      if (!rules.outputFinished) return;
      ApplyColourChoice(*this, rules.finishedColour);
      if (mono) ApplyMonochrome(*this);
    }
  }

  // Only page images are drawn into. Nothing else runs for other depths either: the mask
  // hooks would blend white into pixels this layer never drew.
  const int depth = destination->GetBitCount();
  if (depth != 16 && depth != 32) return;

  PKLayer* maskLayer = m_maskLayer;
  PKBitmapLayer* mask = maskLayer && maskLayer->IsBitmapLayerClass() && maskLayer->IsVisible()
                            ? static_cast<PKBitmapLayer*>(maskLayer)
                            : nullptr;
  KxVOffscreen* copy = nullptr;
  KxVOffscreen* drawing = nullptr;
  try {
    if (mask) mask->PrepareMaskedDraw(destination, view, rq, &copy, &drawing);
    // The pixels go through the ordinary draw entry, which picks the walker or resampling
    // routine for the resolution step. The output rules are already applied, so no view is
    // passed, and the mask layer is taken off for the call because its hooks run here.
    m_maskLayer = nullptr;
    PKBitmapLayer::DrawInto(destination, nullptr, rq);
    m_maskLayer = maskLayer;
    if (mask && copy && drawing) mask->ApplyMaskedDraw(destination, view, rq, copy, drawing);
  } catch (...) {
    m_maskLayer = maskLayer;
    if (copy) KxVOffscreen::DeleteOffscreen(copy);
    if (drawing) KxVOffscreen::DeleteOffscreen(drawing);
    throw;
  }
  if (copy) KxVOffscreen::DeleteOffscreen(copy);
  if (drawing) KxVOffscreen::DeleteOffscreen(drawing);
}

void PKBitmapLayer::DrawIntoForExport(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& clip) {
  if (!destination || !IsVisible()) return;
  const int depth = destination->GetBitCount();
  if (depth != 16 && depth != 32) return;
  DrawForOutput(destination, view, clip);
}

int PKBitmapLayer::PrepareMaskedDraw(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request,
                                     KxVOffscreen** copy, KxVOffscreen** drawing) {
  if (!IsVisible()) return IsVisible();
  if (!destination || !copy || !drawing) return 0;
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  const int w = destination->GetWidth(), h = destination->GetHeight();
  const double res = destination->GetResolution();

  ImageHolder saved(KxVOffscreen::CreateOffscreen(destination->GetBitCount()));
  if (!saved) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  saved->Create(pool, w, h, res);
  saved->Copy(request.left, request.top, request.right - request.left, request.bottom - request.top, destination,
              request.left, request.top, 1);
  ImageHolder coverage(KxVOffscreen::CreateOffscreen(32));
  if (!coverage) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  coverage->Create(pool, w, h, res);
  coverage->SetClearColor(uint32_t(0xFFFFFF));
  // The caller owns both from here on, also when drawing the mask throws.
  *copy = saved.release();
  *drawing = coverage.release();
  DrawInto(*drawing, view, request);
  return 1;
}

void PKBitmapLayer::ApplyMaskedDraw(KxVOffscreen* destination, PKPageViewBase* view, const PKDrawRequest& request,
                                    KxVOffscreen* copy, KxVOffscreen* drawing) {
  if (!IsVisible() || !destination || !copy || !drawing) return;
  const int left = std::max<int32_t>(request.left, 0), top = std::max<int32_t>(request.top, 0);
  const int right = std::min<int32_t>(request.right, destination->GetWidth());
  const int bottom = std::min<int32_t>(request.bottom, destination->GetHeight());
  if (left >= right || top >= bottom) return;
  KxVOffscreenAutoLock copyLock(copy, 0);
  KxVOffscreenAutoLock drawingLock(drawing, 0);
  KxVOffscreenAutoLock destinationLock(destination, 1);
  PKLayerOutputRules rules;
  const bool whiteBase = view && view->GetLayerOutputRules(rules) != 0;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      drawing->MoveCursor(x, y);
      const uint32_t m = drawing->Get8BitMask();
      if (m == 0) continue;
      copy->MoveCursor(x, y);
      const uint32_t saved = copy->Get32BitColor();
      destination->MoveCursor(x, y);
      if (m == 255 || !view) {
        destination->Set32BitColor(saved);
        continue;
      }
      // Partly covered: the saved pixel shows through by m / 255 over the base.
      const uint32_t base = whiteBase ? 0xFFFFFFFFu : destination->Get32BitColor();
      uint32_t out = saved & 0xFF000000u;
      for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t b = (base >> shift) & 0xFF, c = (saved >> shift) & 0xFF;
        out |= (((255 - m) * b + m * c) / 255) << shift;
      }
      destination->Set32BitColor(out);
    }
  }
}

}  // namespace PKTOOL
