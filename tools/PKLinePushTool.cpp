/*
 * Pushes the lines of a vector layer that lie under a round area at the pen. A press collects the
 * ids of those lines; each drag step rebuilds pushed copies of them in a working database, from
 * the layer's unchanged lines and the whole displacement since the press. The release replaces the
 * layer's lines by the copies, so up to then the layer's data stays as it was. The preview is
 * mixed into the view by exclusive-or: drawing the same copies a second time erases it, which has
 * to happen before PushLines replaces them.
 */
#include "PKLinePushTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKCommandTable.h"
#include "PKLayer.h"
#include "PKLineSmoothTool.h"
#include "PKLinePushGeometry.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindowHost.h"
#include "PKVector.h"
#include "PKVectorFilter.h"
#include "PKVectorIntersect.h"
#include "PKVectorMath.h"
#include "PKVectorPacket.h"
#include "PKVectorPushParam.h"
#include "PKVectorSelConnect.h"
#include "PKVectorSelScaleChg.h"
#include "PKVectorSelSmooth.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr int kXorMix = 7;
constexpr int kVectorAlertBlocks = 2;

// Null both without a layer and for a layer whose data is not a PKVector, so callers test just the
// result.
PKVector* VectorOf(PKLayer* layer) { return layer ? dynamic_cast<PKVector*>(layer->GetVectorData()) : nullptr; }

double LayerResolution(PKLayer* layer) {
  const KxVOffscreen* image = layer->GetImage();
  return image && image->GetResolution() > 0 ? image->GetResolution() : layer->GetResolution();
}

KxRect BoundsOf(const PKVectorPacket& store, int stroke) {
  const int32_t* b = store.StrokeAt(stroke).bounds;
  return KxRect(b[0], b[1], b[2], b[3]);
}

// The piece that ends at point p of a line: from the previous end (or the
// line's start) through the point's control point.
void PieceAt(const PKVectorPacket& store, int stroke, int previous, int p, KxPoint piece[3]) {
  const _VRECORD& r = store.PointAt(p);
  // Id 0 means that there is no previous point, and the piece then begins at the line's start.
  piece[0] = previous ? KxPoint(store.PointAt(previous).endX, store.PointAt(previous).endY)
                      : KxPoint(store.StrokeAt(stroke).startX, store.StrokeAt(stroke).startY);
  piece[1] = KxPoint(r.ctrlX, r.ctrlY);
  piece[2] = KxPoint(r.endX, r.endY);
}

}  // namespace

PKLinePushTool::PKLinePushTool() : PKDrawTool(kOptBrushCursor) {
  cursorId = kCursor;
  SetVectorMode(1);
  working.Initialize();
}

PKLinePushTool::~PKLinePushTool() { working.Terminate(); }

PKVectorPushParam* PKLinePushTool::Params() const { return dynamic_cast<PKVectorPushParam*>(param); }

int PKLinePushTool::CanStart() { return CanEditVectorLines(GetCurrentLayer()); }

// 0 turns the magnet off: ends do not snap during the drag and are not joined to other lines at
// the release.
int PKLinePushTool::MagnetStrength() const {
  const PKVectorPushParam* p = Params();
  return p ? p->GetMagnetRadius() : 0;
}

// Empties the working database and ties it to the current layer again, with the same search area
// as the layer's own database. It runs before copies are made and after the release, so nothing is
// carried from one step to the next.
void PKLinePushTool::ResetWorking() {
  working.Reset();
  if (PKVector* vector = VectorOf(GetCurrentLayer())) {
    working.SetLayer(GetCurrentLayer());
    working.Search().Initialize(vector->DataBase().Search().GetArea());
  }
}

// Goes from window to page to layer pixels and then to vector units. At 600 dpi, layer pixel 10
// becomes 10 x 4800 / 600 = 80. Without a view or a layer the window point comes back unchanged.
KxPoint PKLinePushTool::WindowToVector(const KxPoint& window) {
  PKPageEditView* v = GetView();
  PKLayer* layer = GetCurrentLayer();
  if (!v || !layer) return window;
  const KxPoint page = v->WindowToPagePoint(window.x, window.y);
  const KxPoint l = v->PageToLayerPoint(page.x, page.y, layer);
  const double res = LayerResolution(layer);
  return KxPoint(static_cast<int>(std::lround(l.x * kVectorUnitsPerInch / res)),
                 static_cast<int>(std::lround(l.y * kVectorUnitsPerInch / res)));
}

// ---- Pointer ----

