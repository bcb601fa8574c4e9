/*
 * Lets the user pick a page template, a page count and a side, and hands them back through the
 * caller's PKNewStoryInfo, which also supplies the starting count and side. Template changes in
 * the browser arrive in ProcessWindowMessage and go through OnTemplateChange to the preview. OnOK
 * checks the input in stages and returns 0 to keep the dialog open.
 */
#include "PKWInsertPageDlg.h"

#include <cstdio>

#include "KxAlert.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKIntValueCheck.h"
#include "PKNewStoryInfo.h"
#include "PKPageTemplateItem.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKWPageInputCtrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
constexpr const char* kCounts[] = {"1", "2", "4", "8", "12", "16", "24", "32"};
}  // namespace

// story may be null, which skips the spread check in OnOK; settings is used without a null check
// and must outlive the dialog.
PKWInsertPageDlg::PKWInsertPageDlg(const PKStoryDocument* story, PKNewStoryInfo* settings)
    : m_pStory(story), m_pSettings(settings) {}

PKWInsertPageDlg::~PKWInsertPageDlg() = default;

const PkDialogTemplate* PKWInsertPageDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

void PKWInsertPageDlg::BindControls() { RegisterControl(&m_count, kCountId); }

void PKWInsertPageDlg::SetTemplateFilter(int enable) { m_browser.SetFilter(enable, &m_pSettings->pageInfo); }

int PKWInsertPageDlg::OnInitDialog() {
  // 1, 2. The preview stays in template mode.
  m_browser.SetState(m_pTemplateState ? *m_pTemplateState : PKPageTemplateState());
  m_browser.SetRoots(m_roots);
  m_browser.Create(m_hWnd);
  pkPlaceOver(m_hWnd, m_browser.GetHandle(), kBrowserPlaceId);
  m_preview.Create(m_hWnd);
  pkPlaceOver(m_hWnd, m_preview.GetHandle(), kPreviewPlaceId);
  // Called directly with the values OnTemplateChange expects from the browser, because a
  // notification sent before the preview existed would have been dropped.
  OnTemplateChange(1, reinterpret_cast<LPARAM>(m_browser.GetHandle()));
  // 3, 4.
  HWND count = m_count.GetHandle();
  for (const char* c : kCounts) ::SendMessageA(count, CB_ADDSTRING, 0, (LPARAM)c);
  ::SendMessageA(count, CB_LIMITTEXT, 2, 0);
  char text[16];
  std::snprintf(text, sizeof text, "%d", m_pSettings->pageCount);
  ::SetWindowTextA(count, text);
  ::CheckRadioButton(m_hWnd, kBeforeId, kAfterId, m_pSettings->insertBefore ? kBeforeId : kAfterId);
  CenterWindow(nullptr);
  return 1;
}

void PKWInsertPageDlg::OnTemplateChange(WPARAM wParam, LPARAM lParam) {
  if (reinterpret_cast<HWND>(lParam) != m_browser.GetHandle() || LOWORD(wParam) != 1 || !m_preview.GetHandle()) return;
  PKPageTemplateItem* item = m_browser.GetFocusedItem();
  // A focused item that is not a template passes null page info to the preview.
  m_preview.SetPageInfo(item && item->IsTemplate() ? item->GetPageInfo() : nullptr, m_browser.GetThumbnail(), 1);
}

int PKWInsertPageDlg::OnOK() {
  PKNewStoryInfo& s = *m_pSettings;
  // 1, 2. Without a template the dialog stays open and says what it needs.
  PKPageTemplateItem* item = m_browser.GetFocusedItem();
  if (!item || !item->IsTemplate()) {
    KxAlert alert;
    alert.SetAlertID(kAlertNoTemplate, 0);
    alert.doAlert(m_hWnd);
    return 0;
  }
  // The settings are filled in step by step, so a refusal further down leaves these values already
  // written; they count only once OnOK returns 1.
  s.pageInfo = *item->GetPageInfo();
  s.templateFolder = item->m_folder;
  // 3.
  int count = 0;
  // The upper bound of 99 agrees with the two-character limit set in OnInitDialog.
  if (!pkIntValueCheck(m_hWnd, m_count.GetHandle(), 99, 1, &count)) return 0;
  s.pageCount = count;
  // 4.
  s.insertBefore = ::IsDlgButtonChecked(m_hWnd, kBeforeId) == BST_CHECKED ? 1 : 0;
  // 5. An odd number of new pages would put the spreads behind them on the
  //    wrong sides. Without a selection the pages go in front of the first page.
  if (count % 2 && m_pStory) {
    int at = m_pStory->FirstSelectedPageIndex();
    // With index 3 selected, "before" gives 3 and "after" gives 4; no selection (-1) gives 0
    // whichever side is checked.
    at = at < 0 ? 0 : at + (s.insertBefore ? 0 : 1);
    // Entries ahead of the insertion point keep their positions, so the scan starts at it.
    for (int i = at; i < m_pStory->GetEntryCount(); ++i) {
      const PKStoryLayer* entry = m_pStory->GetEntry(i);
      if (entry && !entry->IsSingle()) {
        KxAlert alert;
        alert.SetAlertID(kAlertOddBeforeSpread, 0);
        alert.doAlert(m_hWnd);
        return 0;
      }
    }
  }
  // 6.
  if (m_pTemplateState) {
    // The caller's tab index is put back after GetState, so this dialog never changes it.
    const int tab = m_pTemplateState->tabIndex;
    m_browser.GetState(*m_pTemplateState);
    m_pTemplateState->tabIndex = tab;
  }
  return 1;
}

int PKWInsertPageDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId) return 0;
  if (message == PKWPageTemplateCtrl::kPageSettingChanged) {
    // Reported as not handled, whoever sent it: the dialog's default
    // processing follows.
    OnTemplateChange(wParam, lParam);
    *result = 0;
    return 0;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
