// The recorded settings of the dust filter: the speck size in millimetres,
// the 2-bit colour code of the specks and the one they are painted with. The
// fields are one archive section after the record header, whatever version
// the header holds; the step never needs its dialog to be replayed.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterDust : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 3; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  double size = 0.0;        // mm
  uint8_t dustColour = 3;   // black
  uint8_t drawColour = 0;   // transparent
};

}  // namespace PKTOOL
