/*
 * Holds what the shape tools share: loading the pen and switches, previewing the outline, turning
 * the frame and drawing the result. A press calls LoadDrawSettings, which also resets the angle,
 * and the gesture then works on startPage and endPage. BeginRotationOrCommit either commits at
 * once or opens the rotation phase, in which FollowRotation updates the angle. Finished curve
 * pieces go to DrawPieces, which stores them in a vector layer or rasterises them into a bitmap
 * layer according to vectorMode. The preview is drawn by inversion, so the same outline, pen width
 * and dot must be drawn again to remove it.
 */
#include "PKShapeTool.h"

#include <algorithm>
#include <limits>
#include <cmath>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKBitmapLayer.h"
#include "PKBrushTool.h"
#include "PKDoItemVectorLayer.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKPageServices.h"
#include "PKPageWindowHost.h"
#include "PKSelectArea.h"
#include "PKShapeParam.h"
#include "PKVector.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorShapes.h"
#include "PKVectorStrokeCommit.h"
#include "qzw/qzNumber.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = 0.017453292519943295;
constexpr double kDeadZone = 0.0872664625997164739;  // 5 degrees
constexpr double kShownStep = 0.0017453292519943296;  // 0.1 degree
constexpr int kXorMix = R2_XORPEN;  // drawn twice, the pixels are as they were

}  // namespace

PKShapeTool::PKShapeTool() : PKDrawTool(kOptAutoScroll | kOptRubberBand) {}

PKShapeTool::~PKShapeTool() = default;

// Null when the tool's parameter record is of another class, which the callers here check for.
PKShapeParam* PKShapeTool::ShapeParam() const { return dynamic_cast<PKShapeParam*>(param); }

void PKShapeTool::OnButtonDown(PKToolEvent* event) {
  // The settings come first so that the base class's press handling already finds the pen, colour
  // and flags of this gesture.
  LoadDrawSettings(event);
  PKDrawTool::OnButtonDown(event);
}

int PKShapeTool::OnToolCommand(int command) {
  PKShapeParam* p = ShapeParam();
  if (p && (command == kCommandRotateAfterSizing || command == kCommandCreateRuler)) {
    int32_t& flag = command == kCommandRotateAfterSizing ? p->enableRotate : p->createRuler;
    flag = flag ? 0 : 1;
    pkGetPageWindowHost()->RefreshToolOptionViews();
    return 0;
  }
  return PKDrawTool::OnToolCommand(command);
}

void PKShapeTool::UpdateFeedbackPenWidth() {
  PKPageEditView* v = GetView();
  PKLayer* layer = GetCurrentLayer();
  if (!v) return;
  if (layer && layer->GetTypeCode() == 0x2000001u) {
    feedbackPenWidth = 1;
    return;
  }
  // At least one pixel, since a thin pen on a view zoomed far out would otherwise have a width of
  // zero and show no outline.
  feedbackPenWidth = std::max(1, v->PageToWindowLength(v->InchToPixel(penWidthInches)));
}

int PKShapeTool::OnViewChanged(PKPageEditView*) {
  // The width in window pixels depends on the view, so it is worked out again from penWidthInches.
  UpdateFeedbackPenWidth();
  return 1;
}

void PKShapeTool::CancelOperation() {
  ClearShape();
  SuppressSelectionOutline(0);
  if (PKPageDocument* page = GetPage()) pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Relayout);
}

void PKShapeTool::ClearShape() {
  // This forgets the outline without touching the screen. EraseOutlineFeedback needs the stored
  // points, so it has to run before if the outline is still shown.
  startPage = endPage = KxPoint();
  shapeInProgress = 0;
  angle = 0;
  startWindow = endWindow = KxPoint();
  rotationPhase = 0;
  referenceAngle = 0;
  inDeadZone = 0;
  feedback.clear();
}

