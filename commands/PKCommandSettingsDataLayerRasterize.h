// The recorded answer to whether the source layer is kept when a layer is
// rasterized (6 keep, 7 remove).
#pragma once

#include "PKCommandSettingsDataAnswer.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerRasterize : public PKCommandSettingsDataAnswer {};

}  // namespace PKTOOL
