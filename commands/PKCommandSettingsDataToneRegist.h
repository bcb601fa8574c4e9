// The recorded settings of the paste-tone step: the tone pasted while the
// action was recorded, kept whole. The tone's own record follows the record
// header, then one empty section.
#pragma once

#include "PKCommandSettingsDataBase.h"
#include "PKTone.h"

namespace PKTOOL {

class PKCommandSettingsDataToneRegist : public PKCommandSettingsDataBase {
public:
  int NeedsDialog() override { return 0; }
  int GetLineCount() override { return 3; }
  // Its kind (gradation or plain), its lines and its density (a dot screen)
  // or size (any other tone).
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  PKTone tone;
};

}  // namespace PKTOOL
