/*
 * Paints by laying pattern images along the stroke. The press lets the brush tool start the stroke
 * and then sets up the pattern stroke from the record; StampSegment cuts new input into
 * ruler-guided, averaged segments and hands them to StampPatterns; the release drains the queue,
 * treats a click, and merges the scratch layer if one is used. The m_last fields carry the end of
 * one segment into the start of the next, so they must be reset at the press. The pattern images
 * are in memory only between Activate and Deactivate.
 */
#include "PKCustombrushTool.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxWaitCursor.h"
#include "PKBrushControlParam.h"
#include "PKCustombrushParam.h"
#include "PKDoItemBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKPageWindowHost.h"
#include "PKPatternStamping.h"
#include "PKPenCurves.h"
#include "PKPencilTool.h"
#include "PKSelectArea.h"
#include "PKWColorHost.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;
constexpr double kTwoPi = 2 * std::numbers::pi;

// The pattern stroke's control kind of a drive word; chance wins over the
// pen inputs, and the pen inputs over the stroke's own.
int32_t ControlKind(uint32_t drive) {
  // Exactly one kind comes out even when several bits are set: pressure with tilt gives pressure.
  // With none of these bits the answer is 0.
  if (drive & kDriveRandom) return kPatternControlRandom;
  if (drive & kDrivePressure) return kPatternControlPressure;
  if (drive & kDriveTilt) return kPatternControlTilt;
  if (drive & kDriveStrokeSpeed) return kPatternControlSpeed;
  if (drive & kDriveStrokeDirection) return kPatternControlDirection;
  return 0;
}

bool SamePoint(const KxPoint& a, const KxPoint& b) { return a.x == b.x && a.y == b.y; }

// One step of a length in millimetres (as the drawing tool's size steps, with
// the custom brush's own limits).
double StepMillimetres(double v, int up, double lo, double hi) {
  // The bands close on opposite sides for up and down, so both directions visit the same values:
  // 20 goes up to 25, 25 goes down to 20, and 20 goes down to 19. The tolerance keeps a converted
  // length such as 19.9999999999 in the band of 20.
  constexpr double eps = 1e-9;
  double step;
  if (up)
    step = v < 20.0 - eps ? 1.0 : v < 50.0 - eps ? 5.0 : 10.0;
  else
    step = v <= 20.0 + eps ? 1.0 : v <= 50.0 + eps ? 5.0 : 10.0;
  return std::clamp(up ? v + step : v - step, lo, hi);
}

// A length of the record in pixels of a layer of the resolution.
int LengthInPixels(const KxLength& length, double resolution) {
  // The cast drops the fraction: 3 mm at 600 pixels per inch is 70.87 and becomes 70. A very short
  // length can become 0.
  return static_cast<int>(length.GetAs(KxLength::kUnitInch) * resolution);
}

}  // namespace

PKCustombrushTool::PKCustombrushTool() { SetCursorId(kCursorId); }

// Null when there is no record or it belongs to another brush kind, so callers test the result.
PKCustombrushParam* PKCustombrushTool::CustomParam() const { return dynamic_cast<PKCustombrushParam*>(param); }

int PKCustombrushTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective() == 1) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColPencil) ? 1 : 0;
}

int PKCustombrushTool::Activate() {
  if (PKCustombrushParam* p = CustomParam()) p->LoadPatternImages();
  return PKBrushTool::Activate();
}

int PKCustombrushTool::Deactivate() {
  if (PKCustombrushParam* p = CustomParam()) p->FreePatternImages();
  return PKBrushTool::Deactivate();
}

int PKCustombrushTool::CurrentColorIndex() const {
  PKWColorHost* colors = pkGetColorHost();
  return colors ? colors->GetCurrentIndex() : 0;
}

void PKCustombrushTool::PrepareStroke(PKToolEvent* event) {
  m_settings = PKBrushStrokeSettings{};
  PKCustombrushParam* p = CustomParam();
  PKLayer* layer = GetCurrentLayer();
  uint32_t color = event->color;
  const bool eightBit = layer && layer->GetImage() && layer->GetImage()->GetBitCount() == 8;
  // On an 8-bit layer both colours are the same, and a colour with all bits set is replaced by
  // 0xFF000000. Elsewhere the second colour depends on the top byte: 0x00FF0000 has none and gets
  // 0xFFFFFFFF, while 0xFF336699 is used as it is.
  if (eightBit) {
    if (color == 0xFFFFFFFFu) color = 0xFF000000u;
    m_settings.color2 = color;
  } else {
    m_settings.color2 = color < 0x1000000u ? 0xFFFFFFFFu : color;
  }
  m_settings.color = color;
  m_settings.headFollows = p && (p->shape.orientationControl.drive & kDriveStrokeDirection) ? 1 : 0;
  // Starting at 0 lets StampPatterns recognise the first segment of the stroke.
  m_segmentCounter = 0;
}

