/*
 * Runs a resizable dialog around a thumbnail list of brush patterns, with buttons that rename or
 * delete the selected one. The opener fills the list first; OnInitDialog then creates the list
 * window, the menu button and the status bar, and restores the remembered rectangle. WM_SIZE leads
 * to Layout, which derives every position from the client area and the template's button size.
 * List notifications and button presses arrive through WM_COMMAND, and messages not handled here
 * are reflected to the framework controls.
 */
#include "PKWBrushHeadEditDlg.h"

#include "KxAlert.h"
#include "PKCommandStrings.h"
#include "PKDialogReflect.h"
#include "PKPalettesTemplates.h"
#include "PKViewHost.h"
#include "PKWFrameworkModule.h"
#include "PKWGetVariantDlg.h"
#include "win32/commctrl.h"
#include "win32/resources.h"
#include "win32/user.h"

namespace PKTOOL {

KxRect BrushHeadEditDlgRect;

namespace {

constexpr DWORD kStatusStyle = 0x50000010;  // visible child along the bottom, as the list pop-ups'
constexpr int kMargin = 3, kMenuButtonWidth = 24, kMenuButtonHeight = 28;
constexpr WPARAM kSmallIconKind = 0;  // WM_SETICON's small-icon slot
// The list stops this far left of the client's right edge when the dialog opens.
constexpr int kColumnSpace = 133;

// The window's rectangle in the parent's client coordinates. Mapping two points converts both
// corners in one call.
RECT WindowRectIn(HWND window, HWND parent) {
  RECT r{};
  ::GetWindowRect(window, &r);
  ::MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

}  // namespace

PKWBrushHeadEditDlg::PKWBrushHeadEditDlg() : m_menuButton(KxWFlatButton::kImageLeft) {}

PKWBrushHeadEditDlg::~PKWBrushHeadEditDlg() {
  // The window goes while the list, menu button and status bar members still exist, as members are
  // destroyed after this body.
  if (m_hWnd && ::IsWindow(m_hWnd)) Destroy();
}

const PkDialogTemplate* PKWBrushHeadEditDlg::GetTemplate() { return LoadPalettesTemplate(kTemplate); }

void PKWBrushHeadEditDlg::SelectPattern(const KxFilePath& path) {
  // The selection counts rows, and showCurrent shifts the rows against the items: with showCurrent
  // 1, item 2 is selected as row 3. If several items have the path, the last one wins.
  m_list.selected = -1;
  for (size_t i = 0; i < m_list.items.size(); ++i)
    if (m_list.items[i].path == path) m_list.selected = m_list.showCurrent + static_cast<int>(i);
}

int PKWBrushHeadEditDlg::OnInitDialog() {
  const int small = ::GetSystemMetrics(SM_CXSMICON);
  if (HANDLE icon = ::LoadImageA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(kSmallIcon), IMAGE_ICON, small, small, 0))
    ::SendMessageA(m_hWnd, WM_SETICON, kSmallIconKind, reinterpret_cast<LPARAM>(icon));

  // The bar is created before the list because its top edge limits the list's height. It is given
  // no size, as a status bar places itself along the parent's bottom.
  m_statusBar.Create(m_hWnd, kStatusStyle, 0, kStatusBar, "", 0, 0, 0, 0);
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  const RECT bar = WindowRectIn(m_statusBar.GetHandle(), m_hWnd);
  // A client area 500 pixels wide gives a list 367 wide here. Layout later replaces this size by
  // one based on the real button width.
  const int listWidth = client.right - kColumnSpace;
  const int listHeight = bar.top - kMargin - kMargin;
  m_list.scrollBarId = 1;
  m_list.Create(m_hWnd, WS_CHILD | WS_VISIBLE | WS_BORDER, 0, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kList)),
                nullptr, kMargin, kMargin, listWidth, listHeight);
  m_menuButton.Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, kListMenuButton, "", kMargin + listWidth + 2, kMargin,
                      kMenuButtonWidth, kMenuButtonHeight);
  if (PKViewHost* host = pkGetViewHost())
    if (KxWFBResource* image = host->GetButtonResource(kMenuImageSet)) m_menuButton.InsertImage(image, -1, nullptr, 1, 0);

  // Both calls read the list, which the opener has already filled.
  EnableButtons();
  UpdateStatus(nullptr);

  KxRect& remembered = BrushHeadEditDlgRect;
  // An empty rectangle means that no place is remembered yet. The window then keeps its corner and
  // takes the first size: at (200, 150) it becomes (200, 150, 700, 550).
  if (remembered.left >= remembered.right || remembered.top >= remembered.bottom) {
    RECT now{};
    ::GetWindowRect(m_hWnd, &now);
    remembered = KxRect(now.left, now.top, now.left + kFirstWidth, now.top + kFirstHeight);
  }
  ::MoveWindow(m_hWnd, remembered.left, remembered.top, remembered.Width(), remembered.Height(), TRUE);
  // Moving a window without changing its size sends no WM_SIZE, so the controls are placed
  // explicitly.
  Layout();
  return 1;
}

