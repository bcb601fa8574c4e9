// The story host the program runs with once the material library is wired:
// the dialogs of PKDialogStoryHost, and pages a story deletes or clears with
// the page backup on kept as materials in the page backup folder of the
// user's material folder. The material palette's own registrations join it
// when the palette exists.
#pragma once

#include "PKDialogStoryHost.h"

namespace PKTOOL {

class PKMaterialStoryHost : public PKDialogStoryHost {
public:
  using PKDialogStoryHost::PKDialogStoryHost;

  // Registers the page file as a material in the page backup folder (made
  // when missing); 1 when the material was made, 0 when it could not be
  // (the story then moves the page to the trash).
  int KeepPageAsMaterial(const KxFilePath& pageFile) override;
  // The folder deleted pages are kept in: the user's material folder (data
  // folder kind 5) and "页面接应文件夹" in it.
  static void GetPageBackupFolder(KxFilePath& out);
};

}  // namespace PKTOOL
