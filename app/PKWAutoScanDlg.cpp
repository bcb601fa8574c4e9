/*
 * Runs the settings dialog for continuous scanning: the public members fill the controls on
 * opening and take the entries back on OK. Both a change of the page filter and OK pass the start
 * page through the same side-matching rule, so the page accepted fits the chosen side of the
 * spread.
 */
#include "PKWAutoScanDlg.h"

#include <map>
#include <memory>

#include "KxString.h"
#include "PKApp.h"
#include "PKDialogReflect.h"
#include "PKPrefPageSlider.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

const unsigned kFilterTexts[3] = {18186, 18188, 18187};  // all, right, left: index = filter

}  // namespace

PKWAutoScanDlg::PKWAutoScanDlg(LeftPageTest isLeftPage, int maxStartPage)
    : m_isLeftPage(std::move(isLeftPage)), m_maxStartPage(maxStartPage) {}

PKWAutoScanDlg::~PKWAutoScanDlg() = default;

const PkDialogTemplate* PKWAutoScanDlg::GetTemplate() {
  // Loaded once and shared by all instances. A failed load clears the pointer, so null is returned
  // and the next call tries again.
  static std::unique_ptr<PkDialogTemplate> tpl;
  if (!tpl) {
    tpl = std::make_unique<PkDialogTemplate>();
    if (!pkLoadDialogTemplate(pkAppModule(), kTemplateId, *tpl)) tpl.reset();
  }
  return tpl.get();
}

void PKWAutoScanDlg::BindControls() { RegisterControl(&m_startEdit, kStartPageId); }

// With the right-page filter, left page 4 becomes 5; left page 98 would become 99, which is past
// 98, so it becomes 97. The moved page isn't tested again: the rule relies on neighbouring pages
// lying on opposite sides. Without a test function the page stays as it is.
int PKWAutoScanDlg::MatchStartPage(int page, int filter, const LeftPageTest& isLeftPage) {
  if (filter == kAllPages || !isLeftPage) return page;
  const int left = isLeftPage(page);
  if ((filter == kRightPages && left) || (filter == kLeftPages && !left)) {
    page = page + 1;
    if (page > 98) page -= 2;
  }
  return page;
}

int PKWAutoScanDlg::OnInitDialog() {
  m_startEdit.SetRealFormat(0.0, m_maxStartPage, 1.0, m_startPage, 0, nullptr);
  ::SendMessageA(m_startEdit.GetHandle(), EM_LIMITTEXT, 4, 0);
  m_startEdit.SetInt(m_startPage);
  pkAttachEditSlider(m_hWnd, m_startEdit, m_slider, m_sliderButton, kSliderButtonId, 0);
  // The strings go in by filter value, because the selected index is stored directly as
  // m_pageFilter.
  for (unsigned id : kFilterTexts) {
    char text[64] = {};
    LoadStringA(pkAppModule(), id, text, sizeof text);
    ::SendDlgItemMessageA(m_hWnd, kFilterId, CB_ADDSTRING, 0, (LPARAM)text);
  }
  ::SendDlgItemMessageA(m_hWnd, kFilterId, CB_SETCURSEL, (WPARAM)m_pageFilter, 0);
  ::CheckRadioButton(m_hWnd, kNormalImportId, kConvertImportId, m_importMethod == 0 ? kNormalImportId : kConvertImportId);
  ::CheckDlgButton(m_hWnd, kFirstPageId, m_useFirstPage ? BST_CHECKED : BST_UNCHECKED);
  return 1;
}

void PKWAutoScanDlg::OnPageFilterChanged() {
  const int filter = (int)::SendDlgItemMessageA(m_hWnd, kFilterId, CB_GETCURSEL, 0, 0);
  int page = m_startPage;
  m_startEdit.GetInt(&page, 0);
  m_startEdit.SetInt(MatchStartPage(page, filter < 0 ? 0 : filter, m_isLeftPage));
}

// The filter, first-page and import settings are stored before the page is checked, so they may
// have changed even when 0 is returned; m_startPage changes only on success.
int PKWAutoScanDlg::OnOK() {
  const int filter = (int)::SendDlgItemMessageA(m_hWnd, kFilterId, CB_GETCURSEL, 0, 0);
  m_pageFilter = filter < 0 ? 0 : filter;
  m_useFirstPage = ::IsDlgButtonChecked(m_hWnd, kFirstPageId) == BST_CHECKED ? 1 : 0;
  m_importMethod = ::IsDlgButtonChecked(m_hWnd, kNormalImportId) == BST_CHECKED ? 0 : 1;
  int page = m_startPage;
  if (!m_startEdit.GetInt(&page, 1)) return 0;  // replaced by the fallback with a beep
  const int matched = MatchStartPage(page, m_pageFilter, m_isLeftPage);
  // A page on the wrong side is corrected in the edit and OK is declined, so the user sees the new
  // page before confirming it.
  if (matched != page) {
    m_startEdit.SetInt(matched);
    return 0;
  }
  m_startPage = page;
  return 1;
}

int PKWAutoScanDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_COMMAND && LOWORD(wParam) == kFilterId && HIWORD(wParam) == CBN_SELCHANGE) {
    OnPageFilterChanged();
    return 1;
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
