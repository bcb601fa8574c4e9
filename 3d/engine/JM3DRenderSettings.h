// The render settings of a 3D layer: kept with the layer's 3D data and in
// scene settings files, edited by the render and scene pages.
#pragma once

#include <cstdint>

namespace PKTOOL {

struct tagRENDERSETTINGS {
  int32_t outputMode = 6;  // 0..15
  int32_t resolutionIndex = 2;
  int32_t resolutionList[4] = {600, 600, 600, 600};  // dpi; not stored
  double groupResolution = 600.0;  // dpi; not stored
  int32_t groupColorDepth = 8;     // bits; not stored
  int32_t outlineWidth = 1;        // 0..20
  int32_t edgeThreshold = 50;
  int32_t outerLineEmphasis = 0;   // 0..100
  int32_t useDepthCurve = 0;
  int32_t depthCurveSet = 1;
  int32_t depthForOuterLines = 0;
  int32_t depthPointCount = 3;     // 2..32
  float depthPoints[32][2] = {{0.0f, 0.5f}, {0.02f, 0.04f}, {1.0f, 0.025f}};  // depth 0..1, width / 40
  int32_t textureOutput = 0;
  int32_t gridOutput = 0;
  int32_t gridResolutionIndex = 0;
  double lightAngles[3] = {30.0, -30.0, 0.0};  // degrees
  int32_t toneStopCount = 2;       // 0..10
  double toneLines = 60.0;         // lines per inch
  int32_t toneStopLevels[16] = {180, 77};
  int32_t toneStopDensities[16] = {30, 70};  // percent
  double outputScale = 100.0;      // percent; not stored
  int32_t showGrid = 1;
  int32_t wireframe = 0;
  int32_t smoothing = 0;
  int32_t smoothingLevel = 4;      // 1..10
};

}  // namespace PKTOOL
