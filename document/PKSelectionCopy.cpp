/*
 * Copies pixels between two layers by placing a cursor in each image and moving one value at a
 * time. Run picks the layer pair and the route: CopyRect when there is no usable selection or a
 * fully selected rectangle, or CopyMasked and then CopyMaskedArea when the selection image must be
 * tested pixel by pixel. Both routes lock the images, turn layer positions from the page's high
 * resolution into image pixels, and leave scaling and colour conversion to CopyPixel. The images
 * may differ in resolution, so each coordinate belongs to one particular pixel grid and must be
 * converted before it is used in another.
 */
#include "PKSelectionCopy.h"

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPixelConvert.h"
#include "PKRectOps.h"
#include "PKSelectArea.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// Group-role tags: a text group layer, and the member it makes from its text.
constexpr uint32_t kTagTextGroup = 3;
constexpr uint32_t kTagTextMember = 113;

// An output attribute of 0 or 1 passes. A raster with a higher value does not qualify, and
// ResolveLayer then answers the group instead of that member.
bool IsPlainRaster(const PKLayer* layer) {
  return layer->GetTypeCode() == kLayerRaster && layer->GetOutputAttribute() <= 1;
}

// The opened frame's origin at the base resolution, (0, 0) without one.
KxPoint FrameOrigin(PKPageDocument* doc) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(doc);
  return view ? view->GetFrameOrigin(doc->GetPageInfo()->GetBaseResolution(), 0) : KxPoint();
}

// The canvas (the page, or the opened frame) in canvas coordinates.
KxRect Canvas(PKPageDocument* doc) {
  KxRect r = doc->GetFrameRect();
  const KxPoint origin = FrameOrigin(doc);
  // A frame edge at 100 with an origin of 100 becomes 0. CopyRect adds the same origin back after
  // clipping.
  r.OffsetRect(-origin.x, -origin.y);
  return r;
}

// The image's own resolution wins when it is positive, otherwise the layer's value stands in.
// Callers divide by the result.
double ResolutionOf(const PKLayer* layer) {
  const KxVOffscreen* image = layer->GetImage();
  return image && image->GetResolution() > 0 ? image->GetResolution() : layer->GetResolution();
}

// A position (high-resolution pixels) at resolution r.
int HighTo(int v, double high, double r) { return pkTruncToInt(v * r / high); }

}  // namespace

// The group is replaced only when it has exactly two members, one tagged as the text member and
// the other a plain raster, in either order. Two text members, or three layers, give back the
// group itself. Null comes back as null, which Run tests afterwards.
PKLayer* PKSelectionCopy::ResolveLayer(PKLayer* layer) {
  if (!layer || !layer->IsGroupLayer() || layer->GetRecordWordE() != kTagTextGroup) return layer;
  PKLayerArray* members = layer->GetChildArray();
  if (!members || members->GetCount() != 2) return layer;
  PKLayer* first = members->GetLayer(0);
  PKLayer* second = members->GetLayer(1);
  if (first->GetRecordWordE() != kTagTextMember)
    return IsPlainRaster(first) && second->GetRecordWordE() == kTagTextMember ? first : layer;
  return second->GetRecordWordE() != kTagTextMember && IsPlainRaster(second) ? second : layer;
}

