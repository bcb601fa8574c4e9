#include "PKFilterPaint.h"

#include <memory>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "PKSelectAreaBase.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzAbort.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kWhiteWord = 0xFFFFFFFFu;
constexpr uint32_t kBlackWord = 0xFF000000u;

struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// The colour word as the layer kind takes it; false for kinds the fill does
// not paint. Kinds that keep no white erase with white.
bool AdjustColorForKind(const PKLayer* layer, uint32_t& color) {
  switch (LayerColourModel(layer->GetTypeCode())) {
    case kColourModelRaster:
    case kColourModelFull:
      if (layer->GetBitDepth() == 8 && color == kWhiteWord) color = 0;
      return true;
    case kColourModelRasterV3:
      return true;
    case kColourModelTone:
    case kColourModelOneBit:
      if (color == kWhiteWord) color = 0;
      return true;
    default:
      return false;
  }
}

KxRect Intersect(const KxRect& a, const KxRect& b) {
  KxRect r;
  return r.IntersectRect(a, b) ? r : KxRect();
}

// A layer's position in its own pixels.
KxPoint PositionInPixels(const PKLayer* layer) {
  const double high = layer->GetBaseResolution();
  if (high <= 0.0) return KxPoint();
  const KxPoint p = layer->GetPosition();
  const double r = layer->GetResolution();
  return KxPoint(static_cast<int>(p.x * r / high), static_cast<int>(p.y * r / high));
}

// Page pixels (base resolution) to the layer's pixels, truncated.
KxRect PageToLayer(const KxRect& page, const PKLayer* layer, double base) {
  const double r = layer->GetResolution();
  const KxPoint at = PositionInPixels(layer);
  auto x = [&](int v) { return static_cast<int>(v * r / base) - at.x; };
  auto y = [&](int v) { return static_cast<int>(v * r / base) - at.y; };
  return KxRect(x(page.left), y(page.top), x(page.right), y(page.bottom));
}

KxRect LayerToPage(const KxRect& rect, const PKLayer* layer, double base) {
  const double r = layer->GetResolution();
  if (r <= 0.0) return KxRect();
  const KxPoint at = PositionInPixels(layer);
  auto x = [&](int v) { return static_cast<int>((v + at.x) * base / r); };
  auto y = [&](int v) { return static_cast<int>((v + at.y) * base / r); };
  return KxRect(x(rect.left), y(rect.top), x(rect.right), y(rect.bottom));
}

// The canvas in the layer's pixels: the page, or the panel frame that the
// active page view shows on its own when that view shows the layer's page.
KxRect CanvasInLayer(const PKLayer* layer, double& base) {
  const PKPageInfo* info = layer->GetPageInfo();
  base = info ? info->GetBaseResolution() : 0.0;
  if (!info || base <= 0.0) return KxRect();
  KxRect page(0, 0, info->GetPageWidth().GetAsPixel(base), info->GetPageHeight().GetAsPixel(base));
  PKPageEditViewBase* view = pkGetPageServices()->GetActivePageEditView();
  const PKPageDocument* doc = view ? view->GetDocument() : nullptr;
  if (doc && doc->GetPageInfo() == info) {
    const KxPoint origin = view->GetFrameOrigin(base, 0);
    const KxSize size = view->GetCanvasSize(base, 0);
    if (size.cx > 0 && size.cy > 0) page = KxRect(origin.x, origin.y, origin.x + size.cx, origin.y + size.cy);
  }
  return PageToLayer(page, layer, base);
}

uint8_t TransparentValue(const KxVOffscreen* image) {
  return image->GetBitCount() == 8 ? KxVOffscreen::cbTransmit8Bit : KxVOffscreen::cbTransmit2Bit;
}

bool IsTransparentAtCursor(KxVOffscreen* image) {
  if (image->GetBitCount() == 8) return image->Get8BitColor() == KxVOffscreen::cbTransmit8Bit;
  return image->Get2BitColor() == KxVOffscreen::cbTransmit2Bit;
}