void PKShapeTool::LoadDrawSettings(PKToolEvent* event) {
  PKShapeParam* p = ShapeParam();
  PKLayer* layer = GetCurrentLayer();
  auto* vector = layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr;
  // Everything a missing record or another layer type would leave stale is reset first, so the
  // early return below leaves an empty pen, no magnet and no vector mode.
  pen = _VPEN{};
  entryTaper = exitTaper = 0;
  magnetRadius = 0;
  angle = 0;
  rotationPhase = 0;
  vectorMode = 0;
  if (!p) return;
  pen.tipShape = uint16_t(p->shape.headType);
  penWidthInches = p->general.brushSize.GetAs(KxLength::kUnitInch);
  // The pen's width is its diameter; the stored size is its radius.
  pen.tipSize = vector ? float(PKVectorBase::ToVectorUnits(penWidthInches) / 2) : float(penWidthInches * 0.5);
  // The orientation is reversed and turned into radians: 90 degrees becomes 270, about 4.712.
  pen.tipAngle = float((360.0 - p->shape.orientation) * kDegree);
  pen.tipRatio = float(p->shape.roundness * 0.01);
  // The limit of 8 keeps the highest index written to the x, y pairs below at 15, whatever count
  // the record holds.
  const int vertices = std::clamp(int(p->shape.polygonCount), 0, 8);
  pen.tipVertexCount = uint16_t(vertices);
  for (int i = 0; i < vertices; ++i) {
    pen.vertices[2 * i] = int16_t(p->shape.polygon[i].x);
    pen.vertices[2 * i + 1] = int16_t(p->shape.polygon[i].y);
  }
  const uint32_t layerFlags = layer ? GetLayerDrawFlags(layer) : 0;
  // Without an event the colour is opaque black.
  color = p->color.ScaleAlpha(event ? event->color : 0xFF000000u, layerFlags);
  drawFlags = 0;
  if (layerFlags & 0x10000u) {
    drawFlags |= kVDrawDither;
    // A colour whose alpha came out as zero would leave no mark by itself; together with this
    // layer flag it makes the stroke erase.
    if ((color >> 24) == 0) drawFlags |= kVDrawErase;
  }
  // Taper lengths are in vector units on bitmap layers too, unlike the tip size above, and a taper
  // that is switched off has length zero.
  auto taper = [&](int32_t on, const KxLength& length) {
    return on ? float(PKVectorBase::ToVectorUnits(length.GetAs(KxLength::kUnitInch))) : 0.0f;
  };
  entryTaper = taper(p->general.taperInOn, p->general.taperInLength);
  exitTaper = taper(p->general.taperOutOn, p->general.taperOutLength);
  // Has to follow the assignment of penWidthInches, from which the width is derived.
  if (layer && layer->IsDrawable()) UpdateFeedbackPenWidth();
  headFollowsStroke = p->shape.headDoesNotRotate ? 0 : 1;
  angleLock = p->angleLock;
  aspectLock = p->proportionLock;
  horizontalRate = p->horizontalRate;
  verticalRate = p->verticalRate;
  // Ctrl is sampled here, once per load, while AngleConstrained asks for Shift at each call.
  startFromCentre = p->startAtCentre || pkGetPageWindowHost()->IsKeyDown(VK_CONTROL) ? 1 : 0;
  rotationEnabled = p->enableRotate;
  // The polygon buffers hold 64 vertices: 2 to 63 sides.
  polygonPoints = int32_t(std::clamp<uint32_t>(p->polygonCorners, 2, 63));
  polylineSpline = p->polylineSpline;
  fillClosed = p->fillClosed;
  createRuler = p->createRuler;
  if (layer && layer->GetTypeCode() == kLayerVector) {
    vectorMode = 1;
    if (kind != 14 && p->general.magnetOn) {
      const int power = p->general.magnetPower;
      // Powers 1, 2 and 3 give 8, 12 and 20. Any other value gives 0, which SnapGesturePoint takes
      // as no magnet.
      magnetRadius = power == 1 ? 8 : power == 2 ? 12 : power == 3 ? 20 : 0;
    }
  }
}

