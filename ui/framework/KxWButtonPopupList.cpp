/*
 * Fills the popup during WM_CREATE with one button per item of the owner, so m_pOwner must be set
 * and have a window before the list is created. A click arrives as the child's WM_COMMAND, changes
 * the owner's current item, is passed on to the owner's parent and ends in a posted close. The
 * buttons belong to m_children and are deleted with the final message.
 */
#include "KxWButtonPopupList.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "FitWindowToMonitor.h"
#include "KxString.h"
#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWWindowProcThunk.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {
// Closes the list once the click that chose an item has been handled, so that
// no button is destroyed inside its own message.
constexpr UINT kCloseList = WM_USER + 1;
}  // namespace

KxWButtonPopupList::KxWButtonPopupList() = default;

KxWButtonPopupList::~KxWButtonPopupList() {
  // The window goes first, while its button objects still exist; the font goes last, because the
  // buttons were told to use it.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  FreeChildren();
  if (m_hFont) DeleteObject(m_hFont);
}

void KxWButtonPopupList::GetWndClassName(KxString* out) { *out = "KXWPOPUPLISTBTN"; }

KxWFlatButton* KxWButtonPopupList::GetChild(int index) const {
  return index >= 0 && index < m_children.GetCount() ? m_children[index] : nullptr;
}

void KxWButtonPopupList::FreeChildren() {
  for (KxWFlatButton* child : m_children) delete child;
  // Emptying the array makes repeated calls harmless: creation, the final message and the
  // destructor all come here.
  m_children.RemoveAll();
}

void KxWButtonPopupList::OnFinalMessage(HWND) { FreeChildren(); }

bool KxWButtonPopupList::IsOurs(HWND window) const {
  return window && (window == m_hWnd || GetParent(window) == m_hWnd);
}

void KxWButtonPopupList::Close() {
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
}

