// The panel tool's shaped panels: the panel layer over the shape's box, the
// shape's border drawn with the brush tip into member 1 (or the mask member
// with "FrameCutMaskingDraw"), the mask member filled outside the shape (or
// inside with "FrameCutInsideFill") except where the border inked, and all of
// it one undo step.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKDoItemBitmapLayer.h"
#include "PKDoItemMulti.h"
#include "PKFrameCutParam.h"
#include "PKFrameCutTool.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageView.h"
#include "PKPageViewUpdates.h"
#include "PKUndoManager.h"
#include "PKVectorBase.h"
#include "PKVectorMath.h"
#include "PKVectorShapes.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kEllipseStep = 32;     // page pixels between border vertices
constexpr int kEllipseVertices = 64;

KxRect BoxOf(const std::vector<KxPointD>& points) {
  double l = points[0].x, t = points[0].y, r = l, b = t;
  for (const KxPointD& p : points) {
    l = std::min(l, p.x), t = std::min(t, p.y);
    r = std::max(r, p.x), b = std::max(b, p.y);
  }
  return KxRect(int(std::floor(l)), int(std::floor(t)), int(std::ceil(r)), int(std::ceil(b)));
}

// Takes Ramanujan's approximation of the ellipse's circumference and allows one vertex per
// kEllipseStep. A 200 by 100 box has radii 100 and 50, a circumference of about 484 and so 15
// vertices. The clamp keeps tiny ellipses at 8 and stops growth at 64, reached at about 2048
// pixels around.
int EllipseVertexCount(const KxRect& r) {
  const double rx = r.Width() / 2.0, ry = r.Height() / 2.0;
  const double around = kPi * (3 * (rx + ry) - std::sqrt((3 * rx + ry) * (rx + 3 * ry)));
  return std::clamp(static_cast<int>(around / kEllipseStep), 8, kEllipseVertices);
}

// Whether the image holds ink (anything not clear) at (x, y); the caller holds a lock.
bool HasInk(KxVOffscreen* image, int x, int y) {
  // Positions outside the image and blocks that were never allocated count as clear, and both are
  // ruled out before the cursor is moved there.
  if (x < 0 || y < 0 || x >= image->GetWidth() || y >= image->GetHeight() || !image->GetBlockExist(x, y))
    return false;
  image->MoveCursor(x, y);
  switch (image->GetBitCount()) {
    case 1: return image->Get1BitColor() == KxVOffscreen::cbNotTransmit1Bit;
    case 2: return image->Get2BitColor() != KxVOffscreen::cbTransmit2Bit;
    case 8: return image->Get8BitColor() != 0;
    default: return (image->GetColor() >> 24) != 0;
  }
}

bool FillableType(uint32_t type) { return LayerTypeHas(type, kColPanelCutFills); }

}  // namespace

// Measures the full width and height of the brush tip by building its outline around the origin
// and boxing it; CommitShapedPanel adds half of this on each side. With inPage 0 the size is
// scaled by the view's zoom first.
KxSize PKFrameCutTool::GetTipExtent(int inPage) {
  PKFrameCutParam* p = Param();
  PKPageEditView* v = GetView();
  if (!p || !v) return KxSize(0, 0);
  double inches = p->general.brushSize.GetAs(KxLength::kUnitInch) / 2;
  if (!inPage) inches *= v->GetZoomScale();
  // d is half the brush size in pixels plus one spare pixel. A round tip with d = 11, roundness
  // 100 and no turn yields a box from -11 to 11, so an extent of 22.
  const double d = v->InchToPixel(inches) + 1;
  std::vector<KxPointD> outline;
  switch (p->shape.headType) {
    case PKBrushShapeParam::kHeadSquare:
      outline = {{-d, -d}, {d, -d}, {d, d}, {-d, d}};
      break;
    case PKBrushShapeParam::kHeadPolygon:
      // Polygon tip coordinates are scaled so that 30 lands on d; the stored count is clamped
      // before it indexes the array.
      for (int i = 0; i < std::clamp<int>(p->shape.polygonCount, 0, PKBrushShapeParam::kMaxPolygonPoints); ++i)
        outline.push_back(KxPointD(p->shape.polygon[i].x * d / 30, p->shape.polygon[i].y * d / 30));
      break;
    default:
      for (int k = 0; k <= 20; ++k) {
        const double t = k * 18.0 * kPi / 180.0;
        outline.push_back(KxPointD(RoundToInt(d * std::cos(t)), RoundToInt(d * std::sin(t))));
      }
      break;
  }
  // A polygon tip without points ends here, because BoxOf needs at least one.
  if (outline.empty()) return KxSize(0, 0);
  const double o = p->shape.orientation * kPi / 180.0;
  for (KxPointD& q : outline) {
    // Roundness squeezes x as a percentage before the turn by orientation, so the flattening
    // follows the tip's own axis and not the page's.
    const double x = q.x * p->shape.roundness / 100.0, y = q.y;
    q = KxPointD(RoundToInt(x * std::cos(o) - y * std::sin(o)), RoundToInt(x * std::sin(o) + y * std::cos(o)));
  }
  const KxRect box = BoxOf(outline);
  return KxSize(box.Width(), box.Height());
}

