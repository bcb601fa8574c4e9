// What a merge or type-change step makes of its source layers: the kind,
// type, depth, resolution, name and output of the result, whether the
// sources stay, the colour reduction of an 8-bit result and the vectorising
// settings. Both step records carry these values, show the same parameter
// lines for them and hand them to the new-layer dialog.
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

struct PKNewLayerDialogValues;

struct PKDrawingResultValues {
  int32_t resolution = 600;
  int32_t baseResolution = 600;
  int32_t bitDepth = 2;
  uint32_t kind = 269;
  uint32_t targetType = 5;
  KxString name;
  int32_t sketch = 0;
  int32_t keepSource = 1;
  int32_t threshold = 127;
  uint32_t method = 3;
  double maxLineWidth = 2.0;
  int32_t samplingLevel = 4;
  int32_t white = 0;

  // The parameter lines: for a raster result (kind 269) the base
  // resolution, the name (with string nameId), kind, resolution, colour,
  // output and an 8-bit result's reduction; otherwise the name, the kind and,
  // for every kind (vectorOnly 0) or a vector result only, the vectorising
  // settings; last the keep line when the sources stay.
  int CountLines(uint32_t nameId, int vectorOnly) const;
  void DescribeLine(KxString& out, int line, uint32_t nameId, int vectorOnly) const;

  // The dialog's values from these (preset left as it is) and back.
  void ToDialog(PKNewLayerDialogValues& v) const;
  void FromDialog(const PKNewLayerDialogValues& v);

private:
  int Lines(uint32_t* ids, int capacity, int vectorOnly) const;
};

}  // namespace PKTOOL
