// The recorded settings of the selection border: the colour of the fill
// records, the method (0 outside the edge, 1 on it, 2 inside) and the width
// in mm. One archive section after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataFill.h"

namespace PKTOOL {

class PKCommandSettingsDataEditDrawEdge : public PKCommandSettingsDataFill {
public:
  // Method and width start as the program's current border method and width.
  PKCommandSettingsDataEditDrawEdge();
  int GetLineCount() override { return 3; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;
  void ToValues(PKFillDialogValues& v) const override;
  void FromValues(const PKFillDialogValues& v) override;

  int32_t method = 0;
  double width = 1.0;
};

}  // namespace PKTOOL
