// Brings a Photoshop file into the page (File > Import > Photoshop file): the
// user picks the file, starting in the remembered folder, whose folder is
// remembered in turn; the page's PSD import does the rest through its dialog.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKCommandFileImportPSD : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadPSD;
  // The application's remembered folder of Photoshop files.
  static constexpr int kFolderIndex = 6;
  PKCommandFileImportPSD();

  // 1 when the import made layers; 0 when nothing was done (a cancel during
  // playback throws the user abort). Failures of the import pass on.
  int Execute(PKCommandContext* context) override;
  int CanEditSettings() override { return 0; }
};

}  // namespace PKTOOL
