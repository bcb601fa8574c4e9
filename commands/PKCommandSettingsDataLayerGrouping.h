// The recorded settings of grouping layers: the preview resolution and depth
// of the group, whether a panel group covers its members' images plus a
// margin or the whole page, the kind of group and its name. One archive
// section after the record header.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerGrouping : public PKCommandSettingsDataBase {
public:
  enum : int32_t { kKindCompressed = 0, kKindPanel = 1 };

  PKCommandSettingsDataLayerGrouping();

  int NeedsDialog() override { return 0; }
  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  int32_t resolution = 300;
  int32_t previewColor = 2;  // 1 black, 2 black and white, else grey
  int32_t imageRange = 1;    // 1: the members' images plus the margin; 0: the whole page
  int32_t kind = kKindCompressed;
  int32_t margin = 10;  // mm
  KxString name;
};

}  // namespace PKTOOL
