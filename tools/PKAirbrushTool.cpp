/*
 * Sprays random dots along a brush stroke into the current layer. A button press resets the spray
 * state, each following segment is bent along the ruler guide and handed to Spray, and the release
 * covers what is left of the way. Spray places discs at even distances, SprayAt sizes one disc and
 * its dot count, and SprayDots draws it. The last sprayed point and factor advance only when a
 * disc is placed, so they may lag behind the last stroke point.
 */
#include "PKAirbrushTool.h"

#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "PKBrushParam.h"
#include "PKLayer.h"
#include "PKLayerKindTable.h"
#include "PKPageDocument.h"
#include "PKPageEditView.h"
#include "PKPageInfo.h"
#include "PKSelectArea.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "win32/kernel.h"

namespace PKTOOL {

namespace {

// Floor for the control factor, which scales disc size, spacing and dot count. It keeps the step
// above zero for any positive spray size, even at zero pressure.
constexpr float kMinimumFactor = 0.1f;

bool SamePoint(const KxPoint& a, const KxPoint& b) { return a.x == b.x && a.y == b.y; }

}  // namespace

PKAirbrushTool::PKAirbrushTool() { SetCursorId(kCursorId); }

int PKAirbrushTool::CanStart() {
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective() == 1) return 0;
  return LayerTypeHas(layer->GetTypeCode(), kColAirbrush) ? 1 : 0;
}

void PKAirbrushTool::PrepareStroke(PKToolEvent* event) {
  m_settings = PKBrushStrokeSettings{};
  PKBrushParam* p = BrushParam();
  PKLayer* layer = GetCurrentLayer();
  if (!p) return;
  const uint32_t drawFlags = GetLayerDrawFlags(layer);
  uint32_t color = p->color.ScaleAlpha(event->color, drawFlags);
  const bool eightBit = layer && layer->GetImage() && layer->GetImage()->GetBitCount() == 8;
  if (eightBit) {
    // On an 8-bit layer opaque white is replaced by opaque black.
    if (color == 0xFFFFFFFFu) color = 0xFF000000u;
    m_settings.color2 = color;
  } else {
    m_settings.color2 = (color >> 24) == 0 ? 0xFFFFFFFFu : color;
  }
  m_settings.color = color;
  // Sizes are held at 2400 per inch, half of the 4800 units per inch SprayDots uses for positions:
  // a 0.1 inch spray becomes 240.
  m_dotSize = static_cast<float>(p->general.brushSize.GetAs(KxLength::kUnitInch) * 2400.0);
  m_spraySize = static_cast<float>(p->airbrush.spraySize.GetAs(KxLength::kUnitInch) * 2400.0);
  m_density = p->airbrush.density;
  m_dotRandom = p->airbrush.dotRandom;
  // Low-depth layers lay partial alpha through the ordered dither.
  const int32_t flags = ((color >> 24) != 0 && (drawFlags & 0x10000)) ? 0x10 : 0;
  m_settings.flags = m_settings.flags2 = flags;
}

void PKAirbrushTool::OnButtonDown(PKToolEvent* event) {
  PKBrushTool::OnButtonDown(event);
  if (!m_running) return;
  m_lastSprayFactor = std::max(kMinimumFactor, m_stroke.LastValue());
  m_lastFactor = m_lastSprayFactor;
  m_lastSprayPoint = KxPoint(event->pageX, event->pageY);
  // kNoPoint marks a stroke without a segment yet, so the first FollowRuler call gets no previous
  // point.
  m_lastStrokePoint = KxPoint(PKBrushStroke::kNoPoint, PKBrushStroke::kNoPoint);
  // The first segment is timed.
  m_nextTimedSpray = timeGetTime() - 1;
}

