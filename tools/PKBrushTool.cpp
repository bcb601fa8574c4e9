/*
 * Turns pen events into calls on m_stroke and answers as the canvas that stroke draws on.
 * Button-down takes a snapshot of the settings, picks raster, vector or vector-erase mode and
 * begins the stroke; drags feed its queue; button-up ends it and then adds or erases vector lines.
 * The stroke calls back into the drawing methods, which convert page pixels to the layer's vector
 * units. On a vector layer, pieces drawn into the current layer are also collected in
 * m_vectorStroke, while an erasing stroke paints a mask into the scratch layer.
 */
#include "PKBrushTool.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "KxGdi.h"
#include "KxLength.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKBrushParam.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKVector.h"
#include "PKVectorStrokeCommit.h"
#include "PKVectorTypes.h"
#include "PKViewHost.h"
#include "win32/kernel.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr uint32_t kDriveSizeInputs = 0x30000;  // pressure or tilt
constexpr uint32_t kEraseMaskColor = 0xFFFFFFFFu;  // an erase mask's painted pixels

double PageResolution(PKPageDocument* page) {
  return page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 600.0;
}

int ImageDepth(const PKLayer* layer) { return layer && layer->GetImage() ? layer->GetImage()->GetBitCount() : 0; }

// The page selection when it holds one, else null (the drawer then masks nothing).
PKSelectArea* ActiveSelection(PKSelectArea* area) { return area && !area->IsEmpty() ? area : nullptr; }

// The stamp record is the drawer's pen settings block.
_VPEN PenOf(const PKBrushStamp& stamp) {
  // Equal size is all the compiler checks. The fields must also agree in order and type, because
  // the bytes are copied as they are; change PKBrushStamp and _VPEN together.
  static_assert(sizeof(_VPEN) == sizeof(PKBrushStamp));
  _VPEN pen;
  std::memcpy(&pen, &stamp, sizeof pen);
  return pen;
}

}  // namespace

uint32_t GetLayerDrawFlags(const PKLayer* layer) {
  switch (ImageDepth(layer)) {
    case 1:
    case 2: return 0x10000;
    case 8: return 0x20000;
    default: return 0;
  }
}

// The stroke's drawing comes back through the canvas pointer given here. The guide source is set
// in the body because m_pageGuide is declared after m_stroke and is constructed later.
PKBrushTool::PKBrushTool() : PKDrawTool(kOptBrushCursor), m_stroke(this) { m_stroke.Guide().SetSource(&m_pageGuide); }

PKBrushTool::~PKBrushTool() = default;

PKBrushParam* PKBrushTool::BrushParam() const { return dynamic_cast<PKBrushParam*>(param); }

int PKBrushTool::GetDisplayName(KxString& out, int flags) {
  if (flags & 4) {
    PKBrushParam* p = BrushParam();
    if (!p) return 0;
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", p->general.brushSize.GetAs(KxLength::kUnitMillimeter));
    out = text;
    return 1;
  }
  return PKDrawTool::GetDisplayName(out, flags);
}

int PKBrushTool::Activate() {
  if (PKBrushParam* p = BrushParam()) {
    p->BuildPressureTable();
    p->BuildTiltTable();
  }
  PKDrawTool::Activate();
  return 1;
}

float PKBrushTool::ControlValue(const PKToolEvent& event) const {
  const PKBrushParam* p = BrushParam();
  if (!p) return 1.0f;
  return static_cast<float>(kind == kPencil ? p->color.GetControlValue(event) : p->general.GetControlValue(event));
}

float PKBrushTool::ControlAngle(const PKToolEvent& event) const {
  const PKBrushParam* p = BrushParam();
  // Drive bit 0x100000 makes the head turn with the stroke. The same bit sets headFollows in
  // PrepareStroke, so the two tests must change together.
  if (!p || (p->shape.orientationControl.drive & 0x100000)) return 0.0f;
  return static_cast<float>(p->shape.GetHeadAngle(event));
}