int PKWBrushHeadEditDlg::OnOK() {
  RECT now{};
  ::GetWindowRect(m_hWnd, &now);
  // The rectangle is taken in screen coordinates, the form in which OnInitDialog passes it to
  // MoveWindow.
  BrushHeadEditDlgRect = KxRect(now.left, now.top, now.right, now.bottom);
  return 1;
}

void PKWBrushHeadEditDlg::Layout() {
  HWND list = m_list.GetHandle();
  HWND rename = ::GetDlgItem(m_hWnd, kRename);
  // WM_SIZE can arrive while the dialog is still being built, when some of these controls do not
  // exist yet.
  if (!list || !rename || !m_statusBar.GetHandle()) return;
  RECT c{};
  ::GetClientRect(m_hWnd, &c);
  RECT status{};
  ::GetWindowRect(m_statusBar.GetHandle(), &status);
  // Just the bar's height is used: it may still stand at its old place until it gets WM_SIZE at
  // the end.
  const int statusHeight = status.bottom - status.top;
  const RECT button = WindowRectIn(rename, m_hWnd);
  const int bw = button.right - button.left, h = button.bottom - button.top;
  // The column keeps 10 pixels to the right edge and 10 to the list. With a client width of 492
  // and buttons 100 wide, the column starts at 382, the list ends at 372 and the menu button
  // starts at 374.
  const int column = c.right - bw - 10;
  auto place = [&](int id, int top) {
    ::SetWindowPos(::GetDlgItem(m_hWnd, id), nullptr, column, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The menu button reaches down to 31, so the column starts below it. Buttons 23 high put rename
  // at 51 and delete at 97.
  place(kRename, c.top + h + 28);
  place(kDelete, c.top + h + 28 + 2 * h);
  place(IDOK, c.bottom - statusHeight - 2 * h - 3);
  const int listRight = column - 10;
  ::MoveWindow(list, c.left + kMargin, c.top + kMargin, listRight - c.left - kMargin,
               c.bottom - statusHeight - kMargin - c.top - kMargin, TRUE);
  ::SetWindowPos(m_menuButton.GetHandle(), nullptr, listRight + 2, c.top + kMargin, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The single part ends a scroll bar's width before the right edge. The WM_SIZE sent afterwards
  // makes the bar fit itself to the new client area.
  int parts[1] = {c.right - ::GetSystemMetrics(SM_CXVSCROLL)};
  ::SendMessageA(m_statusBar.GetHandle(), SB_SETPARTS, 1, reinterpret_cast<LPARAM>(parts));
  ::SendMessageA(m_statusBar.GetHandle(), WM_SIZE, 0, 0);
}

void PKWBrushHeadEditDlg::LimitSize(WPARAM edge, RECT* r) {
  if (!r) return;
  // A corner drag sets one horizontal and one vertical flag, so both directions are limited
  // independently.
  const bool left = edge == WMSZ_LEFT || edge == WMSZ_TOPLEFT || edge == WMSZ_BOTTOMLEFT;
  const bool right = edge == WMSZ_RIGHT || edge == WMSZ_TOPRIGHT || edge == WMSZ_BOTTOMRIGHT;
  const bool top = edge == WMSZ_TOP || edge == WMSZ_TOPLEFT || edge == WMSZ_TOPRIGHT;
  const bool bottom = edge == WMSZ_BOTTOM || edge == WMSZ_BOTTOMLEFT || edge == WMSZ_BOTTOMRIGHT;
  if (r->right - r->left < kLeastSize) {
    // The dragged edge gives way and the opposite one stays, or the window would creep along the
    // screen. Dragging the left edge to a span of 100 to 350 puts left at 50, which is 300 wide.
    if (left) r->left = r->right - kLeastSize;
    if (right) r->right = r->left + kLeastSize;
  }
  if (r->bottom - r->top < kLeastSize) {
    if (top) r->top = r->bottom - kLeastSize;
    if (bottom) r->bottom = r->top + kLeastSize;
  }
}

void PKWBrushHeadEditDlg::ShowListMenu() {
  POINT at{};
  ::GetCursorPos(&at);
  m_list.ShowContextMenu(at.x, at.y, 0);
}

void PKWBrushHeadEditDlg::EnableButtons() {
  // The range test covers a selection of -1, an empty list and a row beyond the end.
  const BOOL any = m_list.selected >= 0 && m_list.selected < m_list.GetItemCount();
  ::EnableWindow(::GetDlgItem(m_hWnd, kRename), any);
  ::EnableWindow(::GetDlgItem(m_hWnd, kDelete), any);
}

void PKWBrushHeadEditDlg::OnListNotify() { EnableButtons(); }

void PKWBrushHeadEditDlg::UpdateStatus(const char* text) {
  KxString shown;
  if (text) {
    shown = text;
  } else {
    shown.Format(pkFrameworkString(kCountText), m_list.GetItemCount());
  }
  ::SendMessageA(m_statusBar.GetHandle(), SB_SETTEXTA, 0, reinterpret_cast<LPARAM>(shown.GetStr()));
}

bool PKWBrushHeadEditDlg::AskNewName(KxString& name) {
  PKWGetVariantDlg dialog;
  LoadCommandString(dialog.title, kTitleRename);
  dialog.name = name;
  // Any answer but OK leaves the caller's name unchanged.
  if (dialog.DoModal(m_hWnd) != IDOK) return false;
  name = dialog.name;
  return true;
}

bool PKWBrushHeadEditDlg::AskDelete(const KxString& name) {
  KxAlert alert;
  alert.SetAlertID(kAlertDelete, 0, name.GetStr());
  return alert.doAlert(m_hWnd) == IDYES;
}

void PKWBrushHeadEditDlg::OnButton(int control) {
  PKBrushPattern::PATTERNFILEINFO pattern;
  // Without a selected pattern neither command has a target, so nothing is asked.
  if (!m_list.GetSelectedPattern(pattern)) return;
  if (control == kRename) {
    KxString name = pattern.name;
    if (!AskNewName(name)) return;
    m_list.RenameSelected(name.GetStr(), 1);
    // A new name can change the entry's place in the sort order, so the list is sorted before it
    // is redrawn.
    m_list.SortItems();
    m_list.Invalidate();
  } else if (control == kDelete) {
    if (!AskDelete(pattern.name)) return;
    // Deleting changes the number of entries, so the scroll bar, the buttons and the count in the
    // status bar all follow.
    m_list.DeleteSelected(1);
    m_list.Invalidate();
    m_list.UpdateScrollBar();
    EnableButtons();
    UpdateStatus(nullptr);
  }
}

int PKWBrushHeadEditDlg::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                              DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_SIZE:
      Layout();
      break;
    case WM_SIZING:
      // Windows takes the changed rectangle back from lParam, and a TRUE result says that the
      // message was processed.
      LimitSize(wParam, reinterpret_cast<RECT*>(lParam));
      *result = TRUE;
      return 1;
    // These end here with result 0 and do not reach the reflection below.
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
      break;
    case kPKWStatusTextMessage:
      // A null lParam brings back the pattern count.
      UpdateStatus(reinterpret_cast<const char*>(lParam));
      break;
    case WM_COMMAND: {
      const int id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kList && code == PKThumbnailListCtrl::kNotifySelectionChanged)
        OnListNotify();
      else if (id == kListMenuButton && code == BN_CLICKED)
        ShowListMenu();
      else if ((id == kRename || id == kDelete) && code == BN_CLICKED)
        OnButton(id);
      else
        return pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result);
      break;
    }
    default:
      return pkReflectToFrameworkControl(m_hWnd, message, wParam, lParam, result);
  }
  *result = 0;
  return 1;
}

}  // namespace PKTOOL
