// The recorded settings of fill selection: the colour of the fill records
// and the fill mode. One archive section after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataFill.h"

namespace PKTOOL {

class PKCommandSettingsDataEditSelectPaint : public PKCommandSettingsDataFill {
public:
  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;
  void ToValues(PKFillDialogValues& v) const override;
  void FromValues(const PKFillDialogValues& v) override;

  int32_t mode = 0;
};

}  // namespace PKTOOL
