// The tool base's raster drawing: the immediate redraw of a changed page
// rectangle and the polygon fill into raster layers of any depth.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageWindow.h"
#include "PKStrokeSegmentDrawer.h"
#include "PKSelectArea.h"
#include "PKTool.h"
#include "PKViewHost.h"
#include "kxPixelMath.h"

namespace PKTOOL {

namespace {

// Page pixels added on each side of a changed rectangle. They are added after the conversion from
// layer pixels, so the margin does not vary with the layer's resolution.
constexpr int kChangedRectMargin = 8;

// Frees the image through KxVOffscreen's own delete call, so the temporary shape of a fill goes
// away on a return and on an exception alike.
struct ImageDeleter {
  void operator()(KxVOffscreen* image) const { KxVOffscreen::DeleteOffscreen(image); }
};
using ImagePtr = std::unique_ptr<KxVOffscreen, ImageDeleter>;

// Whether the layer pixel lies in the selection: the selection image is
// read at the position scaled by the ratio of the two resolutions, after the
// layer pixel is moved into the page by the layer's position and back by the
// selection layer's.
class SelectionTest {
public:
  // Both layers must have an image; the caller checks this first. The selection layer is held as a
  // bare pointer and its image stays locked as long as this object lives, so the layer must
  // outlive the test.
  SelectionTest(PKLayer* layer, PKLayer* selection) : m_selection(selection) {
    const double layerRes = layer->GetImage()->GetResolution();
    const double selRes = selection->GetImage()->GetResolution();
    // A layer resolution of 0 would divide by zero, so the pixels then map one to one. A selection
    // at 300 and a layer at 600 give 0.5.
    m_ratio = layerRes > 0 ? selRes / layerRes : 1.0;
    m_layerPos = layer->GetPositionInLayerPixels();
    m_selPos = selection->GetPositionInLayerPixels();
    m_lock.Lock(selection->GetImage(), 0);
  }
  bool Contains(int x, int y) {
    KxVOffscreen* image = m_selection->GetImage();
    // With ratio 0.5, layer position 100 and selection position 20, x = 101 gives 201 * 0.5 =
    // 100.5, cut to 100, and so column 80 of the selection image.
    const int sx = static_cast<int>((x + m_layerPos.x) * m_ratio) - m_selPos.x;
    const int sy = static_cast<int>((y + m_layerPos.y) * m_ratio) - m_selPos.y;
    if (sx < 0 || sy < 0 || sx >= image->GetWidth() || sy >= image->GetHeight()) return false;
    // A block that does not exist counts as unselected, and the cursor is not moved into it.
    if (!image->GetBlockExist(sx, sy)) return false;
    image->MoveCursor(sx, sy);
    return image->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
  }

private:
  PKLayer* m_selection;
  double m_ratio = 1.0;
  KxPoint m_layerPos, m_selPos;
  KxVOffscreenAutoLock m_lock;
};

}  // namespace

// Turns an ARGB colour into what each depth writes: a fixed pixel value thinned by dither at 1 and
// 2 bits, the alpha alone at 8 bits, the whole colour otherwise. Alpha 0 at 1 or 2 bits gives the
// cbTransmit value with dither off, so a fill with it clears every pixel it covers.
void ResolveDrawColor(int depth, uint32_t color, uint32_t& pixel, uint32_t& density, int& dither, int& level) {
  const uint32_t alpha = color >> 24;
  switch (depth) {
    case 1:
      density = alpha;
      pixel = alpha == 0 ? KxVOffscreen::cbTransmit1Bit : KxVOffscreen::cbNotTransmit1Bit;
      dither = alpha != 0;
      break;
    case 2: {
      density = alpha;
      if (alpha == 0)
        pixel = KxVOffscreen::cbTransmit2Bit;
      else
        pixel = kxWordLuminance(color) < 127 ? KxVOffscreen::cbBlack2Bit : KxVOffscreen::cbWhite2Bit;
      dither = alpha != 0;
      break;
    }
    case 8:
      density = alpha;
      pixel = 0;
      dither = 0;
      break;
    default:
      density = color;
      pixel = 0;
      dither = 0;
      break;
  }
  // Maps 0-255 to the levels 0 to 16: 128 gives 2176 / 256 = 8, 240 gives 15 and 241 gives 16.
  // From 241 on dither is off, so an opaque colour leaves no holes. A whole ARGB value is cut to
  // 255 first, which keeps the product from overflowing.
  level = static_cast<int>(std::min<uint32_t>(density, 255) * 17 / 256);
  if (level >= 16) dither = 0;
}

void PKTool::RedrawRect(const KxRect& pageRect) {
  PKPageEditView* v = GetView();
  if (!v) return;
  KxRect r = v->PageToWindowRect(pageRect);
  if (r.IsRectEmpty()) return;
  // Both view settings are changed for this redraw alone and put back after the paint.
  const int32_t progressive = v->progressive, incremental = v->incremental;
  v->progressive = 0;
  v->incremental = 1;
  // The cache blocks keep their pixels: only the rectangle is drawn again
  // (marking them dirty would free them, and the rest of each block would
  // show as paper round the rectangle).
  const KxRect visible = v->GetViewRect(1);
  KxRect inside;
  // A rectangle wholly in view is rendered and painted in one go. Otherwise all of it passes
  // through a render with the last two arguments 1, then the visible part alone is rendered again
  // and painted; with no part in view nothing is painted.
  if (inside.IntersectRect(r, visible) && inside == r) {
    v->RenderDirtyBlocks(&r, 1, nullptr, 0, 0);
    v->PaintPage(nullptr, &r);
  } else {
    v->RenderDirtyBlocks(&r, 1, nullptr, 1, 1);
    if (inside.IntersectRect(r, visible)) {
      v->RenderDirtyBlocks(&inside, 1, nullptr, 0, 0);
      v->PaintPage(nullptr, &inside);
    }
  }
  // The paint covered the cursor outline.
  feedbackDrawn = 0;
  v->progressive = progressive;
  v->incremental = incremental;
  PKViewHost* host = pkGetViewHost();
  if (host->IsNavigatorShowingPage()) host->RedrawNavigatorPageRect(pageRect);
  if (PKPageWindow* top = dynamic_cast<PKPageWindow*>(PKPageWindowBase::GetFirst())) {
    KxRect shown = pageRect;
    // With a frame opened, the sibling windows get the rectangle moved by the frame's origin at
    // base resolution, while the navigator above gets it unmoved.
    if (v->openedFrame) {
      PKPageDocument* page = v->GetDocument();
      const KxPoint o = v->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
      shown.OffsetRect(o.x, o.y);
    }
    top->UpdateSiblingsRect(&shown);
  }
}

void PKTool::InflateAndClipToPage(KxRect& pageRect, PKLayer*) {
  PKPageDocument* page = GetPage();
  KxRect canvas;
  if (page && page->GetPageInfo()) {
    const KxSize size = page->GetPageInfo()->GetPagePixelSize();
    canvas = KxRect(0, 0, size.cx, size.cy);
  }
  // Growing comes before the cut, so the margin never reaches past the page: (2, 2, 20, 20) grows
  // to (-6, -6, 28, 28) and ends as (0, 0, 28, 28) on a larger page. A rectangle with no part on
  // the page becomes empty.
  KxRect grown = pageRect;
  grown.InflateRect(kChangedRectMargin, kChangedRectMargin);
  if (!pageRect.IntersectRect(grown, canvas)) pageRect = KxRect(0, 0, 0, 0);
}

int PKTool::DrawSegments(PKLayer* layer, PKVectorData* data, const _VSTROKE* samples, int count, const _VPEN& pen,
                         uint32_t color, int flags, KxRect& out, PKSelectArea* selection, const KxRect& clip) {
  // Emptied before the checks, so a caller sees no changed area when the answer is 0. One segment
  // needs two samples, hence the lower limit on count.
  out = KxRect(0, 0, 0, 0);
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!segmentDrawer || !image || !samples || count < 2) return 0;
  KxRect changed;
  if (!segmentDrawer->DrawSegments(image, data, samples, count, pen, color, flags, selection, clip, changed)) return 0;
  return ChangedLayerToPage(layer, changed, out);
}

