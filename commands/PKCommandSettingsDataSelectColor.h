// The recorded settings of select by colour: whether a grey density is
// matched, how the result combines with the selection (0 new, 1 add,
// 2 remove, 3 within; anything else read back is 0), the colour index of
// black-and-white layers and the density and tolerance (percent) of grey
// ones. One archive section after the record header.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"

namespace PKTOOL {

struct PKFillDialogValues;

class PKCommandSettingsDataSelectColor : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return grey ? 3 : 2; }
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  void ToValues(PKFillDialogValues& v) const;
  void FromValues(const PKFillDialogValues& v);

  int32_t grey = 0;
  int32_t mode = 0;
  int32_t colorIndex = 0;
  int32_t density = 100;
  int32_t tolerance = 10;
};

}  // namespace PKTOOL
