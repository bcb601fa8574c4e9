// The recorded settings of layer merge and merge lower: what the result is
// (mode, kind, target type, depth, resolution, name, sketch), whether the
// merged layers stay, the colour reduction of an 8-bit result and the
// vectorising settings. One archive section after the record header.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "PKDrawingLayerLines.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerMerge : public PKCommandSettingsDataBase {
public:
  // Mode: the kind of result the step makes.
  enum : int32_t { kModeDrawing = 0, kModeSelection = 1, kModeGuide = 2, kModeRuler = 3 };

  PKCommandSettingsDataLayerMerge();

  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t mode = kModeDrawing;
  int32_t bitDepth = 1;
  int32_t resolution = 150;
  int32_t baseResolution = 600;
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

private:
  // The lines of a drawing, selection or guide result.
  PKDrawingLayerLines DrawingLines() const;
};

}  // namespace PKTOOL