int PKTool::DrawSegmentsPressure(PKLayer* layer, PKVectorData* data, const _VCURVE* curves, int count,
                                 const _VVPRESSURE* entries, const _VPEN& pen, uint32_t color, int flags, KxRect& out,
                                 PKSelectArea* selection, const KxRect& clip, int collectPoints) {
  out = KxRect(0, 0, 0, 0);
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!segmentDrawer || !image || !curves || count < 1) return 0;
  KxTArray<KxPoint> collected;
  KxRect changed;
  const int drawn = segmentDrawer->DrawSegmentsPressure(image, data, curves, count, entries, pen, color, flags,
                                                        selection, clip, changed, collectPoints ? &collected : nullptr);
  // The collected points are handed on even when the drawer answered 0; each is converted because
  // the list holds POINT.
  if (KxTArray<POINT>* list = collectPoints ? GetCollectedPointList() : nullptr)
    for (int i = 0; i < collected.GetCount(); ++i) list->Add(POINT{collected[i].x, collected[i].y});
  return drawn ? ChangedLayerToPage(layer, changed, out) : 0;
}

int PKTool::ChangedLayerToPage(PKLayer* layer, const KxRect& changed, KxRect& out) {
  // Has to come before the inflation, which would turn an empty rectangle into one of 16 by 16
  // pixels and report a change.
  if (changed.IsRectEmpty()) return 0;
  PKPageEditView* v = GetView();
  out = v ? v->LayerToPageRect(changed, layer) : changed;
  InflateAndClipToPage(out, layer);
  return 1;
}

