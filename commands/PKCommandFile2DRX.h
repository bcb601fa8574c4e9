// Brings an image file into the page converted into line and tone layers
// (File > Import 2DRX): read as the image import reads it, the picture is
// turned grey and placed under the free transform with the conversion
// settings; committing the placement converts it into a new line-and-tone
// group and records the step with its settings, placement and adjustments.
#pragma once

#include "PKCommandFileImportImageFile.h"

namespace PKTOOL {

class PKCommandFile2DRX : public PKCommandFileImportImageFile {
public:
  static constexpr int32_t kNumber = kNumFileRead2DRX;
  PKCommandFile2DRX();

  // A PKCommandSettingsData2DRX with the program's current conversion settings.
  void CreateSettingsRecord() override;
  int CanEditSettings() override { return 0; }
  int HasDialog() override { return 1; }
  // Nothing to edit in the action palette.
  int EditSettings() override { return 1; }

protected:
  PKCommandFile2DRX(int32_t number);
};

}  // namespace PKTOOL