int KxWButtonPopupList::OnCreate() {
  // A result of -1 for WM_CREATE makes Windows give up creating the window.
  if (!m_pOwner || !m_pOwner->GetHandle()) return -1;
  if (!m_hFont) {
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    m_hFont = CreateFontIndirectA(&lf);
  }
  FreeChildren();
  RECT ownerClient;
  ::GetClientRect(m_pOwner->GetHandle(), &ownerClient);
  int w = ownerClient.right, h = ownerClient.bottom;
  int n = m_pOwner->GetItemCount();
  uint32_t flags = (m_pOwner->GetStyle() & KxWFlatButton::kImageLeft) ? 0x12000001u : 0x22000001u;
  bool row = (m_dwListFlags & kRow) != 0;
  int widest = 0;
  try {
    for (int i = 0; i < n; ++i) {
      const KxWFlatButton::_RESOURCEINFO* item = m_pOwner->GetItem(i);
      auto* child = new KxWFlatButton(flags);
      // From here the array owns the button, so the failure returns below leave it to
      // FreeChildren.
      m_children.Add(child);
      // A copy is used so that the new caption does not reach the owner's resource. It is deleted
      // here only when the insertion fails.
      auto* copy = new KxWFBResource(item->resource ? *item->resource : KxWFBResource());
      if (m_dwListFlags & kHintCaptions) {
        const char* hint = copy->m_strHint.GetStr();
        const char* feed = std::strchr(hint, '\n');
        // The caption is the part of the hint after its first line feed: "Tip\nName" gives "Name",
        // and a hint without one is used whole.
        copy->m_strCaption = feed ? feed + 1 : hint;
      }
      const RECT& p = item->part;
      if (!child->InsertImagePart(copy, p.left, p.top, p.right, p.bottom, -1, m_pOwner->GetHintWindow(), 1, 1)) {
        delete copy;
        return -1;
      }
      int x = row ? i * (w + 2) : 0, y = row ? 0 : i * (h + 2);
      // Control ids start at 1, and the WM_COMMAND handler subtracts 1 to get the item index back.
      if (!child->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, (UINT)(i + 1), "", x, y, w, h)) return -1;
      SendMessageA(child->GetHandle(), WM_SETFONT, (WPARAM)m_hFont, 0);
      if (i == m_pOwner->GetCurrentItem()) child->SetCheck(1, 0);
      if (m_dwListFlags & kHintCaptions) {
        HDC dc = GetDC(m_hWnd);
        HGDIOBJ old = SelectObject(dc, m_hFont);
        SIZE s{};
        GetTextExtentPoint32A(dc, copy->m_strCaption, copy->m_strCaption.GetLength(), &s);
        SelectObject(dc, old);
        ReleaseDC(m_hWnd, dc);
        widest = std::max<int>(widest, s.cx);
      }
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (m_dwListFlags & kHintCaptions) {
    // The common width is known only after every caption has been measured, hence this second
    // pass. An owner 24 wide and a widest text of 60 give buttons 94 wide.
    w += widest + 10;
    for (int i = 0; i < n; ++i) {
      int x = row ? i * (w + 2) : 0, y = row ? 0 : i * (h + 2);
      SetWindowPos(m_children[i]->GetHandle(), nullptr, x, y, w, h, SWP_NOZORDER | SWP_NOACTIVATE);
    }
  }
  int frameX = GetSystemMetrics(SM_CXDLGFRAME), frameY = GetSystemMetrics(SM_CYDLGFRAME);
  // There is one gap fewer than there are buttons: three buttons 20 high take 3 * 22 - 2 = 64.
  int length = n * ((row ? w : h) + 2) - 2;
  int cw = row ? length : w, ch = row ? h : length;
  RECT owner;
  ::GetWindowRect(m_pOwner->GetHandle(), &owner);
  // An index outside the list falls back to the nearest item; the inner max keeps the upper bound
  // from dropping below 0 when there are no items.
  int current = std::clamp(m_pOwner->GetCurrentItem(), 0, std::max(0, n - 1));
  int left = owner.left - (row ? current * (w + 2) : 0) - frameX;
  // With the owner at 300, buttons 20 high, item 2 current and a frame of 3, top is 300 - 44 - 3 =
  // 253, which puts item 2 at 300 again. Near a monitor edge the fitting below can shift the list
  // off this position.
  int top = owner.top - (row ? 0 : current * (h + 2)) - frameY;
  RECT r{left, top, left + cw + 2 * frameX, top + ch + 2 * frameY};
  FitWindowToMonitor(m_hWnd, &r);
  return 0;
}

int KxWButtonPopupList::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      *result = OnCreate();
      return 1;
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (HIWORD(wParam) == BN_CLICKED && id >= 1 && id <= m_children.GetCount() && m_pOwner) {
        HWND ownerWindow = m_pOwner->GetHandle();
        // The item is changed before the parent is told, so a handler that asks the owner already
        // gets the new one.
        m_pOwner->SetCurrentItem(id - 1, 1);
        SendMessageA(GetParent(ownerWindow), WM_COMMAND,
                     MAKELONG(GetDlgCtrlID(ownerWindow), KxWFlatButton::kItemChosen), (LPARAM)ownerWindow);
        PostMessageA(hwnd, kCloseList, 0, 0);
        *result = 0;
        return 1;
      }
      return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
    }
    case kCloseList:
      Close();
      *result = 0;
      return 1;
    case WM_ACTIVATE:
      // lParam is the window being activated; a move to the list itself or to one of its buttons
      // keeps it open.
      if (LOWORD(wParam) == WA_INACTIVE && !IsOurs((HWND)lParam)) PostMessageA(hwnd, kCloseList, 0, 0);
      return 0;
    case WM_KILLFOCUS:
      if (!IsOurs((HWND)wParam)) PostMessageA(hwnd, kCloseList, 0, 0);
      return 0;
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
    case WM_NOTIFY:
      return ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result);
  }
  return 0;
}
