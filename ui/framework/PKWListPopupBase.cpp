/*
 * Runs a pop-up window made of a list, a row of flat buttons and a status bar, while the derived
 * class supplies the list and the row. Show records the owner and creates the window, and OnCreate
 * builds the children during that call. Button commands go to the list, and the pressed view
 * button is then set from the list's own style. The window closes on a choice in the list, on
 * focus leaving it or, if asked, on mouse release. WM_DESTROY saves the size for the next Show and
 * tells the owner.
 */
#include "PKWListPopupBase.h"

#include "FitWindowToMonitor.h"
#include "KxString.h"
#include "KxWWindowProcThunk.h"
#include "PKWFrameworkModule.h"
#include "PKWSizing.h"
#include "PKWThumbnailListCtrl.h"
#include "qzw/qzwDdb.h"
#include "win32/commctrl.h"
#include "win32/gdi_user.h"
#include "win32/user.h"

namespace {

// Visible, resizable, clips its children. The child bit of this style has no
// effect on a popup and would make the placement below treat the pop-up as a
// child of its owner, so it is left out.
constexpr DWORD kPopupStyle = 0xD2040000 & ~WS_CHILD;
constexpr DWORD kStatusStyle = 0x50000010;
constexpr DWORD kSeparatorStyle = 0x50001008;  // a sunken grey frame
constexpr COLORREF kImageTransparent = RGB(255, 0, 255);

// Picture resource for a button's command; 0 for a command without one.
UINT ImageOf(UINT commandId) {
  switch (commandId) {
    case PKWListPopupBase::kMenuButtonId: return 22;
    case PKWListPopupBase::kTextViewId: return 974;
    case PKWListPopupBase::kLargeViewId: return 973;
    case PKWListPopupBase::kSmallViewId: return 970;
    case PKWListPopupBase::kLargeTextViewId: return 977;
    case PKWListPopupBase::kSmallTextViewId: return 976;
    case PKWListPopupBase::kShapeButtonId: return 975;
    case PKWListPopupBase::kToolIconButtonId: return 969;
  }
  return 0;
}

// The view button shown pressed for a list view style; 0 for other styles.
UINT ViewButtonOf(int style) {
  switch (style) {
    case 1: return PKWListPopupBase::kTextViewId;
    case 16: return PKWListPopupBase::kLargeViewId;
    case 32: return PKWListPopupBase::kSmallViewId;
    case 33: return PKWListPopupBase::kLargeTextViewId;
    case 65: return PKWListPopupBase::kSmallTextViewId;
  }
  return 0;
}

}  // namespace

void PKWSetListPopupButtonImage(KxWFlatButton& button, UINT commandId, HWND hintWindow) {
  int err = 0;
  if (HBITMAP image = qzwOpenResourceDDB(nullptr, 0, ImageOf(commandId), 0, pkFrameworkModule(), &err)) {
    button.SetBitmap(image, 0, 0, 0, 0, kImageTransparent);
    DeleteObject(image);
  }
  // Apart from the menu button, the command id is also the string id of the hint, so a new button
  // needs a text under its own number. The hint is set even when the picture could not be loaded.
  if (commandId != PKWListPopupBase::kMenuButtonId)
    button.SetItemHint(pkFrameworkString(commandId), 0, hintWindow, 1);
}

PKWListPopupBase::PKWListPopupBase()
    : m_viewButtons{KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
                    KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
                    KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
                    KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck),
                    KxWFlatButton(KxWFlatButton::kImageLeft | KxWFlatButton::kCheck)},
      m_menuButton(KxWFlatButton::kImageLeft) {}

PKWListPopupBase::~PKWListPopupBase() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

