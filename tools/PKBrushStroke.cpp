/*
 * Turns pen events into stroke segments and draws them through m_canvas. Begin has to come first,
 * since Drag and End do nothing unless m_running is set. Points pass through m_queue, which holds
 * them back while the ruler guide is undecided; StampSegment then applies the guide and the moving
 * average and hands each segment to Draw. From there segments go straight onto the current layer,
 * wait on the scratch layer until their taper is settled, or, with correction on, feed the
 * sampler, whose curves replace scratch previews. m_last, m_lastValue and m_lastAngle carry one
 * segment's end to the next one's start.
 */
#include "PKBrushStroke.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace PKTOOL {

namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kDirectionDeadband = 0.0872664625997164739;  // 5 degrees
constexpr size_t kRingSamples = 15;  // a ring of 16 holds at most 15
constexpr size_t kAveragedSamples = 6;

double Reduce(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0 ? a + kTwoPi : a;
}

bool SamePoint(const KxPoint& a, const KxPoint& b) { return a.x == b.x && a.y == b.y; }

// An empty side is dropped, so KxRect(1, 1, 0, 0) serves as the starting value wherever touched
// areas are gathered.
KxRect Union(const KxRect& a, const KxRect& b) {
  if (a.IsRectEmpty()) return b;
  if (b.IsRectEmpty()) return a;
  return a | b;
}

}  // namespace

void PKBrushStroke::Begin(const PKBrushStrokeSettings& settings, KxPoint point, float value, float angle,
                          uint32_t nowMs) {
  m_settings = settings;
  m_inverted = 0;
  m_segmentCounter = 0;
  m_strokeLength = 0;
  m_dirty = KxRect(1, 1, 0, 0);
  m_queue.clear();
  m_pieces.Clear();
  m_guide.Reset();
  m_guide.start = point;
  // A ruler mode switches correction off in the stroke's own copy of the settings. This has to
  // precede the sampler's start below, and AverageInput too, which moves points only when no ruler
  // is active.
  if (m_guide.ChooseRulerMode(point, nowMs) != PKRulerGuide::kNone) m_settings.correction = 0;
  m_ring.clear();
  AverageInput(point, value);
  m_previews.Clear();
  m_provisional = 0;
  m_samplerFed = 0;
  if (m_settings.correction != 0) {
    m_sampler.Initialize();
    m_sampler.BeginStroke(m_settings.correction, m_settings.inTaper, m_settings.outTaper, 0.1f,
                          m_settings.fitTolerance);
  }
  m_penDown = point;
  m_lastValue = value;
  // StampSegment uses up the first count without drawing, as that segment has no earlier point to
  // start from, and draws the second as kFirst. If End still finds a count left, it draws a dot.
  m_pendingFirst = 2;
  m_last = KxPoint(kNoPoint, kNoPoint);
  m_lastDrag = point;
  m_lastAngle = angle;
  m_lastThird = 1.0f;
  m_running = 1;
}

void PKBrushStroke::InvertPen(uint32_t color) {
  // Has to follow Begin, which clears m_inverted and replaces the settings. With correction and
  // both tapers at 0, later segments are drawn straight onto the current layer in the given
  // colour.
  m_inverted = 1;
  m_settings.flags = m_settings.flags2 = 0;
  m_settings.color = color;
  m_settings.correction = 0;
  m_settings.inTaper = m_settings.outTaper = 0;
}

void PKBrushStroke::Drag(const KxPoint& point, float pressure, float value, float controlAngle, uint32_t nowMs) {
  // m_lastDrag starts as the pen-down point, so events that have not left it are ignored too.
  if (!m_running || SamePoint(point, m_lastDrag)) return;
  m_lastDrag = point;
  // On 0 the guide is still undecided and the point stays queued. Afterwards the whole backlog is
  // stamped in order, with this event's value and angle.
  if (!QueuePoint(point, pressure, 0, nowMs)) return;
  KxPoint p;
  float queuedValue;
  while (PopQueuedPoint(p, queuedValue)) StampSegment(p, value, controlAngle);
}

