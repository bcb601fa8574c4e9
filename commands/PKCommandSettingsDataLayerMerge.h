// The recorded settings of layer merge and merge lower: what the result is
// (mode, kind, target type, depth, resolution, name, sketch), whether the
// merged layers stay, the colour reduction of an 8-bit result and the
// vectorising settings. One archive section after the record header.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandSettingsDataBase.h"
#include "PKDrawingResultValues.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerMerge : public PKCommandSettingsDataBase, public PKDrawingResultValues {
public:
  // Mode: the kind of result the step makes.
  enum : int32_t { kModeDrawing = 0, kModeSelection = 1, kModeGuide = 2, kModeRuler = 3 };

  PKCommandSettingsDataLayerMerge();

  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t mode = kModeDrawing;
};

}  // namespace PKTOOL
