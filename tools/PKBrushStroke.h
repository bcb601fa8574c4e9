// One stroke of a brush tool, from the pen samples to the segments drawn.
//
// Every pen sample becomes a page point with a control value (size or opacity)
// and a head angle. Points wait in a queue (a vanishing-point ruler holds them
// until the stroke's direction is decided), are guided by the ruler mode,
// averaged over the last six samples, and drawn as segments: straight into the
// current layer, or, with tapers, provisionally into the scratch layer until
// their place in the taper profile is settled. The first segment after the pen
// goes down waits for two stamped points; a click without movement draws one
// dot. The brush tool owns the stroke and supplies its canvas.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBrushStamp.h"
#include "PKBrushStrokeCanvas.h"
#include "PKRulerGuide.h"
#include "PKStrokePieceList.h"
#include "PKVectorSampling.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

// What the tool takes from its parameters and the layer at button-down.
struct PKBrushStrokeSettings {
  PKBrushStamp stamp;
  uint32_t color = 0;   // what the stroke paints
  uint32_t color2 = 0;  // provisional drawing
  int32_t flags = 0;    // drawer flags for color
  int32_t flags2 = 0;   // drawer flags for color2
  float correction = 0; // stabiliser strength; 0 none
  float fitTolerance = 1;  // how far the smoothed curve may leave the samples
  float inTaper = 0;    // page pixels; 0 none
  float outTaper = 0;
  int32_t headFollows = 0;  // the head turns with the stroke's direction
};

class PKBrushStroke {
public:
  static constexpr int32_t kNoPoint = INT32_MIN;
  static constexpr int32_t kClosingSegment = 0x7fffffff;
  enum SegmentMode { kMiddle = 0, kFirst = 1, kLast = 2 };

  explicit PKBrushStroke(PKBrushStrokeCanvas* canvas = nullptr) : m_canvas(canvas) {}
  void SetCanvas(PKBrushStrokeCanvas* canvas) { m_canvas = canvas; }
  PKRulerGuide& Guide() { return m_guide; }

  // Button-down at a page point with its control value and head angle; the ruler
  // mode is chosen here and may move the point.
  void Begin(const PKBrushStrokeSettings& settings, KxPoint point, float value, float angle, uint32_t nowMs);
  // A drag sample: queued, and stamped when the queue releases it.
  void Drag(const KxPoint& point, float pressure, float value, float controlAngle, uint32_t nowMs);
  // The pen is turned over: the rest of the stroke erases, painting color
  // (0 erases the layer's pixels; a vector layer's erasing stroke paints
  // the mask of the lines to remove).
  void InvertPen(uint32_t color = 0);
  // Button-up at a page point.
  void End(KxPoint point, float value, float controlAngle, uint32_t nowMs);

  // Draws from the last point to p (through the ruler mode's points).
  void StampSegment(const KxPoint& p, float value, float controlAngle);
  float FollowDirection(const KxPoint& from, const KxPoint& to, float previous);
  void AverageInput(KxPoint& point, float& value);
  int QueuePoint(const KxPoint& point, float value, int mode, uint32_t nowMs);
  int PopQueuedPoint(KxPoint& point, float& value);
  void DrawSegment(const KxPoint points[2], const float values[2], const float angles[2], const float thirds[2],
                   int mode);
  // With correction: the raw segment is shown in the scratch layer while the
  // sampler turns the samples into smoothed curve pieces; finished pieces
  // replace the preview in the current layer, each exactly once.
  void DrawSmoothedSegment(const KxPoint points[2], const float values[2], const float angles[2],
                           const float thirds[2], int mode);

  int IsRunning() const { return m_running; }
  int IsInverted() const { return m_inverted; }
  const PKBrushStrokeSettings& Settings() const { return m_settings; }
  const KxRect& DirtyRect() const { return m_dirty; }  // empty: left 1, top 1, right 0, bottom 0
  int32_t SegmentCounter() const { return m_segmentCounter; }
  float StrokeLength() const { return m_strokeLength; }
  float LastValue() const { return m_lastValue; }
  float LastAngle() const { return m_lastAngle; }
  // The stroke's start after the ruler mode placed it.
  const KxPoint& PenDownPoint() const { return m_penDown; }

private:
  struct Queued {
    KxPoint point;
    float value;
    KxRect rect;  // provisional segment drawn while waiting for a direction
  };
  int CommitPieces(int last, KxRect& out);
  void Draw(const KxPoint points[2], const float values[2], const float angles[2], const float thirds[2], int mode);
  void Changed(const KxRect& rect);
  void GrowDirty(const KxRect& rect);

  PKBrushStrokeCanvas* m_canvas;
  PKBrushStrokeSettings m_settings;
  PKRulerGuide m_guide;
  PKStrokePieceList m_pieces;
  int32_t m_running = 0;
  int32_t m_inverted = 0;
  float m_strokeLength = 0;
  KxPoint m_last{kNoPoint, kNoPoint};
  KxPoint m_lastDrag{kNoPoint, kNoPoint};
  float m_lastValue = 0, m_lastAngle = 0, m_lastThird = 1;
  int32_t m_segmentCounter = 0;
  int32_t m_pendingFirst = 0;
  KxPoint m_penDown;
  KxRect m_dirty{1, 1, 0, 0};
  std::vector<Queued> m_queue;
  struct Sample {
    int x, y;
    float value;
  };
  std::deque<Sample> m_ring;  // the newest 15 samples for the moving average
  // Correction: the sampler, the raw previews not yet covered by a curve, and
  // the newest curve shown provisionally until the next batch.
  PKVectorSampling m_sampler;
  int32_t m_samplerFed = 0;
  PKStrokePieceList m_previews;
  int32_t m_provisional = 0;
  _VCURVE m_provisionalCurve{};
  std::vector<_VVPRESSURE> m_provisionalEntries;
  KxRect m_provisionalRect{1, 1, 0, 0};
};

}  // namespace PKTOOL
