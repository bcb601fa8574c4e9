// pkwTGA: Truevision TGA files. Reads plain and run-length true-colour and grey images of
// 8, 24 and 32 bits in all four pixel orders; writes run-length true-colour files of 24 or
// 32 bits with the TGA 2.0 footer.
#pragma once

#include "PKFPIObjectBase.h"

class PKTGA final : public PKFPIObjectBase {
 public:
  PKTGA();
  int32_t ImportGetInfo(PKFPIParam* p) override;
  int32_t ImportRead(PKFPIParam* p) override;
  int32_t ExportWrite(PKFPIParam* p) override;
};
