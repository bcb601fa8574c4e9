#include "PKWTextStyleDlg.h"

#include <cstring>
#include <memory>
#include <new>

#include "KxAlert.h"
#include "KxException.h"
#include "KxLength.h"
#include "KxWListViewCtrl.h"
#include "PKDialogFailure.h"
#include "PKDialogPlaces.h"
#include "PKDialogReflect.h"
#include "PKDialogsModule.h"
#include "PKToolAppHost.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr int kLengthIds[6] = {PKWTextStyleDlg::kLineGapEdit,    PKWTextStyleDlg::kRubyLineGapEdit,
                               PKWTextStyleDlg::kWordGapEdit,    PKWTextStyleDlg::kRubyShiftEdit,
                               PKWTextStyleDlg::kRubyDistanceEdit, PKWTextStyleDlg::kRubySpacingEdit};
// Ranges in points: maximum, minimum.
constexpr double kLengthRanges[6][2] = {{99, 0}, {99, 0}, {99, -99}, {99, -99}, {99, 0}, {99, 0}};
constexpr uint32_t kDecorationBits[6] = {1, 2, 4, 8, 0x1000, 0x2000};
constexpr int kOptionCount = 20, kOptionStrings = 13110, kPositionStrings = 13100;

void InsertListItem(HWND list, int index, const char* text) {
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = index;
  item.pszText = const_cast<char*>(text);
  ::SendMessageA(list, LVM_INSERTITEMA, 0, (LPARAM)&item);
}

void SelectListItem(HWND list, int index) {
  LVITEMA state{};
  state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
  state.state = 0;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&state);
  state.state = LVIS_SELECTED | LVIS_FOCUSED;
  ::SendMessageA(list, LVM_SETITEMSTATE, (WPARAM)index, (LPARAM)&state);
}

void AddColumnAsWideAsList(HWND list, int lessScrollBar) {
  RECT client{};
  ::GetClientRect(list, &client);
  LVCOLUMNA column{};
  column.mask = LVCF_WIDTH;
  column.cx = client.right - client.left - (lessScrollBar ? ::GetSystemMetrics(SM_CXVSCROLL) : 0);
  ::SendMessageA(list, LVM_INSERTCOLUMNA, 0, (LPARAM)&column);
}

}  // namespace

// ---------------------------------------------------------------------------
// New style

const PkDialogTemplate* PKWNewStyleDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

int PKWNewStyleDlg::OnInitDialog() {
  HWND combo = ::GetDlgItem(m_hWnd, kBaseCombo);
  for (int i = 0; i < m_styles->GetCount(); ++i) ::SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)(*m_styles)[i]->name.GetStr());
  ::SendMessageA(combo, CB_SETCURSEL, (WPARAM)m_baseIndex, 0);
  ::SendDlgItemMessageA(m_hWnd, kNameEdit, EM_LIMITTEXT, 255, 0);
  return 1;
}

int PKWNewStyleDlg::OnOK() {
  char name[256] = "";
  ::GetDlgItemTextA(m_hWnd, kNameEdit, name, sizeof name);
  if (!name[0]) {
    ::MessageBeep(MB_OK);
    return 0;
  }
  for (int i = 0; i < m_styles->GetCount(); ++i)
    if (std::strcmp((*m_styles)[i]->name.GetStr(), name) == 0) {
      KxAlert alert;
      alert.SetAlertID(kAlertSameName, 0);
      alert.doAlert(m_hWnd);
      return 0;
    }
  m_name = name;
  const int base = (int)::SendDlgItemMessageA(m_hWnd, kBaseCombo, CB_GETCURSEL, 0, 0);
  if (base >= 0 && base < m_styles->GetCount()) m_baseIndex = base;
  return 1;
}

// ---------------------------------------------------------------------------
// Style dialog

const int PKWTextStyleDlg::kFaceIds[PKTextStyle::kSlotCount] = {1079, 1016, 1017, 1018, 1019, 1020, 1021};
const int PKWTextStyleDlg::kSizeIds[PKTextStyle::kSlotCount] = {1529, 1530, 1531, 1532, 1533, 1534, 1535};

PKWTextStyleDlg::PKWTextStyleDlg(PKTextStyleList* styles, int shownIndex) : m_styles(styles), m_shown(shownIndex) {
  if (m_shown < 0 || m_shown >= m_styles->GetCount()) m_shown = 0;
}

PKWTextStyleDlg::~PKWTextStyleDlg() { FreeTextStyles(m_backup); }

const PkDialogTemplate* PKWTextStyleDlg::GetTemplate() { return LoadDialogsTemplate(kTemplateId); }