// Rebuilds m_settings from nothing, so no value of the last stroke survives; without brush
// parameters the struct's defaults remain. Later edits to size or colour do not reach a running
// stroke, but ControlValue and ControlAngle still read the parameters for each sample.
void PKBrushTool::PrepareStroke(PKToolEvent* event) {
  m_settings = PKBrushStrokeSettings{};
  PKBrushParam* p = BrushParam();
  PKLayer* layer = GetCurrentLayer();
  if (!p) return;
  PKPageEditView* v = GetView();
  const double zoom = v ? v->GetZoomScale() : 1.0;
  const int rotation = v ? v->GetRotationAngle() : 0;

  PKBrushStamp& stamp = m_settings.stamp;
  stamp.roundness = static_cast<float>(p->shape.roundness / 100.0);
  // The view's rotation is added to the head's angle, and the sum is not brought back under a full
  // turn: orientation 30 with rotation 90 gives 420 degrees, about 7.33 radians.
  stamp.angle = static_cast<float>((360.0 - p->shape.orientation + rotation) * kDegree);
  double radius = p->general.brushSize.GetAs(KxLength::kUnitInch) * 2400.0;
  // With syncViewScale the brush keeps its size on the screen, so its page radius shrinks as the
  // zoom grows: 0.1 inch gives 240, and 120 at zoom 2.
  if (p->syncViewScale && zoom > 0) radius /= zoom;
  stamp.radius = static_cast<float>(radius);
  stamp.headType = static_cast<uint16_t>(p->shape.headType);
  if (p->shape.headType == PKBrushShapeParam::kHeadPolygon) {
    const int n = std::clamp<int>(p->shape.polygonCount, 0, PKBrushShapeParam::kMaxPolygonPoints);
    stamp.pointCount = static_cast<uint16_t>(n);
    for (int i = 0; i < n; ++i) {
      stamp.points[2 * i] = static_cast<int16_t>(p->shape.polygon[i].x);
      stamp.points[2 * i + 1] = static_cast<int16_t>(p->shape.polygon[i].y);
    }
  }

  const uint32_t drawFlags = GetLayerDrawFlags(layer);
  const bool eightBit = ImageDepth(layer) == 8;
  uint32_t color = p->color.ScaleAlpha(event->color, drawFlags);
  if (eightBit && color == 0xFFFFFFFFu) color = 0xFF000000u;
  m_settings.color = color;
  // Values below 0x1000000 have zero alpha, which would leave provisional drawing invisible, so
  // color2 becomes opaque white while color keeps its transparency.
  m_settings.color2 = color < 0x1000000u ? 0xFFFFFFFFu : color;

  const double pageRes = PageResolution(GetPage());
  // Strength grows with the square of the level: level 4 gives 16 * 0.0725 = 1.16, and the
  // tolerance below becomes 4.48. At zoom 0.5 it doubles to 8.96, since a page pixel then covers
  // less of the screen; zooming in past 1 does not tighten it.
  m_settings.correction =
      p->general.correctionOn ? static_cast<float>(p->general.correctionLevel * p->general.correctionLevel * 0.0725) : 0.0f;
  m_settings.fitTolerance = 3 * m_settings.correction + 1;
  if (zoom > 0 && zoom < 1) m_settings.fitTolerance /= static_cast<float>(zoom);
  m_settings.inTaper =
      p->general.taperInOn ? static_cast<float>(p->general.taperInLength.GetAs(KxLength::kUnitInch) * pageRes) : 0.0f;
  m_settings.outTaper =
      p->general.taperOutOn ? static_cast<float>(p->general.taperOutLength.GetAs(KxLength::kUnitInch) * pageRes) : 0.0f;

  int32_t flags = 0, flags2 = 0;
  m_settings.headFollows = (p->shape.orientationControl.drive & 0x100000) ? 1 : 0;
  if (m_settings.headFollows && m_settings.correction != 0) {
    // The drawer turns the head itself along corrected curves.
    m_settings.headFollows = 0;
    flags = flags2 = 0x04;
  }
  if ((p->general.flags & PKBrushGeneralParam::kSizeControl) && (p->general.sizeControl.drive & kDriveSizeInputs)) {
    flags |= 0x01;
    flags2 |= 0x01;
  }
  const uint8_t alpha = static_cast<uint8_t>(m_settings.color >> 24);
  switch (kind) {
    case kPencil:
      // Layers of any depth but 8 bits come here. Only flags gets 0x20 for a transparent colour,
      // as color2 was already made opaque above.
      if (!(drawFlags & 0x20000)) {
        flags |= 0x12;
        flags2 |= 0x12;
        if (alpha == 0) flags |= 0x20;
      } else if (alpha != 0) {
        flags |= 0x0A;
        flags2 |= 0x0A;
      } else {
        // A transparent pencil on 8 bits lowers the density instead of erasing.
        flags |= 0x42;
        flags2 |= 0x0A;
        m_settings.color = m_settings.color2 = 0xFF000000u;
      }
      break;
    // Painting 0 erases pixels, and the eraser is never smoothed. On a vector layer OnButtonDown
    // replaces this 0 with the mask colour, so it must call PrepareStroke first.
    case kEraser:
      m_settings.color = 0;
      m_settings.correction = 0;
      break;
    case kPen:
    case kMagic:
      if (drawFlags & 0x10000) {
        flags |= 0x10;
        flags2 |= 0x10;
        if (alpha == 0) flags |= 0x20;
      }
      break;
    default:
      break;
  }
  if (eightBit && (flags & 0x20)) flags &= ~0x01;
  m_settings.flags = flags;
  m_settings.flags2 = flags2;
}