PKLayer* PKCustombrushTool::PatternTarget() {
  PKCustombrushParam* p = CustomParam();
  return p && p->color.scratchLayer ? GetDrawLayer() : GetCurrentLayer();
}

int PKCustombrushTool::BeginPatternStroke() {
  PKCustombrushParam* p = CustomParam();
  PKLayer* target = PatternTarget();
  PKPageEditView* v = GetView();
  if (!p || !target || !v) return 0;
  const KxVOffscreen* image = target->GetImage();
  // The image's own resolution is preferred because the lengths below become pixels of that image;
  // the layer's value steps in when the image has none.
  const double res = image && image->GetResolution() > 0 ? image->GetResolution() : target->GetResolution();

  // The record's orientation turns the opposite way to this angle: 30 in an unrotated view gives
  // 330 degrees, held in radians. A single flip mirrors the view, so 330 is negated and wrapped to
  // 30. Flipping both ways does not mirror, and the angle is left alone.
  double angle = ((360.0 - p->shape.orientation) + v->GetRotationAngle()) * kDegree;
  if ((v->GetFlipHorizontal() != 0) != (v->GetFlipVertical() != 0)) {
    angle = std::fmod(-angle, kTwoPi);
    if (angle < 0) angle += kTwoPi;
  }

  PKBrushPatternStrokeSettings& s = m_patternSettings;
  s = PKBrushPatternStrokeSettings{};
  // The settings refer to the record's own array, so its patterns must stay in place while the
  // stroke runs.
  s.patterns = p->patterns;
  s.patternCount = std::clamp<int32_t>(p->patternCount, 0, PKCustombrushParam::kMaxPatterns);
  s.patternChoice = 0;
  s.fitSize = LengthInPixels(p->general.brushSize, res);
  s.sizeControl = ControlKind(p->general.sizeControl.drive);
  // Percent becomes a 0 to 255 scale: 20 gives 51 and 100 gives 255.
  s.opacity = p->color.opacity * 255 / 100;
  s.opacityControl = ControlKind(p->color.opacityControl.drive);
  s.roundness = static_cast<float>(p->shape.roundness / 100.0);
  // The minimum is a percentage of the value itself, not of the full range. Roundness 80 with
  // minimum 50 gives 0.8 and 0.4; the interval, scatter and density minimums work the same way.
  s.roundnessMinimum = static_cast<float>(s.roundness * p->shape.roundnessMinimum / 100.0);
  s.roundnessControl = ControlKind(p->shape.roundnessControl.drive);
  s.baseAngle = static_cast<float>(angle);
  s.angleRange = static_cast<float>(p->shape.orientationRange * kDegree);
  s.angleStep = static_cast<float>(p->shape.orientationStep * kDegree);
  s.angleControl = ControlKind(p->shape.orientationControl.drive);
  // Style 1 uses neither interval nor scatter, style 2 only the interval, and styles 0 and 3 both.
  const int32_t style = p->brushStyle;
  s.intervalOn = style == 0 || style == 2 || style == 3;
  s.interval = LengthInPixels(p->stroke.interval, res);
  s.intervalMinimum = s.interval * p->stroke.intervalMinimum / 100;
  s.intervalControl = ControlKind(p->stroke.intervalControl.drive);
  s.scatterOn = style == 0 || style == 3;
  s.scatterSize = LengthInPixels(p->airbrush.spraySize, res);
  s.scatterSizeMinimum = s.scatterSize * p->airbrush.spraySizeMinimum / 100;
  s.scatterSizeControl = ControlKind(p->airbrush.sprayControl.drive);
  s.stampCount = p->airbrush.density;
  s.stampCountMinimum = p->airbrush.density * p->airbrush.densityMinimum / 100;
  s.stampCountControl = ControlKind(p->airbrush.densityControl.drive);
  return m_patternStroke.Begin(v, target, GetSelectArea(), s);
}

void PKCustombrushTool::OnButtonDown(PKToolEvent* event) {
  PKBrushTool::OnButtonDown(event);
  m_lastExtra = 0;
  // If the base class did not start a stroke, the pattern stroke is not set up either.
  if (!m_running) return;
  // kNoPoint tells StampSegment that there is no previous point, while the value and angle start
  // from what the base stroke recorded.
  m_lastPoint = KxPoint(PKBrushStroke::kNoPoint, PKBrushStroke::kNoPoint);
  m_lastValue = m_stroke.LastValue();
  m_lastAngle = m_stroke.LastAngle();
  m_lastThird = 1.0f;
  m_stamped = 0;
  BeginPatternStroke();
}