void PKBrushStroke::End(KxPoint point, float value, float controlAngle, uint32_t nowMs) {
  if (!m_running) return;
  // Cleared first, so another Drag or End has no effect until the next Begin.
  m_running = 0;
  // The repeated release point pulls the moving average onto it.
  int release = 0;
  // With the repeat below the release point counts four times. If the last six samples are two at
  // x 0 and four at x 60, the average ends at 40.
  for (int i = 0; i < 3; ++i) release = QueuePoint(point, value, 0, nowMs);
  // Mode 2 makes QueuePoint decide the guide's direction now, so points still held back are not
  // lost with the release.
  release = QueuePoint(point, value, 2, nowMs);
  if (!release) return;
  KxPoint p;
  float queuedValue;
  while (PopQueuedPoint(p, queuedValue)) {
    // While more points wait, this one is an ordinary segment; the last one popped takes the
    // closing path below.
    if (!m_queue.empty()) {
      StampSegment(p, value, controlAngle);
      continue;
    }
    m_guide.FollowRulerFinal(p);
    float v = value;
    AverageInput(p, v);
    const float thirds[2] = {1.0f, 1.0f};
    // m_last moves to the pen-down point as well, so that the closing segment starts from the dot.
    if (m_pendingFirst != 0) {
      // Nothing drawn yet: a click leaves one dot at the pen-down point.
      const KxPoint dot[2] = {m_penDown, m_penDown};
      const float values[2] = {v, v}, angles[2] = {m_lastAngle, m_lastAngle};
      Draw(dot, values, angles, thirds, kFirst);
      m_pendingFirst = 0;
      m_last = m_penDown;
      m_lastValue = v;
      m_lastThird = 1.0f;
    }
    // Set before the closing Draw, because DrawSmoothedSegment passes this number to the sampler
    // and stops counting once it is reached.
    m_segmentCounter = kClosingSegment;
    const KxPoint from = m_last.x == kNoPoint ? p : m_last;
    const KxPoint closing[2] = {from, p};
    const float values[2] = {m_lastValue, v}, angles[2] = {m_lastAngle, m_lastAngle};
    const float lastThirds[2] = {m_lastThird, 1.0f};
    Draw(closing, values, angles, lastThirds, kLast);
    if (m_settings.correction != 0) {
      m_sampler.Finish();
      m_sampler.Terminate();
    }
  }
}

void PKBrushStroke::StampSegment(const KxPoint& p, float value, float controlAngle) {
  const bool hasLast = m_last.x != kNoPoint;
  KxPoint from = hasLast ? m_last : p;
  const KxPoint lastAtEntry = m_last;
  std::vector<KxPoint> list;
  const int modeBefore = m_guide.mode;
  m_guide.FollowRuler(p, hasLast ? &lastAtEntry : nullptr, list);
  // A guide that lost the pen returns the stroke to free drawing with a fresh average.
  if (modeBefore != PKRulerGuide::kNone && m_guide.mode == PKRulerGuide::kNone) m_ring.clear();
  const int n = static_cast<int>(list.size());
  if (n < 2) return;
  // Kept apart because m_lastValue changes inside the loop. The guide may return several points,
  // and the value is spread evenly over them: from 0.2 to 1.0 with n = 5, the steps are 0.4, 0.6,
  // 0.8 and 1.0, before averaging.
  const float entryValue = m_lastValue;
  for (int i = 1; i < n; ++i) {
    KxPoint q = list[static_cast<size_t>(i)];
    float v = entryValue + i * (value - entryValue) / (n - 1);
    if (m_last.x != kNoPoint && SamePoint(q, m_last)) continue;
    // The direction is taken before AverageInput moves q. FollowDirection may also write
    // m_lastAngle, so it has to run before angles is filled below.
    const float angle = m_settings.headFollows ? FollowDirection(from, q, m_lastAngle) : controlAngle;
    AverageInput(q, v);
    const KxPoint points[2] = {from, q};
    const float values[2] = {m_lastValue, v}, angles[2] = {m_lastAngle, angle}, thirds[2] = {m_lastThird, 1.0f};
    if (m_pendingFirst < 1) {
      Draw(points, values, angles, thirds, kMiddle);
    } else if (--m_pendingFirst == 0) {
      Draw(points, values, angles, thirds, kFirst);
    }
    from = m_last = q;
    m_lastValue = v;
    m_lastAngle = angle;
    m_lastThird = 1.0f;
  }
}