// Gives the fixed pen angle in radians for the border samples. A tip that turns with the stroke
// gets 0, otherwise the view's rotation is used: 90 degrees becomes about 1.571. The sign flips
// when exactly one axis is mirrored, since a single mirror reverses the sense of rotation.
float PKFrameCutTool::PenAngle() {
  if (tipTurns) return 0.0f;
  PKPageEditView* v = GetView();
  if (!v) return 0.0f;
  double a = v->GetRotationAngle() * 2 * kPi / 360.0;
  if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) a = PKVectorMath().NormalizeAngle(-a);
  return static_cast<float>(a);
}

// Converts the whole canvas to the border layer's pixels as the drawing limit. The view is used
// unchecked, so callers must already have one.
KxRect PKFrameCutTool::BorderClip(PKLayer* border) {
  PKPageEditView* v = GetView();
  const KxSize canvas = v->GetCanvasPixelSize(0);
  return v->PageToLayerRect(KxRect(0, 0, canvas.cx, canvas.cy), border);
}

// ---- Undo items of the members ----

PKDoItemBitmapLayer* PKFrameCutTool::BeginLayerChange(PKLayer* layer) {
  // Opens an undo item on a layer that is about to be drawn on. The caller owns the returned item
  // and must either pass it to FinishLayerChange or delete it and call FreePendingContext, as
  // CommitShapedPanel does when the border cannot be drawn.
  PKPageDocument* page = GetPage();
  page->BackupLayer(layer);
  PrepareDrawContext(page);
  auto item = std::make_unique<PKDoItemBitmapLayer>();
  try {
    item->SetLayerId(layer->GetId());
    KxString name;
    GetName(name, 1);
    item->SetName(name.GetStr());
    item->Begin(layer);
  } catch (...) {
    // The smart pointer disposes of the item, but the draw context is held by the tool and has to
    // be released here.
    FreePendingContext();
    throw;
  }
  return item.release();
}

void PKFrameCutTool::FinishLayerChange(PKDoItemBitmapLayer* item, PKLayer* layer, const KxRect& panelPage) {
  // Ownership is taken at once, so an item that Finish does not keep is deleted on return. A null
  // item is accepted and does nothing, which CommitShapedPanel relies on when no mask fill took
  // place.
  std::unique_ptr<PKDoItemBitmapLayer> owned(item);
  if (!owned) return;
  owned->AddChangedRect(GetView()->PageToLayerRect(panelPage, layer));
  // Finish still needs the pending context, so it is freed only afterwards.
  const int kept = owned->Finish(layer, pendingContext);
  FreePendingContext();
  if (kept && group) group->AddChild(owned.release());
}

// ---- The mask ----

void PKFrameCutTool::FillShapeArea(PKLayer* layer, const KxRect& rect, const std::vector<POINT>& fill,
                                   uint32_t colour, int outside) {
  // No border is handed on, so this fill does not spare inked pixels; it serves the case where
  // border and fill share the mask layer.
  if (!layer || !FillableType(layer->GetTypeCode())) return;
  FillOutsideInk(layer, nullptr, rect, fill, colour, outside);
}

