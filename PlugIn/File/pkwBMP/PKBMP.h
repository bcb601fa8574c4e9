// pkwBMP: Windows device-independent bitmaps. Reads uncompressed files with Windows or OS/2
// headers at 1, 4, 8, 24 and 32 bits, rows bottom-up or top-down; writes uncompressed
// Windows files at 1, 8 and 24 bits with progress and the user's abort.
#pragma once

#include "PKFPIObjectBase.h"

class PKBMP final : public PKFPIObjectBase {
 public:
  PKBMP();
  int32_t ImportGetInfo(PKFPIParam* p) override;
  int32_t ImportRead(PKFPIParam* p) override;
  int32_t ExportWrite(PKFPIParam* p) override;

 private:
  void Read(PKFPIParam* p);
  void Write(PKFPIParam* p);
};
