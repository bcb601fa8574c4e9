#include "PKAppExportHost.h"

#include <string>

#include "KxWFileDialog.h"
#include "PKActionPalette.h"
#include "PKDocWindow.h"
#include "PKFPIManager.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKStoryDocument.h"
#include "PKWApp.h"

namespace PKTOOL {

namespace {
// The remembered folder and file type of image saving.
constexpr int kSaveImageFolder = 5;
constexpr int kSaveImageFilter = 2;
}  // namespace

PKFPIManager* PKAppExportHost::GetFileFormats() { return m_app ? &m_app->GetFPIManager() : nullptr; }

int PKAppExportHost::ChooseExportFile(int mask, const KxString& baseName, KxFilePath& path, PKFPIModule*& module) {
  PKFPIManager* formats = GetFileFormats();
  KxString filter;
  if (!formats || !formats->BuildFileFilter(filter, mask, 0, '|')) return 2;
  KxFilePath folder;
  m_app->GetFolderPath(&folder, kSaveImageFolder);
  int index = m_app->GetFilterIndex(kSaveImageFilter);
  if (index < 1 || index > formats->CountModules(mask)) index = 1;
  // The proposed name carries the extension of the type shown first.
  KxFilePath proposed(folder);
  if (PKFPIModule* shown = formats->GetModule(index - 1, mask); shown && !baseName.IsEmpty()) {
    KxString name = baseName;
    if (shown->GetExtensionCount() > 0) {
      name += ".";
      name += shown->GetExtension(0);
    }
    proposed += name;
  }
  KxWFileDialog dialog(0, filter.GetStr(), OFN_EXPLORER | OFN_HIDEREADONLY, static_cast<const char*>(proposed),
                       index, HWND(GetMainWindow()));
  if (dialog.DoModal() != 1) return 2;
  dialog.GetPathAt(path, 0);
  if (path.IsEmpty()) return 2;
  KxFilePath chosenFolder;
  dialog.GetFolderPath(chosenFolder);
  m_app->SetFolderPath(chosenFolder, kSaveImageFolder);
  m_app->SetFilterIndex(dialog.chosenFilterIndex, kSaveImageFilter);
  module = formats->GetModule(dialog.chosenFilterIndex - 1, mask);
  if (!module) module = formats->FindModuleForFile(path, mask);
  return module ? 1 : 2;
}

PKStoryDocument* PKAppExportHost::FindStoryOfPage(PKPageDocument* page) {
  auto* window = dynamic_cast<PKPageWindow*>(PKPageDocument::FindPageWindow(page));
  PKDocWindow* story = window ? window->FindStoryWindow() : nullptr;
  return story ? dynamic_cast<PKStoryDocument*>(story->document) : nullptr;
}

int PKAppExportHost::IsPlayingActions() { return PKActionPalette::IsPlaying(); }

void* PKAppExportHost::GetMainWindow() { return m_app ? m_app->GetMainWindow() : nullptr; }

}  // namespace PKTOOL