PKWFontList* PKWTextStyleDlg::GetFontList() { return pkGetToolAppHost()->GetFontList(); }

void PKWTextStyleDlg::BindControls() {
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    RegisterControl(&m_faces[i], kFaceIds[i]);
    RegisterControl(&m_sizes[i], kSizeIds[i]);
  }
  RegisterControl(&m_rubyFace, kRubyFace);
  RegisterControl(&m_rubySize, kRubySize);
  for (int i = 0; i < 6; ++i) RegisterControl(&m_lengths[i], kLengthIds[i]);
}

int PKWTextStyleDlg::OnInitDialog() {
  HWND h = m_hWnd;
  // 1. Backups of every style; without all of them the dialog does not open.
  try {
    for (int i = 0; i < m_styles->GetCount(); ++i) m_backup.Add(new PKTextStyle(*(*m_styles)[i]));
    m_backupComplete = 1;
  } catch (...) {
    FreeTextStyles(m_backup);
    pkShowDialogFailure(h, std::current_exception());
    EndDialog(IDCANCEL);
    return 1;
  }
  // 2. Faces and sizes.
  const int unit = pkGetToolAppHost()->GetTextUnit();
  PKWFontList* fonts = GetFontList();
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    if (fonts) m_faces[i].Fill(fonts);
    m_sizes[i].FillSizes();
    m_sizes[i].SetUnit(unit);
  }
  if (fonts) m_rubyFace.Fill(fonts);
  m_rubySize.FillSizes();
  m_rubySize.SetUnit(unit);
  // 3. Ruby positions.
  HWND position = ::GetDlgItem(h, kRubyPosition);
  for (int id = kPositionStrings; id <= kPositionStrings + 2; ++id) {
    KxString text;
    LoadDialogsString(text, (uint32_t)id);
    ::SendMessageA(position, CB_ADDSTRING, 0, (LPARAM)text.GetStr());
  }
  // 4. Lengths with their sliders.
  for (int i = 0; i < 6; ++i) {
    m_lengths[i].SetRange(unit, KxLength(kLengthRanges[i][0], KxLength::kUnitPoint),
                          KxLength(kLengthRanges[i][1], KxLength::kUnitPoint), KxLength(0.0, KxLength::kUnitPoint),
                          &m_sliders[i], 600.0, 1);
    const RECT r = pkRectInDialog(h, m_lengths[i].GetHandle());
    m_sliderButtons[i].Create(h, WS_CHILD | WS_VISIBLE, 0, kFirstSliderButton + i, "", r.right, r.top,
                              r.bottom - r.top, r.bottom - r.top);
    m_sliderButtons[i].SetPopup(&m_sliders[i]);
  }
  // 5. The option list and the style list.
  HWND options = ::GetDlgItem(h, kOptionList);
  ::SendMessageA(options, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_CHECKBOXES, LVS_EX_CHECKBOXES);
  AddColumnAsWideAsList(options, 1);
  for (int i = 0; i < kOptionCount; ++i) {
    KxString text;
    LoadDialogsString(text, (uint32_t)(kOptionStrings + i));
    InsertListItem(options, i, text.GetStr());
  }
  HWND list = ::GetDlgItem(h, kStyleList);
  ::SendMessageA(list, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  AddColumnAsWideAsList(list, 0);
  for (int i = 0; i < m_styles->GetCount(); ++i) InsertListItem(list, i, (*m_styles)[i]->name.GetStr());
  // 6.
  SelectListItem(list, m_shown);
  LoadStyle();
  return 1;
}

void PKWTextStyleDlg::UpdateSpacingControls() {
  const int free = ::IsDlgButtonChecked(m_hWnd, kFree) == BST_CHECKED;
  ::EnableWindow(::GetDlgItem(m_hWnd, kRubySpacingEdit), free);
  ::EnableWindow(::GetDlgItem(m_hWnd, kFirstSliderButton + 5), free);
}

