// Writes the page or the story's pages as image files (File > Export > at a
// pixel count, or at a real size): the export block is prepared from the
// document (a played or edited step puts its recorded values over it), the
// export dialog edits it, and the page export or the story export writes
// the files through the file-format plug-ins. The step records the dialog's
// values and its dialog is always shown. Failures are shown here.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKDocument;
struct PKOutputSettings;
struct PKOutputTarget;

class PKCommandFileExportPixel : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileWriteImage;
  static constexpr uint32_t kAlertNoWindow = 0x800000FFu;
  PKCommandFileExportPixel();

  void CreateSettingsRecord() override;
  // 1 when files were written; 0 when cancelled (outside playback) or when
  // the export failed, which is shown; a cancel or a user abort during
  // playback throws the user abort.
  int Execute(PKCommandContext* context) override;
  // The dialog is shown on every run: no switch.
  int HasDialog() override { return 0; }
  // Edits the record with the export dialog of the top document window.
  // Always 2.
  int EditSettings() override;

  // Prepares the block (and a story's target) for document and runs the
  // export dialog: 1 after OK, 2 after a cancel. With useRecord the
  // recorded values go over the prepared ones.
  int PrepareBlock(PKDocument* document, PKOutputSettings& block, PKOutputTarget& target, int useRecord);

  // 0 for the pixel export, 1 for the real-size export.
  const int32_t realSize;

protected:
  PKCommandFileExportPixel(int32_t number, int32_t realSizeFlag);
};

class PKCommandFileExportRealSize : public PKCommandFileExportPixel {
public:
  static constexpr int32_t kNumber = kNumFileWriteImage2;
  PKCommandFileExportRealSize() : PKCommandFileExportPixel(kNumber, 1) {}
};

}  // namespace PKTOOL