int PKCustombrushTool::PatternDrawMode() const {
  // The inverted pen wins over the colour choice. Below, an index outside 0 to 3 removes ink just
  // as 2 does.
  if (m_stroke.IsInverted()) return kStampRemoveInk;
  switch (CurrentColorIndex()) {
    case 0:
    case 3: return kStampAddInk;
    case 1: return kStampWhiteInk;
    default: return kStampRemoveInk;
  }
}

int PKCustombrushTool::StampPatterns(KxRect& out, const KxPoint points[2], const float values[2],
                                     const float extras[2], const float angles[2], const float thirds[2]) {
  // Left, top, right and bottom form an empty rectangle, so a call that draws nothing reports no
  // area.
  out = KxRect(1, 1, 0, 0);
  // A head that follows the stroke has no direction before the first segment.
  if (m_settings.headFollows && m_segmentCounter == 0) {
    m_segmentCounter = 1;
    return 0;
  }
  const int drawn =
      m_patternStroke.DrawSegment(out, points, values, extras, angles, thirds, m_settings.color, PatternDrawMode());
  // The closing value is a marker, not a count, and must not be advanced.
  if (m_segmentCounter != PKBrushStroke::kClosingSegment) ++m_segmentCounter;
  return drawn;
}

void PKCustombrushTool::StampSegment(const KxPoint& point, const PKToolEvent& controls) {
  const bool hasLast = m_lastPoint.x != PKBrushStroke::kNoPoint;
  KxPoint from = hasLast ? m_lastPoint : point;
  std::vector<KxPoint> list;
  m_stroke.Guide().FollowRuler(point, hasLast ? &m_lastPoint : nullptr, list);
  if (!list.empty()) from = list[0];
  const float v = static_cast<float>(MapPressure(controls.packet.pressure));
  const float w = static_cast<float>(MapTilt(controls));
  const size_t n = list.size();
  // Fewer than two points make no segment, and the carried state stays as it was.
  if (n < 2) return;
  // Kept apart because m_lastValue changes inside the loop. Going from 0.2 to 0.8 over a list of 4
  // points, the values before averaging are 0.4, 0.6 and 0.8.
  const float entryValue = m_lastValue;
  for (size_t i = 1; i < n; ++i) {
    KxPoint p = list[i];
    float value = entryValue + static_cast<float>(i) * (v - entryValue) / static_cast<float>(n - 1);
    if (hasLast && SamePoint(p, m_lastPoint)) continue;
    // The direction is taken from the point before averaging may move it; the averaged point and
    // value are then stamped and carried on.
    const float angle = m_stroke.FollowDirection(from, p, m_lastAngle);
    m_stroke.AverageInput(p, value);
    const KxPoint points[2] = {from, p};
    const float values[2] = {m_lastValue, value}, extras[2] = {m_lastExtra, w};
    const float angles[2] = {m_lastAngle, angle}, thirds[2] = {m_lastThird, 1.0f};
    KxRect r;
    if (StampPatterns(r, points, values, extras, angles, thirds)) {
      RedrawStrokeRect(r);
      AddChangedRect(r);
    }
    // Set even when nothing was drawn, so that the release does not take a moved stroke for a
    // click.
    m_stamped = 1;
    from = m_lastPoint = p;
    m_lastValue = value;
    m_lastExtra = w;
    m_lastAngle = angle;
    m_lastThird = 1.0f;
  }
}

void PKCustombrushTool::OnButtonUp(PKToolEvent* event) {
  if (!m_running) return;
  // Cleared at once, so a further release without a new press returns above.
  m_running = 0;
  const KxPoint release(event->pageX, event->pageY);
  // The repeated release point pulls the moving average onto it.
  for (int i = 0; i < 3; ++i) m_stroke.QueuePoint(release, 0, 0, timeGetTime());
  if (m_stroke.QueuePoint(release, 0, 2, timeGetTime())) {
    std::vector<KxPoint> rest;
    KxPoint q;
    float queued;
    while (m_stroke.PopQueuedPoint(q, queued)) rest.push_back(q);
    // The last queued point is left for the closing steps below. Writing i + 1 on the left also
    // keeps an empty list from wrapping the unsigned size.
    for (size_t i = 0; i + 1 < rest.size(); ++i) StampSegment(rest[i], *event);
    KxPoint last = rest.empty() ? release : rest.back();
    m_stroke.Guide().FollowRulerFinal(last);
    float v = static_cast<float>(MapPressure(event->packet.pressure));
    const float w = static_cast<float>(MapTilt(*event));
    PKCustombrushParam* p = CustomParam();
    const float r = p ? static_cast<float>(p->shape.GetRateControlValue(*event)) : 1.0f;
    m_stroke.AverageInput(last, v);
    if (!m_stamped) {
      // A click: the pen-down point to itself with the release's values.
      const KxPoint down = m_stroke.PenDownPoint();
      const KxPoint points[2] = {down, down};
      const float values[2] = {v, v}, extras[2] = {w, w}, angles[2] = {m_lastAngle, m_lastAngle},
                  thirds[2] = {r, r};
      KxRect rect;
      if (StampPatterns(rect, points, values, extras, angles, thirds)) {
        RedrawStrokeRect(rect);
        AddChangedRect(rect);
      }
      m_lastPoint = down;
      m_lastValue = v;
      m_lastExtra = w;
      m_lastThird = r;
    }
  }
  m_segmentCounter = PKBrushStroke::kClosingSegment;
  m_patternStroke.ReportStop();
  // The merge reads the changed rectangle from rasterItem, so it comes before FinishStroke ends
  // the stroke.
  MergeDrawLayer();
  FinishStroke();
  // Goes past PKBrushTool, whose release handling is replaced by the steps above.
  PKDrawTool::OnButtonUp(event);
}

