// The parameter record of the shape tools (line, polyline, curve, rectangle,
// ellipse, polygon): line width and tapers from the brush general part, the
// polygon head, opacity, the proportion group and the figure switches. The
// shape tools keep no tool variants.
#pragma once

#include "PKBrushColorParam.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushShapeParam.h"
#include "PKToolParam.h"

namespace PKTOOL {

class PKShapeParam : public PKToolParam {
public:
  explicit PKShapeParam(int kind);

  virtual void Copy(const PKShapeParam& source);
  void Reset() override;
  // The parts, the proportion group and the four figure keys are required;
  // "FillClose" and "CreateRuler" are optional; the opacity part's result
  // does not matter.
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  PKBrushGeneralParam general;
  PKBrushShapeParam shape;
  PKBrushColorParam color;
  int32_t angleLock = 0;
  int32_t proportionLock = 0;     // "HVRateLock"
  double horizontalRate = 1.0;    // "HorzRate"
  double verticalRate = 1.0;      // "VertRate"
  int32_t startAtCentre = 0;      // "StartCenter"
  int32_t enableRotate = 1;
  uint32_t polygonCorners = 5;    // "PolyPoints"
  int32_t polylineSpline = 0;     // "PolySpline"
  int32_t fillClosed = 0;         // "FillClose"
  int32_t createRuler = 0;
};

}  // namespace PKTOOL
