/*
 * Answers image export's questions from the application object, the open windows and modal
 * dialogs. The two file choosers return 1 for a confirmed choice and 2 otherwise. The application
 * pointer may be null: the format manager and main window are then null, the frame editor path is
 * empty, and ChooseExportFile gives up before showing its dialog.
 */
#include "PKAppExportHost.h"

#include <string>

#include "KxWFileDialog.h"
#include "PKActionPalette.h"
#include "PKAppPreferences.h"
#include "PKDialogsModule.h"
#include "PKDocWindow.h"
#include "PKFPIManager.h"
#include "PKPageDocument.h"
#include "PKPageWindow.h"
#include "PKStoryDocument.h"
#include "PKWFPIDialog.h"
#include "PKWOutputNCPDlg.h"
#include "PKWApp.h"

namespace PKTOOL {

PKFPIManager* PKAppExportHost::GetFileFormats() { return m_app ? &m_app->GetFPIManager() : nullptr; }

int PKAppExportHost::ChooseExportFile(int mask, const KxString& baseName, KxFilePath& path, PKFPIModule*& module) {
  module = nullptr;
  if (!GetFileFormats()) return 2;
  // The plug-in image dialog in its save form: it starts in the remembered
  // folder with the remembered type, proposes the name with that type's
  // extension and remembers what was confirmed.
  PKWFPIDialog dialog(mask & ~PKWFPIDialog::kMaskImport, OFN_EXPLORER | OFN_HIDEREADONLY, HWND(GetMainWindow()),
                      baseName.IsEmpty() ? nullptr : baseName.GetStr());
  if (dialog.DoModal() != 1) return 2;
  dialog.GetPathAt(path, 0);
  if (path.IsEmpty()) return 2;
  module = dialog.GetSelectedModule();
  // Without a module from the dialog, the path and mask decide. If that finds nothing the answer
  // is 2 although path is already filled, so callers must go by the return value.
  if (!module) module = GetFileFormats()->FindModuleForFile(path, mask);
  return module ? 1 : 2;
}

PKStoryDocument* PKAppExportHost::FindStoryOfPage(PKPageDocument* page) {
  // dynamic_cast passes null through, so a page without a window, a window of another class and a
  // window without a story all end in a null result.
  auto* window = dynamic_cast<PKPageWindow*>(PKPageDocument::FindPageWindow(page));
  PKDocWindow* story = window ? window->FindStoryWindow() : nullptr;
  return story ? dynamic_cast<PKStoryDocument*>(story->document) : nullptr;
}

int PKAppExportHost::IsPlayingActions() { return PKActionPalette::IsPlaying(); }

void* PKAppExportHost::GetMainWindow() { return m_app ? m_app->GetMainWindow() : nullptr; }

int PKAppExportHost::ChoosePrintOrderFile(KxFilePath& path) {
  constexpr unsigned kOrderFilter = 503;  // "*.vpt"
  constexpr uint32_t kFlags = OFN_EXPLORER | OFN_FILEMUSTEXIST;  // the save form asks before replacing
  KxString filter;
  LoadDialogsString(filter, kOrderFilter);
  KxWFileDialog dialog(0, filter.GetStr(), kFlags, "", 1, HWND(GetMainWindow()));
  if (dialog.DoModal() != 1) return 2;
  dialog.GetPathAt(path, 0);
  if (path.IsEmpty()) return 2;
  // The extension is added, not exchanged: "order" becomes "order.vpt" and "order.txt" becomes
  // "order.txt.vpt".
  if (!path.IsExtensionFile("vpt")) {
    KxString full = path.GetPathString();
    full += ".vpt";
    path = full;
  }
  return 1;
}

KxFilePath PKAppExportHost::GetFrameEditorPath() {
  return m_app ? m_app->GetPreferences().OtherFrameEditorPath : KxFilePath();
}

void PKAppExportHost::RunFrameEditorDoneDialog(int& start, const KxFilePath& editorPath) {
  // start works both ways: it fills the dialog, then takes whatever m_nStart holds at closing,
  // however the dialog was ended.
  PKWOutputFrameEditorDlg dialog(start, editorPath);
  dialog.DoModal(HWND(GetMainWindow()));
  start = dialog.m_nStart;
}

}  // namespace PKTOOL