void PKLinePushTool::OnButtonDown(PKToolEvent* event) {
  PKPageEditView* v = GetView();
  const PKVectorPushParam* p = Params();
  if (!pushing && v && p) {
    EraseCursorFeedback();
    ResetWorking();
    pressWindow = lastWindow = KxPoint(event->windowX, event->windowY);
    pressVector = WindowToVector(pressWindow);
    const double inches = p->pushSize.GetAs(KxLength::kUnitInch);
    const double baseRes = GetPage() ? GetPage()->GetPageInfo()->GetBaseResolution() : 600.0;
    // The size is a diameter and r a radius in page pixels: 0.2 inch at 600 dpi is 120 pixels, so
    // r is 60.
    const int r = static_cast<int>(inches * baseRes) / 2;
    if (GrabLines(KxPoint(event->pageX, event->pageY), r) > 0) {
      // With no displacement and no magnet the copies keep the shape of the layer's lines, so the
      // preview shows what was grabbed before the pen moves, and no end jumps at the press.
      PushLines(p->pushPower, pressVector, 0, 0, p->pushMode, 0);
      DrawPreview();
      pushing = 1;
      // The pushed lines' preview is the view's until the release.
      v->toolStroke = 1;
    }
  }
  PKDrawTool::OnButtonDown(event);
}

void PKLinePushTool::OnDrag(PKToolEvent* event) {
  const KxPoint window(event->windowX, event->windowY);
  const PKVectorPushParam* p = Params();
  if (pushing && p && window != lastWindow) {
    const KxPoint to = WindowToVector(window);
    // Erases the last preview while the copies that drew it still exist; after PushLines the old
    // lines could no longer be drawn again and would stay on the view.
    if (previewDrawn) DrawPreview();
    // The displacement counts from the press, not from the last step, because PushLines starts
    // again from the layer's lines.
    PushLines(p->pushPower, pressVector, to.x - pressVector.x, to.y - pressVector.y, p->pushMode, MagnetStrength());
    DrawPreview();
    lastWindow = window;
  }
  PKDrawTool::OnDrag(event);
}

void PKLinePushTool::OnButtonUp(PKToolEvent* event) {
  if (PKPageEditView* v = GetView()) v->toolStroke = 0;
  if (pushing) {
    pushing = 0;
    if (previewDrawn) DrawPreview();
    // A mouse drag's steps come with the stroke's ticks and a waiting release
    // is taken before a tick that is due: the lines are pushed to where the
    // button went up, as a last step would push them.
    const PKVectorPushParam* p = Params();
    const KxPoint window = event ? KxPoint(event->windowX, event->windowY) : lastWindow;
    if (p && window != lastWindow) {
      const KxPoint to = WindowToVector(window);
      PushLines(p->pushPower, pressVector, to.x - pressVector.x, to.y - pressVector.y, p->pushMode, MagnetStrength());
      lastWindow = window;
    }
    try {
      CommitPush();
    } catch (...) {
      // The exception goes on to the caller, but the copies and the grabbed ids are dropped first,
      // so they cannot reach a later push.
      ResetWorking();
      grabbed.clear();
      throw;
    }
    ResetWorking();
    grabbed.clear();
  }
  PKDrawTool::OnButtonUp(event);
}

int PKLinePushTool::OnToolCommand(int command) {
  if (command != kCmdToolBrushSizePlus && command != kCmdToolBrushSizeMinus) return PKDrawTool::OnToolCommand(command);
  PKVectorPushParam* p = Params();
  if (!p) return 0;
  // Read in millimetres because the thresholds and steps of StepAreaSizeMM are in that unit.
  const double mm = p->pushSize.GetAs(KxLength::kUnitMillimeter);
  ApplySizeStep(p->pushSize, StepAreaSizeMM(mm, command == kCmdToolBrushSizePlus), view && CanStart() == 1);
  return 0;
}