void PKFrameCutTool::FillMaskAroundBorder(PKLayer* border, PKLayer* mask, const KxRect& rect,
                                          const std::vector<POINT>& fill, uint32_t colour, int outside) {
  if (!border || !FillableType(border->GetTypeCode())) return;
  FillOutsideInk(mask, border, rect, fill, colour, outside);
}

void PKFrameCutTool::FillOutsideInk(PKLayer* layer, PKLayer* border, const KxRect& rect,
                                    const std::vector<POINT>& fill, uint32_t colour, int outside) {
  // Fills one side of the shape row by row. The shape is rasterised into a temporary 1-bit image,
  // each pixel is tested against it and against the border's ink, and the pixels to fill are
  // written as horizontal runs. Fewer than three points enclose no area, so nothing is filled.
  if (!layer || fill.size() < 3) return;
  KxVOffscreen* image = layer->GetImage();
  if (!image) return;
  // The scan is cut to the image, so the loops below never ask for a negative or overlarge
  // coordinate.
  const KxRect scan(std::max(0, int(rect.left)), std::max(0, int(rect.top)), std::min(image->GetWidth(), int(rect.right)),
                    std::min(image->GetHeight(), int(rect.bottom)));
  if (scan.IsRectEmpty()) return;
  // The shape as a 1-bit picture of the layer's size: 1 inside.
  KxVOffscreen* shape = KxVOffscreen::CreateOffscreen(1);
  if (!shape) return;
  try {
    shape->Create(kxGetVirtualMemory(), image->GetWidth(), image->GetHeight(), image->GetResolution());
    std::vector<KxPoint> polygon;
    for (const POINT& q : fill) polygon.push_back(KxPoint(q.x, q.y));
    const RECT clip{scan.left, scan.top, scan.right, scan.bottom};
    shape->FillPolygon(polygon.data(), int(polygon.size()), &clip, 0xFF000000u);
    // Border and shape are both read at the target layer's x and y, so the border layer must share
    // the target's pixel grid.
    KxVOffscreen* ink = border ? border->GetImage() : nullptr;
    // A 1-bit layer takes ink or nothing: a colour under half alpha clears.
    const bool clear = image->GetBitCount() == 1 && !(colour & 0x80000000u);
    std::vector<std::pair<int, int>> runs;
    for (int y = scan.top; y < scan.bottom; ++y) {
      runs.clear();
      {
        // Both locks end with this block, so the row's runs are collected first and painted after
        // the locks are released.
        KxVOffscreenAutoLock shapeLock(shape, 0);
        std::unique_ptr<KxVOffscreenAutoLock> inkLock(ink ? new KxVOffscreenAutoLock(ink, 0) : nullptr);
        int start = -1;
        // The loop goes one step past the last pixel, where take stays false, to close a run that
        // touches the right edge. With scan.right at 10 and pixels 4 to 9 wanted, x = 10 stores
        // the run 4 to 10, its end exclusive.
        for (int x = scan.left; x <= scan.right; ++x) {
          bool take = false;
          if (x < scan.right) {
            const bool inside = HasInk(shape, x, y);
            take = outside ? !inside : inside;
            if (take && ink && HasInk(ink, x, y)) take = false;
          }
          if (take && start < 0) start = x;
          if (!take && start >= 0) {
            runs.push_back({start, x});
            start = -1;
          }
        }
      }
      for (const auto& run : runs) image->RectFill(KxRect(run.first, y, run.second, y + 1), clear ? 1 : 0, colour);
    }
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(shape);
    throw;
  }
  KxVOffscreen::DeleteOffscreen(shape);
}

// ---- The common commit ----

