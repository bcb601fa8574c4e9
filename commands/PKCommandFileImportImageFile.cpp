#include "PKCommandFileImportImageFile.h"

#include <memory>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataImport.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKPageDocument.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandFileImportImageFile::PlayedStep::PlayedStep(PKCommandBase* command)
    : m_on(PKActionPalette::IsPlaying() != 0) {
  if (m_on) pkGetCommandHost()->SetPlayedCommand(command);
}

PKCommandFileImportImageFile::PlayedStep::~PlayedStep() {
  if (m_on) pkGetCommandHost()->SetPlayedCommand(nullptr);
}

PKCommandFileImportImageFile::PKCommandFileImportImageFile() : PKCommandFileImportImageFile(kNumber) {}

PKCommandFileImportImageFile::PKCommandFileImportImageFile(int32_t number, int importMode)
    : m_importMode(importMode) {
  SetupFromTable(number);
}

void PKCommandFileImportImageFile::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataImportImageFile()); }

PKFPIModule* PKCommandFileImportImageFile::FindReader(const KxFilePath& path, PKFPIModule* chosen) {
  if (PKFPIManager* formats = pkGetAppHost()->GetFileFormatPlugIns()) return formats->FindReaderForFile(path, chosen);
  return chosen && chosen->Reads(path) ? chosen : nullptr;
}

int PKCommandFileImportImageFile::Execute(PKCommandContext* context) {
  auto* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  if (!page) return 0;
  KxFilePath path;
  PKFPIModule* module = nullptr;
  if (pkGetCommandDialogHost()->RunImageFileDialog(kImportMask, kDialogFlags, nullptr, path, module) != IDOK)
    return Cancelled();
  if (path.IsEmpty()) return 0;
  KxString name;
  path.GetFileName(name);
  // The file's content decides which plug-in reads it.
  PKFPIModule* reader = nullptr;
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(nullptr, &KxVOffscreen::DeleteOffscreen);
  {
    KxWaitCursor wait;
    reader = FindReader(path, module);
    if (reader) image.reset(reader->Import(path, 0));
  }
  if (!reader) {
    KxAlert alert;
    alert.SetAlertID(kAlertNoReader, 0, name.GetStr());
    alert.doAlert(pkGetCommandHost()->GetMainWindow());
    return 0;
  }
  if (!image) return 0;
  const int dot = name.ReverseFind(".");
  if (dot > 0) name.SetLength(dot);
  return RunPlayed([&] { return page->ImportImageAsLayer(m_importMode, image.release(), name.GetStr()); });
}

}  // namespace PKTOOL