int PKSelectionCopy::Run(PKPageDocument* doc) {
  PKLayerArray* array = doc ? doc->GetActiveLayerArray() : nullptr;
  if (!array) return 0;
  PKLayer* selected[2] = {nullptr, nullptr};
  int count = 0;
  for (int i = 0; i < array->GetCount(); ++i) {
    PKLayer* layer = array->GetLayer(i);
    if (!layer->IsSelected()) continue;
    // Counting goes on past two although only two pointers are kept, so a third selected layer
    // gives a count that the test below refuses.
    if (count < 2) selected[count] = layer;
    ++count;
  }
  if (count != 2) return 0;
  PKLayer* current = array->GetCurrentLayer();
  PKLayer* a = ResolveLayer(current);
  PKLayer* b = ResolveLayer(selected[0] == current ? selected[1] : selected[0]);
  // The layers are compared after resolving, because a group may turn into its member and a copy
  // onto itself must not start. The image tests belong here too: the copy loops use both images
  // without checking them.
  if (!a || !b || a == b || !a->GetImage() || !b->GetImage()) return 0;

  PKSelectArea* selection = doc->GetSelectArea();
  KxRect bounds;
  const bool any = selection && selection->GetLayer() && selection->GetAreaRect(0, &bounds);
  const PKPageInfo& page = *doc->GetPageInfo();
  // A selection without a layer or an area counts as none, and so does one whose transformState is
  // not 0; both copy the whole page.
  if (!any || selection->transformState != 0)
    return CopyRect(doc, a, b, KxRect(0, 0, page.GetPagePixelWidth(), page.GetPagePixelHeight()));
  if (selection->IsRectFullySelected()) {
    const PKLayer* layer = selection->GetLayer();
    const KxPoint at = layer->GetPosition();
    const double rs = ResolutionOf(layer);
    const KxPoint origin = FrameOrigin(doc);
    // The bounds are in the selection image's pixels. Adding the layer position and taking off the
    // frame origin gives canvas coordinates: a left edge of 5, a position of 40 and an origin of
    // 10 give 35.
    bounds.OffsetRect(HighTo(at.x, page.GetHighResolution(), rs) - origin.x,
                      HighTo(at.y, page.GetHighResolution(), rs) - origin.y);
    return CopyRect(doc, a, b, bounds);
  }
  return CopyMasked(doc, a, b, selection);
}

int PKSelectionCopy::CopyRect(PKPageDocument* doc, PKLayer* a, PKLayer* b, KxRect rect) {
  // Clipping happens in canvas coordinates, so it must come before the offset by the frame origin
  // that prepares the rectangle for PageRectToLayer.
  rect = IntersectionOf(rect, Canvas(doc));
  if (rect.IsRectEmpty()) return 0;
  const KxPoint origin = FrameOrigin(doc);
  rect.OffsetRect(origin.x, origin.y);
  const KxRect ra = doc->PageRectToLayer(rect, a);
  const KxRect rb = doc->PageRectToLayer(rect, b);
  KxVOffscreen* ia = a->GetImage();
  KxVOffscreen* ib = b->GetImage();
  const double resA = ResolutionOf(a), resB = ResolutionOf(b);
  const double high = doc->GetPageInfo()->GetHighResolution();
  const KxPoint pa = a->GetPosition(), pb = b->GetPosition();
  // The source is only read: a read lock makes no blocks where it has none.
  KxVOffscreenAutoLock lockA(ia, 0), lockB(ib, 1);
  // The loop walks the finer of the two images. Equal resolutions take the second branch, where
  // one step is one pixel in both.
  if (resB < resA) {
    // Every source pixel is visited; the last one mapping to a destination pixel stays.
    const int dx = HighTo(pa.x - pb.x, high, resB), dy = HighTo(pa.y - pb.y, high, resB);
    const KxRect walk = IntersectionOf(ra, ia->GetRect());
    for (int y = walk.top; y < walk.bottom; ++y)
      for (int x = walk.left; x < walk.right; ++x) {
        // From 600 to 300 with dx 20, source x 100 gives 70 and x 101 gives 70.5, cut to 70, so
        // both land on the same destination pixel.
        const int bx = pkTruncToInt(x * resB / resA + dx), by = pkTruncToInt(y * resB / resA + dy);
        if (bx < 0 || by < 0 || bx >= ib->GetWidth() || by >= ib->GetHeight()) continue;
        ia->MoveCursor(x, y);
        ib->MoveCursor(bx, by);
        CopyPixel(ia, ib, rb);
      }
  } else {
    const int dx = HighTo(pa.x - pb.x, high, resA), dy = HighTo(pa.y - pb.y, high, resA);
    const KxRect walk = IntersectionOf(rb, ib->GetRect());
    for (int y = walk.top; y < walk.bottom; ++y)
      for (int x = walk.left; x < walk.right; ++x) {
        // dx is in source pixels and is therefore subtracted after scaling: from 300 to 600, x 10
        // with dx 3 reads source x 2.
        const int ax = pkTruncToInt(x * resA / resB - dx), ay = pkTruncToInt(y * resA / resB - dy);
        if (ax < 0 || ay < 0 || ax >= ia->GetWidth() || ay >= ia->GetHeight()) continue;
        ia->MoveCursor(ax, ay);
        ib->MoveCursor(x, y);
        CopyPixel(ia, ib, rb);
      }
  }
  return 1;
}