float PKBrushStroke::FollowDirection(const KxPoint& from, const KxPoint& to, float previous) {
  if (!m_settings.headFollows || SamePoint(from, to)) return previous;
  // The y difference is negated and a quarter turn taken off, so a step towards smaller y gives 0
  // and one towards larger x gives 270 degrees. Reduce keeps the result from 0 up to one turn.
  const double a = Reduce(std::atan2(-(double(to.y) - from.y), double(to.x) - from.x) - std::numbers::pi / 2);
  if (m_segmentCounter == 1) return m_lastAngle = static_cast<float>(a);
  double d = std::remainder(a - previous, kTwoPi);
  // A turn of more than 90 degrees is taken at once. Writing m_lastAngle here gives the caller's
  // segment the new angle at both ends, so the head does not sweep through the corner.
  if (std::fabs(d) > std::numbers::pi / 2) return m_lastAngle = static_cast<float>(a);
  // Within the deadband the old angle stays, which keeps small wobbles from turning the head.
  if (std::fabs(d) <= kDirectionDeadband) return previous;
  const double length = std::hypot(double(to.x) - from.x, double(to.y) - from.y);
  // The head turns by whole degrees, at least 1 and at most one per unit of segment length. A
  // difference of 40 degrees over a length of 12.5 turns it by 12, the shorter way round.
  const int degrees = std::max(1, std::min(static_cast<int>(std::fabs(d) * 180.0 / std::numbers::pi),
                                           static_cast<int>(length)));
  const double turn = degrees * std::numbers::pi / 180.0;
  return static_cast<float>(Reduce(previous + (d < 0 ? -turn : turn)));
}

void PKBrushStroke::AverageInput(KxPoint& point, float& value) {
  m_ring.push_back(Sample{point.x, point.y, value});
  if (m_ring.size() > kRingSamples) m_ring.pop_front();
  // The newest six samples count, or fewer at the start of a stroke; n is at least 1 because a
  // sample was just added. Integer division drops the fraction: x values 10, 11 and 11 give 10.
  const size_t n = std::min(kAveragedSamples, m_ring.size());
  int64_t sx = 0, sy = 0;
  double sv = 0;
  for (size_t i = m_ring.size() - n; i < m_ring.size(); ++i) {
    sx += m_ring[i].x;
    sy += m_ring[i].y;
    sv += m_ring[i].value;
  }
  // The value is averaged in ruler modes too, unlike the point.
  value = static_cast<float>(sv / n);
  // A guided point stays where the guide put it.
  if (m_guide.mode == PKRulerGuide::kNone)
    point = KxPoint(static_cast<int>(sx / static_cast<int64_t>(n)), static_cast<int>(sy / static_cast<int64_t>(n)));
}

int PKBrushStroke::QueuePoint(const KxPoint& point, float value, int mode, uint32_t nowMs) {
  m_queue.push_back(Queued{point, value, KxRect(1, 1, 0, 0)});
  // Returns 1 when the queue may be emptied and 0 when the points have to wait for the guide.
  // Without a waiting guide, points pass straight through.
  if (!m_guide.waiting) return 1;
  const size_t n = m_queue.size();
  if (n >= 2 && m_canvas) {
    // Until the direction is decided the pen's path is shown provisionally.
    const Queued& prev = m_queue[n - 2];
    const KxPoint points[2] = {prev.point, point};
    const float values[2] = {prev.value, value}, angles[2] = {0, 0}, thirds[2] = {1, 1};
    KxRect r;
    if (m_canvas->DrawSegment(PKBrushStrokeCanvas::kScratchLayer, points, values, angles, thirds, m_settings.stamp,
                              m_settings.color2, m_settings.flags2, r)) {
      // Kept with the point so that this piece of the provisional path can be erased once the
      // direction is known; a piece that was not drawn keeps its empty rectangle and is skipped.
      m_queue.back().rect = r;
      GrowDirty(r);
      m_canvas->Redraw(r);
    }
  }
  if (mode != 2 && !m_guide.IsDirectionDecided(m_queue.front().point, point, static_cast<int>(n), nowMs)) return 0;
  for (const Queued& q : m_queue) {
    if (m_canvas && !q.rect.IsRectEmpty() && m_canvas->ClearScratch(q.rect)) m_canvas->Redraw(q.rect);
  }
  // The direction is judged from the first held point to the newest one, after the provisional
  // path has been erased.
  m_guide.DecideDirection(m_queue.front().point, point);
  return 1;
}

int PKBrushStroke::PopQueuedPoint(KxPoint& point, float& value) {
  if (m_queue.empty()) return 0;
  point = m_queue.front().point;
  value = m_queue.front().value;
  m_queue.erase(m_queue.begin());
  return 1;
}

