// The recorded settings of the expand and reduce selection commands: the
// width (in mm or pixels) and the pen shape; the reduce flag chooses the
// texts. One archive section after the record header.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataSelectExpand : public PKCommandSettingsDataBase {
public:
  explicit PKCommandSettingsDataSelectExpand(int32_t reduce);

  int GetLineCount() override { return 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  KxLength width;
  int32_t shape = 0;  // 0, 1 or 2
  int32_t reduce = 0;
};

}  // namespace PKTOOL
