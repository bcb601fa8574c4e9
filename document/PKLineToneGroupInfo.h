// What a line-and-tone group is made from (PKPageDocument::CreateLineToneGroup).
#pragma once

#include <cstdint>

#include "KxString.h"

namespace PKTOOL {

class PK2DRXSettings;
class PKLayer;
class PKLayerArray;

struct _LINETONEGROUPINFO {
  PK2DRXSettings* settings = nullptr;  // kept in the group
  int32_t compression = 0;             // 0: the group-layer dialog asks
  double resolution = 0.0;             // preview resolution, dpi
  KxString name;
  PKLayerArray* layers = nullptr;      // the conversion's layers, the group's members
  PKLayer* replaced = nullptr;         // a group the new one replaces, or null
  int32_t index = -1;                  // without a replaced group: where it goes; -1 chosen
  int32_t folderDepth = -1;            // without a replaced group; -1 chosen
};

}  // namespace PKTOOL