void PKBrushStroke::GrowDirty(const KxRect& rect) {
  if (rect.IsRectEmpty()) return;
  // left > right is the mark Begin sets for no area yet; the first real rectangle replaces it.
  m_dirty = m_dirty.left > m_dirty.right ? rect : (m_dirty | rect);
}

void PKBrushStroke::Changed(const KxRect& rect) {
  // For changes to the current layer. Scratch drawing grows the dirty area and redraws but is not
  // passed to ReportChanged. m_canvas has to be set, which DrawSegment checks before calling.
  GrowDirty(rect);
  m_canvas->ReportChanged(rect);
  m_canvas->Redraw(rect);
}

void PKBrushStroke::Draw(const KxPoint points[2], const float values[2], const float angles[2],
                         const float thirds[2], int mode) {
  // Chosen anew for every segment, so InvertPen, which sets correction to 0, takes effect from the
  // next one.
  if (m_settings.correction != 0)
    DrawSmoothedSegment(points, values, angles, thirds, mode);
  else
    DrawSegment(points, values, angles, thirds, mode);
}

void PKBrushStroke::DrawSmoothedSegment(const KxPoint points[2], const float values[2], const float angles[2],
                                        const float thirds[2], int mode) {
  if (!m_canvas) return;
  const auto& s = m_settings;
  // The sampler starts from the first segment's start.
  if (!m_samplerFed) {
    m_sampler.AddSample(points[0].x, points[0].y, values[0], angles[0], thirds[0], 0, 1);
    m_samplerFed = 1;
  }
  const int n = m_sampler.AddSample(points[1].x, points[1].y, values[1], angles[1], thirds[1], m_segmentCounter,
                                    mode == kLast ? 2 : 0);
  // The sampler's results last until its next sample: keep them.
  const std::vector<_VCURVE> curves(m_sampler.Curves().begin(), m_sampler.Curves().begin() + std::max(0, n));
  const std::vector<_VVPRESSURE> entries = m_sampler.Pressures();
  // The sampler has already taken both points, so this segment still counts towards the curves
  // although no preview is drawn for it.
  if (s.headFollows && m_segmentCounter == 0) {
    m_segmentCounter = 1;
    return;
  }
  KxRect touched(1, 1, 0, 0);
  // Preview of the raw segment.
  KxRect preview;
  if (!m_canvas->DrawSegment(PKBrushStrokeCanvas::kScratchLayer, points, values, angles, thirds, s.stamp, s.color2,
                             s.flags2, preview))
    preview = KxRect(1, 1, 0, 0);
  StrokePiece piece;
  piece.start = points[0], piece.end = points[1];
  piece.startValue = values[0], piece.endValue = values[1];
  piece.startAngle = angles[0], piece.endAngle = angles[1];
  piece.startThird = thirds[0], piece.endThird = thirds[1];
  piece.rect = preview;
  piece.number = m_segmentCounter;
  m_previews.Append(piece);
  touched = Union(touched, preview);
  GrowDirty(preview);

  auto drawCurve = [&](const _VCURVE& c, const _VVPRESSURE* e, int count, PKBrushStrokeCanvas::Target target,
                       uint32_t color, int32_t flags, bool report) {
    KxRect r;
    if (!m_canvas->DrawCurve(target, c, e, count, s.stamp, color, flags, r)) return KxRect(1, 1, 0, 0);
    if (report) m_canvas->ReportChanged(r);
    GrowDirty(r);
    return r;
  };
  auto entriesOf = [&](const _VCURVE& c) {
    // Start and count are cut to the entries at hand: with 10 entries, a start of 8 and a count of
    // 5 give the last 2.
    const int first = std::clamp(c.pressureStart, 0, static_cast<int>(entries.size()));
    const int count = std::clamp(c.pressureCount, 0, static_cast<int>(entries.size()) - first);
    return std::pair<const _VVPRESSURE*, int>(entries.data() + first, count);
  };

  std::vector<KxRect> cleared;
  if (n > 0 && m_segmentCounter != 0 && !curves.empty()) {
    // Previews up to the newest curve's sample number are now replaced by curves. With pieces 3,
    // 4, 5 and 6 and a sample number of 5, the first three are erased and piece 6 stays.
    const int32_t covered = curves.back().sampleNo;
    int firstUncovered = 0;
    while (firstUncovered < m_previews.Count() && m_previews[firstUncovered].number <= covered) {
      const KxRect& r = m_previews[firstUncovered].rect;
      if (!r.IsRectEmpty() && m_canvas->ClearScratch(r)) cleared.push_back(r), touched = Union(touched, r);
      ++firstUncovered;
    }
    // Unless the stroke ends, the newest curve is left out here and goes to the scratch layer
    // below.
    const int drawNow = mode == kLast ? n : n - 1;
    for (int i = 0; i < drawNow; ++i) {
      const auto [e, count] = entriesOf(curves[static_cast<size_t>(i)]);
      touched = Union(touched, drawCurve(curves[static_cast<size_t>(i)], e, count, PKBrushStrokeCanvas::kCurrentLayer,
                                         s.color, s.flags, true));
    }
    // The curve held back by the previous batch moves from the scratch layer to the current layer.
    if (m_provisional) {
      if (m_canvas->ClearScratch(m_provisionalRect)) cleared.push_back(m_provisionalRect);
      touched = Union(touched, m_provisionalRect);
      touched = Union(touched, drawCurve(m_provisionalCurve, m_provisionalEntries.data(),
                                         static_cast<int>(m_provisionalEntries.size()),
                                         PKBrushStrokeCanvas::kCurrentLayer, s.color, s.flags, true));
      m_provisional = 0;
    }
    if (mode != kLast) {
      // The newest curve may still be joined by the next samples' curves: it is
      // shown provisionally and drawn for real with the next batch.
      const _VCURVE& last = curves.back();
      const auto [e, count] = entriesOf(last);
      m_provisionalCurve = last;
      // entries ends with this call, so the held curve takes its own slice along; the slice begins
      // at its first entry, hence the start of 0.
      m_provisionalEntries.assign(e, e + count);
      m_provisionalCurve.pressureStart = 0;
      m_provisionalRect = drawCurve(m_provisionalCurve, m_provisionalEntries.data(), count,
                                    PKBrushStrokeCanvas::kScratchLayer, s.color2, s.flags2, false);
      touched = Union(touched, m_provisionalRect);
      m_provisional = 1;
    }
    // Erasing works on whole rectangles and may have cut into previews that are still needed, so
    // those overlapping an erased area are drawn again.
    for (int i = firstUncovered; i < m_previews.Count(); ++i) {
      StrokePiece& p = m_previews[i];
      bool overlaps = false;
      for (const KxRect& c : cleared) overlaps |= !(p.rect & c).IsRectEmpty();
      if (!overlaps) continue;
      const KxPoint pts[2] = {p.start, p.end};
      const float vs[2] = {p.startValue, p.endValue}, as[2] = {p.startAngle, p.endAngle};
      const float ts[2] = {p.startThird, p.endThird};
      KxRect r;
      m_canvas->DrawSegment(PKBrushStrokeCanvas::kScratchLayer, pts, vs, as, ts, s.stamp, s.color2, s.flags2, r);
    }
    m_previews.RemoveThrough(firstUncovered - 1);
  }
  if (mode == kLast) {
    // Whatever preview is left goes: the stroke ends with its curves.
    for (int i = 0; i < m_previews.Count(); ++i) {
      const KxRect& r = m_previews[i].rect;
      if (!r.IsRectEmpty() && m_canvas->ClearScratch(r)) touched = Union(touched, r);
    }
    m_previews.Clear();
    // Reached at the stroke's end when the last sample brought no new curves; otherwise the batch
    // above has already drawn the held curve.
    if (m_provisional) {
      m_canvas->ClearScratch(m_provisionalRect);
      touched = Union(touched, m_provisionalRect);
      touched = Union(touched, drawCurve(m_provisionalCurve, m_provisionalEntries.data(),
                                         static_cast<int>(m_provisionalEntries.size()),
                                         PKBrushStrokeCanvas::kCurrentLayer, s.color, s.flags, true));
      m_provisional = 0;
    }
  }
  if (m_segmentCounter != kClosingSegment) ++m_segmentCounter;
  if (!touched.IsRectEmpty()) m_canvas->Redraw(touched);
}

