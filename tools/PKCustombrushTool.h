// The custom brush (tool kind 20): paints with brush pattern images instead of
// a round or polygon head. It shares the brush tool's input, queueing,
// averaging, ruler modes and undo, and hands every segment to its pattern
// stroke, which lays the stamps with size, interval, angle, roundness,
// scatter and density driven by pressure, tilt, direction or chance. With the
// opacity part's scratch-layer setting the stamps go into the view's scratch
// layer and are merged into the current layer at button-up.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBrushPatternStroke.h"
#include "PKBrushTool.h"
#include "PKCommandTable.h"

namespace PKTOOL {

class PKCustombrushParam;

class PKCustombrushTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 882;
  enum : int {
    kEnlargeSize = kCmdToolBrushSizePlus,
    kReduceSize = kCmdToolBrushSizeMinus,
    kEnlargeInterval = kCmdToolBrushIntervalPlus,
    kReduceInterval = kCmdToolBrushIntervalMinus
  };

  PKCustombrushTool();

  // No vector layers (the pencil's check).
  int CanStart() override;
  // The record's pattern images are loaded while the tool is active.
  int Activate() override;
  int Deactivate() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  int OnToolCommand(int command) override;
  void PrepareStroke(PKToolEvent* event) override;
  void StampSegment(const KxPoint& point, const PKToolEvent& controls) override;

  // Fills the pattern stroke's settings from the record and starts it on the
  // target layer; its answer.
  int BeginPatternStroke();
  // One segment's stamps; 1 with the changed page rectangle when it drew.
  int StampPatterns(KxRect& out, const KxPoint points[2], const float values[2], const float extras[2],
                    const float angles[2], const float thirds[2]);
  // Copies the scratch layer over the changed area into the current layer
  // and empties it (only with the scratch-layer setting).
  void MergeDrawLayer();

  // The stamp mode of the pattern stroke: 2 (remove) while the pen is held
  // inverted; by the colour choice otherwise: 1 ink, 4 white, 2 transparent.
  int PatternDrawMode() const;
  // Brush size steps (millimetres): 1 / 5 / 10 below 20 / 50 / above, in 0.1 to 100.
  static double StepSize(double mm, int up);
  // Interval steps: as the size, in 0 to 100.
  static double StepInterval(double mm, int up);

  PKCustombrushParam* CustomParam() const;
  const PKBrushPatternStrokeSettings& PatternSettings() const { return m_patternSettings; }
  PKBrushPatternStroke& PatternStroke() { return m_patternStroke; }
  int32_t PatternSegmentCounter() const { return m_segmentCounter; }

protected:
  // The colour set's current choice: 0 drawing colour, 1 white, 2 transparent, 3 tone.
  virtual int CurrentColorIndex() const;

private:
  PKLayer* PatternTarget();

  PKBrushPatternStroke m_patternStroke;
  PKBrushPatternStrokeSettings m_patternSettings;
  KxPoint m_lastPoint{PKBrushStroke::kNoPoint, PKBrushStroke::kNoPoint};
  float m_lastValue = 0, m_lastExtra = 0, m_lastAngle = 0, m_lastThird = 1;
  int32_t m_segmentCounter = 0;
  int32_t m_stamped = 0;  // a segment was handed to the pattern stroke
};

}  // namespace PKTOOL
