// The effect-line filters' side of the settings and set files: the
// process-wide last-used records and set lists of the filters library, read
// at start and written at exit through PKAppEffectLines.
#pragma once

#include "PKAppEffectLines.h"

namespace PKTOOL {

class PKFilterEffectLineStore : public PKEffectLineStore {
public:
  // Concentration lines (kind 1) with their sets, vanishing-point lines
  // (kind 2, settings only) and stream lines (kind 3) with their sets.
  bool KeepsKind(int kind) const override;
  void ReadSettings(int kind, PKPreferenceReader& file) override;
  void SetFactorySettings(int kind) override;
  void WriteSettings(int kind, KxPreferenceFile& file) override;
  bool ReadSet(int kind, PKPreferenceReader& file) override;
  int GetSetCount(int kind) const override;
  void WriteSet(int kind, int index, KxPreferenceFile& file) override;
  // Empties both set lists before the sets are loaded.
  void ClearSets();
};

}  // namespace PKTOOL