int PKWListPopupBase::Show(HWND owner, UINT id, int x, int y, int alignment, int closeOnRelease) {
  // One window per object: a pop-up still open is closed before the new one.
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
  // Owner, release flag and control id must be stored before Create, because OnCreate already uses
  // them to notify the owner and to take the mouse capture.
  m_owner.Attach(owner);
  m_bCloseOnRelease = closeOnRelease;
  m_nControlId = id;
  // The size left by the last closing is used again; the default applies only while either side is
  // still 0.
  if (!m_size[0] || !m_size[1]) GetDefaultSize(m_size);
  int width = m_size[0], height = m_size[1];
  // With x 500 and width 200, alignment 1 gives a left edge of 300, 2 gives 400 and other values
  // keep 500.
  int left = alignment == 1 ? x - width : alignment == 2 ? x - width / 2 : x;
  // Created at the origin with its final size; FitWindowToMonitor then gets the wanted rectangle.
  if (!Create(owner, kPopupStyle, 0, (HMENU)(UINT_PTR)id, nullptr, 0, 0, width, height)) return 0;
  RECT rect{left, y, left + width, y + height};
  FitWindowToMonitor(m_hWnd, &rect);
  return 1;
}

// The row starts 26 pixels above the status bar. In a client height of 300 with a status bar of 20
// that is 254, while the list, from 3 with a height of 249, ends at 252.
int PKWListPopupBase::RowTop(int clientHeight) const { return clientHeight - m_nStatusHeight - 26; }

int PKWListPopupBase::OnCreate() {
  // The status bar comes first because its height places the row and the list. Returning -1 makes
  // the window's creation fail, and Show then returns 0.
  if (!m_statusBar.Create(m_hWnd, kStatusStyle, 0, kStatusId, "", 0, 0, 0, 0)) return -1;
  RECT bar{}, client{};
  ::GetWindowRect(m_statusBar.GetHandle(), &bar);
  ::GetClientRect(m_hWnd, &client);
  m_nStatusHeight = bar.bottom - bar.top;
  int top = RowTop(client.bottom);
  for (const RowItem& item : GetRow()) {
    // Any id other than the two separators must belong to a KxWFlatButton, since the cast below is
    // not checked.
    bool separator = item.id == kSeparatorId || item.id == kSecondSeparatorId;
    if (separator) {
      item.control->Create(m_hWnd, kSeparatorStyle, 0, item.id, "", item.x, top, 2, kButtonSize);
    } else {
      item.control->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, item.id, "", item.x, top, kButtonSize, kButtonSize);
      PKWSetListPopupButtonImage(*static_cast<KxWFlatButton*>(item.control), item.id, m_owner);
    }
  }
  // This and UpdateButtons ask GetList for its count and style before CreateList runs, so the
  // derived class must have its list object ready by then.
  SetStatusText(nullptr);
  UpdateButtons();
  if (!CreateList(3, 3, client.right - 6, client.bottom - m_nStatusHeight - 31)) return -1;
  Notify(kNotifyOpened);
  // With the capture, the button release arrives here even when the pointer is outside the window,
  // and closes it.
  if (m_bCloseOnRelease) SetCapture(m_hWnd);
  return 0;
}

