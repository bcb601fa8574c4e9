/*
 * Works out how large a composition must be, supplies temporary images and per-block draw requests
 * for it, and places or clears the receiving layer. PKComposedArea starts from the page rectangle
 * and widens it layer by layer through LayerArea and Unite. No state is kept between calls, and
 * the argument checks sit in PKCheckComposeArguments alone; PKComposedArea indexes the list
 * without repeating them.
 */
#include "PKComposeHelpers.h"

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Truncation pulls negative values toward zero: -7 at factor 0.5 gives -3, not -4.
int Scale(int value, double factor) { return static_cast<int>(value * factor); }

KxRect ScaleRect(const KxRect& r, double factor) {
  return KxRect(Scale(r.left, factor), Scale(r.top, factor), Scale(r.right, factor), Scale(r.bottom, factor));
}

// An empty r is ignored, and an empty area is replaced rather than widened; otherwise its corner
// at (0, 0) would be drawn into the union.
void Unite(KxRect& area, const KxRect& r) {
  if (r.left >= r.right || r.top >= r.bottom) return;
  if (area.left >= area.right || area.top >= area.bottom) {
    area = r;
    return;
  }
  if (r.left < area.left) area.left = r.left;
  if (r.top < area.top) area.top = r.top;
  if (r.right > area.right) area.right = r.right;
  if (r.bottom > area.bottom) area.bottom = r.bottom;
}

// What one layer covers at resolution t; empty when nothing.
KxRect LayerArea(const PKLayer& layer, const PKPageInfo* page, double t, PKAreaRule rule) {
  const double r = layer.GetResolution();
  double positionBase = rule == PKAreaRule::kOwnBase ? layer.GetBaseResolution()
                                                     : (page ? page->GetHighResolution() : layer.GetBaseResolution());
  // Without a usable base the layer's own resolution stands in, which also keeps the divisions
  // below from dividing by zero.
  if (positionBase <= 0.0) positionBase = r;
  if (positionBase <= 0.0) return KxRect();
  // Position and size scale by different factors: with t 300 and a base of 600, x 1200 becomes
  // 600, while the extents below use t / r.
  const KxPoint at(Scale(layer.GetPosition().x, t / positionBase), Scale(layer.GetPosition().y, t / positionBase));
  if (layer.GetTypeCode() == kLayerText) {
    // A text layer's size is the extent of its last layout; its text image is its own.
    if (r <= 0.0) return KxRect();
    return KxRect(at.x, at.y, at.x + Scale(layer.GetWidth(), t / r), at.y + Scale(layer.GetHeight(), t / r));
  }
  RECT blocks{};
  if (layer.GetImage() && r > 0.0 && layer.GetImage()->GetExtentBlock(blocks)) {
    KxRect scaled = ScaleRect(KxRect(blocks), t / r);
    scaled.OffsetRect(at.x, at.y);
    return scaled;
  }
  if (rule != PKAreaRule::kDithered || !page || page->GetBaseResolution() <= 0.0) return KxRect();
  // Just the width and height of the content rectangle count; its own left and top are dropped in
  // favour of the layer's position.
  const KxRect content = ScaleRect(layer.GetContentRect(), t / page->GetBaseResolution());
  return KxRect(at.x, at.y, at.x + content.Width(), at.y + content.Height());
}

}  // namespace

void PKImageDeleter::operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }

PKImagePtr PKCreateWorkImage(int depth, int width, int height, double resolution, uint32_t clearColor) {
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE, "", "", "", "", "");
  // The smart pointer owns the image before Create runs, so a throw from there still deletes it.
  PKImagePtr image(KxVOffscreen::CreateOffscreen(depth));
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  image->Create(pool, width, height, resolution);
  image->SetClearColor(clearColor);
  return image;
}

KxRect PKComposedArea(const PKPageInfo* page, PKLayer* const* layers, int count, double resolution,
                      PKAreaRule rule) {
  KxRect area;
  if (page) area = KxRect(0, 0, page->GetPageWidth().GetAsPixel(resolution), page->GetPageHeight().GetAsPixel(resolution));
  for (int i = 0; i < count; ++i) {
    const PKLayer* layer = layers[i];
    if (!layer) continue;
    if (rule == PKAreaRule::kDithered && layer->IsAttachedRuler()) continue;
    Unite(area, LayerArea(*layer, page, resolution, rule));
  }
  return area;
}

void PKMoveToComposedOrigin(PKLayer& layer, KxPoint origin) {
  if (layer.IsGroupLayer()) {
    const KxPoint at = layer.GetPosition();
    // A group's move takes its members along.
    if (at != origin) layer.MoveBy(KxPoint(origin.x - at.x, origin.y - at.y));
    return;
  }
  // Here the origin itself is the distance, so the layer lands on it only when it starts from (0,
  // 0).
  layer.MoveBy(origin);
}

PKDrawRequest PKBlockRequest(const RECT& block, KxPoint origin) {
  PKDrawRequest request;
  request.left = block.left;
  request.top = block.top;
  request.right = block.right;
  request.bottom = block.bottom;
  request.originX = origin.x;
  request.originY = origin.y;
  request.overwrite = 1;
  return request;
}

KxPoint PKScalePoint(KxPoint p, double numerator, double denominator) {
  if (denominator <= 0.0) return KxPoint();
  return KxPoint(static_cast<int>(p.x * numerator / denominator), static_cast<int>(p.y * numerator / denominator));
}

void PKCheckComposeArguments(const PKLayer* receiver, PKLayer* const* layers, int count, double resolution) {
  // Written as a negated comparison so that a NaN resolution is rejected too.
  if (count < 0 || (count > 0 && !layers) || !(resolution > 0.0))
    kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  for (int i = 0; i < count; ++i)
    if (layers[i] == receiver) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
}

void PKDropImage(PKLayer& layer) {
  KxVOffscreen::DeleteOffscreen(layer.GetImage());
  // The layer must neither keep pointing at the deleted image nor report its old size.
  layer.SetImage(nullptr);
  layer.SetSize(0, 0);
}

KxString PKLayerText(uint32_t id) {
  KxString text;
  LoadLayerString(text, id);
  return text;
}

}  // namespace PKTOOL
