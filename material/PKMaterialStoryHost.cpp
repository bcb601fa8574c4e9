#include "PKMaterialStoryHost.h"

#include "KxException.h"
#include "PKAppHost.h"
#include "PKDialogsWiring.h"
#include "PKMaterial.h"
#include "PKMaterialInternal.h"
#include "PKServices.h"

namespace PKTOOL {

namespace {

constexpr int kUserMaterialFolder = 5;
constexpr uint32_t kStringPageBackupFolder = 9016;

}  // namespace

void PKMaterialStoryHost::GetPageBackupFolder(KxFilePath& out) {
  out.Empty();
  PKAppHost* app = pkGetAppHost();
  if (!app) return;
  app->GetDataFolderPath(&out, kUserMaterialFolder);
  if (out.IsEmpty()) return;
  KxString name;
  LoadMaterialString(name, kStringPageBackupFolder);
  out += name;
}

int PKMaterialStoryHost::KeepPageAsMaterial(const KxFilePath& pageFile) {
  if (!pageFile.IsExistence()) return 0;
  KxFilePath folder;
  GetPageBackupFolder(folder);
  if (folder.IsEmpty()) return 0;
  try {
    if (!folder.IsExistence()) folder.CreateFolder2();
    PKMaterial material;
    return material.CreateFromFile(folder, pageFile, nullptr) == 0 ? 1 : 0;
  } catch (const KxException&) {
    return 0;
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

}  // namespace PKTOOL
