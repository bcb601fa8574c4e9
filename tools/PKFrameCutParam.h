// The parameter record of the panel-cut tool: the new frame layer's name, the
// preview's resolution and depth, the creation type and the figure keys, with
// the line width and polygon head of the brush parts. Its read never fails:
// a missing key keeps the value the field had. No tool variants.
#pragma once

#include "KxString.h"
#include "PKBrushGeneralParam.h"
#include "PKBrushShapeParam.h"
#include "PKToolParam.h"

namespace PKTOOL {

// The tool's own plain values: copied and reset as a whole, so a value added
// here is carried by Copy and Reset without being named there.
struct PKFrameCutValues {
  KxString layerName;              // "FrameCutLayerName"
  int32_t previewResolution = 150;  // "FrameCutPreviewRes"
  int32_t previewBitCount = 2;      // 2 or 32
  uint32_t createType = 0;
  uint32_t polygonCorners = 5;      // "PolyPoints"
  int32_t proportionLock = 0;       // "HVRateLock"
  int32_t startAtCentre = 0;        // "StartCenter"
  double horizontalRate = 1.0;
  double verticalRate = 1.0;
  int32_t insideFill = 0;           // "FrameCutInsideFill"
  int32_t enableRotate = 0;
  int32_t angleLock = 0;
  int32_t lineAngleLock = 0;        // "FrameCutLineAngleLock"
  int32_t polylineSpline = 0;       // "PolySpline"
  int32_t maskingDraw = 0;          // "FrameCutMaskingDraw"
};

class PKFrameCutParam : public PKToolParam, public PKFrameCutValues {
public:
  PKFrameCutParam();

  virtual void Copy(const PKFrameCutParam& source);
  // The layer name from the resources; the preview resolution from the page of
  // the frontmost document window when that is a page window, else 150.
  void Reset() override;
  // A preview depth other than 2 and 32 becomes 2. Always 1.
  int ReadValues(KxPreferenceFile& file) override;
  void WriteValues(KxPreferenceFile& file) override;

  PKBrushGeneralParam general;
  PKBrushShapeParam shape;
};

}  // namespace PKTOOL
