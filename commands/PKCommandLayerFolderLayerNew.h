// A layer folder at the page resolution nearest to the stored one.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerFolderLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerFolderLayerNew;
  PKCommandLayerFolderLayerNew();
};

}  // namespace PKTOOL
