// The recorded settings of the layer property command: the seventeen layer
// properties as the command left them, and which of them the step changes.
// A played step applies only the flagged values, to whatever layer is current.
#pragma once

#include <cstdint>

#include "PKCommandSettingsDataBase.h"
#include "PKLayerProperties.h"

namespace PKTOOL {

class PKCommandSettingsDataLayerProperty : public PKCommandSettingsDataBase {
public:
  // Flags, in the order of the parameter lines.
  enum : int {
    kName, kResolution, kBitDepth, kOpacity, kColorMode, kMainColor, kSubColor, kPaletteColor, kToneAreaShown,
    kToneAreaColor, kToneAreaOpacity, kRulerAsLayer, kRulerHidden, kOutputAttribute, kMethod, kThreshold, kLock,
    kFlagCount
  };

  PKCommandSettingsDataLayerProperty();

  int GetLineCount() override;
  void Describe(KxString& out, int line) override;
  void CopyFrom(const PKCommandSettingsDataBase& other) override;
  void Serialize(KxArchive& ar) override;

  // Copies each flagged value into properties.
  void ApplyTo(PKLayerProperties& properties) const;
  // Flags exactly the fields that differ between the two records.
  void MarkChanges(const PKLayerProperties& before, const PKLayerProperties& after);
  void SetValues(const PKLayerProperties& properties) { values = properties; }

  PKLayerProperties values;  // the tone-area shown value is its toneType field
  int32_t flags[kFlagCount] = {};
};

}  // namespace PKTOOL