void PKShapeTool::GetShapeRect(KxRect& out, int toWindow) {
  KxPoint a = startPage, b = endPage;
  // The end point is mirrored through the start. With the start at 100, 100 and the end at 130,
  // 120 the opposite corner is 70, 80.
  if (startFromCentre) a = KxPoint(2 * startPage.x - endPage.x, 2 * startPage.y - endPage.y);
  KxRect r(a.x, a.y, b.x, b.y);
  if (toWindow) {
    if (PKPageEditView* v = GetView()) {
      const KxPoint wa = v->PageToWindowPoint(a.x, a.y), wb = v->PageToWindowPoint(b.x, b.y);
      r = KxRect(wa.x, wa.y, wb.x, wb.y);
    }
  }
  // A drag up or to the left, or a flipped view, can swap the edges, and the callers rely on
  // positive widths.
  r.NormalizeRect();
  out = r;
}

int PKShapeTool::AngleConstrained() const {
  return angleLock || pkGetPageWindowHost()->IsKeyDown(VK_SHIFT) ? 1 : 0;
}

int PKShapeTool::SnapGesturePoint(KxPoint& window) {
  PKPageEditView* v = GetView();
  if (!v) return 0;
  // Grid and guides win over nearby vector lines. The searches work on a copy, so window keeps the
  // caller's point when the result is 0.
  if (v->GetSnapSwitch(PKPageViewBase::kSnapGrid) || v->GetSnapSwitch(PKPageViewBase::kSnapGuides)) {
    KxPoint p = window;
    if (SnapPoint(p, 1)) {
      window = p;
      return 1;
    }
  }
  if (vectorMode && magnetRadius > 0) {
    KxPoint p = window;
    if (FindVectorLineNear(magnetRadius, 0, p, nullptr, nullptr)) {
      window = p;
      return 1;
    }
  }
  return 0;
}

KxPoint PKShapeTool::WindowToVector(const KxPoint& window) {
  PKPageEditView* v = GetView();
  PKLayer* layer = GetCurrentLayer();
  if (!v || !layer) return window;
  // The point goes from window to page, from page to layer pixels and from there to vector units;
  // the last step depends on the layer, which is why units is bound to it first.
  const KxPoint page = v->WindowToPagePoint(window.x, window.y);
  const KxPoint pixel = v->PageToLayerPoint(page.x, page.y, layer);
  PKVectorBase units;
  units.SetLayer(layer);
  return units.PixelToVectorPoint(pixel);
}

float PKShapeTool::TipAngle() {
  // A head that follows the stroke gets its direction through kVDrawTipDirection in StrokeFlags,
  // so no fixed angle is added.
  if (headFollowsStroke) return 0.0f;
  PKPageEditView* v = GetView();
  if (!v) return 0.0f;
  double a = v->GetRotationAngle() * 6.283185307179586 * 0.002777777777777778;
  // One flip mirrors the view and reverses the sense of the turn; with both flips set the
  // reversals cancel and the angle keeps its sign.
  if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) a = PKVectorMath().NormalizeAngle(-a);
  return float(a);
}

uint32_t PKShapeTool::StrokeFlags(bool widthByPressure) const {
  uint32_t f = drawFlags;
  if (widthByPressure) f |= kVDrawWidthPressure;
  if (headFollowsStroke) f |= kVDrawTipDirection;
  return f;
}

int PKShapeTool::BuildCurvePiece(const _VSTROKE* s, int n, _VCURVE* out, _VVPRESSURE* entries) {
  // Makes one curve piece from n samples, with the control point halfway between the ends so that
  // the piece is straight. The caller's entries array must have room for n items. Fewer than two
  // samples give 0 and write nothing.
  if (n < 2) return 0;
  _VCURVE c{};
  c.startX = s[0].x, c.startY = s[0].y, c.endX = s[n - 1].x, c.endY = s[n - 1].y;
  // Summed in 64 bits, as two large coordinates could overflow an int.
  c.ctrlX = int((int64_t(c.startX) + c.endX) / 2);
  c.ctrlY = int((int64_t(c.startY) + c.endY) / 2);
  c.length = float(QuadBezierLength(KxPointD(c.startX, c.startY), KxPointD(c.ctrlX, c.ctrlY),
                                    KxPointD(c.endX, c.endY), 64));
  c.pressureCount = n;
  const double chord = std::hypot(double(c.endX) - c.startX, double(c.endY) - c.startY);
  double travelled = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0) travelled += std::hypot(double(s[i].x) - s[i - 1].x, double(s[i].y) - s[i - 1].y);
    // Positions are distances along the curve, scaled from the way travelled between samples to
    // the curve's computed length. Samples at x 0, 50 and 200 on a level line give positions 0, 50
    // and 200. The two ends are set exactly so that rounding cannot leave the last entry short of
    // or beyond the curve.
    float position = i == 0 ? 0.0f : i == n - 1 ? c.length : float(chord > 0 ? travelled * c.length / chord : 0);
    entries[i] = _VVPRESSURE{s[i].pressure, s[i].ratio, s[i].angle, position};
  }
  *out = c;
  return n;
}

