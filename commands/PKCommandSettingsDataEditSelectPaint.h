// The recorded settings of fill selection: a grey density or a colour index
// (0 black, 1 white, 2 transparent) and the fill mode. One archive section
// after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataEditSelectPaint : public PKCommandSettingsDataBase {
public:
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t grey = 0;
  int32_t mode = 0;
  int32_t colorIndex = 0;
  int32_t density = 100;
};

// The colour word of a colour index (outside 0-2: transparent) and of a grey
// density in percent; and the text of a colour line of the fill records.
uint32_t pkFillColorWord(int32_t colorIndex);
uint32_t pkFillDensityWord(int32_t density);
void pkDescribeFillColor(KxString& out, int32_t grey, int32_t colorIndex, int32_t density);

}  // namespace PKTOOL