int PKFrameCutTool::CommitShapedPanel(KxRect box, int inPage, const BorderDrawer& draw) {
  // Carries out the steps shared by all shapes: create the panel, find its members, let draw paint
  // the border and report the fill outline, fill the mask and hand the collected undo items over.
  // It returns 0 only when no panel came about; a border that draws nothing still leaves the panel
  // and returns 1.
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  PKFrameCutParam* p = Param();
  if (!v || !page || !p) return 0;
  const KxSize tipExtent = GetTipExtent(inPage);
  // The border is centred on the outline, so half the tip sticks out on each side and the panel
  // has to be that much larger.
  box.InflateRect(tipExtent.cx / 2, tipExtent.cy / 2);
  // The group must exist before CreatePanel runs, because the handler below looks in it for steps
  // already made when that call fails.
  group = std::make_unique<PKDoItemMulti>();
  KxString name;
  GetName(name, 1);
  group->SetName(name.GetStr());
  PKLayer* panel = nullptr;
  try {
    panel = CreatePanel(box.left, box.top, box.right, box.bottom, inPage);
  } catch (...) {
    // What was made so far stays as one step; the failure goes on.
    if (PKUndoManager* undo = page->GetUndoManager(); undo && group && group->HasChildren())
      undo->AddItem(group.release(), v);
    group.reset();
    throw;
  }
  if (!panel) {
    group.reset();
    return 0;
  }
  PKLayer *drawing = nullptr, *mask = nullptr;
  if (PKLayerArray* members = panel->GetChildArray())
    for (int i = 0; i < members->GetCount(); ++i) {
      PKLayer* m = members->GetLayer(i);
      // The first member of each kind wins; later ones of the same type are left alone.
      if (!drawing && m->GetTypeCode() == kLayerRasterV3) drawing = m;
      if (!mask && m->GetTypeCode() == kLayerMask) mask = m;
    }
  // Passes the group to the undo manager, which then owns it, or drops it when it has no children,
  // so no empty step is left. The failure path runs it too, which keeps a half-finished panel
  // undoable.
  auto handOver = [&]() {
    PKUndoManager* undo = page->GetUndoManager();
    if (undo && group && group->HasChildren())
      undo->AddItem(group.release(), v);
    group.reset();
  };
  PKDoItemBitmapLayer* item = nullptr;
  try {
    const KxRect panelPage = panel->GetContentRect();
    PKLayer* border = p->maskingDraw ? mask : drawing;
    if (border) {
      item = BeginLayerChange(border);
      KxRect changed;
      std::vector<POINT> fill;
      if (!draw(border, changed, fill)) {
        delete item;
        item = nullptr;
        FreePendingContext();
      } else {
        border->MarkModified();
        // When the border has its own layer, its undo item is closed before the mask's is opened,
        // since both use the tool's single pending context. With maskingDraw the item stays open,
        // so border and fill are recorded together.
        if (!p->maskingDraw) {
          FinishLayerChange(item, border, panelPage);
          item = nullptr;
        }
        const KxRect rect = v->PageToLayerRect(panelPage, border);
        if (mask && fill.size() >= 3) {
          const int outside = p->insideFill ? 0 : 1;
          if (p->maskingDraw) {
            FillShapeArea(border, rect, fill, shapeColor, outside);
          } else {
            item = BeginLayerChange(mask);
            FillMaskAroundBorder(drawing, mask, rect, fill, shapeColor, outside);
          }
          mask->MarkModified();
        }
        // FinishLayerChange takes the item over, so the member variable is cleared first;
        // otherwise the handler below would delete it again after a failure. Without a mask fill,
        // last can be null and the call does nothing.
        PKDoItemBitmapLayer* last = item;
        item = nullptr;
        FinishLayerChange(last, p->maskingDraw ? border : mask, panelPage);
      }
    }
    // The panel's picture is rebuilt after its members have changed, and before the undo group is
    // handed over.
    panel->RebuildImage();
  } catch (...) {
    delete item;
    FreePendingContext();
    handOver();
    throw;
  }
  handOver();
  return 1;
}

// ---- Borders ----

void PKFrameCutTool::ClipToPage(KxRect& rect, PKLayer* layer) { InflateAndClipToPage(rect, layer); }