void PKLinePushTool::DrawCursorShape(KxGdi* dc, int x, int y) {
  const PKVectorPushParam* p = Params();
  PKPageEditView* v = GetView();
  if (!dc || !p) return;
  const double res = GetPage() ? GetPage()->GetPageInfo()->GetBaseResolution() : 600.0;
  const double r = p->pushSize.GetAs(KxLength::kUnitInch) / 2.0 * res * (v ? v->GetZoomScale() : 1.0);
  std::vector<POINT> shape;
  KxRect bounds(x, y, x, y);
  // Twenty corners 18 degrees apart close the full circle of 360 degrees; r is in window pixels
  // and so follows the zoom.
  for (int k = 0; k < 20; ++k) {
    const double t = k * 18 * kDegree;
    const POINT q{x + static_cast<LONG>(std::lround(r * std::cos(t))), y + static_cast<LONG>(std::lround(r * std::sin(t)))};
    shape.push_back(q);
    bounds.left = std::min<LONG>(bounds.left, q.x), bounds.top = std::min<LONG>(bounds.top, q.y);
    bounds.right = std::max<LONG>(bounds.right, q.x), bounds.bottom = std::max<LONG>(bounds.bottom, q.y);
  }
  // A circle at most 2 pixels across has no usable outline, so a small frame marks the point
  // instead. Below 6 pixels, four dots 8 pixels away help to find it.
  if (bounds.Width() > 2 || bounds.Height() > 2)
    dc->PolygonFill(shape.data(), static_cast<int>(shape.size()), 1, 0, 0, 1);
  else
    dc->FrameRect(x - 1, y - 1, x + 2, y + 2, 1, 0);
  if (bounds.Width() < 6 || bounds.Height() < 6)
    for (const POINT& q : {POINT{x - 8, y}, POINT{x + 8, y}, POINT{x, y - 8}, POINT{x, y + 8}}) dc->SetPixel(q, 0);
}

// ---- Grabbing and pushing ----

int PKLinePushTool::GrabLines(const KxPoint& pagePoint, int r) {
  grabbed.clear();
  PKLayer* layer = GetCurrentLayer();
  PKVector* vector = VectorOf(layer);
  PKPageEditView* v = GetView();
  PKPageDocument* page = GetPage();
  if (!vector || !v || !page) return 0;
  PKVectorDataBase& db = vector->DataBase();
  if (!db.IsInitialized()) return 0;
  const double res = LayerResolution(layer);
  const KxPoint l = v->PageToLayerPoint(pagePoint.x, pagePoint.y, layer);
  const KxPoint q(static_cast<int>(std::lround(l.x * kVectorUnitsPerInch / res)),
                  static_cast<int>(std::lround(l.y * kVectorUnitsPerInch / res)));
  const double baseRes = page->GetPageInfo()->GetBaseResolution();
  // Page pixels to vector units: r = 60 at a base resolution of 600 gives 480.
  const double reach = r * kVectorUnitsPerInch / baseRes;
  const int e = static_cast<int>(reach);
  db.Search().FindInRect(db.Store(), KxRect(q.x - e, q.y - e, q.x + e + 1, q.y + e + 1));
  const std::vector<int32_t> found = db.Search().GetResults();
  for (int s : found) {
    KxPoint nearest;
    const double d = db.Store().FindNearestPoint(s, q, nearest);
    // The square's corners lie outside the circle, so the exact distance decides. A line exactly
    // at the reach is not grabbed, nor is one with a negative distance.
    if (d >= 0 && d < reach) grabbed.push_back(s);
  }
  return static_cast<int>(grabbed.size());
}

// A push moves just the points a line has, so a long piece would follow the pen coarsely;
// splitting gives it more points to bend at. The guard bounds the number of splits for one line.
int PKLinePushTool::SplitLongPieces(PKVectorDataBase& db, int stroke) {
  PKVectorPacket& store = db.Store();
  PKVectorSelSmooth splitter;
  splitter.SetDataBase(&db);
  int any = 0;
  int previous = 0;
  for (int p = store.StrokeAt(stroke).firstPoint, guard = 0; p != 0 && guard < PKVectorSelSmooth::kMaxSplitsPerStroke;) {
    KxPoint piece[3];
    PieceAt(store, stroke, previous, p, piece);
    if (pkSegmentLength(piece) > kLongPiece && splitter.SplitLongPiece(p, piece)) {
      any = 1;
      ++guard;
      continue;  // the first half is tested again
    }
    previous = p;
    p = store.NextPoint(p);
  }
  if (any) store.UpdateStrokeBounds(stroke);
  return any;
}