void PKBrushTool::OnButtonDown(PKToolEvent* event) {
  if (m_running) return;
  if (ShowsBrushCursor()) EraseCursorFeedback();
  PrepareStroke(event);
  // The pen and the magic add vector strokes to a vector layer; the eraser
  // paints the mask of the lines it removes there.
  const PKLayer* current = GetCurrentLayer();
  SetVectorMode(current && current->GetTypeCode() == kLayerVector &&
                (kind == kPen || kind == kMagic || kind == kEraser));
  m_vectorErase = IsVectorMode() && kind == kEraser ? 1 : 0;
  m_eraseSetting = 0;
  if (m_vectorErase) {
    m_settings.color = kEraseMaskColor;
    if (const PKBrushParam* p = BrushParam()) m_eraseSetting = p->vectorEraseLine;
  }
  // The piece list has to start empty, because EraseVectorLines takes any piece in it as drawn by
  // this stroke.
  if (IsVectorMode()) m_vectorStroke.Reset(), BeginVectorDraw();
  const KxPoint page(event->pageX, event->pageY);
  m_stroke.Begin(m_settings, page, ControlValue(*event), ControlAngle(*event), timeGetTime());
  m_running = 1;
  m_firstDrag = 1;
  BeginDraw();
  // Until the stroke ends the selection outline's animation waits: its
  // repaint of the selection's bounds would cut the stroke's feedback up.
  if (PKPageEditView* v = GetView()) v->toolStroke = 1;
  PKDrawTool::OnButtonDown(event);
}

void PKBrushTool::OnDrag(PKToolEvent* event) {
  if (!m_running) return;
  // Some devices report their first packets on a 0..256 scale.
  if (m_firstDrag && event->packet.pressure >= 1.0) event->packet.pressure /= 256.0;
  m_firstDrag = 0;
  const KxPoint window(event->windowX, event->windowY);
  // Compared in window pixels: a packet with new pressure at the same position queues nothing, and
  // a pen turned over is noticed only once it moves.
  if (window != lastPoint) {
    if (event->packet.generalType == kGeneralStylusPenTail) {
      // Happens once per stroke, and nothing here turns the pen back to drawing. On a vector layer
      // m_vectorErase then sends all further drawing to the scratch layer and makes button-up
      // erase lines instead of adding the stroke.
      if (!m_stroke.IsInverted()) {
        // On a vector layer the rest of the stroke erases lines whole-piece
        // wise (mode 0) whatever the eraser's own setting.
        m_stroke.InvertPen(IsVectorMode() ? kEraseMaskColor : 0);
        if (IsVectorMode()) m_vectorErase = 1, m_eraseSetting = 0;
      }
    }
    const KxPoint page(event->pageX, event->pageY);
    if (m_stroke.QueuePoint(page, static_cast<float>(event->packet.pressure), 0, timeGetTime())) {
      KxPoint p;
      float queued;
      while (m_stroke.PopQueuedPoint(p, queued)) StampSegment(p, *event);
    }
  }
  PKDrawTool::OnDrag(event);
}