void PKShapeTool::DropVectorItem() {
  delete vectorItem;
  // Cleared so that the commit that follows does not see a deleted item.
  vectorItem = nullptr;
}

int PKShapeTool::DrawShapeToVector(const _VCURVE* pieces, int count, const _VVPRESSURE* entries, const _VPEN& p,
                                   uint32_t c, uint32_t flags) {
  PKVectorStrokeCommit commit(*this);
  if (!commit.Vector() || count <= 0) return 0;
  _VSTROKEHEADER header{};
  header.color = c;
  header.drawFlags = flags;
  header.pen = p;
  KxTArray<int> added;
  // The stroke is built and cut to the layer in the commit object first, so a failure up to here
  // leaves the layer's data unchanged.
  if (commit.AddCurve(pieces, count, entries, header) && commit.CutToLayer()) {
    const KxRect area = commit.WorkingBounds();
    // The order matters: the area must be saved before Import alters the data, and saved again
    // once the new strokes are in and redrawn.
    SaveVectorBefore(commit.ToPixels(area));
    commit.Import(added);
    commit.Redraw(area);
    SaveVectorAfter(commit.ToPixels(area));
  }
  commit.Vector()->DataBase().Store().CheckCapacity(true, 2);
  return added.GetSize() > 0 ? 1 : 0;
}