void PKCustombrushTool::MergeDrawLayer() {
  PKCustombrushParam* p = CustomParam();
  // Without the scratch-layer setting the stamps are already in the current layer.
  if (!p || !p->color.scratchLayer || !rasterItem) return;
  PKLayer* current = GetCurrentLayer();
  PKLayer* scratch = GetDrawLayer();
  if (!current || !scratch || !current->GetImage() || !scratch->GetImage()) return;
  const KxRect changed = rasterItem->GetChangedRect();
  if (changed.IsRectEmpty()) return;
  KxWaitCursor wait;
  {
    // The inner block ends both locks before the scratch layer is cleared.
    KxVOffscreenAutoLock target(current->GetImage(), 1);
    KxVOffscreenAutoLock source(scratch->GetImage(), 0);
    current->GetImage()->CommonCopy2(changed.left, changed.top, changed.Width(), changed.Height(), scratch->GetImage(),
                                     changed.left, changed.top, 1, 1);
  }
  ClearLayerRect(scratch, KxRect(), 1);
  // The changed area is in layer coordinates and is mapped to the page for the redraw.
  RedrawStrokeRect(GetView() ? GetView()->LayerToPageRect(changed, current) : changed);
}

// A size of 1 mm stepped down would be 0 and is raised to 0.1; an interval may reach 0.
double PKCustombrushTool::StepSize(double mm, int up) { return StepMillimetres(mm, up, 0.1, 100.0); }

double PKCustombrushTool::StepInterval(double mm, int up) { return StepMillimetres(mm, up, 0.0, 100.0); }

int PKCustombrushTool::OnToolCommand(int command) {
  PKCustombrushParam* p = CustomParam();
  if (!p) return PKBrushTool::OnToolCommand(command);
  switch (command) {
    case kEnlargeSize:
    case kReduceSize: {
      KxLength& size = p->general.brushSize;
      const double v = size.GetAs(KxLength::kUnitMillimeter);
      const double next = StepSize(v, command == kEnlargeSize);
      // At a limit the value does not change, so the length and the cursor outline are left alone.
      if (next != v) {
        const bool outline = ShowsBrushCursor() && view && CanStart() == 1;
        // Erased while the record still has the old size, then drawn again below with the new one.
        if (outline) EraseCursorFeedback();
        const int unit = size.GetUnit();
        // The step is made in millimetres but stored in the length's own unit: 0.5 inch is 12.7
        // mm, steps to 13.7 mm and is kept as about 0.539 inch.
        size.Set(KxLength(next, KxLength::kUnitMillimeter, size.GetResolution()).GetAs(unit), unit,
                 size.GetResolution());
        if (outline) {
          POINT pt{0, 0};
          // A command carries no pointer position, so it is asked for here and turned into client
          // coordinates when the view has a window.
          GetCursorPos(&pt);
          if (view->GetHandle()) ScreenToClient(view->GetHandle(), &pt);
          DrawCursorFeedback(nullptr, pt.x, pt.y, 0);
        }
      }
      break;
    }
    case kEnlargeInterval:
    case kReduceInterval: {
      KxLength& interval = p->stroke.interval;
      const double v = interval.GetAs(KxLength::kUnitMillimeter);
      const double next = StepInterval(v, command == kEnlargeInterval);
      if (next != v) {
        const int unit = interval.GetUnit();
        interval.Set(KxLength(next, KxLength::kUnitMillimeter, interval.GetResolution()).GetAs(unit), unit,
                     interval.GetResolution());
      }
      break;
    }
    default:
      // Other commands return the base class's answer and skip the refresh below.
      return PKBrushTool::OnToolCommand(command);
  }
  pkGetPageWindowHost()->RefreshToolOptionViews();
  return 0;
}

}  // namespace PKTOOL
