// The recorded answer to whether a modified document is saved before it
// closes (6 save, 7 do not save).
#pragma once

#include "PKCommandSettingsDataAnswer.h"

namespace PKTOOL {

class PKCommandSettingsDataFileClose : public PKCommandSettingsDataAnswer {};

}  // namespace PKTOOL
