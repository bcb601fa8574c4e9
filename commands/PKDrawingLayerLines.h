// The parameter lines a recorded merge or type-change step shows for a
// drawing result: for a raster result the base resolution, name, kind,
// resolution, colour, output and the colour reduction of an 8-bit one; for a
// vector result the vectorising settings; last whether the source layers
// stay.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

struct PKDrawingLayerLines {
  int32_t baseResolution = 600;
  int32_t resolution = 600;
  int32_t bitDepth = 2;
  uint32_t kind = 269;
  KxString name;
  int32_t sketch = 0;
  int32_t keepSource = 0;
  int32_t threshold = 127;
  uint32_t method = 3;
  double maxLineWidth = 2.0;
  int32_t samplingLevel = 4;
  int32_t white = 0;
  uint32_t rasterNameId = 18094;  // the name line of a raster result
  int vectorLinesForEveryKind = 1;  // 0: only a vector result (263) shows them

  int Count() const;
  void Describe(KxString& out, int line) const;

private:
  int Lines(uint32_t* ids, int capacity) const;
};

}  // namespace PKTOOL
