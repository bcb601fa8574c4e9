// The recorded settings of the selection border: a grey density or a colour
// index, the method (0 outside the edge, 1 on it, 2 inside) and the width in
// mm. One archive section after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataEditDrawEdge : public PKCommandSettingsDataBase {
public:
  int GetLineCount() override { return 3; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t grey = 0;
  int32_t method = 0;
  double width = 1.0;
  int32_t colorIndex = 0;
  int32_t density = 100;
};

}  // namespace PKTOOL