void PKBrushTool::StampSegment(const KxPoint& point, const PKToolEvent& controls) {
  m_stroke.StampSegment(point, ControlValue(controls), ControlAngle(controls));
}

void PKBrushTool::OnButtonUp(PKToolEvent* event) {
  if (!m_running) return;
  // A release that arrives after OnRightButtonDown has ended the stroke now returns at the test
  // above.
  m_running = 0;
  m_stroke.End(KxPoint(event->pageX, event->pageY), ControlValue(*event), ControlAngle(*event), timeGetTime());
  // Must follow End, which can still draw the last segments; they have to be in the piece list or
  // the mask before it is used.
  if (IsVectorMode()) m_vectorErase ? EraseVectorLines() : CommitVectorStroke();
  FinishStroke();
  PKDrawTool::OnButtonUp(event);
}

void PKBrushTool::FinishStroke() {
  FinishPendingDraw(0);
  if (PKPageEditView* v = GetView()) v->toolStroke = 0;
  if (PKLayer* layer = GetCurrentLayer()) layer->PushModify();
  PKViewHost* host = pkGetViewHost();
  if (!m_stroke.DirtyRect().IsRectEmpty() && host->IsNavigatorShowingPage())
    host->RedrawNavigatorPageRect(m_stroke.DirtyRect());
}

void PKBrushTool::OnRightButtonDown(PKToolEvent* event) {
  if (m_running) OnButtonUp(event);
  PKDrawTool::OnRightButtonDown(event);
}

int PKBrushTool::CommitVectorStroke() { return m_vectorStroke.FinishBrushStroke(*this); }

int PKBrushTool::EraseVectorLines() {
  PKLayer* scratch = GetDrawLayer();
  PKPageEditView* v = GetView();
  const KxRect stroke = m_stroke.DirtyRect();  // page pixels, right and bottom inclusive
  // Pixels a pen drew before it was turned over are not strokes: the
  // picture is drawn again from the strokes under the whole stroke.
  const bool drewLines = m_vectorStroke.GetPieceCount() > 0;
  // With nothing painted or no scratch image there is no mask to test lines against. The pieces
  // are still dropped and the vector draw begun at button-down is still committed.
  if (stroke.IsRectEmpty() || !scratch || !scratch->GetImage() || !v) {
    m_vectorStroke.Reset();
    CommitVectorDraw();
    return 0;
  }
  KxRect maskRect = v->PageToLayerRect(stroke, scratch);
  // Adding 1 turns inclusive edges into exclusive ones: columns 10 to 12 become left 10 and right
  // 13, three columns wide.
  maskRect.right += 1;
  maskRect.bottom += 1;
  // The mask is read from the scratch image here, so it may be cleared only after this call.
  const int erased = m_vectorStroke.Erase(*this, vectorItem, scratch->GetImage(), scratch->GetPosition(), maskRect,
                                          m_eraseSetting);
  ClearLayerRect(scratch, stroke, 0);
  if (drewLines) {
    PKVectorStrokeCommit picture(*this);
    if (PKVector* vector = picture.Vector()) {
      KxRect pixels = v->PageToLayerRect(stroke, GetCurrentLayer());
      pixels.right += 1;
      pixels.bottom += 1;
      picture.Redraw(vector->PixelToVectorRect(pixels));
    }
  }
  RedrawStrokeRect(stroke);
  return erased;
}

int PKBrushTool::OnToolCommand(int command) {
  PKBrushParam* p = BrushParam();
  if (command == kCommandRemoveOverlap && p && (p->GetFlags() & PKBrushParam::kStoreRemoveVector)) {
    p->removeVector = p->removeVector ? 0 : 1;
    return 0;
  }
  return PKDrawTool::OnToolCommand(command);
}

// ---- The stroke's canvas ----

