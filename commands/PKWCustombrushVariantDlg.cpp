#include "PKWCustombrushVariantDlg.h"

#include <string>

#include "KxString.h"
#include "PKCommandStrings.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// List text and description of a style value.
struct StyleText {
  int32_t value;
  uint32_t text, description;
};
constexpr StyleText kTexts[] = {
    {PKWCustombrushVariantDlg::kStyleCurrent, 5223, 5227},
    {PKWCustombrushVariantDlg::kStylePen, 5221, 5224},
    {PKWCustombrushVariantDlg::kStyleStamp, 5220, 5225},
    {PKWCustombrushVariantDlg::kStyleAirbrush, 5222, 5226},
};

const StyleText* TextOf(int32_t value) {
  for (const StyleText& t : kTexts)
    if (t.value == value) return &t;
  return nullptr;
}

}  // namespace

PKWCustombrushVariantDlg::PKWCustombrushVariantDlg(const KxFilePath& folder)
    : PKWToolVariantDlg(kTemplateId, folder, 1),
      style(kStyleCurrent),
      styles{kStyleCurrent, kSeparator, kStyleStamp, kStylePen, kStyleAirbrush} {}

PKWCustombrushVariantDlg::PKWCustombrushVariantDlg()
    : PKWToolVariantDlg(kTemplateId, KxFilePath(), 0), style(kStyleStamp), styles{kStyleStamp, kStylePen, kStyleAirbrush} {}

int PKWCustombrushVariantDlg::OnInitDialog() {
  HWND list = ::GetDlgItem(m_hWnd, kStyleListId);
  int chosen = 0;
  for (size_t i = 0; i < styles.size(); ++i) {
    KxString text;
    if (const StyleText* t = TextOf(styles[i]))
      LoadCommandString(text, t->text);
    else
      text = std::string(36, '-').c_str();
    if (list) ::SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.GetStr()));
    if (styles[i] == style && chosen == 0) chosen = static_cast<int>(i);
  }
  if (list) ::SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(chosen), 0);
  ShowSelection();
  return PKWToolVariantDlg::OnInitDialog();
}

int PKWCustombrushVariantDlg::SelectedStyle() const {
  HWND list = ::GetDlgItem(m_hWnd, kStyleListId);
  const LRESULT index = list ? ::SendMessageA(list, LB_GETCURSEL, 0, 0) : LB_ERR;
  if (index < 0 || static_cast<size_t>(index) >= styles.size()) return kSeparator;
  return styles[static_cast<size_t>(index)];
}

void PKWCustombrushVariantDlg::ShowSelection() {
  const int32_t value = SelectedStyle();
  KxString description;
  if (const StyleText* t = TextOf(value)) LoadCommandString(description, t->description);
  ::SetDlgItemTextA(m_hWnd, kDescriptionId, description.GetStr());
  if (HWND ok = ::GetDlgItem(m_hWnd, IDOK)) ::EnableWindow(ok, value != kSeparator);
}

int PKWCustombrushVariantDlg::OnOK() {
  const int32_t value = SelectedStyle();
  if (value == kSeparator) return 0;
  style = value;
  return PKWToolVariantDlg::OnOK();
}

int PKWCustombrushVariantDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                   LRESULT* result, DWORD mapId) {
  if (mapId == 0 && message == WM_COMMAND && LOWORD(wParam) == kStyleListId && HIWORD(wParam) == LBN_SELCHANGE)
    return RunMapEntry(result, [this] { ShowSelection(); });
  return PKWToolVariantDlg::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

}  // namespace PKTOOL
