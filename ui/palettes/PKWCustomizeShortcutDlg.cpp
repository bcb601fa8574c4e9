/*
 * Lets the user edit shortcuts on three tab pages that all work on one table, m_table, owned by
 * the dialog. The constructor fills that table from the source and gives each page a pointer to
 * it, so a change on one page is seen by the others. OnOK passes the table to the application
 * host, while leaving the dialog otherwise discards it.
 */
#include "PKWCustomizeShortcutDlg.h"

#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKToolAppHost.h"
#include "PKToolPaletteBase.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

PKWCustomizeShortcutDlg::PKWCustomizeShortcutDlg(const PKAccelerator* source)
    : m_table(source ? &source->GetToolKindHost() : nullptr) {
  // The table is reset first, so with a null source it keeps the reset state. CopyFrom then brings
  // in the source's shortcuts.
  m_table.Reset();
  if (source) m_table.CopyFrom(*source);
  m_menuPage.SetTable(&m_table);
  m_toolPage.SetTable(&m_table);
  m_otherPage.SetTable(&m_table);
}

PKWCustomizeShortcutDlg::~PKWCustomizeShortcutDlg() = default;

const PkDialogTemplate* PKWCustomizeShortcutDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWCustomizeShortcutDlg::BindControls() { RegisterControl(&m_tab, kTab); }

int PKWCustomizeShortcutDlg::OnInitDialog() {
  const struct {
    PKWCustomShortcutTabBaseDlg* page;
    uint32_t title;
  } pages[] = {{&m_menuPage, kStringMenuTab}, {&m_toolPage, kStringToolTab}, {&m_otherPage, kStringOtherTab}};
  int index = 0;
  for (const auto& entry : pages) {
    // A page whose window can't be created is left out, and the next page takes its tab index.
    if (!entry.page->Create(m_hWnd)) continue;
    KxString title;
    LoadPalettesString(title, entry.title);
    m_tab.InsertPage(index++, title.GetStr(), entry.page->GetHandle());
  }
  m_tab.SelectPage(0);
  return 1;
}

int PKWCustomizeShortcutDlg::OnOK() {
  ApplyToProgram(m_table);
  return 1;
}

void PKWCustomizeShortcutDlg::ApplyToProgram(const PKAccelerator& table) {
  pkGetToolAppHost()->ApplyShortcutTable(table);
}

int PKWCustomizeShortcutDlg::Run(HWND owner) {
  PKWCustomizeShortcutDlg dialog(pkGetToolAppHost()->GetShortcutTable());
  if (dialog.DoModal(owner) != IDOK) return 0;
  // The tools' names show their new keys.
  RefreshOtherToolPalettes(nullptr);
  return 1;
}

// Only a tab change is handled here. Returning 0 reports other messages as not handled.
int PKWCustomizeShortcutDlg::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                                  DWORD mapId) {
  if (mapId != 0 || message != WM_NOTIFY) return 0;
  const auto* header = reinterpret_cast<const NMHDR*>(lParam);
  if (!header || header->idFrom != static_cast<UINT_PTR>(kTab) || header->code != static_cast<UINT>(TCN_SELCHANGE))
    return 0;
  m_tab.SelectPage(m_tab.GetCurSel());
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
