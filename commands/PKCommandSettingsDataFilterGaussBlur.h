// The recorded settings of the Gaussian blur: the blur range in mm. One
// archive section after the record header.
#pragma once

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterGaussBlur : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 1; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double blurRange = 2.0;
};

}  // namespace PKTOOL