void PKAirbrushTool::StampSegment(const KxPoint& point, const PKToolEvent& controls) {
  PKBrushParam* p = BrushParam();
  if (!p) return;
  std::vector<KxPoint> list;
  const bool hasLast = m_lastStrokePoint.x != PKBrushStroke::kNoPoint;
  m_stroke.Guide().FollowRuler(point, hasLast ? &m_lastStrokePoint : nullptr, list);
  // Entry 0 is skipped, and repeats of the last stroke point are dropped before the timer is read.
  for (size_t i = 1; i < list.size(); ++i) {
    const KxPoint q = list[i];
    if (m_lastStrokePoint.x != PKBrushStroke::kNoPoint && SamePoint(q, m_lastStrokePoint)) continue;
    const float factor = std::max(kMinimumFactor, static_cast<float>(p->general.GetControlValue(controls)));
    const uint32_t now = timeGetTime();
    int timed = 0;
    // The timer is rearmed even if Spray then drops the timed request because the pointer has
    // moved too far.
    if (m_nextTimedSpray < now) {
      m_nextTimedSpray = timeGetTime() + kTimedSprayMs;
      timed = 1;
    }
    KxRect r;
    if (Spray(q, factor, m_spraySize, m_dotSize, m_density, m_dotRandom, timed, m_settings.color, r, GetSelectArea())) {
      RedrawStrokeRect(r);
      AddChangedRect(r);
    }
    // Updated even when nothing was sprayed; Spray measures from its own last point, so short
    // moves add up until they exceed a step.
    m_lastStrokePoint = q;
    m_lastFactor = factor;
  }
}

int PKAirbrushTool::SprayAt(PKLayer* layer, const KxPoint& page, float factor, float spraySize, float dotSize,
                            int32_t density, int32_t dotRandom, uint32_t& color, KxRect& layerRect,
                            PKSelectArea* selection) {
  PKPageEditView* v = GetView();
  const KxPoint lp = v ? v->PageToLayerPoint(page.x, page.y, layer) : page;
  const float scale = factor * spraySize;
  // The count follows the disc's area: density 10 gives 160 dots at factor 1 and 40 at factor 0.5.
  // Low values truncate to zero, as density 6 does at factor 0.1, and nothing is drawn.
  const int32_t count = static_cast<int32_t>(density * 16 * factor * factor);
  if (scale == 0 || count == 0) return 0;
  KxRect r;
  if (!SprayDots(layer, lp, scale, dotSize, color, count, dotRandom, m_settings.flags, r, selection)) return 0;
  layerRect = layerRect.IsRectEmpty() ? r : (layerRect | r);
  return 1;
}

int PKAirbrushTool::Spray(const KxPoint& target, float factor, float spraySize, float dotSize, int32_t density,
                          int32_t dotRandom, int32_t timed, uint32_t& color, KxRect& out, PKSelectArea* selection) {
  out = KxRect(1, 1, 0, 0);
  PKLayer* layer = GetCurrentLayer();
  if (!layer || !layer->GetImage()) return 0;
  PKPageDocument* page = GetPage();
  const double baseRes = page && page->GetPageInfo() ? page->GetPageInfo()->GetBaseResolution() : 600.0;
  const double distance = std::hypot(double(target.x) - m_lastSprayPoint.x, double(target.y) - m_lastSprayPoint.y);
  // The step is half the spray size in page pixels: 600 dpi, factor 1 and size 240 give 30.
  const double step = baseRes * factor * spraySize / 4800.0;
  // A timed spray puts one disc at the target within a step's reach; beyond that the walk below
  // fills the gap instead.
  if (timed && step < distance) timed = 0;
  // A spray disc of no size sprays nothing.
  if (!(step > 0)) return 0;
  KxRect layerRect(1, 1, 0, 0);
  int any = 0;
  if (timed) {
    any |= SprayAt(layer, target, factor, spraySize, dotSize, density, dotRandom, color, layerRect, selection);
    m_lastSprayFactor = factor;
    m_lastSprayPoint = target;
  } else if (step < distance) {
    // With step 30 and distance 100, discs land at about 30, 60 and 90, and the last 10 pixels
    // wait for the next call. Each pass moves step / d of the remaining way, so a factor going
    // from 0.4 to 1 passes 0.58, 0.76 and 0.94. The step itself stays that of the target factor.
    double remaining = distance;
    do {
      const double d = remaining;
      const float f = static_cast<float>(m_lastSprayFactor + (factor - m_lastSprayFactor) * step / d);
      const KxPoint next(m_lastSprayPoint.x + static_cast<int>((target.x - m_lastSprayPoint.x) * step / d),
                         m_lastSprayPoint.y + static_cast<int>((target.y - m_lastSprayPoint.y) * step / d));
      any |= SprayAt(layer, next, f, spraySize, dotSize, density, dotRandom, color, layerRect, selection);
      m_lastSprayFactor = f;
      m_lastSprayPoint = next;
      remaining = d - step;
      // A step too small to shorten the way ends the walk.
      if (!(remaining < d)) break;
    } while (step < remaining);
  }
  if (!any || layerRect.IsRectEmpty()) return 0;
  PKPageEditView* v = GetView();
  // Discs are gathered in layer coordinates; callers need page coordinates for redraw and change
  // tracking.
  out = v ? v->LayerToPageRect(layerRect, layer) : layerRect;
  return 1;
}