// Makes new copies of the grabbed lines on each call and pushes those. Steps therefore do not add
// up: dragging away and back to the press point with the magnet off gives the lines their old
// shape again.
void PKLinePushTool::PushLines(int power, const KxPoint& at, int dx, int dy, int mode, int magnet) {
  PKVector* vector = VectorOf(GetCurrentLayer());
  if (!vector) return;
  ResetWorking();
  const PKVectorPacket& layerStore = vector->DataBase().Store();
  std::vector<int> copies;
  for (int s : grabbed)
    if (int c = working.ImportStroke(layerStore, s, false)) copies.push_back(c);
  // Pulls a moved end onto a nearby line of the layer.
  auto snapTo = [&](POINT& point) {
    KxPoint q(point.x, point.y), window;
    if (!FindVectorLineNear(magnet, 1, window, nullptr, &q)) return false;
    point.x = q.x, point.y = q.y;
    return true;
  };
  PKVectorPacket& store = working.Store();
  for (int c : copies) {
    SplitLongPieces(working, c);
    _VPACKET& line = store.StrokeAt(c);
    // The list holds the start at index 0, then the control and end point of each record: record
    // k, counted from 0, is at 2k + 1 and 2k + 2. The loop that writes the points back relies on
    // this order.
    std::vector<POINT> points{POINT{line.startX, line.startY}};
    for (int p = line.firstPoint; p; p = store.NextPoint(p)) {
      const _VRECORD& r = store.PointAt(p);
      points.push_back(POINT{r.ctrlX, r.ctrlY});
      points.push_back(POINT{r.endX, r.endY});
    }
    if (mode == kPushWholeLine) {
      MoveWholeLinePoints(dx, dy, points, magnet > 0 ? std::function<bool(POINT&)>(snapTo) : nullptr);
    } else {
      // Searched from the press point, not from the pen's present place, so the same spot of the
      // line stays grabbed through the whole drag. It may be a control point.
      const int grab = NearestPointIndex(points, POINT{at.x, at.y});
      // The answer of snapTo is dropped here because each end is pulled on its own;
      // MoveWholeLinePoints needs it to shift the whole line.
      DeformLinePoints(power, dx, dy, points, grab, mode,
                       magnet > 0 ? std::function<void(POINT&)>([&](POINT& q) { snapTo(q); }) : nullptr);
    }
    line.startX = points[0].x, line.startY = points[0].y;
    size_t i = 1;
    for (int p = line.firstPoint; p && i + 1 < points.size(); p = store.NextPoint(p), i += 2) {
      _VRECORD& r = store.PointAt(p);
      r.ctrlX = points[i].x, r.ctrlY = points[i].y;
      r.endX = points[i + 1].x, r.endY = points[i + 1].y;
    }
    // CommitPush takes the area to save and redraw from these bounds, so they must match the moved
    // points.
    store.UpdateStrokeBounds(c);
  }
}

void PKLinePushTool::DrawPreview() {
  PKPageEditView* v = GetView();
  PKLayer* layer = GetCurrentLayer();
  KxGdi* dc = v && layer ? BeginViewDraw() : nullptr;
  if (!dc) {
    previewDrawn = 0;
    return;
  }
  const double res = LayerResolution(layer);
  // The way back from vector units: to layer pixels, to the page and to the window.
  auto window = [&](double x, double y) {
    const KxPoint page = v->LayerToPagePoint(static_cast<int>(x * res / kVectorUnitsPerInch),
                                             static_cast<int>(y * res / kVectorUnitsPerInch), layer);
    return v->PageToWindowPoint(page.x, page.y);
  };
  const PKVectorPacket& store = working.Store();
  dc->LockPort();
  dc->PushROP(kXorMix);
  for (int s = store.GetFirstStroke(); s; s = store.NextStroke(s)) {
    int previous = 0;
    for (int p = store.StrokeAt(s).firstPoint; p; previous = p, p = store.NextPoint(p)) {
      KxPoint piece[3];
      PieceAt(store, s, previous, p, piece);
      KxPoint w[3];
      for (int k = 0; k < 3; ++k) w[k] = window(piece[k].x, piece[k].y);
      double length = 0;
      KxPoint last = w[0];
      for (int i = 1; i <= 8; ++i) {
        const double t = i / 8.0, u = 1 - t;
        const KxPoint b(static_cast<int>(u * u * w[0].x + 2 * t * u * w[1].x + t * t * w[2].x),
                        static_cast<int>(u * u * w[0].y + 2 * t * u * w[1].y + t * t * w[2].y));
        length += std::hypot(double(b.x - last.x), double(b.y - last.y));
        last = b;
      }
      // The eight chords above estimate the curve's length in window pixels. It gets one straight
      // segment for every 4 pixels, from 1 to 32: a length of 50 gives 12.
      const int n = std::clamp(static_cast<int>(length / 4), 1, 32);
      std::vector<POINT> line;
      for (int i = 0; i <= n; ++i) {
        const double t = double(i) / n, u = 1 - t;
        line.push_back(POINT{static_cast<LONG>(u * u * w[0].x + 2 * t * u * w[1].x + t * t * w[2].x),
                             static_cast<LONG>(u * u * w[0].y + 2 * t * u * w[1].y + t * t * w[2].y)});
      }
      dc->DrawLine(line.data(), static_cast<int>(line.size()), 1, 0xFF00FF00u);
    }
  }
  dc->PopROP();
  dc->UnlockPort();
  EndViewDraw(dc);
  // Each drawing flips the state, as the second one over the same lines removes the first.
  previewDrawn = !previewDrawn;
}