// Answers 0 without a selection layer or a selected area, which lets CopyMaskedArea use the layer
// unchecked.
int PKSelectionCopy::CopyMasked(PKPageDocument* doc, PKLayer* a, PKLayer* b, PKSelectArea* selection) {
  KxRect bounds;
  if (!selection || !selection->GetLayer() || !selection->GetAreaRect(0, &bounds)) return 0;
  const PKPageInfo& page = *doc->GetPageInfo();
  const KxPoint at = selection->GetLayer()->GetPosition();
  const double base = page.GetBaseResolution(), high = page.GetHighResolution();
  const KxPoint corner(-HighTo(at.x, high, base), -HighTo(at.y, high, base));
  const KxRect pageRect(corner.x, corner.y, corner.x + page.GetPagePixelWidth(), corner.y + page.GetPagePixelHeight());
  return CopyMaskedArea(doc, a, b, selection, IntersectionOf(bounds, pageRect));
}

int PKSelectionCopy::CopyMaskedArea(PKPageDocument* doc, PKLayer* a, PKLayer* b, PKSelectArea* selection,
                                    const KxRect& area) {
  KxVOffscreen* mask = selection->GetLayer()->GetImage();
  if (!mask || area.IsRectEmpty()) return 0;
  const PKPageInfo& page = *doc->GetPageInfo();
  const double base = page.GetBaseResolution(), high = page.GetHighResolution();
  const double resS = ResolutionOf(selection->GetLayer());
  const KxPoint at = selection->GetLayer()->GetPosition();
  const KxPoint origin = FrameOrigin(doc);
  // Scales to the base resolution, adds the layer position and removes the frame origin. At 600
  // over a base of 300, v 100 with a converted position of 20 and an origin of 5 gives 65.
  auto toPage = [&](int v, int pos, int o) { return pkTruncToInt(v * base / resS) + HighTo(pos, high, base) - o; };
  const KxRect onPage(toPage(area.left, at.x, origin.x), toPage(area.top, at.y, origin.y),
                      toPage(area.right, at.x, origin.x), toPage(area.bottom, at.y, origin.y));
  // This test only decides whether there is anything to do; the walk below is bounded by clip and
  // by the two images.
  if (IntersectionOf(onPage, Canvas(doc)).IsRectEmpty()) return 0;

  KxVOffscreen* ia = a->GetImage();
  KxVOffscreen* ib = b->GetImage();
  const double resA = ResolutionOf(a), resB = ResolutionOf(b);
  const KxPoint pa = a->GetPosition(), pb = b->GetPosition();
  const KxPoint offA(HighTo(at.x - pa.x, high, resA), HighTo(at.y - pa.y, high, resA));
  const KxPoint offB(HighTo(at.x - pb.x, high, resB), HighTo(at.y - pb.y, high, resB));
  const KxRect clip = IntersectionOf(area, mask->GetRect());
  KxVOffscreenAutoLock lockS(mask, 0), lockA(ia, 0), lockB(ib, 1);
  constexpr int kEdge = 256;
  // The start is rounded down to a block edge: a clip top of 300 starts at 256, and piece is cut
  // to clip again so rows 256 to 299 are not visited.
  for (int by = clip.top / kEdge * kEdge; by < clip.bottom; by += kEdge)
    for (int bx = clip.left / kEdge * kEdge; bx < clip.right; bx += kEdge) {
      // A block the mask does not hold counts as unselected and is passed over in one step.
      if (!mask->GetBlockExist(bx, by)) continue;
      const KxRect piece = IntersectionOf(KxRect(bx, by, bx + kEdge, by + kEdge), clip);
      for (int y = piece.top; y < piece.bottom; ++y)
        for (int x = piece.left; x < piece.right; ++x) {
          mask->MoveCursor(x, y);
          // Any value but 0 selects the pixel in full; partial coverage does not blend.
          if (!mask->Get8BitColor()) continue;
          const int ax = qzDouble2Int(x * resA / resS) + offA.x, ay = qzDouble2Int(y * resA / resS) + offA.y;
          const int bxx = qzDouble2Int(x * resB / resS) + offB.x, byy = qzDouble2Int(y * resB / resS) + offB.y;
          if (ax < 0 || ay < 0 || ax >= ia->GetWidth() || ay >= ia->GetHeight()) continue;
          if (bxx < 0 || byy < 0 || bxx >= ib->GetWidth() || byy >= ib->GetHeight()) continue;
          ia->MoveCursor(ax, ay);
          ib->MoveCursor(bxx, byy);
          CopyPixel(ia, ib, ib->GetRect());
        }
    }
  return 1;
}

