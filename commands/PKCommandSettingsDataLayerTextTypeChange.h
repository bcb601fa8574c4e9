// The recorded answer to whether the text layer is kept when it is
// rasterized (6 keep, 7 remove).
#pragma once

#include "PKCommandSettingsDataAnswer.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerTextTypeChange : public PKCommandSettingsDataAnswer {};

}  // namespace PKTOOL
