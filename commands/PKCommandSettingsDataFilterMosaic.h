// The recorded mosaic step: the cell (block) size in mm.
#pragma once

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterMosaic : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 1; }
  // "块大小 : %.1lf mm".
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double blockSize = 5.0;  // mm
};

}  // namespace PKTOOL