// Compares the images' own resolutions. If either is not positive, neither block branch runs and
// one pixel is copied. Cursors moved for a block are put back to where the caller set them.
void PKSelectionCopy::CopyPixel(KxVOffscreen* source, KxVOffscreen* destination, const KxRect& clip) {
  const double resA = source->GetResolution(), resB = destination->GetResolution();
  uint32_t value = 0;
  if (resA > resB && resB > 0) {
    // Mean of the e x e source block per channel; pixels past the image count as transparent.
    const int e = pkTruncToInt(resA / resB);
    const int x0 = source->GetCursorPosX(), y0 = source->GetCursorPosY();
    uint32_t sum[4] = {0, 0, 0, 0};
    for (int j = 0; j < e; ++j)
      for (int i = 0; i < e; ++i) {
        if (x0 + i >= source->GetWidth() || y0 + j >= source->GetHeight()) continue;
        source->MoveCursor(x0 + i, y0 + j);
        const uint32_t c = source->Get32BitColor();
        for (int k = 0; k < 4; ++k) sum[k] += (c >> (8 * k)) & 0xFFu;
      }
    // The divisor stays e * e even where pixels were passed over: a lone corner pixel of 200 with
    // e 2 gives 50.
    const uint32_t n = static_cast<uint32_t>(e * e);
    for (int k = 0; k < 4; ++k) value |= (sum[k] / n) << (8 * k);
    source->MoveCursor(x0, y0);
    // The mean is a colour word: a destination of another depth stores it in its own form.
    value = destination->MakeNativeColor(value);
  } else if (source->GetBitCount() == destination->GetBitCount()) {
    // With equal depths the stored value moves over as it is, without a trip through a 32-bit
    // colour.
    value = source->GetColor();
  } else {
    value = destination->MakeNativeColor(source->Get32BitColor());
  }
  const int f = resB > resA && resA > 0 ? pkTruncToInt(resB / resA) : 1;
  if (f <= 1) {
    destination->SetColor(value);
    return;
  }
  const int x0 = destination->GetCursorPosX(), y0 = destination->GetCursorPosY();
  const KxRect block = IntersectionOf(IntersectionOf(KxRect(x0, y0, x0 + f, y0 + f), clip), destination->GetRect());
  for (int y = block.top; y < block.bottom; ++y)
    for (int x = block.left; x < block.right; ++x) {
      destination->MoveCursor(x, y);
      destination->SetColor(value);
    }
  destination->MoveCursor(x0, y0);
}

}  // namespace PKTOOL
