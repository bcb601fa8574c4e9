// The floating preview of a transform: the page rendered into a 32-bit image
// in which what lies outside the selection is dropped and the rest is made
// more opaque, so the moving content reads clearly over the page.
#include <algorithm>
#include <cmath>
#include <memory>

#include "KxException.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKQuadMap.h"
#include "PKSelectArea.h"
#include "PKTransform.h"

namespace PKTOOL {

namespace {

// Alpha a raised toward opaque: 255 - (255 - a)^2 / 255.
uint32_t Strengthen(uint32_t color) {
  // Clear and opaque pixels keep their alpha and those between rise: alpha 0 loses 255 and stays
  // 0, 255 loses nothing, and 128 loses 127 * 127 / 255 = 63 and becomes 192. The colour bits are
  // untouched.
  const uint32_t a = color >> 24;
  const uint32_t lost = std::min<uint32_t>(255, (255 - a) * (255 - a) / 255);
  return (color & 0x00FFFFFFu) | ((255 - lost) << 24);
}

}  // namespace

void PKSelectArea::DimOutsideSelection(PKLayer* preview, int mode) {
  KxVOffscreen* out = preview ? preview->GetImage() : nullptr;
  KxVOffscreen* selection = GetImage();
  // Dropping a pixel means giving it alpha 0, so an image that is not 32-bit is left as it was
  // rendered.
  if (!out || !selection || !m_page || !m_page->GetPageInfo() || out->GetBitCount() != 32) return;
  const PKPageInfo* info = m_page->GetPageInfo();
  const double previewRes = out->GetResolution();
  const double base = info->GetBaseResolution(), high = info->GetHighResolution();
  if (previewRes <= 0 || base <= 0 || high <= 0) return;
  const double toPreview = previewRes / base, fromHigh = previewRes / high;
  const KxPoint position = m_current->GetPosition();
  // The bounds are scaled from the base resolution, the layer position from the high one. With the
  // preview at 150, base 600 and high 1200, a left bound of 400 and a position of 80 give 100 + 10
  // = 110.
  const KxRect area(int(m_bounds.left * toPreview + position.x * fromHigh),
                    int(m_bounds.top * toPreview + position.y * fromHigh),
                    int(m_bounds.right * toPreview + position.x * fromHigh),
                    int(m_bounds.bottom * toPreview + position.y * fromHigh));
  // Set ahead of the overlap test, so it is in place even when the selection lies off the preview.
  // It is the same value that dropped pixels get below.
  out->SetClearColor(0x00FFFFFFu);
  KxRect r;
  if (!r.IntersectRect(area, KxRect(0, 0, out->GetWidth(), out->GetHeight()))) return;

  const double s = selection->GetResolution() / previewRes;
  const KxPoint own = m_current->GetPositionInLayerPixels();
  KxVOffscreenAutoLock write(out, 1);
  KxVOffscreenAutoLock read(selection, 0);
  auto selected = [&](int x, int y) {
    // Takes a preview pixel to the page-wide selection grid, then subtracts the layer's own
    // offset: with s = 4 and own.x = 100, preview column 30 reads selection column 20.
    const int sx = int(x * s) - own.x, sy = int(y * s) - own.y;
    if (sx < 0 || sy < 0 || sx >= selection->GetWidth() || sy >= selection->GetHeight()) return false;
    // An absent block counts as unselected, and the cursor is not moved into it.
    if (!selection->GetBlockExist(sx, sy)) return false;
    selection->MoveCursor(sx, sy);
    return selection->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  };
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      out->MoveCursor(x, y);
      // Mode 1 tests each pixel of the box; any other mode strengthens the whole box, selected or
      // not.
      if (mode == 1 && !selected(x, y))
        out->Set32BitColor(0x00FFFFFFu);
      else
        out->Set32BitColor(Strengthen(out->Get32BitColor()));
    }
}

namespace {

// A page-sized 32-bit raster layer at the resolution, not part of the page.
std::unique_ptr<PKLayer> PreviewLayer(PKPageInfo* info, double resolution) {
  std::unique_ptr<PKLayer> layer(CreateLayer(kLayerRaster, 2, info));
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer.get());
  if (!bitmap) return nullptr;
  const double base = info->GetBaseResolution();
  // Page pixels are counted at the base resolution: 5000 of them at 600 become 625 at 75. A tiny
  // page still gets one pixel.
  const int width = std::max(1, int(info->GetPagePixelWidth() * resolution / base));
  const int height = std::max(1, int(info->GetPagePixelHeight() * resolution / base));
  bitmap->CreateImage(width, height, 32, resolution, "");
  return layer;
}

}  // namespace

