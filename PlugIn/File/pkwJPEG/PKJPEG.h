// pkwJPEG: JPEG files through the platform's JPEG codec. Reads grey, colour and
// four-channel (colour with alpha) files; writes colour files, or four-channel ones for
// images with alpha, at quality 100 with the resolution in the JFIF header. The file is
// written beside the target and takes its name when complete.
#pragma once

#include "PKFPIObjectBase.h"

class PKJPEG final : public PKFPIObjectBase {
 public:
  PKJPEG();
  int32_t ImportGetInfo(PKFPIParam* p) override;
  int32_t ImportRead(PKFPIParam* p) override;
  int32_t ExportWrite(PKFPIParam* p) override;
};
