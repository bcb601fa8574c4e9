/*
 * Turns a press, drag and release into one straight stroke, or into a straight ruler when the
 * target is a ruler layer. Press and drag write the snapped or constrained point back into the
 * event before the base class sees it, so the rubber band and the final line agree. On release
 * DrawLine converts the window points to vector units, LineSamples shapes the tapers as pressure,
 * and the samples become a single curve piece. The start point kept from the press is what the
 * angle constraint measures from.
 */
#include "PKLineTool.h"

#include <algorithm>
#include <cmath>

#include "KxGdi.h"
#include "PKGeometry.h"
#include "PKLayer.h"
#include "PKPageEditView.h"
#include "PKRulerObject.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kLineLayers = 0x23308305u;

// One step per 32 units of taper, at least 2 and at most 15: 320 units give 10 steps, 40 give 2,
// 480 or more give 15.
int Steps(double v) { return std::clamp(int(v * 0.03125), 2, 15); }

// The point d units from `from` towards `to`, cut to whole units. It divides by length, so callers
// must pass one above zero.
KxPoint Along(const KxPoint& from, const KxPoint& to, double d, double length) {
  return KxPoint(int(from.x + (double(to.x) - from.x) * d / length), int(from.y + (double(to.y) - from.y) * d / length));
}

}  // namespace

// Bit 0 counts only when the type code is exactly 1; in any other code it is masked off first.
// With kLineLayers, type 1 passes, type 3 is reduced to 2 and refused, and 0x201 passes through
// its 0x200 bit.
int pkShapeToolCanStart(PKLayer* layer, uint32_t typeMask) {
  if (!layer || !layer->IsActive() || !layer->IsVisible() || layer->IsLockedEffective()) return 0;
  const uint32_t t = layer->GetTypeCode();
  return ((t == 1 ? 1u : t & ~1u) & typeMask) ? 1 : 0;
}

PKLineTool::PKLineTool() = default;

PKLineTool::~PKLineTool() = default;

int PKLineTool::CanStart() { return pkShapeToolCanStart(GetCurrentLayer(), kLineLayers); }

// The angle constraint wins over snapping: a constrained point is returned without going to the
// grid or guides, which could pull it off its 45-degree direction.
KxPoint PKLineTool::Constrained(const KxPoint& window) {
  KxPoint p = window;
  if (AngleConstrained()) {
    const POINT q = SnapAngle45(startWindow.x, startWindow.y, p.x, p.y);
    return KxPoint(q.x, q.y);
  }
  SnapGesturePoint(p);
  return p;
}

void PKLineTool::OnButtonDown(PKToolEvent* event) {
  // A second press during a line is ignored, so the start point stays put.
  if (shapeInProgress) return;
  shapeInProgress = 1;
  SuppressSelectionOutline(1);
  LoadDrawSettings(event);
  KxPoint p(event->windowX, event->windowY);
  SnapGesturePoint(p);
  event->windowX = p.x;
  event->windowY = p.y;
  PKShapeTool::OnButtonDown(event);
  // Set to the snapped point, not the raw one, since Constrained and the release both work from
  // startWindow.
  startWindow = endWindow = p;
}

void PKLineTool::OnDrag(PKToolEvent* event) {
  if (!shapeInProgress) return;
  const KxPoint p = Constrained(KxPoint(event->windowX, event->windowY));
  event->windowX = p.x;
  event->windowY = p.y;
  endWindow = p;
  PKShapeTool::OnDrag(event);
}

void PKLineTool::OnButtonUp(PKToolEvent* event) {
  if (!shapeInProgress) {
    PKShapeTool::OnButtonUp(event);
    return;
  }
  // Both ends are fixed before the base release and ClearShape run, so the line does not depend on
  // what those leave in the members. The end is constrained again because the release may come at
  // a place no drag reported.
  const KxPoint start = startWindow;
  const KxPoint end = Constrained(KxPoint(event->windowX, event->windowY));
  // The rubber band goes first; the line is drawn over the clean view.
  PKShapeTool::OnButtonUp(event);
  int created = 0;
  PKLayer* layer = GetTargetLayer(&created);
  if (layer && layer->IsDrawable()) {
    if (IsRulerTarget(layer)) {
      const KxPointD a = PageToLayerD(WindowToSnappedPage(start), layer);
      const KxPointD b = PageToLayerD(WindowToSnappedPage(end), layer);
      // A line of no length makes no ruler; the views are refreshed anyway.
      std::vector<KxPointD> ends;
      // Either axis differing by 1e-8 or more is enough for a ruler; otherwise the list goes on
      // empty.
      if (std::fabs(a.x - b.x) >= 1e-8 || std::fabs(a.y - b.y) >= 1e-8) ends = {a, b};
      CommitRuler(layer, created, kRulerStraight, ends, 0);
    } else {
      DrawLine(start, end);
      layer->MarkModified();
    }
  }
  ClearShape();
  SuppressSelectionOutline(0);
}