void SetNative(KxVOffscreen* image, uint32_t value) {
  switch (image->GetBitCount()) {
    case 1: image->Set1BitColor(static_cast<uint8_t>(value)); break;
    case 2: image->Set2BitColor(static_cast<uint8_t>(value)); break;
    case 8: image->Set8BitColor(static_cast<uint8_t>(value)); break;
    case 16: image->Set16BitColor(value); break;
    case 24: image->Set24BitColor(value); break;
    default: image->Set32BitColor(value); break;
  }
}

// Whether one of the four neighbours (right, left, below, above) of (x, y)
// holds value in a 2-bit image.
bool HasNeighbourValue2Bit(KxVOffscreen* image, int x, int y, uint8_t value) {
  const KxPoint around[4] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
  for (const KxPoint& p : around) {
    if (p.x < 0 || p.y < 0 || p.x >= image->GetWidth() || p.y >= image->GetHeight()) continue;
    image->MoveCursor(p.x, p.y);
    if (image->Get2BitColor() == value) return true;
  }
  return false;
}

}  // namespace

PKFilterPaint::~PKFilterPaint() = default;

void PKFilterPaint::CheckAbort(int extended) const {
  if (!m_abortable) return;
  if (extended ? qzAbortEx() : qzAbort()) kxThrowError(KXERR_USER_ABORT, 0);
}

void PKFilterPaint::SetModeFlags(int mode) {
  m_inkOnly = m_transparentOnly = m_strictClosing = m_closedAreas = 0;
  switch (mode) {
    case kModeClosed: m_closedAreas = 1; break;
    case kModeInkOnly: m_inkOnly = 1; break;
    case kModeTransparentOnly: m_transparentOnly = 1; break;
    case kModeClosedTransparent: m_closedAreas = m_transparentOnly = 1; break;
    case kModeClosedInk: m_closedAreas = m_inkOnly = 1; break;
    case kModeClosedStrict: m_closedAreas = m_strictClosing = 1; break;
    default: break;
  }
}

int PKFilterPaint::FillArea(uint32_t color, KxRect* changed, PKLayer* layer, int mode, int abortable,
                            PKSelectAreaBase* selection) {
  if (changed) *changed = KxRect();
  m_abortable = abortable;
  if (!layer || !layer->GetImage() || !AdjustColorForKind(layer, color)) return 0;
  KxRect bounds;
  PKLayer* mask = selection ? selection->GetLayer() : nullptr;
  // A selection whose content is being transformed does not count.
  const auto* area = dynamic_cast<const PKSelectArea*>(selection);
  const bool withSelection =
      mask && (!area || !area->transformState) && selection->GetAreaRect(0, &bounds) && !bounds.IsRectEmpty();
  KxRect painted;
  int done;
  if (withSelection)
    done = PaintArea(layer, mask, nullptr, &color, &painted, mode);
  else if (mode == kModeAll)
    done = FillCanvas(layer, color, &painted);
  else
    done = PaintArea(layer, nullptr, nullptr, &color, &painted, mode);
  if (done && changed) *changed = painted;
  return done;
}

int PKFilterPaint::FillAreaWithMask(uint32_t color, KxRect* changed, PKLayer* layer, int mode, PKLayer* mask,
                                    int abortable) {
  if (changed) *changed = KxRect();
  m_abortable = abortable;
  if (!layer || !layer->GetImage() || !AdjustColorForKind(layer, color)) return 0;
  KxRect painted;
  const int done = PaintArea(layer, mask, nullptr, &color, &painted, mode);
  if (done && changed) *changed = painted;
  return done;
}