void PKWTextStyleDlg::LoadStyle() {
  if (m_shown < 0 || m_shown >= m_styles->GetCount()) return;
  const PKTextStyle& s = *(*m_styles)[m_shown];
  HWND h = m_hWnd;
  KxWListViewCtrl list(::GetDlgItem(h, kStyleList));
  list.SetItemText(m_shown, 0, s.name.GetStr());
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    m_faces[i].SelectFace(s.fontNames[i].GetStr());
    m_sizes[i].SetSize(s.fontSizes[i], KxLength::kUnitPoint);
  }
  const double values[6] = {s.lineGap, s.rubyLineGap, s.characterGap, s.rubyShift, s.rubyDistance, s.rubySpacing};
  for (int i = 0; i < 6; ++i) m_lengths[i].SetValueIn(KxLength::kUnitPoint, values[i]);
  for (int i = 0; i < 6; ++i)
    ::CheckDlgButton(h, kBoldCheck + i, (s.wordFlags & kDecorationBits[i]) ? BST_CHECKED : BST_UNCHECKED);
  m_rubyFace.SelectFace(s.rubyFontName.GetStr());
  m_rubySize.SetSize(s.rubySize, KxLength::kUnitPoint);
  const int position = (s.rubyFlags & 0x40) ? 2 : (s.rubyFlags & 0x20) ? 1 : 0;
  ::SendDlgItemMessageA(h, kRubyPosition, CB_SETCURSEL, (WPARAM)position, 0);
  const int radio = (s.rubyFlags & 1) ? kEven1 : (s.rubyFlags & 2) ? kEven2 : (s.rubyFlags & 4) ? kEven3 : kFree;
  ::CheckRadioButton(h, kEven1, kFree, radio);
  UpdateSpacingControls();
  HWND options = ::GetDlgItem(h, kOptionList);
  SetListItemCheck(options, 0, s.autoUpright);
  SetListItemCheck(options, 1, s.thirdWidthDigits);
  SetListItemCheck(options, 2, s.autoQuotes);
  SetListItemCheck(options, 3, s.autoDoubleQuotes);
  for (int bit = 0; bit < 16; ++bit) SetListItemCheck(options, 4 + bit, (s.halfWidthMask >> bit) & 1);
}

int PKWTextStyleDlg::ReadLengths(double values[6]) {
  for (int i = 0; i < 6; ++i)
    if (!m_lengths[i].GetValueIn(KxLength::kUnitPoint, &values[i], 0)) return 0;
  return 1;
}

int PKWTextStyleDlg::StoreStyle(PKTextStyle& style) {
  HWND h = m_hWnd;
  // Only a complete set of valid values is stored.
  double sizes[PKTextStyle::kSlotCount], rubySize = 0.0, lengths[6];
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i)
    if (!m_sizes[i].GetSize(&sizes[i], KxLength::kUnitPoint, 0)) return 0;
  if (!m_rubySize.GetSize(&rubySize, KxLength::kUnitPoint, 0) || !ReadLengths(lengths)) return 0;
  style.wordFlags = 0;
  style.rubyFlags = 0;
  style.halfWidthMask = 0;
  char name[256] = "";
  KxWListViewCtrl list(::GetDlgItem(h, kStyleList));
  if (list.ListViewGetItemText(m_shown, 0, name, sizeof name) > 0) style.name = name;
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    m_faces[i].GetSelectedFace(style.fontNames[i]);
    style.fontSizes[i] = sizes[i];
  }
  style.lineGap = lengths[0];
  style.rubyLineGap = lengths[1];
  style.characterGap = lengths[2];
  for (int i = 0; i < 6; ++i)
    if (::IsDlgButtonChecked(h, kBoldCheck + i) == BST_CHECKED) style.wordFlags |= kDecorationBits[i];
  m_rubyFace.GetSelectedFace(style.rubyFontName);
  style.rubySize = rubySize;
  const int position = (int)::SendDlgItemMessageA(h, kRubyPosition, CB_GETCURSEL, 0, 0);
  style.rubyFlags |= position == 2 ? 0x40 : position == 1 ? 0x20 : 0x10;
  style.rubyShift = lengths[3];
  style.rubyDistance = lengths[4];
  if (::IsDlgButtonChecked(h, kEven1) == BST_CHECKED) style.rubyFlags |= 1;
  else if (::IsDlgButtonChecked(h, kEven2) == BST_CHECKED) style.rubyFlags |= 2;
  else if (::IsDlgButtonChecked(h, kEven3) == BST_CHECKED) style.rubyFlags |= 4;
  else style.rubyFlags |= 8;
  style.rubySpacing = lengths[5];
  HWND options = ::GetDlgItem(h, kOptionList);
  style.autoUpright = GetListItemCheck(options, 0);
  style.thirdWidthDigits = GetListItemCheck(options, 1);
  style.autoQuotes = GetListItemCheck(options, 2);
  style.autoDoubleQuotes = GetListItemCheck(options, 3);
  for (int bit = 0; bit < 16; ++bit)
    if (GetListItemCheck(options, 4 + bit)) style.halfWidthMask |= 1u << bit;
  return 1;
}

void PKWTextStyleDlg::SwitchStyle(int item) {
  if (item < 0 || item >= m_styles->GetCount() || item == m_shown) return;
  StoreStyle(*(*m_styles)[m_shown]);
  m_shown = item;
  LoadStyle();
}