void PKBrushStroke::DrawSegment(const KxPoint points[2], const float values[2], const float angles[2],
                                const float thirds[2], int mode) {
  if (!m_canvas) return;
  // Following the direction, the first segment has none yet: it only starts the count.
  if (m_settings.headFollows && m_segmentCounter == 0) {
    m_segmentCounter = 1;
    return;
  }
  const auto& s = m_settings;
  if (s.inTaper <= 0 && s.outTaper <= 0) {
    KxRect r;
    if (m_canvas->DrawSegment(PKBrushStrokeCanvas::kCurrentLayer, points, values, angles, thirds, s.stamp, s.color,
                              s.flags, r))
      Changed(r);
  } else {
    KxRect drawn;
    // With a taper the final look of a piece depends on segments still to come, so it goes onto
    // the scratch layer first, already in the stroke's own colour.
    if (!m_canvas->DrawSegment(PKBrushStrokeCanvas::kScratchLayer, points, values, angles, thirds, s.stamp, s.color,
                               s.flags, drawn))
      drawn = KxRect(1, 1, 0, 0);
    const float d = static_cast<float>(std::hypot(double(points[1].x) - points[0].x, double(points[1].y) - points[0].y));
    StrokePiece piece;
    piece.start = points[0];
    piece.end = points[1];
    piece.startValue = values[0], piece.endValue = values[1];
    piece.startAngle = angles[0], piece.endAngle = angles[1];
    piece.startThird = thirds[0], piece.endThird = thirds[1];
    // Each piece records where it lies along the stroke: at a length of 100, a segment from (0, 0)
    // to (30, 40) covers 100 to 150.
    piece.startLength = m_strokeLength;
    piece.endLength = m_strokeLength + d;
    piece.rect = drawn;
    // When the head follows the direction, count 0 went to the skipped segment, so the piece drawn
    // at count 1 takes number 0, as the first piece does otherwise.
    piece.number = s.headFollows && m_segmentCounter == 1 ? 0 : m_segmentCounter;
    m_pieces.Append(piece);
    m_strokeLength += d;
    // Settle gives the index of the last piece that can be committed; a negative result leaves all
    // of them on the scratch layer.
    const int last = m_pieces.Settle(mode, s.inTaper, s.outTaper, m_strokeLength);
    KxRect committed;
    if (last >= 0 && CommitPieces(last, committed)) {
      Changed(committed);
    } else if (!drawn.IsRectEmpty()) {
      GrowDirty(drawn);
      m_canvas->Redraw(drawn);
    }
  }
  if (mode != kLast) ++m_segmentCounter;
}

