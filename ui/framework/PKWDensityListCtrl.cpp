/*
 * Keeps a screen ruling and up to ten densities, and lets the user edit them in place. OnAttach
 * builds the columns, the ruling row and two hidden editors; density rows come later through
 * AddDensity. A double click picks the menu, the slider or an editor, and editRow remembers the
 * row that the slider or editor works on. Results come back through SetDensity or SetLines, which
 * store the number and rewrite the cell. The cell text matters too, because the slider and the
 * editors start from it.
 */
#include "PKWDensityListCtrl.h"

#include <cstdio>
#include <cstdlib>

#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKCommandTable.h"
#include "PKWFrameworkModule.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {
// OnDblClick and OpenEditor also use this width to find where the second column begins, so the
// menu, the slider and the editors move with it.
const int kColumnWidth = 60;
const int kEditorWidth = 55, kEditorHeight = 11;
const UINT kRulingMenu = 675;
// Rulings of the menu's items, in menu id order from kCmdDensityRuling30.
const double kRulings[] = {30, 27.5, 32.5, 42.5, 50, 55, 60, 65, 70, 85};
// OnDblClick indexes kRulings by the chosen id minus this one: kFirstRuling + 2 gives 32.5.
const UINT kFirstRuling = PKTOOL::kCmdDensityRuling30;
static_assert(PKTOOL::kCmdDensityRuling85 == PKTOOL::kCmdDensityRuling30 + 9, "the rulings' items follow one another");
const UINT kLinesLabel = 15350, kDensityLabel = 15352, kLinesFormat = 11070, kLinesUnit = 2951;

KxString Text(UINT id) {
  KxString s;
  s.LoadStringA(id, 0, pkFrameworkModule());
  return s;
}
}  // namespace

PKWDensityListCtrl::PKWDensityListCtrl() = default;

PKWDensityListCtrl::~PKWDensityListCtrl() = default;

void PKWDensityListCtrl::OnAttach() {
  const LONG_PTR style = GetWindowLongPtrA(m_hWnd, GWL_STYLE);
  const LONG_PTR wanted = LVS_REPORT | LVS_NOSCROLL | LVS_NOCOLUMNHEADER | LVS_NOSORTHEADER;
  if ((style & wanted) != wanted) SetWindowLongPtrA(m_hWnd, GWL_STYLE, style | wanted);
  const DWORD extended = LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES;
  SendMessageA(m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, extended, extended);
  for (int i = 0; i < 2; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT;
    column.fmt = LVCFMT_LEFT;
    column.cx = kColumnWidth;
    column.pszText = const_cast<char*>("");
    SendMessageA(m_hWnd, LVM_INSERTCOLUMNA, i, (LPARAM)&column);
  }
  KxString label = Text(kLinesLabel);
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = 0;
  item.pszText = label.GetStr();
  SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, (LPARAM)&item);
  // Row 0 must exist by now, because SetLines writes into its second column.
  SetLines(lines);

  HFONT font = (HFONT)GetStockObject(DEFAULT_GUI_FONT);  // the system's message font
  // One editor of each kind serves the whole list: both are made once here, hidden below, and
  // moved over a cell by OpenEditor.
  for (KxWEdit* editor : {&percentEdit, &linesEdit}) {
    editor->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, 0, "", 0, 0, kEditorWidth, kEditorHeight);
    SendMessageA(editor->GetHandle(), WM_SETFONT, (WPARAM)font, 0);
  }
  percentEdit.SetRealFormat(0, 100, 0, 0, 0, nullptr);
  percentEdit.SetUnitText("%");
  linesEdit.SetRealFormat(1, 100, 0, 0, 0, "%4.1f");
  linesEdit.SetUnitText(Text(kLinesUnit));
  ::ShowWindow(percentEdit.GetHandle(), SW_HIDE);
  ::ShowWindow(linesEdit.GetHandle(), SW_HIDE);
  slider.m_nPageStep = 10;
  slider.SetRange(100, 0, 0);
}

int PKWDensityListCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // The double click comes back reflected from the parent.
  if (message == WM_NOTIFY + 0x2000 && lParam && reinterpret_cast<NMHDR*>(lParam)->code == (UINT)NM_DBLCLK)
    return RunMapEntry(result, [this] { OnDblClick(); });
  if (message == WM_COMMAND && HIWORD(wParam) == EN_KILLFOCUS &&
      ((HWND)lParam == percentEdit.GetHandle() || (HWND)lParam == linesEdit.GetHandle()))
    return RunMapEntry(result, [this] { EndEdit(); });
  // Codes 2 and 16 both store the slider's position in row editRow, but only 16 goes on to the
  // parent.
  if (message == KxWPopupSlider::kNotify && (HIWORD(wParam) == 2 || HIWORD(wParam) == 16))
    return RunMapEntry(result, [&] {
      SetDensity(editRow, slider.GetPos());
      ::ShowWindow(percentEdit.GetHandle(), SW_HIDE);
      if (HIWORD(wParam) == 16) Notify();
    });
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}

// The ruling takes row 0, so the item count is also the number of the next density row: 1 item
// means row 1, while 11 items give row 11, which is refused.
int PKWDensityListCtrl::AddDensity(int percent) {
  const int row = (int)SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0);
  if (row > kMaxDensities) return 0;
  KxString label = Text(kDensityLabel);
  label.AddNumber(row, "%d");
  LVITEMA item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.pszText = label.GetStr();
  SendMessageA(m_hWnd, LVM_INSERTITEMA, 0, (LPARAM)&item);
  SetDensity(row, percent);
  return 1;
}