KxVOffscreen* PKFilterPaint::FindClosedArea(KxRect* area, PKLayer* layer, int mode, PKLayer* mask, int abortable) {
  if (!layer || !layer->GetImage()) return nullptr;
  m_abortable = abortable;
  try {
    KxVOffscreen* image = layer->GetImage();
    ImagePtr result(KxVOffscreen::CreateOffscreen(1));
    if (!result) return nullptr;
    result->Create(image->GetVirtualMemory(), image->GetWidth(), image->GetHeight(), image->GetResolution());
    uint32_t color = kBlackWord;
    KxRect rect;
    if (!PaintArea(layer, mask, result.get(), &color, &rect, mode)) return nullptr;
    if (area) *area = rect;
    return result.release();
  } catch (...) {
    return nullptr;
  }
}

KxVOffscreen* pkFindFillArea(PKLayer* layer, int mode) {
  PKFilterPaint paint;
  return paint.FindClosedArea(nullptr, layer, mode, nullptr, 0);
}

int PKFilterPaint::FillCanvas(PKLayer* layer, uint32_t color, KxRect* changed) {
  KxVOffscreen* image = layer->GetImage();
  double base = 0.0;
  const KxRect rect = Intersect(CanvasInLayer(layer, base), image->GetRect());
  if (rect.IsRectEmpty()) return 0;
  image->RectFill(rect, color == 0 ? 1 : 0, color);
  KxRect grown = rect;
  grown.InflateRect(4, 4);
  *changed = Intersect(grown, image->GetRect());
  return 1;
}

