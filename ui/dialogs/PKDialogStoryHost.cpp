/*
 * Runs the story commands' modal dialogs and carries their results back to the caller. Each method
 * fills a dialog from its arguments, runs it over the main window and copies the result out only
 * after it was accepted, so cancelling leaves the caller's values alone. The new-story and
 * insert-pages dialogs are given the same template state, and the new-story and story-information
 * dialogs share one font list. The file and folder choosers take their filters and title from the
 * library's string table.
 */
#include "PKDialogStoryHost.h"

#include <cstdio>

#include "KxWFileDialog.h"
#include "PKDialogsModule.h"

#include "PKNewStoryInfo.h"
#include "PKOutputFolderCheck.h"
#include "PKPageTemplateRoots.h"
#include "PKPageTemplateState.h"
#include "PKServices.h"
#include "PKWFontList.h"
#include "PKWChangeTombowDlg.h"
#include "PKWDocSaveAsDlg.h"
#include "PKWImportPageDlg.h"
#include "PKWInsertPageDlg.h"
#include "PKWStoryInfoDlg.h"
#include "PKWStoryMemoDlg.h"
#include "PKWStoryPageBackupDlg.h"
#include "PKWNewStoryDlg.h"
#include "PKWStoryPageCountDlg.h"
#include "kxwBrowseForFolder.h"
#include "kxwWindowState.h"
#include "win32/shell.h"
#include "win32/resources.h"