int PKFrameCutTool::DrawStraightEdges(PKLayer* layer, const PKVectorBase& units, const _VSTROKE* samples, int count,
                                      const _VPEN& pen, uint32_t colour, int flags, KxRect& changed,
                                      const KxRect& clip) {
  (void)units;  // the samples are in its vector units already
  // Draws each pair of neighbouring samples as a stroke of its own and unites what the strokes
  // touched: five samples make four edges. One sample or none draws nothing and leaves changed
  // empty.
  int drawn = 0;
  changed = KxRect();
  for (int i = 0; i + 1 < count; ++i) {
    KxRect out;
    if (DrawSegments(layer, nullptr, samples + i, 2, pen, colour, flags, out, nullptr, clip)) {
      pkUniteRect(changed, out);
      drawn = 1;
    }
  }
  if (drawn) ClipToPage(changed, layer);
  return drawn;
}

int PKFrameCutTool::DrawCurvedEdges(PKLayer* layer, const PKVectorBase& units, const _VCURVE* curves, int count,
                                    const _VVPRESSURE* entries, const _VPEN& pen, uint32_t colour, int flags,
                                    KxRect& changed, const KxRect& clip, int collect) {
  (void)units;
  // With collect set, the outline gathered while drawing ends up in borderPoints. It is emptied
  // beforehand so an earlier shape's points cannot mix in, and again after a failed draw so no
  // partial outline remains.
  if (collect) borderPoints.RemoveAll();
  if (count <= 0) return 0;
  const int drawn =
      DrawSegmentsPressure(layer, nullptr, curves, count, entries, pen, colour, flags, changed, nullptr, clip, collect);
  if (!drawn) borderPoints.RemoveAll();
  return drawn;
}

namespace {

// The straight samples of the drawer between consecutive points (vector units).
std::vector<_VSTROKE> StraightSamples(const std::vector<KxPoint>& points, float angle) {
  // Pressure and ratio are fixed at 1 and the angle is the same for all samples, so the border
  // keeps an even width along straight edges.
  std::vector<_VSTROKE> samples(points.size());
  for (size_t k = 0; k < points.size(); ++k) {
    _VSTROKE& s = samples[k];
    s = _VSTROKE{};
    s.x = points[k].x;
    s.y = points[k].y;
    s.pressure = 1.0f;
    s.angle = angle;
    s.ratio = 1.0f;
  }
  return samples;
}

// A curved edge from s to e about control c (vector units), with its two pressure entries.
void AddCurve(std::vector<_VCURVE>& curves, std::vector<_VVPRESSURE>& entries, KxPoint s, KxPoint c, KxPoint e,
              float angle) {
  _VCURVE curve{};
  curve.startX = s.x, curve.startY = s.y;
  curve.ctrlX = c.x, curve.ctrlY = c.y;
  curve.endX = e.x, curve.endY = e.y;
  curve.length = float(QuadBezierLength(KxPointD(s.x, s.y), KxPointD(c.x, c.y), KxPointD(e.x, e.y), 64));
  // The curve refers to its pressure entries by index, so they must be appended in step with the
  // curves. Each takes two, at distance 0 and at its full length: the third curve starts at entry
  // 4.
  curve.pressureStart = int(entries.size());
  curve.pressureCount = 2;
  entries.push_back(_VVPRESSURE{1.0f, 1.0f, angle, 0.0f});
  entries.push_back(_VVPRESSURE{1.0f, 1.0f, angle, curve.length});
  curves.push_back(curve);
}

// Flipping both axes equals a half turn, so only one flip alone counts as mirrored.
bool MirroredOnce(PKPageEditView* v) { return (v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0); }

// Corners run left-top, left-bottom, right-bottom, right-top, the same order CommitRotatedRect
// uses.
void RectCorners(const KxRect& r, KxPointD q[4]) {
  q[0] = KxPointD(r.left, r.top), q[1] = KxPointD(r.left, r.bottom);
  q[2] = KxPointD(r.right, r.bottom), q[3] = KxPointD(r.right, r.top);
}

}  // namespace

