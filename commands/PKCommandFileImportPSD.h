// Brings a Photoshop file into the page (File > Import > Photoshop file): the
// user picks the file, starting in the remembered folder, whose folder is
// remembered in turn; the page's PSD import does the rest through its dialog.
// A step recorded by the placement of a Photoshop import carries the
// placement; only such a step offers its dialog switch.
#pragma once

#include "PKCommandFileImportImageFile.h"

namespace PKTOOL {

class PKCommandFileImportPSD : public PKCommandFileImportImageFile {
public:
  static constexpr int32_t kNumber = kNumFileReadPSD;
  // The application's remembered folder of Photoshop files.
  static constexpr int kFolderIndex = 6;
  PKCommandFileImportPSD();

  void CreateSettingsRecord() override;
  // 1 when the import made layers; 0 when nothing was done (a cancel during
  // playback throws the user abort). Failures of the import pass on.
  int Execute(PKCommandContext* context) override;
  int CanEditSettings() override { return 0; }
  int HasDialog() override;
};

}  // namespace PKTOOL