void PKSelectArea::MakeTransformPreview(int dimMode) {
  if (!m_transform || !m_page || !m_page->GetPageInfo()) return;
  PKPageInfo* info = m_page->GetPageInfo();
  try {
    const double resolution = info->GetReducedResolution(3);
    if (resolution <= 0 || info->GetPagePixelWidth() <= 0 || info->GetPagePixelHeight() <= 0) return;
    std::unique_ptr<PKLayer> preview = PreviewLayer(info, resolution);
    if (!preview) return;
    PKPageDocument::PKRenderOptions options;
    options.layerFilter = 1;
    m_page->RenderToOffscreen(preview->GetImage(), options);
    // Must run before the companion is filled, so that both layers start from the same dimmed
    // picture.
    DimOutsideSelection(preview.get(), dimMode);
    std::unique_ptr<PKLayer> companion = PreviewLayer(info, resolution);
    if (!companion) return;
    companion->GetImage()->CopyAll(preview->GetImage());
    // The unique_ptrs give up ownership only once both layers are complete; until then an early
    // return or an exception frees them here.
    m_transform->SetWorkLayer(preview.release());
    m_transform->SetCompanion(companion.release());
  } catch (const KxException&) {
    // The transform goes on without its preview.
    m_transform->SetWorkLayer(nullptr);
    m_transform->SetCompanion(nullptr);
  }
}

// Returns 0 when there is no preview to draw and 1 once the work layer has been redrawn, even if
// the quadrilateral is degenerate or off the page and nothing is visible.
int PKSelectArea::DrawTransformPreview(KxRect* changed) {
  if (changed) *changed = KxRect();
  PKLayer* work = m_transform ? m_transform->workLayer : nullptr;
  PKLayer* companion = m_transform ? m_transform->companion : nullptr;
  KxVOffscreen* image = GetImage();
  if (!work || !companion || !work->GetImage() || !companion->GetImage() || !image) return 0;
  KxVOffscreen* target = work->GetImage();
  // Selection-grid pixels per preview pixel, at least 1: a selection at 600 over a preview at 150
  // gives 4.
  const int f = std::max(1, int(std::lround(image->GetResolution() / target->GetResolution())));
  // Quads in page-wide selection-grid pixels; the preview covers the whole
  // page, so its pixels follow by division alone.
  const KxPoint sp = m_current->GetPositionInLayerPixels();
  ResampleArgs args;
  for (int i = 0; i < 4; ++i) {
    const KxPoint k = PageToGrid(m_transform->quad[i]), s = PageToGrid(m_transform->initialQuad[i]);
    args.targetQuad[i] = KxPoint(k.x + sp.x, k.y + sp.y);
    args.sourceQuad[i] = KxPoint(s.x + sp.x, s.y + sp.y);
  }
  // The previous frame goes before the early returns below, so a shape that collapses or leaves
  // the page does not stay on screen.
  target->DestroyAllBlock();
  if (IsDegenerateQuad(args.targetQuad)) return 1;
  _QUADMAPINFO map;
  SetQuadMapInfo(&map, args.targetQuad);
  KxRect grid(map.bounds.left, map.bounds.top, map.bounds.right, map.bounds.bottom);
  grid.left = std::max<int>(grid.left, 0);
  grid.top = std::max<int>(grid.top, 0);
  // The right and bottom edges are inclusive, hence the last grid pixel of the last preview pixel.
  grid.right = std::min<int>(grid.right, target->GetWidth() * f - 1);
  grid.bottom = std::min<int>(grid.bottom, target->GetHeight() * f - 1);
  if (grid.left > grid.right || grid.top > grid.bottom) return 1;
  // Steps of f must start on a preview pixel's first grid pixel: with f = 4, a left of 10 becomes
  // 8, which is preview column 2. The clamp to 0 above keeps the remainder from being negative.
  grid.left -= grid.left % f;
  grid.top -= grid.top % f;
  const KxRect content = m_bounds;
  args.width = content.Width();
  args.height = content.Height();
  args.target = target;
  // Reading from the companion leaves the source intact however often the work layer is wiped and
  // redrawn.
  args.source = companion->GetImage();
  args.left = grid.left;
  args.right = grid.right;
  args.top = grid.top;
  args.bottom = grid.bottom;
  args.step = f;
  args.mapping = &map;
  args.perspective = m_transform->mode == 1;
  args.blend = 0;
  args.changed = changed;
  ResampleQuad(args);
  return 1;
}

}  // namespace PKTOOL