int PKBrushTool::DrawSegment(Target target, const KxPoint points[2], const float values[2], const float angles[2],
                             const float thirds[2], const PKBrushStamp& stamp, uint32_t color, int32_t flags,
                             KxRect& out) {
  out = KxRect(1, 1, 0, 0);
  // An erasing stroke on a vector layer paints its mask in the scratch layer.
  if (m_vectorErase) target = kScratchLayer;
  PKLayer* layer = target == kCurrentLayer ? GetCurrentLayer() : GetDrawLayer();
  if (!layer) return 0;
  // Only drawing for the current layer is recorded; provisional scratch drawing never joins the
  // vector stroke. The midpoint serves as control point, which makes the curve a straight line:
  // (10, 20) to (20, 40) gets (15, 30).
  if (target == kCurrentLayer && IsVectorMode()) {
    const _VVPRESSURE ends[2] = {{values[0], thirds[0], angles[0], 0.0f}, {values[1], thirds[1], angles[1], 1.0f}};
    const KxPoint middle((points[0].x + points[1].x) / 2, (points[0].y + points[1].y) / 2);
    m_vectorStroke.AddPagePiece(*this, points[0], middle, points[1], ends, 2);
  }
  KxRect bounds;
  GetLayerDrawRect(bounds, layer);
  return DrawSegmentWithValues(layer, points, values, angles, thirds, stamp, color, flags, out, bounds);
}

int PKBrushTool::DrawSegmentWithValues(PKLayer* layer, const KxPoint points[2], const float values[2],
                                       const float angles[2], const float thirds[2], const PKBrushStamp& stamp,
                                       uint32_t color, int32_t flags, KxRect& out, const KxRect& bounds) {
  out = KxRect(1, 1, 0, 0);
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || bounds.IsRectEmpty()) return 0;
  const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  PKPageEditView* v = GetView();
  _VSTROKE samples[2] = {};
  for (int i = 0; i < 2; ++i) {
    // A page point becomes a layer pixel, then a vector unit. Dividing by the layer's own
    // resolution makes the result independent of pixel density: pixel 300 at 600 per inch and
    // pixel 150 at 300 per inch both lie half an inch in.
    const KxPoint l = v ? v->PageToLayerPoint(points[i].x, points[i].y, layer) : points[i];
    samples[i].x = static_cast<int32_t>(std::lround(l.x * kVectorUnitsPerInch / res));
    samples[i].y = static_cast<int32_t>(std::lround(l.y * kVectorUnitsPerInch / res));
    samples[i].pressure = values[i];
    samples[i].angle = angles[i];
    samples[i].ratio = thirds[i];
  }
  return DrawSegments(layer, nullptr, samples, 2, PenOf(stamp), color, flags, out, ActiveSelection(GetSelectArea()),
                      bounds) &&
         !out.IsRectEmpty();
}

int PKBrushTool::DrawCurve(Target target, const _VCURVE& curve, const _VVPRESSURE* entries, int count,
                           const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out) {
  out = KxRect(1, 1, 0, 0);
  if (m_vectorErase) target = kScratchLayer;
  PKLayer* layer = target == kCurrentLayer ? GetCurrentLayer() : GetDrawLayer();
  if (!layer) return 0;
  if (target == kCurrentLayer && IsVectorMode())
    m_vectorStroke.AddPagePiece(*this, KxPoint(curve.startX, curve.startY), KxPoint(curve.ctrlX, curve.ctrlY),
                                KxPoint(curve.endX, curve.endY), entries, count);
  KxRect bounds;
  GetLayerDrawRect(bounds, layer);
  return DrawCurvePiece(layer, curve, entries, count, stamp, color, flags, out, bounds);
}

