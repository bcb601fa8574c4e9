#include "PKWNewStoryDlg.h"

#include <cstdio>
#include <cstring>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKIntValueCheck.h"
#include "PKNewStoryInfo.h"
#include "PKPageMemoryCheck.h"
#include "PKPageTemplateItem.h"
#include "PKWStoryInfoDlg.h"
#include "kxwBrowseForFolder.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr const char* kCounts[] = {"1", "2", "4", "8", "12", "16", "24", "32"};
constexpr int kDesktop = 0;  // the folder chooser's root: the desktop
}  // namespace

PKWNewStoryDlg::PKWNewStoryDlg(PKNewStoryInfo* settings)
    : m_nMemoryBudget(pkPageMemoryBudget()), m_pSettings(settings) {}

PKWNewStoryDlg::~PKWNewStoryDlg() = default;

const PkDialogTemplate* PKWNewStoryDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWNewStoryDlg::BindControls() {
  RegisterControl(&m_panes.tab, PKPageSettingPanes::kTabId);
  RegisterControl(&m_count, kCountId);
  RegisterControl(&m_folder, kFolderId);
  RegisterControl(&m_name, kNameId);
  m_name.m_bValidateEnabled = 0;  // OK answers an empty name with its own beep
  RegisterControl(&m_structure, kStructureTextId);
  RegisterControl(&m_browse, kBrowseId);
}

int PKWNewStoryDlg::OnInitDialog() {
  PKNewStoryInfo& s = *m_pSettings;
  const PKPageTemplateState state = m_pTemplateState ? *m_pTemplateState : PKPageTemplateState();
  m_panes.Create(m_hWnd, s.pageInfo, PKWPageInputCtrl::kSizeEditable, state, m_roots);
  HWND count = m_count.GetHandle();
  for (const char* c : kCounts) ::SendMessageA(count, CB_ADDSTRING, 0, (LPARAM)c);
  ::SendMessageA(count, CB_LIMITTEXT, 2, 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", s.pageCount);
  ::SetWindowTextA(count, text);
  m_folder.SetMode(KxWEdit::kPath, 0);
  m_folder.SetPath(s.location);
  m_name.SetMode(KxWEdit::kFileName, 0);
  ::SetWindowTextA(m_name.GetHandle(), s.saveName.GetStr());
  UpdateFileStructure();
  ::SetWindowTextA(m_browse.GetHandle(), "...");
  ::CheckRadioButton(m_hWnd, kRightToLeftId, kLeftToRightId, s.readingDirection ? kRightToLeftId : kLeftToRightId);
  ::CheckRadioButton(m_hWnd, kRightFirstId, kLeftFirstId, s.firstPageSide ? kRightFirstId : kLeftFirstId);
  ::CheckRadioButton(m_hWnd, kSingleId, kSpreadId, s.pageStructure == 1 ? kSingleId : kSpreadId);
  CenterWindow(nullptr);
  return 1;
}

void PKWNewStoryDlg::UpdateFileStructure() {
  char name[260] = "";
  ::GetWindowTextA(m_name.GetHandle(), name, sizeof name);
  // The story's file as the system writes its path: the folder, then the file in it.
  KxString text(name);
  text += KxFilePath::kSeparator;
  text += name;
  text += ".qst";
  ::SetWindowTextA(m_structure.GetHandle(), text.GetStr());
}

void PKWNewStoryDlg::BrowseFolder() {
  char path[260] = "";
  std::snprintf(path, sizeof path, "%s", m_pSettings->location.GetPathString().GetStr());
  KxString title;
  LoadDialogsString(title, 10012);
  if (kxwBrowseForFolder(m_hWnd, path, kDesktop, title.GetStr(), 1, nullptr) != 1) return;
  m_pSettings->location = path;
  m_folder.SetPath(m_pSettings->location);
}

void PKWNewStoryDlg::ShowStoryInfo() {
  PKWStoryInfoDlg info(m_pSettings, PKWStoryInfoDlg::kNewStory);
  info.m_pFontList = m_pFontList;
  info.DoModal(m_hWnd);
}

int PKWNewStoryDlg::OnOK() {
  PKNewStoryInfo& s = *m_pSettings;
  // 1.
  if (m_panes.IsTemplateTab()) {
    PKPageTemplateItem* item = m_panes.ChosenTemplate();
    if (!item) return 0;
    s.pageInfo = *item->GetPageInfo();
    s.templateFolder = item->m_folder;
  } else {
    if (!m_panes.input.Validate()) return 0;
    s.pageInfo = m_panes.input.m_pageInfo;
    s.templateFolder.Empty();
  }
  // 2.
  int count = 0;
  if (!pkIntValueCheck(m_hWnd, m_count.GetHandle(), 99, 1, &count)) return 0;
  s.pageCount = count;
  // 3.
  KxFilePath folder;
  m_folder.GetPath(folder, 0);
  s.location = folder;
  // 4. The name becomes a folder: it must be one path component.
  char name[260] = "";
  ::GetWindowTextA(m_name.GetHandle(), name, sizeof name);
  if (!name[0] || !KxFilePath::IsSingleComponent(name)) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  s.saveName = name;
  // 5.
  KxFilePath target(folder);
  target += name;
  if (target.IsExistence()) {
    KxAlert alert;
    alert.SetAlertID(kAlertFolderExists, 0);
    alert.doAlert(m_hWnd);
    return 0;
  }
  // 6.
  s.readingDirection = ::IsDlgButtonChecked(m_hWnd, kLeftToRightId) == BST_CHECKED ? 0 : 1;
  s.firstPageSide = ::IsDlgButtonChecked(m_hWnd, kLeftFirstId) == BST_CHECKED ? 0 : 1;
  s.pageStructure = ::IsDlgButtonChecked(m_hWnd, kSingleId) == BST_CHECKED ? 1 : 0;
  // 7. The page as stored: the story makes its spreads from single pages.
  if (!pkPageMemoryCheck(m_hWnd, s.pageInfo, m_nMemoryBudget, kAlertMemory)) return 0;
  // 8.
  if (m_pTemplateState) m_panes.StoreState(*m_pTemplateState);
  return 1;
}

int PKWNewStoryDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId) return 0;
  if (m_panes.OnDialogMessage(hwnd, message, wParam, lParam, result)) return 1;
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam), code = HIWORD(wParam);
    if (id == kNameId && code == EN_CHANGE) {
      UpdateFileStructure();
      return 1;
    }
    if (id == kBrowseId && code == BN_CLICKED) {
      pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
      BrowseFolder();
      return 1;
    }
    if (id == kInfoId && code == BN_CLICKED) {
      ShowStoryInfo();
      return 1;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
