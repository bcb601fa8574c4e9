#include "PKCommandFileImportPSD.h"

#include "KxFilePath.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataImport.h"
#include "PKPageDocument.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandFileImportPSD::PKCommandFileImportPSD() : PKCommandFileImportImageFile(kNumber) {}

void PKCommandFileImportPSD::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataImportPSD()); }

int PKCommandFileImportPSD::HasDialog() {
  const auto* record = dynamic_cast<const PKCommandSettingsDataImportPSD*>(GetSettings());
  return record ? record->recorded : 0;
}

int PKCommandFileImportPSD::Execute(PKCommandContext* context) {
  auto* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  if (!page) return 0;
  PKAppHost* app = pkGetAppHost();
  KxFilePath path;
  app->GetRememberedFolder(path, kFolderIndex);
  if (pkGetCommandDialogHost()->ChoosePSDFile(path) != IDOK) {
    if (app->IsPlayingActions()) kxThrowError(KXERR_USER_ABORT);
    return 0;
  }
  KxFilePath folder;
  path.GetFolderPath(folder);
  app->SetRememberedFolder(folder, kFolderIndex);
  return RunPlayed([&] { return pkGetCommandDialogHost()->ImportPSDFile(*page, path.GetPathString().GetStr()); });
}

}  // namespace PKTOOL