int PKShapeTool::DrawPieces(const std::vector<_VCURVE>& pieces, const std::vector<_VVPRESSURE>& entries,
                            uint32_t flags, const std::vector<KxPoint>* fillOutline) {
  PKLayer* layer = GetCurrentLayer();
  PKPageEditView* v = GetView();
  if (!layer || !v || pieces.empty()) return 0;
  if (vectorMode) {
    BeginVectorDraw();
    const int added = DrawShapeToVector(pieces.data(), int(pieces.size()), entries.data(), pen, color, flags);
    // A shape that added nothing must not reach the history, so its item goes before the pending
    // draw is committed.
    if (!added) DropVectorItem();
    CommitVectorDraw();
    return added;
  }
  auto* bitmap = dynamic_cast<PKBitmapLayer*>(layer);
  if (!bitmap || !layer->GetImage()) return 0;
  // The stroke is drawn from a data base of its own, as a stored stroke
  // would be.
  PKVectorBase units;
  units.SetLayer(layer);
  PKVectorDataBase stroke;
  stroke.SetLayer(layer);
  stroke.Initialize();
  stroke.Search().Initialize(units.PixelToVectorRect(KxRect(0, 0, layer->GetWidth(), layer->GetHeight())));
  int changed = 0;
  try {
    _VSTROKEHEADER header{};
    header.color = color;
    header.drawFlags = flags;
    header.pen = pen;
    // AddStroke takes a writable array, whereas pieces is const, so it gets a copy.
    std::vector<_VCURVE> numbered = pieces;
    int s = stroke.AddStroke(numbered.data(), int(numbered.size()), entries.data(), int(entries.size()), header);
    if (s) {
      const int32_t* b = stroke.Store().StrokeAt(s).bounds;
      KxRect pixels = units.VectorToPixelRect(KxRect(b[0], b[1], b[2], b[3]));
      // Two pixels of margin leave room for rounding and soft edges at the stroke's rim, because
      // the same rectangle serves as the clip.
      pixels.InflateRect(2, 2);
      KxRect page = v->LayerToPageRect(pixels, layer);
      // The draw is opened and the area announced before any pixel is changed.
      BeginDraw();
      AddChangedRect(page);
      PKVectorDraw drawer;
      drawer.Initialize();
      RECT clip{pixels.left, pixels.top, pixels.right, pixels.bottom};
      if (drawer.DrawLayer(bitmap, &stroke, PKVectorStrokeCommit::ActiveSelection(GetSelectArea()), &clip)) {
        RECT out{0, 0, 0, 0};
        changed = drawer.DrawPacket(s, &out) ? 1 : 0;
      }
      drawer.Terminate();
      // The outline arrives in vector units and needs at least three points to enclose anything.
      // It is used in this bitmap branch only; the vector branch above returns before it.
      if (fillOutline && fillClosed && fillOutline->size() >= 3) {
        std::vector<POINT> polygon;
        for (const KxPoint& q : *fillOutline) {
          const KxPoint px = units.VectorToPixelPoint(q);
          polygon.push_back(POINT{px.x, px.y});
        }
        KxRect fill(polygon[0].x, polygon[0].y, polygon[0].x + 1, polygon[0].y + 1);
        // Each point counts as one pixel wide, so that points on a level or upright line still
        // give a rectangle that is not empty.
        for (const POINT& q : polygon) fill.UnionRect(fill, KxRect(q.x, q.y, q.x + 1, q.y + 1));
        const KxRect fillPage = v->LayerToPageRect(fill, layer);
        AddChangedRect(fillPage);
        page.UnionRect(page, fillPage);
        DrawShapeToRaster(layer, polygon.data(), int(polygon.size()), color);
        changed = 1;
      }
      if (changed) {
        const double zoom = v->GetZoomScale();
        // Zoomed out, one window pixel covers several page pixels, so the redraw is widened by
        // about half of one: at zoom 0.25 that is 4 / 2 = 2 page pixels, at zoom 1 it is 0.
        const int grow = zoom > 0 ? int(1.0 / zoom) / 2 : 0;
        page.InflateRect(grow, grow);
        RedrawRect(page);
      }
      // Runs even when nothing was drawn, because BeginDraw has already opened the operation.
      FinishPendingDraw(1);
    }
  } catch (...) {
    stroke.Terminate();
    throw;
  }
  stroke.Terminate();
  return changed;
}

// ---- Rotation phase ----