int PKWTextStyleDlg::RunNewStyleDialog(KxString& name, int& baseIndex) {
  PKWNewStyleDlg dialog(m_styles, baseIndex);
  const int answer = (int)dialog.DoModal(m_hWnd);
  if (answer == IDOK) {
    name = dialog.GetName();
    baseIndex = dialog.GetBaseIndex();
  }
  return answer;
}

int PKWTextStyleDlg::Alert(uint32_t alertId, const char* text) {
  KxAlert alert;
  alert.SetAlertID(alertId, 0, text ? text : "");
  return alert.doAlert(m_hWnd);
}

void PKWTextStyleDlg::NewStyle() {
  StoreStyle(*(*m_styles)[m_shown]);
  KxString name;
  int base = m_shown;
  if (RunNewStyleDialog(name, base) != IDOK) return;
  try {
    if (base < 0 || base >= m_styles->GetCount()) base = m_shown;
    auto style = std::make_unique<PKTextStyle>(*(*m_styles)[base]);
    style->name = name;
    HWND list = ::GetDlgItem(m_hWnd, kStyleList);
    const int index = m_styles->GetCount();
    InsertListItem(list, index, name.GetStr());
    m_styles->Add(style.release());
    SelectListItem(list, index);
    m_shown = index;
    LoadStyle();
  } catch (...) {
    pkShowDialogFailure(m_hWnd, std::current_exception());
  }
}

void PKWTextStyleDlg::DeleteStyle() {
  if (m_shown <= 0) {
    Alert(kAlertStandardStyle, nullptr);
    return;
  }
  if (Alert(kQuestionDeleteStyle, (*m_styles)[m_shown]->name.GetStr()) != IDYES) return;
  HWND list = ::GetDlgItem(m_hWnd, kStyleList);
  ::SendMessageA(list, LVM_DELETEITEM, (WPARAM)m_shown, 0);
  delete (*m_styles)[m_shown];
  m_styles->RemoveAt(m_shown);
  if (m_shown >= m_styles->GetCount()) m_shown = m_styles->GetCount() - 1;
  SelectListItem(list, m_shown);
  LoadStyle();
}

void PKWTextStyleDlg::RestoreStyles() {
  if (!m_backupComplete) return;
  FreeTextStyles(*m_styles);
  for (int i = 0; i < m_backup.GetCount(); ++i) m_styles->Add(new PKTextStyle(*m_backup[i]));
}

int PKWTextStyleDlg::OnOK() {
  // Every size and length must hold a value inside its range.
  for (int i = 0; i < 6; ++i)
    if (!m_lengths[i].Validate()) return 0;
  double value = 0.0;
  for (auto* size : {&m_sizes[0], &m_sizes[1], &m_sizes[2], &m_sizes[3], &m_sizes[4], &m_sizes[5], &m_sizes[6], &m_rubySize})
    if (!size->GetSize(&value, KxLength::kUnitPoint, 0)) {
      size->GetSize(&value, KxLength::kUnitPoint, 1);
      ::MessageBeep(MB_OK);
      ::SetFocus(size->GetHandle());
      return 0;
    }
  return StoreStyle(*(*m_styles)[m_shown]);
}

int PKWTextStyleDlg::OnCancel() {
  RestoreStyles();
  return 1;
}

int PKWTextStyleDlg::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId) return 0;
  if (message == WM_NOTIFY) {
    const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
    if (hdr && hdr->idFrom == (UINT_PTR)kStyleList && hdr->code == (UINT)NM_CLICK) {
      const auto* click = reinterpret_cast<const NMITEMACTIVATE*>(lParam);
      SwitchStyle(click->iItem);
      *result = 0;
      return 1;
    }
  }
  if (message == WM_COMMAND && HIWORD(wParam) == BN_CLICKED) {
    const int id = LOWORD(wParam);
    switch (id) {
      case kNewButton: NewStyle(); return 1;
      case kDeleteButton: DeleteStyle(); return 1;
      case kThinOutline:
      case kThickOutline:
        if (::IsDlgButtonChecked(m_hWnd, id) == BST_CHECKED)
          ::CheckDlgButton(m_hWnd, id == kThinOutline ? kThickOutline : kThinOutline, BST_UNCHECKED);
        return 1;
      case kEven1:
      case kEven2:
      case kEven3:
      case kFree: UpdateSpacingControls(); return 1;
      default: break;
    }
  }
  return pkReflectToFrameworkControl(hwnd, message, wParam, lParam, result);
}

}  // namespace PKTOOL