int PKBrushTool::DrawCurvePiece(PKLayer* layer, const _VCURVE& curve, const _VVPRESSURE* entries, int count,
                                const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out,
                                const KxRect& bounds) {
  out = KxRect(1, 1, 0, 0);
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image || bounds.IsRectEmpty()) return 0;
  const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  PKPageEditView* v = GetView();
  // The curve's three points into the layer's vector units; its length as a
  // polyline of 64 equal parameter steps.
  auto units = [&](int x, int y) {
    const KxPoint l = v ? v->PageToLayerPoint(x, y, layer) : KxPoint(x, y);
    return KxPoint(static_cast<int>(std::lround(l.x * kVectorUnitsPerInch / res)),
                   static_cast<int>(std::lround(l.y * kVectorUnitsPerInch / res)));
  };
  const KxPoint a = units(curve.startX, curve.startY), c = units(curve.ctrlX, curve.ctrlY),
                e = units(curve.endX, curve.endY);
  double length = 0;
  double px = a.x, py = a.y;
  for (int i = 1; i <= 64; ++i) {
    const double t = i / 64.0, u = 1 - t;
    const double x = u * u * a.x + 2 * u * t * c.x + t * t * e.x, y = u * u * a.y + 2 * u * t * c.y + t * t * e.y;
    length += std::hypot(x - px, y - py);
    px = x, py = y;
  }
  const _VCURVE piece{a.x, a.y, c.x, c.y, e.x, e.y, static_cast<float>(length), 0, std::max(0, count), 0};
  std::vector<_VVPRESSURE> scaled(entries, entries + std::max(0, count));
  if (!scaled.empty()) {
    // Positions arrive in page pixels and must run from 0 to the length in vector units. The last
    // entry marks the end of the piece: 0, 25, 100 on a length of 400 become 0, 100, 400. First
    // and last are set outright, so rounding cannot move them off the ends. A single entry sits at
    // 0, and a last position of 0 puts the middle entries at 0 instead of dividing by it.
    const float lastPosition = scaled.back().position;
    for (size_t i = 0; i < scaled.size(); ++i) {
      if (i == 0)
        scaled[i].position = 0;
      else if (i + 1 == scaled.size())
        scaled[i].position = static_cast<float>(length);
      else
        scaled[i].position = lastPosition > 0 ? static_cast<float>(scaled[i].position * (length / lastPosition)) : 0;
    }
  }
  return DrawSegmentsPressure(layer, nullptr, &piece, 1, scaled.empty() ? nullptr : scaled.data(), PenOf(stamp), color,
                              flags, out, ActiveSelection(GetSelectArea()), bounds, 0) &&
         !out.IsRectEmpty();
}

int PKBrushTool::ClearScratch(const KxRect& rect) { return ClearLayerRect(GetDrawLayer(), rect, 0); }

void PKBrushTool::ReportChanged(const KxRect& rect) { AddChangedRect(rect); }

void PKBrushTool::Redraw(const KxRect& rect) { RedrawStrokeRect(rect); }

void PKBrushTool::RedrawStrokeRect(const KxRect& pageRect) {
  if (pageRect.IsRectEmpty() || !GetView()) return;
  RedrawRect(pageRect);
}

int PKBrushTool::ClearLayerRect(PKLayer* layer, const KxRect& pageRect, int freeAll) {
  KxVOffscreen* image = layer ? layer->GetImage() : nullptr;
  if (!image) return 0;
  // freeAll ignores pageRect, so even an empty rectangle clears the whole image.
  if (freeAll) {
    image->DestroyAllBlock();
    return 1;
  }
  if (pageRect.IsRectEmpty()) return 0;
  PKPageEditView* v = GetView();
  KxRect r = v ? v->PageToLayerRect(pageRect, layer) : pageRect;
  // The rectangle is inclusive, so both edges move out by one before the fill. Callers pass
  // inclusive page rectangles and must not add the one themselves.
  r.right += 1;
  r.bottom += 1;
  image->RectFill(r, 1, 0);
  return 1;
}

// ---- Head outline ----

