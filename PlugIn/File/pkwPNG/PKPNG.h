// pkwPNG: PNG files through libpng. Reads every colour type and bit depth the library
// reduces to 8 bits a channel; writes 8-bit grey, RGB or RGBA with the resolution and a
// "Software" text. The file is written beside the target and takes its name when complete.
#pragma once

#include "PKFPIObjectBase.h"

class PKPNG final : public PKFPIObjectBase {
 public:
  PKPNG();
  int32_t ImportGetInfo(PKFPIParam* p) override;
  int32_t ImportRead(PKFPIParam* p) override;
  int32_t ExportWrite(PKFPIParam* p) override;
};
