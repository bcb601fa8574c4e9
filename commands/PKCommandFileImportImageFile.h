// Brings an image file into the page (File > Import > Image file): the user
// picks the file in the plug-in image dialog, the file-format plug-in that
// reads its content (the chosen type's first) reads it, or an alert names the
// file no plug-in reads, and the page places it as a new layer under the free
// transform, named after the file. The free transform records the step when
// the user commits the placement, with the placement and conversion; a
// played step hands its record to the placement.
#pragma once

#include "PKCommandBase.h"

class KxFilePath;
class KxVOffscreen;
class PKFPIModule;

namespace PKTOOL {

class PKPageDocument;

class PKCommandFileImportImageFile : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumFileReadFile;
  // The plug-in capability the dialog asks for, and its dialog flags
  // (explorer style, read-only box hidden).
  static constexpr int kImportMask = 1;
  static constexpr uint32_t kDialogFlags = 0x80004;
  // "「%s」 is no picture that can be imported": the file no plug-in reads.
  static constexpr uint32_t kAlertNoReader = 0x8200087Au;
  PKCommandFileImportImageFile();

  void CreateSettingsRecord() override;
  // 1 when the placement began; 0 when nothing was done (a cancel during
  // playback throws the user abort). Failures pass on, the image freed.
  int Execute(PKCommandContext* context) override;
  // The placement cannot be edited in the action palette; the step always
  // offers its dialog switch.
  int CanEditSettings() override { return 0; }
  int HasDialog() override { return 1; }

  // The plug-in that reads the file by its content: the chosen type's when it
  // does (chosen may be null), else the first of the program's plug-ins that
  // does; null when none reads it.
  static PKFPIModule* FindReader(const KxFilePath& path, PKFPIModule* chosen);

protected:
  // importMode: how the page takes the picture (0 placed as it is, 1
  // converted into line and tone layers).
  PKCommandFileImportImageFile(int32_t number, int importMode = 0);
  // Runs work (an import that places a picture) with this step handed to
  // the placement while an action plays, so that it takes the recorded
  // placement and conversion.
  template <typename Work>
  int RunPlayed(Work work) {
    PlayedStep played(this);
    return work();
  }

private:
  class PlayedStep {
  public:
    explicit PlayedStep(PKCommandBase* command);
    ~PlayedStep();
    PlayedStep(const PlayedStep&) = delete;
    PlayedStep& operator=(const PlayedStep&) = delete;

  private:
    bool m_on;
  };

  int m_importMode = 0;
};

}  // namespace PKTOOL
