// The recorded settings of making panel layers from the selected frame
// rulers: the margin around each panel (mm), the panel layers' name, preview
// resolution and colour, one panel layer for all frame rulers or one each,
// and the page's base resolution when the step was recorded. One archive
// section after the record header, in that order.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataRulerFrameLineCFG : public PKCommandSettingsDataBase {
public:
  // From the margin preference, the panel kind's default name, the active
  // page's low and standard resolutions and the remembered one-layer choice.
  PKCommandSettingsDataRulerFrameLineCFG();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 5; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t marginMm = 0;
  KxString layerName;
  int32_t previewResolution = 300;
  int32_t previewColour = 2;
  int32_t single = 0;
  int32_t baseResolution = 600;
};

}  // namespace PKTOOL
