// A text folder at the page resolution nearest to the stored one.
#pragma once

#include "PKCommandLayerTypedNew.h"

namespace PKTOOL {

class PKCommandLayerTextFolderLayerNew : public PKCommandLayerTypedNew {
public:
  static constexpr int32_t kNumber = kNumLayerTextFolderLayerNew;
  PKCommandLayerTextFolderLayerNew();
};

}  // namespace PKTOOL