namespace PKTOOL {

PKDialogStoryHost::PKDialogStoryHost(PKPageTemplateState* templateState) : m_pTemplateState(templateState) {}

PKDialogStoryHost::~PKDialogStoryHost() = default;

int PKDialogStoryHost::RunNewStoryDialog(PKNewStoryInfo& info) {
  // Built by whichever of this dialog and the story-information dialog opens first, then kept as
  // long as the host. The dialogs get a plain pointer and do not own it.
  if (!m_fontList) {
    m_fontList = std::make_unique<PKWFontList>();
    m_fontList->Build(0);
  }
  // The dialog writes into the record as it goes; a cancelled dialog leaves
  // the caller's record as it was.
  PKNewStoryInfo edited = info;
  PKWNewStoryDlg dialog(&edited);
  dialog.m_pTemplateState = m_pTemplateState;
  // Copied at each opening, so a change to the registry's roots shows the next time. With no entry
  // the dialog keeps the roots it was constructed with.
  if (const PKPageTemplateRoots* roots = pkServices().pageTemplateRoots) dialog.m_roots = *roots;
  dialog.m_pFontList = m_fontList.get();
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  info = edited;
  return kIdOk;
}

int PKDialogStoryHost::RunSaveDialog(PKStorySaveChoice& choice) {
  // The options part is requested only for a save-as; a plain save gets the story kind alone.
  const uint16_t kind = PKWDocSaveAsDlg::kStory | (choice.saveAs ? PKWDocSaveAsDlg::kWithOptions : 0);
  PKWDocSaveAsDlg dialog(kind, choice.resolution);
  dialog.m_folder = choice.location;
  dialog.m_strName = choice.name;
  dialog.m_bCopy = choice.copy;
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  choice.location = dialog.m_folder;
  choice.name = dialog.m_strName;
  // A plain save changes only location and name; copy and olderFormat stay as the caller set them.
  if (choice.saveAs) {
    choice.copy = dialog.m_bCopy;
    // The older format counts only together with a copy: with m_bCopy 0 the answer is 0, whatever
    // m_bVer2 holds.
    choice.olderFormat = dialog.m_bCopy ? dialog.m_bVer2 : 0;
  }
  return kIdOk;
}

int PKDialogStoryHost::RunPageCountDialog(int32_t& total) {
  PKWStoryPageCountDlg dialog(total);
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  total = dialog.GetResult();
  return kIdOk;
}

int PKDialogStoryHost::RunInsertPagesDialog(const PKStoryDocument* story, PKNewStoryInfo& info) {
  // The dialog edits this copy, which replaces the caller's record only on acceptance.
  PKNewStoryInfo edited = info;
  PKWInsertPageDlg dialog(story, &edited);
  dialog.m_pTemplateState = m_pTemplateState;
  if (const PKPageTemplateRoots* roots = pkServices().pageTemplateRoots) dialog.m_roots = *roots;
  // Must come before DoModal, as must the state and roots set above.
  dialog.SetTemplateFilter(1);
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  info = edited;
  return kIdOk;
}

int PKDialogStoryHost::RunImportPageDialog(const PKPageInfo& storyInfo, const KxFilePath& folder,
                                           PKImportPageChoice& choice) {
  // This dialog takes its owner window in the constructor, so DoModal has no argument here.
  PKWImportPageDlg dialog(storyInfo, folder.GetPathString().GetStr(), kxwGetMainWnd());
  if (dialog.DoModal() != 1) return kIdCancel;
  dialog.GetPathAt(choice.pageFile, 0);
  choice.spread = dialog.m_bSpread;
  return kIdOk;
}

int PKDialogStoryHost::RunPageBackupQuestion(uint32_t alertId, int32_t& backup) {
  PKWStoryPageBackupDlg dialog(alertId, backup);
  const int answer = dialog.DoModal(kxwGetMainWnd());
  // The dialog's own answer goes back unchanged rather than as kIdOk or kIdCancel, and the backup
  // choice is stored for kOk alone.
  if (answer == PKWStoryPageBackupDlg::kOk) backup = dialog.GetBackup();
  return answer;
}

int PKDialogStoryHost::RunStoryInfoDialog(PKNewStoryInfo& info) {
  if (!m_fontList) {
    m_fontList = std::make_unique<PKWFontList>();
    m_fontList->Build(0);
  }
  // Works on a copy, as RunNewStoryDialog does, so edits made before a cancel are dropped.
  PKNewStoryInfo edited = info;
  PKWStoryInfoDlg dialog(&edited, PKWStoryInfoDlg::kExistingStory);
  dialog.m_pFontList = m_fontList.get();
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  info = edited;
  return kIdOk;
}

int PKDialogStoryHost::RunMemoDialog(KxString& memo) {
  PKWStoryMemoDlg dialog;
  dialog.m_strMemo = memo;
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  memo = dialog.m_strMemo;
  return kIdOk;
}

int PKDialogStoryHost::RunCropMarksDialog(PKPageInfo& info) {
  PKWChangeTombowDlg dialog(info);
  if (dialog.DoModal(kxwGetMainWnd()) != 1) return kIdCancel;
  // The dialog was constructed from info and keeps its own page record, so this assignment is what
  // brings the change to the caller.
  info = dialog.m_pageInfo;
  return kIdOk;
}

int PKDialogStoryHost::RunTextFileDialog(int open, KxFilePath& path) {
  constexpr unsigned kTextFilter = 506;
  constexpr uint32_t kFlags = OFN_HIDEREADONLY | OFN_EXPLORER;
  // A separate start path, so that the default folder found below does not end up in the caller's
  // path when the dialog is cancelled.
  KxFilePath start = path;
  if (start.IsEmpty()) {
    // An import starts in the program's own folder.
    char program[MAX_PATH];
    DWORD n = GetModuleFileNameA(nullptr, program, sizeof program);
    // 0 means failure, and a truncated name fills the buffer. With MAX_PATH at 260, lengths 1 to
    // 258 are accepted; otherwise start stays empty.
    if (n > 0 && n < sizeof program - 1) {
      KxFilePath executable(program);
      executable.GetFolderPath(start);
    }
  }
  KxString filter;
  LoadDialogsString(filter, kTextFilter);
  // The first argument chooses between opening (1) and saving (0); any nonzero open counts as 1.
  KxWFileDialog dialog(open ? 1 : 0, filter.GetStr(), kFlags, start.GetPathString().GetStr(), 1,
                       kxwGetMainWnd());
  if (dialog.DoModal() != 1) return kIdCancel;
  dialog.GetPathAt(path, 0);
  return kIdOk;
}

int PKDialogStoryHost::RunLayerFileDialog(KxFilePath& path) {
  constexpr unsigned kLayerFilter = 508;
  constexpr uint32_t kFlags = OFN_HIDEREADONLY | OFN_EXPLORER;
  KxString filter;
  LoadDialogsString(filter, kLayerFilter);
  // The caller's path is the starting point as it stands; unlike the text-file dialog there is no
  // fallback to the program's folder.
  KxWFileDialog dialog(1, filter.GetStr(), kFlags, path.GetPathString().GetStr(), 1, kxwGetMainWnd());
  if (dialog.DoModal() != 1) return kIdCancel;
  dialog.GetPathAt(path, 0);
  return kIdOk;
}

int PKDialogStoryHost::RunOutputFolderDialog(KxFilePath& folder) {
  constexpr uint32_t kBrowseTitle = 10014;  // "指定输出位置文件夹"
  KxString title;
  LoadDialogsString(title, kBrowseTitle);
  char path[MAX_PATH] = {};
  // Copies at most MAX_PATH - 1 characters and always ends the text with a zero. The buffer takes
  // the starting folder in and the chosen one out, so after a refusal the next round is handed the
  // refused folder.
  std::snprintf(path, sizeof path, "%s", static_cast<const char*>(folder));
  HWND owner = kxwGetMainWnd();
  // Asked again until the folder may be used; each refusal has shown its alert.
  for (;;) {
    if (kxwBrowseForFolder(owner, path, CSIDL_DESKTOP, title.GetStr(), 1, nullptr) != 1) return kIdCancel;
    // The folder must hold no visible file; the 1 also asks for the free-space check, where
    // answering No brings the browser back.
    if (CheckOutputFolder(path, 1, owner) == 1) break;
  }
  folder = path;
  return kIdOk;
}

}  // namespace PKTOOL