int PKFilterPaint::PaintArea(PKLayer* layer, PKLayer* mask, KxVOffscreen* output, uint32_t* color, KxRect* changed,
                             int mode) {
  if (changed) *changed = KxRect();
  ImagePtr work;
  try {
    SetModeFlags(mode);
    KxVOffscreen* source = layer ? layer->GetImage() : nullptr;
    if (!source) return 0;
    double base = 0.0;
    KxRect rect = CanvasInLayer(layer, base);
    if (rect.IsRectEmpty()) return 0;
    KxVOffscreen* maskImage = mask ? mask->GetImage() : nullptr;
    if (mask) {
      RECT e{0, 0, 0, 0};
      if (!maskImage || !maskImage->GetExtentRect(e)) return 0;
      const KxRect extent = PageToLayer(LayerToPage(KxRect(e.left, e.top, e.right, e.bottom), mask, base), layer, base);
      rect = Intersect(rect, extent);
      if (rect.IsRectEmpty()) return 0;
    }
    rect.InflateRect(1, 1);
    CheckAbort(1);

    if (!output) output = source;
    KxVOffscreenAutoLock outputLock(output, 1);
    m_fillValue = output->MakeNativeColor(*color);
    m_ditherLevel = 255;
    const uint32_t alpha = *color >> 24;
    const int depth = output->GetBitCount();
    if (layer->GetTypeCode() == kLayerRasterV3 && alpha > 0 && alpha < 255 && (depth == 1 || depth == 2)) {
      // A half-transparent colour on a 1- or 2-bit drawing layer paints an
      // ordered dither pattern at its alpha level.
      m_ditherLevel = static_cast<int>(alpha);
      const uint32_t low = *color & 0xFF;
      if (depth == 1)
        m_fillValue = low != 0 ? KxVOffscreen::cbTransmit1Bit : KxVOffscreen::cbNotTransmit1Bit;
      else
        m_fillValue = low == 0 ? KxVOffscreen::cbBlack2Bit : low == 255 ? KxVOffscreen::cbWhite2Bit
                                                                         : KxVOffscreen::cbTransmit2Bit;
    }
    if (m_closedAreas) {
      work.reset(KxVOffscreen::CreateOffscreen(2));
      work->Create(output->GetVirtualMemory(), output->GetWidth(), output->GetHeight(), output->GetResolution());
    }
    rect = Intersect(rect, output->GetRect());
    if (rect.IsRectEmpty()) return 0;
    CheckAbort(1);

    KxPoint offset;
    if (mask) {
      const double high = layer->GetBaseResolution();
      const double r = layer->GetResolution();
      if (high > 0.0) {
        const KxPoint lp = layer->GetPosition(), mp = mask->GetPosition();
        offset = KxPoint(static_cast<int>((lp.x - mp.x) * r / high), static_cast<int>((lp.y - mp.y) * r / high));
      }
    }
    KxVOffscreenAutoLock maskLock(maskImage, 0);
    KxVOffscreenAutoLock sourceLock(source != output ? source : nullptr, 0);
    KxVOffscreenAutoLock workLock(work.get(), 1);
    for (int y = rect.top; y < rect.bottom; ++y) {
      for (int x = rect.left; x < rect.right; ++x) {
        if (maskImage) {
          const int mx = maskImage->ConvertPointX(output, x + offset.x);
          const int my = maskImage->ConvertPointY(output, y + offset.y);
          uint8_t inside = 0;
          if (mx >= 0 && my >= 0 && mx < maskImage->GetWidth() && my < maskImage->GetHeight()) {
            maskImage->MoveCursor(mx, my);
            inside = maskImage->Get1BitColor() != KxVOffscreen::cbTransmit1Bit;
          }
          if (!inside) {
            if (work) {
              work->MoveCursor(x, y);
              work->Set2BitColor(KxVOffscreen::cbWhite2Bit);
            }
            continue;
          }
        }
        if (work) continue;
        output->MoveCursor(x, y);
        if (m_ditherLevel != 255 && output->GetDitherValue255(m_ditherLevel) != 1) continue;
        if (source != output) source->MoveCursor(x, y);
        PutPixel(output, source);
      }
      CheckAbort(0);
    }
    if (work) PaintClosedAreas(work.get(), source, output, rect);
    if (changed) *changed = rect;
    return 1;
  } catch (const KxException& error) {
    // An interruption keeps what was painted so far.
    return error.GetErrorCode() == KXERR_USER_ABORT ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

void PKFilterPaint::PutPixel(KxVOffscreen* output, KxVOffscreen* source) {
  if (m_inkOnly || m_transparentOnly) {
    const bool transparent = IsTransparentAtCursor(source);
    if (m_inkOnly && transparent) return;
    if (m_transparentOnly && !transparent) return;
  }
  SetNative(output, m_fillValue);
}

void PKFilterPaint::PaintClosedAreas(KxVOffscreen* work, KxVOffscreen* source, KxVOffscreen* output,
                                     const KxRect& rect) {
  CheckAbort(1);
  const KxPoint none;
  auto floodOutside = [&](int x, int y) {
    KxRect touched;
    work->FloodFill(touched, KxPoint(x, y), kBlackWord, source, nullptr, none, rect, 0, nullptr, 0);
  };
  // Everything reaching the rectangle's edge or a pixel outside the mask
  // through pixels of its own value lies outside.
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      work->MoveCursor(x, y);
      if (work->Get2BitColor() != 0) continue;
      const bool edge = y == rect.top || y == rect.bottom - 1 || x == rect.left || x == rect.right - 1;
      if (edge || HasNeighbourValue2Bit(work, x, y, KxVOffscreen::cbWhite2Bit)) floodOutside(x, y);
    }
    CheckAbort(0);
  }
  if (m_strictClosing) {
    const uint8_t clear = TransparentValue(source);
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
      for (int x = rect.left + 1; x < rect.right - 1; ++x) {
        work->MoveCursor(x, y);
        if (work->Get2BitColor() != 0) continue;
        source->MoveCursor(x, y);
        const bool transparent =
            (source->GetBitCount() == 8 ? source->Get8BitColor() : source->Get2BitColor()) == clear;
        if (transparent && HasNeighbourValue2Bit(work, x, y, KxVOffscreen::cbBlack2Bit)) floodOutside(x, y);
      }
      CheckAbort(0);
    }
  }
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      work->MoveCursor(x, y);
      if (work->Get2BitColor() != 0) continue;
      output->MoveCursor(x, y);
      if (source != output) source->MoveCursor(x, y);
      PutPixel(output, source);
    }
    CheckAbort(0);
  }
}

}  // namespace PKTOOL