int PKLinePushTool::CommitPush() {
  PKLayer* layer = GetCurrentLayer();
  PKVector* vector = VectorOf(layer);
  PKPageEditView* v = GetView();
  // Tested before BeginVectorDraw, so a result of 0 leaves the layer untouched.
  if (grabbed.empty() || !vector || !v) return 0;
  KxWaitCursor wait;
  PKVectorDataBase& db = vector->DataBase();
  BeginVectorDraw();
  KxRect changed;
  // The area has to cover both the old place of the lines, which must be cleared, and the new one.
  // The old bounds are read here because the lines are deleted further down.
  for (int s : grabbed) pkUniteRect(changed, BoundsOf(db.Store(), s));
  const PKVectorPacket& copies = working.Store();
  for (int s = copies.GetFirstStroke(); s; s = copies.NextStroke(s)) pkUniteRect(changed, BoundsOf(copies, s));
  // The lines are drawn as wide as their pens.
  int widest = 0;
  for (int s : grabbed) widest = std::max(widest, pkStrokeDrawnWidth(db.Store().StrokeAt(s)));
  // With the magnet the pushed ends may join lines around them: those are
  // part of the step too.
  int reach = 0;
  if (const int magnet = MagnetStrength(); magnet > 0) {
    const double baseRes = GetPage() ? GetPage()->GetPageInfo()->GetBaseResolution() : 600.0;
    // The magnet's radius is in window pixels; it becomes at least 1 page pixel and then vector
    // units, so a joining distance remains when the view is zoomed in far.
    reach = static_cast<int>(std::max(1, v->WindowToPageLength(magnet)) / baseRes * kVectorUnitsPerInch);
    changed.InflateRect(reach, reach);
    db.Search().FindInRect(db.Store(), changed);
    const std::vector<int32_t> near = db.Search().GetResults();
    for (int s : near) {
      pkUniteRect(changed, BoundsOf(db.Store(), s));
      widest = std::max(widest, pkStrokeDrawnWidth(db.Store().StrokeAt(s)));
    }
  }
  changed.InflateRect(widest, widest);
  const KxRect pixels = vector->VectorToPixelRect(changed);
  // Must come before the first DeleteStroke, while the layer still holds the lines as they were.
  SaveVectorBefore(pixels);
  for (int s : grabbed) db.DeleteStroke(s);
  // The pushed lines are cut to the layer before they join it.
  KxRect layerRect;
  GetCurrentLayerDrawRect(layerRect);
  PKVectorIntersect cut;
  cut.SetLayer(layer);
  KxRect out;
  // The cut result takes the place of the working copies, so the import below brings in just what
  // was kept.
  cut.RunInRect(working, vector->PixelToVectorRect(layerRect), out, PKVectorIntersect::kCut);
  cut.CopyResultTo(working);
  const PKVectorPacket& kept = working.Store();
  std::vector<int> added;
  for (int s = kept.GetFirstStroke(); s; s = kept.NextStroke(s))
    if (int made = db.ImportStroke(kept, s, false)) added.push_back(made);
  if (reach > 0) {
    for (int& line : added) {
      PKVectorSelConnect connect;
      connect.SetLayer(layer);
      connect.SetTargetRect(changed);
      int made = 0;
      KxTArray<int> consumed;
      KxRect area;
      // A join makes a line with an id of its own, which replaces the id in the list.
      if (connect.ConnectStroke(db, db, reach, line, made, consumed, area)) line = made;
    }
  }
  // Uses the same rectangle as SaveVectorBefore, so that both states cover the same area.
  SaveVectorAfter(pixels);
  layer->MarkModified();
  CommitVectorDraw();
  KxVOffscreen* image = layer->GetImage();
  KxRect clip = pixels;
  clip.InflateRect(1, 1);
  // Nothing is drawn when the changed area misses the image; the layer's lines are changed all the
  // same.
  if (image && clip.IntersectRect(clip, image->GetRect())) {
    vector->Draw(image, vector->InitDrawRequest(layer->GetPosition(), clip, nullptr, 1, true));
    RedrawRect(v->LayerToPageRect(clip, layer));
  }
  db.Store().CheckCapacity(true, kVectorAlertBlocks);
  return 1;
}

}  // namespace PKTOOL