int PKBrushStroke::CommitPieces(int last, KxRect& out) {
  out = KxRect(1, 1, 0, 0);
  std::vector<KxRect> cleared;
  // All committed pieces are erased before any is drawn on the current layer. out gathers both the
  // erased and the drawn areas, so the caller's redraw covers the two.
  for (int i = 0; i <= last; ++i) {
    const KxRect& r = m_pieces[i].rect;
    if (!r.IsRectEmpty() && m_canvas->ClearScratch(r)) {
      cleared.push_back(r);
      out = Union(out, r);
    }
  }
  bool drawn = false;
  const auto& s = m_settings;
  for (int i = 0; i <= last; ++i) {
    const StrokePiece& p = m_pieces[i];
    const KxPoint points[2] = {p.start, p.end};
    const float values[2] = {p.startValue, p.endValue}, angles[2] = {p.startAngle, p.endAngle};
    const float thirds[2] = {p.startThird, p.endThird};
    KxRect r;
    if (m_canvas->DrawSegment(PKBrushStrokeCanvas::kCurrentLayer, points, values, angles, thirds, s.stamp, s.color,
                              s.flags, r)) {
      drawn = true;
      out = Union(out, r);
    }
  }
  // Clearing may have removed parts of later provisional pieces: draw them again.
  for (int i = last + 1; i < m_pieces.Count(); ++i) {
    StrokePiece& p = m_pieces[i];
    bool overlaps = false;
    for (const KxRect& c : cleared) overlaps |= !(p.rect & c).IsRectEmpty();
    if (!overlaps) continue;
    const KxPoint points[2] = {p.start, p.end};
    const float values[2] = {p.startValue, p.endValue}, angles[2] = {p.startAngle, p.endAngle};
    const float thirds[2] = {p.startThird, p.endThird};
    KxRect r;
    m_canvas->DrawSegment(PKBrushStrokeCanvas::kScratchLayer, points, values, angles, thirds, s.stamp, s.color,
                          s.flags, r);
  }
  // Removed last, because the loops above still index the pieces by their old positions.
  m_pieces.RemoveThrough(last);
  return drawn ? 1 : 0;
}

}  // namespace PKTOOL
