// The line-and-tone conversion as the placements see it: each call runs one
// PKFilter2DRX. The program enters one in its page services.
#pragma once

#include "PKFilter2DRX.h"
#include "PKLineToneConverter.h"

namespace PKTOOL {

class PKFilter2DRXConverter : public PKLineToneConverter {
public:
  int Convert(PK2DRXSettings& settings, PKPageDocument* page, int preview, int skipLines, HWND progress) override {
    return PKFilter2DRX().Run(settings, page, preview, skipLines, progress);
  }
};

}  // namespace PKTOOL