void PKShapeTool::RotatedCorners(KxPoint out[4]) {
  KxRect r;
  GetShapeRect(r, 1);
  // The sums are 64-bit to avoid overflow. The corners are listed clockwise on screen from the top
  // left, and that order is kept through the turn.
  POINT centre{int((int64_t(r.left) + r.right) / 2), int((int64_t(r.top) + r.bottom) / 2)};
  POINT p[4] = {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
  for (int i = 0; i < 4; ++i) {
    // qzRotatePoint is given degrees while angle is in radians, hence the division: 0.7854 becomes
    // 45.
    qzRotatePoint(&p[i], &centre, angle / kDegree);
    out[i] = KxPoint(p[i].x, p[i].y);
  }
}

void PKShapeTool::DrawOutlineFeedback(const std::vector<KxPoint>& window) {
  if (window.size() < 2) return;
  KxGdi* dc = BeginViewDraw();
  if (!dc) return;
  dc->LockPort();
  // Inverting makes this both the drawing and the erasing call, as a second pass over the same
  // points restores the pixels.
  InvertBand(dc, window, hasFeedbackDot ? &feedbackDot : nullptr);
  dc->UnlockPort();
  EndViewDraw(dc);
}

std::vector<std::array<POINT, 4>> PKShapeTool::BandQuads(const std::vector<KxPoint>& outline, int width,
                                                         bool mitred, bool clampNegative) {
  // Builds one four-sided strip per edge of the outline. Neighbouring strips take their end points
  // from the same joint direction, so they meet at corners without a gap. Fewer than two points or
  // a width below 1 gives no strips.
  std::vector<std::array<POINT, 4>> quads;
  const size_t n = outline.size();
  if (n < 2 || width < 1) return quads;
  // A closed outline repeats its first point at the end, and then the first and last joints look
  // across the seam to each other's edge.
  const bool closed = n > 2 && outline.front() == outline.back();
  const size_t edges = n - 1;
  auto unit = [&](size_t i) {  // direction of edge i
    const double dx = double(outline[i + 1].x) - outline[i].x, dy = double(outline[i + 1].y) - outline[i].y;
    const double len = std::hypot(dx, dy);
    // A zero-length edge has no direction, so a fixed one avoids dividing by zero.
    return len > 0 ? std::pair<double, double>(dx / len, dy / len) : std::pair<double, double>(1, 0);
  };
  const double half = width / 2.0;
  // The two offset points of joint j (0 .. edges); along edge `own` for the
  // normal's reference when mitred.
  auto offsets = [&](size_t j, size_t own, POINT& left, POINT& right) {
    std::pair<double, double> in, out;
    if (j == 0)
      in = closed ? unit(edges - 1) : unit(0), out = unit(0);
    else if (j == edges)
      in = unit(edges - 1), out = closed ? unit(0) : unit(edges - 1);
    else
      in = unit(j - 1), out = unit(j);
    // The sum of the two unit directions points along the bisector of the joint, and its normal is
    // where the offset points lie.
    double bx = in.first + out.first, by = in.second + out.second;
    double blen = std::hypot(bx, by);
    if (blen < 1e-9) bx = out.first, by = out.second, blen = 1;  // a reversal: across the edge
    bx /= blen, by /= blen;
    double nx = -by, ny = bx, reach = half;
    if (mitred) {
      const std::pair<double, double> e = unit(own);
      const double c = nx * -e.second + ny * e.first;  // cosine between the joint's and the edge's normals
      // The reach grows with the sharpness of the corner so that the strip keeps its full width.
      // At a right angle the cosine is 0.7071, so a half width of 5 reaches 7.07, which is 5 out
      // on both axes. Near a cosine of zero the plain half width stays, as the quotient would run
      // off to infinity.
      if (std::fabs(c) >= 0.0001) reach = half / c;
    }
    const KxPoint& p = outline[j];
    left = POINT{int(std::lround(p.x + nx * reach)), int(std::lround(p.y + ny * reach))};
    right = POINT{int(std::lround(p.x - nx * reach)), int(std::lround(p.y - ny * reach))};
    if (clampNegative)
      for (POINT* q : {&left, &right}) q->x = std::max<LONG>(q->x, 0), q->y = std::max<LONG>(q->y, 0);
  };
  for (size_t i = 0; i < edges; ++i) {
    // Repeated points would give a strip without area.
    if (outline[i] == outline[i + 1]) continue;
    POINT a1, a2, b1, b2;
    offsets(i, i, a1, a2);
    offsets(i + 1, i, b1, b2);
    // The points run round the strip, down one side and back along the other; pairing them
    // otherwise would make the sides cross.
    quads.push_back({a1, b1, b2, a2});
  }
  return quads;
}

void PKShapeTool::InvertBand(KxGdi* dc, const std::vector<KxPoint>& window, const KxPoint* centreDot) {
  if (window.size() < 2) return;
  HRGN dot = centreDot ? CreateEllipticRgn(centreDot->x - 4, centreDot->y - 4, centreDot->x + 5, centreDot->y + 5)
                       : nullptr;
  // A one-pixel outline is inverted line by line. Wider ones are gathered into a region and
  // inverted in one go.
  if (feedbackPenWidth <= 1) {
    const LONG low = ClampsBand() ? 0 : std::numeric_limits<LONG>::min();
    auto at = [&](const KxPoint& p) { return POINT{std::max<LONG>(p.x, low), std::max<LONG>(p.y, low)}; };
    dc->PushROP(kXorMix);
    for (size_t i = 1; i < window.size(); ++i) dc->InvertLine(at(window[i - 1]), at(window[i]), feedbackPenWidth);
    dc->PopROP();
    if (dot) dc->InvertRgn(dot), DeleteObject(dot);
    return;
  }
  const bool mitred = MitredBand();
  // CombineRgn needs an existing region as its destination, so the band starts as an empty one.
  HRGN band = CreateRectRgn(0, 0, 0, 0);
  for (const std::array<POINT, 4>& q : BandQuads(window, feedbackPenWidth, mitred, ClampsBand())) {
    HRGN piece = CreatePolygonRgn(q.data(), 4, ALTERNATE);
    // Strips that overlap cancel out where they cross, just as if they had been inverted one after
    // another.
    CombineRgn(band, band, piece, RGN_XOR);
    DeleteObject(piece);
  }
  if (window.size() > 2 && window.front() != window.back()) {
    // Round ends of an open outline.
    const int r = (feedbackPenWidth + 1) / 2;
    for (const KxPoint& end : {window.front(), window.back()}) {
      HRGN cap = CreateEllipticRgn(end.x - r, end.y - r, end.x + r + 1, end.y + r + 1);
      // The caps are added with OR because they overlap the band's ends, where XOR would cut
      // holes.
      CombineRgn(band, band, cap, RGN_OR);
      DeleteObject(cap);
    }
  }
  // XOR keeps the centre dot visible where it falls on the band.
  if (dot) CombineRgn(band, band, dot, RGN_XOR), DeleteObject(dot);
  dc->InvertRgn(band);
  DeleteObject(band);
}

void PKShapeTool::EraseOutlineFeedback() {
  // Must run with the pen width and dot the outline was drawn with, so both points and dot are
  // dropped after the second inversion and not before.
  DrawOutlineFeedback(feedback);
  feedback.clear();
  hasFeedbackDot = 0;
}

double PKShapeTool::SnapRotation45(double a) {
  // Adding 22.5 degrees before the cut rounds to the nearest step: 30 becomes 52 and then 45,
  // while 340 becomes 362, wraps to 2 and gives 0. A single subtraction is enough for angles
  // within one turn.
  int degrees = int((a + 0.39269908169872414) * 57.29577951308232);
  if (degrees >= 360) degrees -= 360;
  degrees = degrees / 45 * 45;
  return degrees * kDegree;
}

int PKShapeTool::BeginRotationOrCommit(const KxPoint& release) {
  KxRect frame;
  GetShapeRect(frame, 1);
  // A frame without width or height is no shape: the gesture is cleared and 0 tells the caller so.
  // Both a commit and the start of the rotation phase return 1.
  if (frame.Width() == 0 || frame.Height() == 0) {
    ClearShape();
    return 0;
  }
  angle = 0;
  if (!rotationEnabled) {
    Commit();
    return 1;
  }
  const KxPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  // The pointer's direction at the release becomes zero, so the frame turns by the pointer's
  // movement from there and does not jump to its absolute angle.
  referenceAngle = PKVectorMath().GetPointAngle(centre, release);
  rotationPhase = 1;
  inDeadZone = 1;
  return 1;
}

double PKShapeTool::FollowRotation(const KxPoint& pointer, bool snap45) {
  KxRect frame;
  GetShapeRect(frame, 1);
  const KxPoint centre((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
  PKVectorMath math;
  const double a = math.GetPointAngle(centre, pointer);
  double next = angle;
  if (inDeadZone) {
    // Small movements after the release keep the frame upright. Once the pointer has gone more
    // than 5 degrees the zone stays off for the rest of the phase, so the frame can be turned back
    // through small angles. The next call then starts from the full difference, not from zero.
    if (std::fabs(math.AngleDifference(referenceAngle, a)) > kDeadZone) inDeadZone = 0;
    next = 0;
  } else {
    next = math.NormalizeAngle(a - referenceAngle);
    if (snap45) next = SnapRotation45(next);
  }
  // Changes up to 0.1 degree are held back to spare redraws. They are measured against the last
  // accepted angle, so a slow turn adds up and gets through.
  if (std::fabs(math.AngleDifference(angle, next)) > kShownStep) angle = next;
  return angle;
}

}  // namespace PKTOOL