// Straight edges through the page points (a closed list repeats the first);
// fill gets the points in the border layer's pixels.
int PKFrameCutTool::DrawPageEdges(PKLayer* border, const std::vector<KxPointD>& page, const _VPEN& pen,
                                  uint32_t colour, int flags, KxRect& changed, std::vector<POINT>& fill) {
  // Each point is converted twice: page to layer pixels, which are kept for the fill, and from
  // there to vector units, which the stroke drawer takes. Border and fill therefore come from the
  // same rounded positions.
  PKPageEditView* v = GetView();
  PKVectorBase units;
  units.SetLayer(border);
  std::vector<KxPoint> pixels, vector;
  for (const KxPointD& q : page) {
    pixels.push_back(v->PageToLayerPoint(RoundToInt(q.x), RoundToInt(q.y), border));
    vector.push_back(units.PixelToVectorPoint(pixels.back()));
  }
  const std::vector<_VSTROKE> samples = StraightSamples(vector, PenAngle());
  const int drawn =
      DrawStraightEdges(border, units, samples.data(), int(samples.size()), pen, colour, flags, changed, BorderClip(border));
  fill.clear();
  for (const KxPoint& q : pixels) fill.push_back(POINT{q.x, q.y});
  return drawn;
}

int PKFrameCutTool::CommitPolygon(const KxRect& rect, int corners, const _VPEN& pen, int turns, double angle,
                                  uint32_t colour, int mirrored) {
  // Vertices are computed in page pixels before anything is created, so a polygon that cannot be
  // built returns 0 without leaving a panel or an undo step.
  KxPointD q[4];
  RectCorners(rect, q);
  std::vector<KxPointD> vertices;
  if (!RegularPolygonPoints(q, angle, corners, mirrored, vertices)) return 0;
  const int flags = strokeFlags | kDrawWidthByPressure | (turns ? kDrawTipByDirection : 0);
  return CommitShapedPanel(BoxOf(vertices), 1, [&](PKLayer* border, KxRect& changed, std::vector<POINT>& fill) {
    return DrawPageEdges(border, vertices, pen, colour, flags, changed, fill);
  });
}

