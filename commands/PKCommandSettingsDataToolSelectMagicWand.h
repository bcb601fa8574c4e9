// The recorded click of the magic wand: the seed in millimetres from the
// page's top-left, whether every layer is the reference, the gap closing and
// the colour tolerance, beside the shared combine mode and growth.
#pragma once

#include "PKCommandSettingsDataToolSelect.h"

namespace PKTOOL {

class PKCommandSettingsDataToolSelectMagicWand : public PKCommandSettingsDataToolSelect {
public:
  // The tool, the seed, the enabled ones of growth, gap closing and all
  // layers, and the tolerance; a clearing step has none.
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double seedX = -1.0, seedY = -1.0;  // mm
  int32_t allLayers = 0;
  int32_t closeGapOn = 0;
  double closeGap = 0.2;  // mm
  int32_t tolerance = 0;  // percent

private:
  // The optional lines shown between the seed and the tolerance.
  int OptionalLines() const { return (expandOn != 0) + (closeGapOn != 0) + (allLayers != 0); }
};

}  // namespace PKTOOL
