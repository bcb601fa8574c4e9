// Runs the screen-tone filter plug-in (the module whose kind word is this
// command's number) on the current raster layer. Unlike other plug-in steps
// it records the plug-in's settings block and the tone file path the plug-in
// reported, so a recorded step can replay without the plug-in's dialog.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandSettingsDataFilterVuzodAraz;

class PKCommandFilterVuzodAraz : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFilterScreenTone;
  PKCommandFilterVuzodAraz();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  // The plug-in's dialog alone on the recorded block, for the current layer
  // of the first page window: 1 when confirmed (the record takes the block
  // and its path), else 2.
  int EditSettings() override;

private:
  PKCommandSettingsDataFilterVuzodAraz* Record();
};

}  // namespace PKTOOL