void PKLineTool::OnRightButtonDown(PKToolEvent* event) {
  if (shapeInProgress) {
    // Feedback is handled while the drag flag and end points still stand; clearing them first
    // would lose what it needs.
    if (dragging) DrawDragFeedback(0, 0, 1);
    dragging = 0;
    buttonDown = 0;
    ClearShape();
    SuppressSelectionOutline(0);
  }
  PKShapeTool::OnRightButtonDown(event);
}

void PKLineTool::DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) {
  // Inverting is its own undo: drawing the same line a second time restores the pixels beneath.
  dc->InvertLine(x0, y0, x1, y1, feedbackPenWidth);
}

// Tapers that fit leave full pressure between them: for length 1000, entry 320 and exit 160, 11
// samples rise over the first 320 units and 6 fall from 840 to 1000. A single taper longer than
// the line is squeezed into it, still reaching full pressure at the other end.
std::vector<_VSTROKE> PKLineTool::LineSamples(const KxPoint& a, const KxPoint& b, float entry, float exit,
                                              float tipAngle) {
  std::vector<_VSTROKE> out;
  auto sample = [&](const KxPoint& p, double pressure) {
    _VSTROKE s{};
    s.x = p.x;
    s.y = p.y;
    s.pressure = float(pressure);
    s.angle = tipAngle;
    s.ratio = 1.0f;
    out.push_back(s);
  };
  // k + 1 samples from p to q, the pressure rising (up) or falling along a
  // quarter sine; `from` skips the first samples.
  auto ramp = [&](int k, const KxPoint& p, const KxPoint& q, bool up, int from) {
    for (int i = from; i <= k; ++i) {
      // The 64-bit product keeps long distances times i from overflowing an int.
      const KxPoint at(int(p.x + (int64_t(q.x) - p.x) * i / k), int(p.y + (int64_t(q.y) - p.y) * i / k));
      const double degrees = 90.0 * (up ? i : k - i) / k;
      sample(at, std::sin(degrees * 0.017453292519943295));
    }
  };
  const double length = std::hypot(double(b.x) - a.x, double(b.y) - a.y);
  const double n = entry, x = exit;
  if (n <= 0 && x <= 0) {
    sample(a, 1.0);
    sample(b, 1.0);
  } else if (n <= 0) {
    if (x >= length) {
      ramp(Steps(x), a, b, false, 0);
    } else {
      sample(a, 1.0);
      ramp(Steps(x), Along(b, a, x, length), b, false, 0);
    }
  } else if (x <= 0) {
    if (n < length) {
      ramp(Steps(n), a, Along(a, b, n, length), true, 0);
      sample(b, 1.0);
    } else {
      ramp(Steps(n), a, b, true, 0);
    }
  } else if (n + x < length) {
    ramp(Steps(n), a, Along(a, b, n, length), true, 0);
    ramp(Steps(x), Along(b, a, x, length), b, false, 0);
  } else {
    // Tapers that meet or overlap share the line in proportion. Length 300 with entry 320 and exit
    // 160 gives r = 2/3 and a split at 200, with 6 steps up and 3 down. The second ramp starts at
    // 1 because the first already put the full-pressure sample at the split. A zero length uses a
    // itself, avoiding a division by zero.
    const double r = n / (n + x);
    const KxPoint split = length > 0 ? Along(a, b, r * length, length) : a;
    ramp(std::clamp(int(r * length * 0.03125), 2, 15), a, split, true, 0);
    ramp(std::clamp(int((1 - r) * length * 0.03125), 2, 15), split, b, false, 1);
  }
  return out;
}

int PKLineTool::DrawLine(const KxPoint& a, const KxPoint& b) {
  const std::vector<_VSTROKE> samples =
      LineSamples(WindowToVector(a), WindowToVector(b), entryTaper, exitTaper, TipAngle());
  std::vector<_VCURVE> pieces(1);
  // One pressure entry per sample; the array must outlive the DrawPieces call.
  std::vector<_VVPRESSURE> entries(samples.size());
  BuildCurvePiece(samples.data(), int(samples.size()), &pieces[0], entries.data());
  return DrawPieces(pieces, entries, StrokeFlags(), nullptr);
}

}  // namespace PKTOOL