int PKWDensityListCtrl::SetDensity(int row, int percent) {
  // Row 0 belongs to SetLines, and the -1 that editRow holds when nothing is being edited is
  // refused here as well.
  if (row < 1 || row > kMaxDensities) return 0;
  densities[row] = percent;
  char text[32];
  // 45 is shown as "45 %"; atoi later reads the 45 back and stops at the space.
  std::snprintf(text, sizeof text, "%d %%", percent);
  SetItemText(row, 1, text);
  return 1;
}

int PKWDensityListCtrl::SetDensities(const int32_t* values, int count) {
  // The test comes before the deletion, so a refused call leaves the rows as they were.
  if (count < 0 || count > kMaxDensities) return 0;
  // Row 0, the screen ruling, stays.
  while ((int)SendMessageA(m_hWnd, LVM_GETITEMCOUNT, 0, 0) > 1) SendMessageA(m_hWnd, LVM_DELETEITEM, 1, 0);
  for (int i = 0; i < count; ++i) AddDensity(values[i]);
  return 1;
}

int PKWDensityListCtrl::CommitEdit() {
  // Asked before EndEdit, which hides the editor and would turn the answer into 0.
  const bool open = IsWindowVisible(percentEdit.GetHandle()) || IsWindowVisible(linesEdit.GetHandle());
  if (open) EndEdit();
  return open ? 1 : 0;
}

int PKWDensityListCtrl::SetLines(double value) {
  lines = value;
  KxString format = Text(kLinesFormat);
  char text[64];
  std::snprintf(text, sizeof text, format.GetStr(), value);
  SetItemText(0, 1, text);
  return 1;
}

void PKWDensityListCtrl::Notify() {
  // SendMessageA returns only after the parent has handled the code, so a new value must be stored
  // before this call for the parent to read it.
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), kCodeEdited),
               (LPARAM)m_hWnd);
}

void PKWDensityListCtrl::OpenEditor(KxWEdit& editor, int row, int top) {
  ::ShowWindow(editor.GetHandle(), SW_HIDE);
  editRow = row;
  char text[33] = "";
  ListViewGetItemText(row, 1, text, 32);
  if (&editor == &linesEdit) editor.SetReal(std::atof(text), nullptr);
  else editor.SetInt(std::atoi(text));
  ::ShowWindow(editor.GetHandle(), SW_SHOW);
  SetWindowPos(editor.GetHandle(), nullptr, kColumnWidth + 3, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  SetFocus(editor.GetHandle());
}

void PKWDensityListCtrl::OnDblClick() {
  POINT at{0, 0};
  GetCursorPos(&at, 1);
  LVHITTESTINFO hit{};
  hit.pt = at;
  SendMessageA(m_hWnd, LVM_SUBITEMHITTEST, 0, (LPARAM)&hit);
  const int row = hit.iItem;
  if (row < 0 || row > kMaxDensities) return;
  RECT cell{};
  // LVM_GETITEMRECT reads the wanted portion from left. LVIR_BOUNDS asks for the whole row, so
  // cell.left + kColumnWidth is the edge between the two columns.
  cell.left = LVIR_BOUNDS;
  if (!SendMessageA(m_hWnd, LVM_GETITEMRECT, (WPARAM)row, (LPARAM)&cell)) return;

  if (hit.iSubItem == 0 && row == 0) {
    HMENU menu = LoadMenuA(pkFrameworkModule(), MAKEINTRESOURCEA(kRulingMenu));
    if (!menu) return;
    POINT p{cell.left + kColumnWidth, cell.bottom};
    ClientToScreen(&p);
    // TPM_RETURNCMD makes the call answer the chosen item's id, so the choice is handled right
    // here instead of arriving as a WM_COMMAND.
    const UINT chosen = (UINT)TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_NONOTIFY, p.x, p.y, 0,
                                             m_hWnd, nullptr);
    DestroyMenu(menu);
    if (chosen >= kFirstRuling && chosen < kFirstRuling + 10) SetLines(kRulings[chosen - kFirstRuling]);
  } else if (hit.iSubItem == 0) {
    char text[33] = "";
    ListViewGetItemText(row, 1, text, 32);
    editRow = row;
    slider.SetPos(std::atoi(text));
    // The popup window is reused while it lives; the second test gives up when Show has made none.
    if (!slider.GetHandle() || !IsWindow(slider.GetHandle())) slider.Show(m_hWnd, 0);
    if (!slider.GetHandle() || !IsWindow(slider.GetHandle())) return;
    POINT p{cell.left + kColumnWidth, cell.top + 12};
    ClientToScreen(&p);
    SetWindowPos(slider.GetHandle(), nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    SetFocus(slider.GetHandle());
  } else if (hit.iSubItem == 1) {
    OpenEditor(row == 0 ? linesEdit : percentEdit, row, cell.top);
  }
}

// Visibility tells which editor to read: percentEdit writes to row editRow, linesEdit to the
// ruling. With neither visible nothing is stored and the row is forgotten.
void PKWDensityListCtrl::EndEdit() {
  if (IsWindowVisible(percentEdit.GetHandle())) {
    int value = 0;
    percentEdit.GetInt(&value, 0);  // clamped to 0 .. 100, the text left as typed
    SetDensity(editRow, value);
    ::ShowWindow(percentEdit.GetHandle(), SW_HIDE);
    Notify();
  } else if (IsWindowVisible(linesEdit.GetHandle())) {
    double value = 0;
    linesEdit.GetReal(&value, 0);
    SetLines(value);
    ::ShowWindow(linesEdit.GetHandle(), SW_HIDE);
    Notify();
  } else {
    editRow = -1;
  }
}

PKWDensityListCtrl::Densities PKWDensityListCtrl::GetDensities() const {
  Densities out{};
  for (int row = 1; row <= kMaxDensities; ++row) out.value[row - 1] = densities[row];
  return out;
}