void PKWListPopupBase::OnSize(int width, int height) {
  ::MoveWindow(GetListWindow(), 3, 3, width - 6, height - m_nStatusHeight - 31, TRUE);
  int top = RowTop(height);
  for (const RowItem& item : GetRow()) {
    RECT r{};
    ::GetWindowRect(item.control->GetHandle(), &r);
    // The window rectangle is in screen coordinates; converted to the client's, its left edge
    // keeps the control's place in the row and only the top changes.
    MapWindowPoints(nullptr, m_hWnd, (POINT*)&r, 2);
    SetWindowPos(item.control->GetHandle(), nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  int parts[1] = {width - GetSystemMetrics(SM_CXVSCROLL)};
  SendMessageA(m_statusBar.GetHandle(), SB_SETPARTS, 1, (LPARAM)parts);
  // A status bar places itself along its parent's bottom edge on WM_SIZE and ignores the size
  // passed.
  SendMessageA(m_statusBar.GetHandle(), WM_SIZE, 0, 0);
}

void PKWListPopupBase::OnSizing(WPARAM edge, RECT* r) {
  int minimum[2];
  GetMinimumSize(minimum);
  PKTOOL::pkKeepMinimumSize(edge, r, minimum[0], minimum[1]);
}

// Null counts as foreign. That is what WM_KILLFOCUS carries when no window of this thread's input
// gains the focus, so the pop-up closes then too.
int PKWListPopupBase::IsOwnChild(HWND window) {
  if (!window) return 0;
  if (window == m_hWnd || window == m_statusBar.GetHandle() || window == GetListWindow()) return 1;
  for (const RowItem& item : GetRow())
    if (window == item.control->GetHandle()) return 1;
  return 0;
}

void PKWListPopupBase::OnKillFocus(HWND gaining) {
  if (!IsOwnChild(gaining)) ::DestroyWindow(m_hWnd);
}

void PKWListPopupBase::SetStatusText(const char* text) {
  KxString shown;
  if (text) {
    shown = text;
  } else {
    KxString format = pkFrameworkString(GetCountStringId());
    shown.Format(format, GetList()->GetItemCount());
  }
  SendMessageA(m_statusBar.GetHandle(), SB_SETTEXTA, 0, (LPARAM)(const char*)shown);
}

void PKWListPopupBase::Notify(WORD code) {
  SendMessageA(m_owner, WM_COMMAND, (WPARAM)MAKELONG(m_nControlId, code), (LPARAM)m_hWnd);
}

void PKWListPopupBase::UpdateButtons() {
  UINT pressed = ViewButtonOf(GetList()->GetViewStyle());
  // A style without a button of its own leaves the checks as they were.
  if (!pressed) return;
  // Relies on the five view commands being consecutive from kTextViewId and on m_viewButtons
  // having the same order.
  for (int i = 0; i < 5; ++i) m_viewButtons[i].SetCheck((UINT)(kTextViewId + i) == pressed, 1);
}

void PKWListPopupBase::OnButton(int commandId) {
  if (commandId == kMenuButtonId) {
    POINT at;
    ::GetCursorPos(&at);
    GetList()->ShowContextMenu(at.x, at.y, 0);
    return;
  }
  GetList()->SetViewByCommand(commandId);
  // The style is read back from the list, so the checks follow what the list really shows and not
  // the button pressed.
  UpdateButtons();
}

int PKWListPopupBase::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                           DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE: return RunMapEntry(result, [&] { return OnCreate(); });
    case WM_SIZING:
      return RunMapEntry(result, [&] {
        OnSizing(wParam, (RECT*)lParam);
        return DefWindowProc(hwnd, message, wParam, lParam);
      });
    case WM_SIZE: return RunMapEntry(result, [&] { OnSize(LOWORD(lParam), HIWORD(lParam)); });
    case WM_LBUTTONDOWN: return RunMapEntry(result, [&] { SetCapture(m_hWnd); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] {
        ReleaseCapture();
        if (m_bCloseOnRelease) ::DestroyWindow(m_hWnd);
      });
    case WM_MOUSEMOVE: return RunMapEntry(result, [] {});
    case WM_KILLFOCUS:
      return RunMapEntry(result, [&] {
        // The default handling runs first because OnKillFocus may destroy the window.
        LRESULT r = DefWindowProc(hwnd, message, wParam, lParam);
        OnKillFocus((HWND)wParam);
        return r;
      });
    // A zero lParam brings the item count back.
    case kPKWStatusTextMessage: return RunMapEntry(result, [&] { SetStatusText((const char*)lParam); });
    case WM_COMMAND: {
      UINT id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == kListId && (code == 1 || code == 2))
        return RunMapEntry(result, [&] { ::DestroyWindow(m_hWnd); });
      // Code 0 is a button click. The menu button's id is tested apart from the range of the
      // others.
      if (code == 0 && (id == kMenuButtonId || (id >= kTextViewId && id <= kToolIconButtonId)))
        return RunMapEntry(result, [&] { OnButton((int)id); });
      break;
    }
    case WM_DESTROY:
      return RunMapEntry(result, [&] {
        // The window still exists during WM_DESTROY, so its size can be read here, and the owner
        // gets a handle that is still valid with the closing notice.
        RECT r{};
        ::GetWindowRect(m_hWnd, &r);
        m_size[0] = r.right - r.left;
        m_size[1] = r.bottom - r.top;
        Notify(kNotifyClosing);
        SetHandled(0);
      });
  }
  return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
}