int PKAirbrushTool::SprayDots(PKLayer* layer, const KxPoint& layerPoint, float scale, float dotSize, uint32_t& color,
                              int32_t count, int32_t dotRandom, int32_t flags, KxRect& out, PKSelectArea* selection) {
  out = KxRect(1, 1, 0, 0);
  KxVOffscreen* image = layer->GetImage();
  const double res = image->GetResolution() > 0 ? image->GetResolution() : 600.0;
  PKVectorDataBase data;
  data.Initialize();
  PKVectorDraw draw;
  draw.Initialize();
  KxRect bounds;
  GetCurrentLayerDrawRect(bounds);
  const RECT clip = bounds;
  if (!draw.Begin(image, KxPoint(0, 0), res, res, &data, selection && !selection->IsEmpty() ? selection : nullptr,
                  &clip))
    return 0;
  // Layer pixels become 4800ths of an inch: pixel 300 at 600 dpi is 2400.
  const int32_t vx = static_cast<int32_t>(std::lround(layerPoint.x * 4800.0 / res));
  const int32_t vy = static_cast<int32_t>(std::lround(layerPoint.y * 4800.0 / res));
  RECT changed{1, 1, 0, 0};
  int drawn = 0;
  try {
    drawn = draw.DrawSpray(KxPoint(vx, vy), scale, dotSize, color, count, dotRandom != 0, flags, &changed) ? 1 : 0;
  } catch (...) {
    // Drawing must be ended before the exception leaves, as on the normal path.
    draw.Terminate();
    throw;
  }
  draw.Terminate();
  if (!drawn) return 0;
  out = KxRect(changed);
  return out.IsRectEmpty() ? 0 : 1;
}

void PKAirbrushTool::OnButtonUp(PKToolEvent* event) {
  if (!m_running) return;
  m_running = 0;
  KxPoint point(event->pageX, event->pageY);
  if (m_stroke.Guide().mode != PKRulerGuide::kNone) m_stroke.Guide().FollowRulerFinal(point);
  if (!SamePoint(point, m_lastStrokePoint)) {
    // The release uses the factor of the last segment, not the pressure of the release event. The
    // spray is untimed, so an end point within one step of the last disc adds nothing.
    const float factor = std::max(kMinimumFactor, m_lastFactor);
    KxRect r;
    if (Spray(point, factor, m_spraySize, m_dotSize, m_density, m_dotRandom, 0, m_settings.color, r,
              GetSelectArea())) {
      RedrawStrokeRect(r);
      AddChangedRect(r);
    }
    m_lastStrokePoint = point;
  }
  FinishStroke();
  // Calls PKDrawTool directly, passing over PKBrushTool's handler, since the stroke has already
  // been finished here.
  PKDrawTool::OnButtonUp(event);
}

}  // namespace PKTOOL
