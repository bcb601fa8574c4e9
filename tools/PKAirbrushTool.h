// The airbrush (tool kind 19): instead of stamping a continuous head it sprays
// dots scattered over a disc around the pen: once every spray radius of travel
// along the stroke, and again at the pen at most every 250 ms while the pen
// lingers within one radius and input keeps arriving. A size factor from the
// size control (at least 0.1) scales the disc and the number of dots
// (density x 16 x factor squared, at most 256 a spray). User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBrushTool.h"

namespace PKTOOL {

class PKSelectArea;

class PKAirbrushTool : public PKBrushTool {
public:
  static constexpr int kCursorId = 451;
  static constexpr uint32_t kTimedSprayMs = 250;

  PKAirbrushTool();
  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void PrepareStroke(PKToolEvent* event) override;
  void StampSegment(const KxPoint& point, const PKToolEvent& controls) override;

  // Sprays toward a page point from the last spray position: at the point when
  // timed (unless it lies beyond one spray radius), else once every radius along
  // the way. 1 with the changed page rectangle when it drew.
  int Spray(const KxPoint& target, float factor, float spraySize, float dotSize, int32_t density, int32_t dotRandom,
            int32_t timed, uint32_t& color, KxRect& out, PKSelectArea* selection);

  float GetSpraySize() const { return m_spraySize; }
  const KxPoint& GetLastSprayPoint() const { return m_lastSprayPoint; }

protected:
  // One spray of `count` dots around a layer point; 1 with the layer rectangle
  // when pixels changed.
  virtual int SprayDots(PKLayer* layer, const KxPoint& layerPoint, float scale, float dotSize, uint32_t& color,
                        int32_t count, int32_t dotRandom, int32_t flags, KxRect& out, PKSelectArea* selection);

private:
  int SprayAt(PKLayer* layer, const KxPoint& page, float factor, float spraySize, float dotSize, int32_t density,
              int32_t dotRandom, uint32_t& color, KxRect& layerRect, PKSelectArea* selection);

  float m_spraySize = 0;  // 1/2400 inch
  float m_dotSize = 0;    // 1/2400 inch
  int32_t m_density = 4;
  int32_t m_dotRandom = 1;
  float m_lastSprayFactor = 1;
  KxPoint m_lastSprayPoint;
  uint32_t m_nextTimedSpray = 0;
  KxPoint m_lastStrokePoint{PKBrushStroke::kNoPoint, PKBrushStroke::kNoPoint};
  float m_lastFactor = 1;
};

}  // namespace PKTOOL