int PKFrameCutTool::CommitRotatedRect(const KxRect& rect, const _VPEN& pen, int turns, double angle, uint32_t colour) {
  // The first corner is repeated as the fifth, because edges are drawn only between neighbours and
  // the fourth side would otherwise be absent.
  POINT corners[5] = {{rect.left, rect.top},
                      {rect.left, rect.bottom},
                      {rect.right, rect.bottom},
                      {rect.right, rect.top},
                      {rect.left, rect.top}};
  POINT c{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
  std::vector<KxPointD> page;
  for (POINT& p : corners) {
    // qzRotatePoint gets degrees while angle is in radians. A 100 by 50 box turned by a quarter
    // about its centre (50, 25) ends up 50 wide and 100 tall, so the panel box is taken from the
    // turned corners and not from rect.
    qzRotatePoint(&p, &c, angle * kDegreesPerRadian);
    page.push_back(KxPointD(p.x, p.y));
  }
  const int flags = strokeFlags | kDrawWidthByPressure | (turns ? kDrawTipByDirection : 0);
  return CommitShapedPanel(BoxOf(page), 1, [&](PKLayer* border, KxRect& changed, std::vector<POINT>& fill) {
    return DrawPageEdges(border, page, pen, colour, flags, changed, fill);
  });
}

int PKFrameCutTool::CommitEllipse(const KxRect& rect, const _VPEN& pen, int turns, double angle, uint32_t colour) {
  // The ellipse is built twice with the same vertex count: in page pixels to size the panel, then
  // inside the callback in the border layer's vector units, which can only be worked out once that
  // layer exists.
  const int n = EllipseVertexCount(rect);
  std::vector<POINT> ring(n);
  EllipsePolygon(rect.left, rect.top, rect.right, rect.bottom, angle * kDegreesPerRadian, ring.data(), n);
  std::vector<KxPointD> outline;
  for (const POINT& q : ring) outline.push_back(KxPointD(q.x, q.y));
  const int flags = strokeFlags | (turns ? kDrawTipByDirection : 0);
  return CommitShapedPanel(BoxOf(outline), 1, [&](PKLayer* border, KxRect& changed, std::vector<POINT>& fill) {
    PKPageEditView* v = GetView();
    PKVectorBase units;
    units.SetLayer(border);
    const KxPoint a = units.PixelToVectorPoint(v->PageToLayerPoint(rect.left, rect.top, border));
    const KxPoint b = units.PixelToVectorPoint(v->PageToLayerPoint(rect.right, rect.bottom, border));
    std::vector<POINT> vring(n);
    EllipsePolygon(a.x, a.y, b.x, b.y, angle * kDegreesPerRadian, vring.data(), n);
    std::vector<KxPointD> vx;
    for (const POINT& p : vring) vx.push_back(KxPointD(p.x, p.y));
    vx.push_back(vx.front());
    PKVectorMath math;
    const int count = int(vx.size());  // closed: the last repeats the first
    // The direction at a vertex is halfway between those of the edges before and after it. As the
    // last vertex repeats the first, the neighbours at the ends skip the duplicate: index 0 looks
    // back to count - 2, and the last looks ahead to 1.
    auto tangent = [&](int k) {
      const KxPointD& prev = vx[k == 0 ? count - 2 : k - 1];
      const KxPointD& next = vx[k == count - 1 ? 1 : k + 1];
      return math.InterpolateAngle(math.GetAngle(prev, vx[k]), math.GetAngle(vx[k], next), 0.5);
    };
    const float penAngle = PenAngle();
    std::vector<_VCURVE> curves;
    std::vector<_VVPRESSURE> entries;
    for (int i = 0; i + 1 < count; ++i) {
      const KxPointD& s = vx[i];
      const KxPointD& e = vx[i + 1];
      // The angles count with y up; the view's y runs down.
      const double ts = tangent(i), te = tangent(i + 1);
      // The control point is where the two end tangents cross, so neighbouring curves share a
      // direction where they meet. It starts as the chord's midpoint, which gives a straight edge
      // if the intersection call leaves it unchanged.
      KxPointD control((s.x + e.x) / 2, (s.y + e.y) / 2);
      math.IntersectLines(s, KxPointD(s.x + std::cos(ts), s.y - std::sin(ts)), e,
                          KxPointD(e.x + std::cos(te), e.y - std::sin(te)), control);
      AddCurve(curves, entries, KxPoint(RoundToInt(s.x), RoundToInt(s.y)),
               KxPoint(RoundToInt(control.x), RoundToInt(control.y)), KxPoint(RoundToInt(e.x), RoundToInt(e.y)),
               penAngle);
    }
    const int drawn = DrawCurvedEdges(border, units, curves.data(), int(curves.size()), entries.data(), pen, colour,
                                      flags, changed, BorderClip(border), 1);
    fill.clear();
    // The fill follows the points collected while the curves were drawn, not the coarse vertices,
    // so it matches the bent border. Copying them is needed because fill is what CommitShapedPanel
    // reads.
    if (drawn)
      for (int i = 0; i < borderPoints.GetCount(); ++i) fill.push_back(borderPoints[i]);
    return drawn;
  });
}

// Commits the marked box as the chosen shape and returns the tool to idle. An empty box only
// resets the tool, without creating a panel or refreshing the views.
void PKFrameCutTool::CommitBoxShape() {
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (!v || !page || shapeRect.IsRectEmpty()) {
    ResetShape();
    return;
  }
  const int mirrored = MirroredOnce(v) ? 1 : 0;
  // A shape that fails goes on to the edit view; the tool is idle again first.
  try {
    switch (CreateType()) {
      case kCreateEllipse:
        // With the view mirrored once the ellipse takes the opposite angle, so a rotation of 30
        // degrees is passed on as 330. The polygon gets the unchanged angle and a mirrored flag
        // instead.
        CommitEllipse(shapeRect, tip, tipTurns, mirrored ? 2 * kPi - rotation : rotation, shapeColor);
        break;
      case kCreatePolygon:
        CommitPolygon(shapeRect, polygonCorners, tip, tipTurns, rotation, shapeColor, mirrored);
        break;
      default:
        CommitRotatedRect(shapeRect, tip, tipTurns, rotation, shapeColor);
        break;
    }
  } catch (...) {
    ResetShape();
    UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    throw;
  }
  // The reset waits until the commit has returned, because the shared commit still reads
  // shapeColor for the mask fill.
  ResetShape();
  UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
}

}  // namespace PKTOOL
