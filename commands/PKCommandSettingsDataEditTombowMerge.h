// The recorded settings of the crop-mark merge: half the centre gap between
// the two pages of the spread and the page's bleed when the step was
// recorded, both in mm. One archive section after the record header.
#pragma once

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataEditTombowMerge : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double halfGap = 0.0;
  double bleed = 5.0;
};

}  // namespace PKTOOL