std::vector<KxPoint> PKBrushTool::HeadOutline(int headType, int radius, double roundness, double orientation,
                                              const POINT* polygon, int polygonCount) {
  std::vector<std::pair<double, double>> raw;
  switch (headType) {
    case 1:
      raw = {{-radius, -radius}, {radius, -radius}, {radius, radius}, {-radius, radius}};
      break;
    case 2:
      // Integer division drops the fraction: x = 10 at radius 10 gives 100 / 30 = 3. A null
      // polygon yields an empty outline.
      for (int i = 0; i < polygonCount && polygon; ++i)
        raw.push_back({polygon[i].x * radius / 30, polygon[i].y * radius / 30});
      break;
    default:
      for (int k = 0; k < 20; ++k) {
        const double t = k * 18 * kDegree;
        raw.push_back({static_cast<double>(std::lround(radius * std::cos(t))),
                       static_cast<double>(std::lround(radius * std::sin(t)))});
      }
      break;
  }
  // Roundness squeezes the u axis before the turn, so the head is flattened along its own axis,
  // not the page's. With roundness 0.5 and orientation 90, the point (10, 0) becomes (0, 5).
  const double phi = (360.0 - orientation) * kDegree;
  const double c = std::cos(phi), s = std::sin(phi);
  std::vector<KxPoint> out;
  for (const auto& [u, v] : raw)
    out.push_back(KxPoint(static_cast<int>(std::lround(u * roundness * c + v * s)),
                          static_cast<int>(std::lround(-u * roundness * s + v * c))));
  return out;
}

void PKBrushTool::DrawHeadOutline(KxGdi* dc, int x, int y, KxRect& out) {
  PKBrushParam* p = BrushParam();
  PKPageEditView* v = GetView();
  const double zoom = v ? v->GetZoomScale() : 1.0;
  const double baseRes = PageResolution(GetPage());
  int headType = 0;
  double sizeInches = 0, roundness = 1.0, orientation = 0;
  // The airbrush shows a plain circle of its spray size, as head type, roundness and orientation
  // keep their initial values.
  if (p && kind == kAirbrush) {
    sizeInches = p->airbrush.spraySize.GetAs(KxLength::kUnitInch);
  } else if (p) {
    headType = static_cast<int>(p->shape.headType);
    sizeInches = p->general.brushSize.GetAs(KxLength::kUnitInch);
    roundness = p->shape.roundness / 100.0;
    orientation = p->shape.orientation;
  }
  double r = sizeInches / 2;
  // A 0.1 inch brush at 600 pixels per inch has radius 30 at zoom 1 and 15 at zoom 0.5. With
  // syncViewScale it stays 30, which matches the page radius PrepareStroke divides by the zoom.
  if (!(p && p->syncViewScale)) r *= zoom;
  const int radius = static_cast<int>(std::lround(r * baseRes));
  std::vector<KxPoint> pts =
      HeadOutline(headType, radius, roundness, orientation, p ? p->shape.polygon : nullptr, p ? p->shape.polygonCount : 0);
  KxRect box(x, y, x, y);
  for (KxPoint& q : pts) {
    q.x += x;
    q.y += y;
    box.left = std::min<int>(box.left, q.x);
    box.top = std::min<int>(box.top, q.y);
    box.right = std::max<int>(box.right, q.x);
    box.bottom = std::max<int>(box.bottom, q.y);
  }
  // A null dc draws nothing, but out is still computed, so the method can also just measure.
  if (dc) {
    if (box.Width() > 2 || box.Height() > 2) {
      std::vector<POINT> poly(pts.begin(), pts.end());
      dc->PolygonFill(poly.data(), static_cast<int>(poly.size()), 1, 0, 0, 0);
    } else {
      dc->FrameRect(x - 1, y - 1, x + 2, y + 2, 1, 0);
    }
  }
  int margin = 3;
  // Heads under 6 pixels in either direction also get four dots 8 pixels out, which make a tiny
  // cursor easier to find. The margin of 10 keeps those dots inside out, so it must stay above 8.
  if (box.Width() < 6 || box.Height() < 6) {
    if (dc) {
      dc->SetPixel(x - 8, y, 0);
      dc->SetPixel(x + 8, y, 0);
      dc->SetPixel(x, y - 8, 0);
      dc->SetPixel(x, y + 8, 0);
    }
    margin = 10;
  }
  box.InflateRect(margin, margin);
  out = box;
}

void PKBrushTool::DrawCursorShape(KxGdi* dc, int x, int y) {
  KxRect r;
  DrawHeadOutline(dc, x, y, r);
  m_outlineLeft = r.left, m_outlineTop = r.top, m_outlineRight = r.right, m_outlineBottom = r.bottom;
}

}  // namespace PKTOOL
