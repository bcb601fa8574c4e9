// The recorded SHD step: the page's base resolution when it was recorded, the
// output resolution, the binarisation kind and the threshold.
#pragma once

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterSHD : public PKCommandSettingsDataBase {
public:
  // The start values: the active page's standard resolution (600 without a page).
  PKCommandSettingsDataFilterSHD();
  int NeedsDialog() override { return 0; }
  // 4 for the threshold kind, else 3.
  int GetLineCount() override { return kind == 0 ? 4 : 3; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t baseResolution = 600;    // dpi
  int32_t outputResolution = 600;  // dpi
  int32_t kind = 0;                // 0 threshold, 1 pseudo-gradation, 2 error diffusion
  int32_t threshold = 127;         // 0..255, kind 0 only
};

}  // namespace PKTOOL
