// The story host the program runs with once the material library is wired:
// the dialogs of PKDialogStoryHost, pages a story deletes or clears with the
// page backup on kept as materials in the page backup folder of the user's
// material folder, and pages and layers registered through the material
// palette.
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

  // The material palette: shown when its window shows (not rolled up); files
  // and layers are registered in the folder its folder list shows (2 when
  // none or one that takes no materials).
  int IsMaterialPaletteShown() override;
  int RegisterPageMaterial(const KxFilePath& pageFile) override;
  void RefreshMaterialPalette() override;
  // The palette's hit test at the point (3 while it is hidden or rolled up).
  int MaterialDropHitTest(int screenX, int screenY) override;
  int RegisterLayersAsMaterial(const std::vector<PKLayer*>& layers, const PKPageInfo& info) override;
  // Balloon materials: registered through the palette into the balloon
  // material folder, collected from the palette's folders (kinds 4 and 4096
  // holding layer type 16385), and read back.
  int RegisterBalloonMaterial(PKLayer* balloon) override;
  void CollectBalloonMaterials(std::vector<BalloonMaterial>& out) override;
  PKLayer* OpenBalloonMaterial(const KxFilePath& folder, PKPageInfo* page) override;
  // The user's material folder (data folder kind 5) and "对话框素材" in it.
  static void GetBalloonMaterialFolder(KxFilePath& out);
};

}  // namespace PKTOOL