// Fills a polygon, given in the layer's pixels, in two passes: the shape goes into a temporary
// 1-bit image, then each pixel set there is written to the layer. The box round the points is
// first cut by the canvas, the image and the selection, and an empty result ends the call before
// the shape is made.
void PKTool::DrawShapeToRaster(PKLayer* layer, const POINT* points, int count, uint32_t color) {
  if (!layer || !points || count < 1 || !LayerTypeHas(layer->GetTypeCode(), kColFillTarget)) return;
  KxVOffscreen* image = layer->GetImage();
  PKPageEditView* v = GetView();
  if (!image || !v) return;

  // The page canvas in the layer's pixel grid.
  const double res = image->GetResolution();
  const KxPoint frame = v->GetFrameOrigin(res, 0);
  const KxPoint position = layer->GetPositionInLayerPixels();
  const KxSize canvas = v->GetCanvasSize(res, 0);
  const KxRect target(frame.x - position.x, frame.y - position.y, frame.x - position.x + canvas.cx,
                      frame.y - position.y + canvas.cy);

  // Right and bottom are exclusive, hence the + 1: points at x = 3 and x = 9 give left 3 and right
  // 10, and a single point still has a box of one pixel.
  KxRect box(points[0].x, points[0].y, points[0].x + 1, points[0].y + 1);
  for (int i = 1; i < count; ++i) {
    box.left = std::min<LONG>(box.left, points[i].x);
    box.top = std::min<LONG>(box.top, points[i].y);
    box.right = std::max<LONG>(box.right, points[i].x + 1);
    box.bottom = std::max<LONG>(box.bottom, points[i].y + 1);
  }
  if (!box.IntersectRect(box, target)) return;
  if (!box.IntersectRect(box, KxRect(0, 0, image->GetWidth(), image->GetHeight()))) return;

  // The selection: its bounds cut the box; unless it fills them, every
  // pixel is also tested in the selection image.
  PKSelectArea* area = GetSelectArea();
  PKLayer* selection = area && !area->IsEmpty() ? area->GetLayer() : nullptr;
  std::unique_ptr<SelectionTest> test;
  if (selection && selection->GetImage()) {
    KxRect bounds;
    area->GetAreaRect(0, &bounds);
    // The bounds go through page pixels because the two layers can differ in resolution and
    // position.
    const KxRect inLayer = v->PageToLayerRect(v->LayerToPageRect(bounds, selection), layer);
    if (!box.IntersectRect(box, inLayer)) return;
    if (!area->IsRectFullySelected()) test = std::make_unique<SelectionTest>(layer, selection);
  }

  uint32_t pixel = 0, density = 0;
  int dither = 0, level = 0;
  const int depth = image->GetBitCount();
  ResolveDrawColor(depth, color, pixel, density, dither, level);

  ImagePtr shape(KxVOffscreen::CreateOffscreen(1));
  if (!shape) throw std::bad_alloc();
  // The shape has the size of the layer's image, so the box, the pieces and the pixel coordinates
  // serve both.
  shape->Create(image->GetVirtualMemory(), image->GetWidth(), image->GetHeight(), res);
  std::vector<KxPoint> vertices(points, points + count);
  shape->FillPolygon(vertices.data(), count, &box, 0xff000000u);

  KxTArray<RECT, 0> pieces;
  const int n = shape->GetBlockArea(box, pieces, 1);
  // The shape is only read from here on and is locked with 0, like the selection image; the layer
  // is written and is locked with 1.
  KxVOffscreenAutoLock shapeLock(shape.get(), 0);
  KxVOffscreenAutoLock layerLock(image, 1);
  for (int i = 0; i < n; ++i) {
    const RECT& p = pieces[i];
    // One look at the corner decides for the whole piece: a block that does not exist holds no
    // filled pixel.
    if (!shape->GetBlockExist(p.left, p.top)) continue;
    for (int y = p.top; y < p.bottom; ++y) {
      for (int x = p.left; x < p.right; ++x) {
        shape->MoveCursor(x, y);
        if (shape->Get1BitColor() != KxVOffscreen::cbNotTransmit1Bit) continue;
        if (test && !test->Contains(x, y)) continue;
        // The layer's cursor must be on the pixel first, as neither the dither query nor the
        // colour calls take a position.
        image->MoveCursor(x, y);
        switch (depth) {
          case 1:
            if (!dither || image->GetDitherValue16(level) == 1) image->Set1BitColor(static_cast<uint8_t>(pixel));
            break;
          case 2:
            if (!dither || image->GetDitherValue16(level) == 1) image->Set2BitColor(static_cast<uint8_t>(pixel));
            break;
          case 8:
            image->Set8BitColor(static_cast<uint8_t>(density));
            break;
          default:
            image->SetColor(density);
            break;
        }
      }
    }
  }
}

}  // namespace PKTOOL
