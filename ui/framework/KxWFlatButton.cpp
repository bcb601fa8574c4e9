#include "KxWFlatButton.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <new>
#include <thread>

#include "KxString.h"
#include "KxWButtonPopupList.h"
#include "KxWColorPicker.h"
#include "KxWFBResource.h"
#include "KxWPopupSlider.h"
#include "KxWWindowProcThunk.h"
#include "kxwHover.h"
#include "kxwSystemServices.h"
#include "kxwWindowState.h"
#include "qzw/qzwDdb.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

constexpr int kHoldMs = 500;
constexpr int kRepeatMs = 100;

// The checkerboard behind a checked check button: one brush for the process,
// its colours taken from the DC's text and background colours when used.
HBRUSH DitherBrush() {
  static HBRUSH brush = [] {
    const WORD rows[8] = {0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA, 0x5555, 0xAAAA};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH b = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return b;
  }();
  return brush;
}

int PrimaryButton() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

bool IsEmptyPart(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

void FillSolid(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void FillPolygon(HDC dc, const POINT* points, int count, COLORREF color) {
  HBRUSH brush = CreateSolidBrush(color);
  HPEN pen = CreatePen(PS_SOLID, 1, color);
  HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
  Polygon(dc, points, count);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(brush);
  DeleteObject(pen);
}

// The classic soft edges: sunken for pressed and checked, raised for hot.
void DrawClassicEdge(HDC dc, RECT r, bool sunken) {
  if (sunken) {
    DrawEdge(dc, &r, BDR_SUNKENINNER, BF_TOPLEFT | BF_SOFT);
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_BOTTOMRIGHT | BF_SOFT);
  } else {
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_TOPLEFT | BF_SOFT);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOMRIGHT | BF_SOFT);
  }
}

// Copies at most 79 bytes into the tip's buffer, never splitting a
// double-byte character.
void CopyTipText(const char* text, char (&buffer)[80]) {
  int n = 0;
  for (int i = 0; text[i];) {
    int step = IsDBCSLeadByte((BYTE)text[i]) && text[i + 1] ? 2 : 1;
    if (i + step > 79) break;
    i += step;
    n = i;
  }
  std::memcpy(buffer, text, (size_t)n);
  buffer[n] = 0;
}

}  // namespace

KxWFlatButton::KxWFlatButton(uint32_t flags) : m_dwFlags(flags & kImageAbove ? flags : flags | kImageLeft) {
  m_crTextHot = m_crTextNormal = GetSysColor(COLOR_BTNTEXT);
  m_crBackHot = m_crBackNormal = GetSysColor(COLOR_BTNFACE);
  m_crFrame = GetSysColor(COLOR_3DDKSHADOW);
}

KxWFlatButton::~KxWFlatButton() {
  FreeBackground();
  for (_RESOURCEINFO* e : m_items) {
    if (e->owned) delete e->resource;
    delete e;
  }
  m_items.RemoveAll();
  delete m_pItemList;
  delete m_pColorPicker;
  if (HWND tip = m_toolTip.GetHandle(); tip && IsWindow(tip)) DestroyWindow(tip);
}

void KxWFlatButton::OnAttach() {
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)((style & ~BS_TYPEMASK) | BS_OWNERDRAW | BS_NOTIFY));
  if (!m_toolTip.GetHandle() || !IsWindow(m_toolTip.GetHandle())) m_toolTip.CreateTip(m_hWnd, TTS_ALWAYSTIP);
  m_toolTip.DelTool(m_hWnd, kToolId);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_toolTip.AddTool(m_hWnd, LPSTR_TEXTCALLBACKA, &client, kToolId);
}

uint32_t KxWFlatButton::SetStyle(uint32_t flags, int redraw) {
  uint32_t old = m_dwFlags;
  if (flags == old) return old;
  if (!(flags & kImageAbove)) flags |= kImageLeft;
  if ((old & kSeeThrough) && !(flags & kSeeThrough)) FreeBackground();
  m_dwFlags = flags;
  if (redraw && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return old;
}

void KxWFlatButton::ModifyStyle(uint32_t remove, uint32_t add, int redraw) {
  SetStyle((m_dwFlags & ~remove) | add, redraw);
}

void KxWFlatButton::SetPopup(KxWPopupSlider* popup) {
  m_pPopup = popup;
  m_dwFlags |= kPopup | kArrowFace;
}

void KxWFlatButton::SetCheck(int checked, int redraw) {
  if (!(m_dwFlags & kCheck)) return;
  m_bChecked = checked;
  if (redraw && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
}

int KxWFlatButton::SetCurrentItem(int index, int redraw) {
  int old = m_nCurrentItem;
  m_nCurrentItem = index;
  if (redraw && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return old;
}

COLORREF KxWFlatButton::SetColor(COLORREF color, int redraw) {
  m_crColor = color;
  if (redraw && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
  return color;
}

const KxWFlatButton::_RESOURCEINFO* KxWFlatButton::GetItem(int index) const { return EntryAt(index); }

KxWFlatButton::_RESOURCEINFO* KxWFlatButton::EntryAt(int index) const {
  return index >= 0 && index < m_items.GetCount() ? m_items[index] : nullptr;
}

void KxWFlatButton::FreeBackground() {
  if (m_hBackgroundDC) {
    SelectObject(m_hBackgroundDC, m_hSavedBitmap);
    DeleteDC(m_hBackgroundDC);
  }
  if (m_hBackgroundBitmap) DeleteObject(m_hBackgroundBitmap);
  m_hBackgroundDC = nullptr;
  m_hBackgroundBitmap = nullptr;
  m_hSavedBitmap = nullptr;
}

// ---- Items -------------------------------------------------------------------------------

void KxWFlatButton::SetHintWindow(HWND hintWindow, int activate) {
  m_hHintWindow = hintWindow ? hintWindow : kxwGetMainWnd();
  if (m_toolTip.GetHandle()) SendMessageA(m_toolTip.GetHandle(), TTM_ACTIVATE, (WPARAM)activate, 0);
}

int KxWFlatButton::StoreEntry(_RESOURCEINFO* entry, int index, HWND hintWindow, int activate) {
  try {
    if (index < 0 || index >= m_items.GetCount()) {
      m_items.Add(entry);
    } else {
      _RESOURCEINFO* old = m_items[index];
      m_items.SetAt(index, entry);
      if (old->owned) delete old->resource;
      delete old;
    }
  } catch (const std::bad_alloc&) {
    delete entry;
    return 0;
  }
  SetHintWindow(hintWindow, activate);
  return 1;
}

int KxWFlatButton::InsertImage(KxWFBResource* resource, int index, HWND hintWindow, int activate, int owned) {
  return InsertImagePart(resource, 0, 0, 0, 0, index, hintWindow, activate, owned);
}

int KxWFlatButton::InsertImagePart(KxWFBResource* shared, int left, int top, int right, int bottom, int index,
                                   HWND hintWindow, int activate, int owned) {
  _RESOURCEINFO* entry = new (std::nothrow) _RESOURCEINFO{shared, {left, top, right, bottom}, owned};
  if (!entry) return 0;
  return StoreEntry(entry, index, hintWindow, activate);
}

int KxWFlatButton::AppendOwned(KxWFBResource* resource) {
  if (!resource) return 0;
  if (!InsertImage(resource, -1, m_hHintWindow, 1, 1)) {
    delete resource;
    return 0;
  }
  return 1;
}

int KxWFlatButton::SetBitmap(HBITMAP bitmap, int index, int width, int height, int twoState, COLORREF transparent) {
  if (_RESOURCEINFO* e = EntryAt(index); e && e->resource) {
    e->resource->SetBitmap(bitmap, width, height, twoState, transparent);
    return 1;
  }
  auto* resource = new (std::nothrow) KxWFBResource;
  if (resource) resource->SetBitmap(bitmap, width, height, twoState, transparent);
  return AppendOwned(resource);
}

int KxWFlatButton::SetBitmapPart(HBITMAP bitmap, int x, int y, int width, int height, int index,
                                 COLORREF transparent) {
  if (_RESOURCEINFO* e = EntryAt(index); e && e->resource) {
    e->resource->SetBitmapPart(bitmap, x, y, width, height, transparent);
    return 1;
  }
  auto* resource = new (std::nothrow) KxWFBResource;
  if (resource) resource->SetBitmapPart(bitmap, x, y, width, height, transparent);
  return AppendOwned(resource);
}

int KxWFlatButton::AddBitmapResource(uint16_t bitmapId, int index, int twoState, COLORREF transparent) {
  int err = 0;
  HBITMAP loaded = qzwOpenResourceDDB(kxwGetMainWnd(), 0, bitmapId, 0, kxwGetInstanceHandle(), &err);
  if (!loaded) return 0;
  int ok = SetBitmap(loaded, index, 0, 0, twoState, transparent);
  DeleteObject(loaded);
  return ok;
}

int KxWFlatButton::AddBitmapPartResource(uint16_t bitmapId, int x, int y, int width, int height, int index,
                                         COLORREF transparent) {
  int err = 0;
  HBITMAP loaded = qzwOpenResourceDDB(kxwGetMainWnd(), 0, bitmapId, 0, kxwGetInstanceHandle(), &err);
  if (!loaded) return 0;
  int ok = SetBitmapPart(loaded, x, y, width, height, index, transparent);
  DeleteObject(loaded);
  return ok;
}

int KxWFlatButton::SetItemText(const char* text, int index) {
  if (_RESOURCEINFO* e = EntryAt(index); e && e->resource) {
    e->resource->m_strCaption = text;
    return 1;
  }
  auto* resource = new (std::nothrow) KxWFBResource;
  if (resource) resource->m_strCaption = text;
  return AppendOwned(resource);
}

int KxWFlatButton::SetItemTextFromResource(unsigned stringId, int index) {
  KxString text;
  text.LoadStringA(stringId);
  return SetItemText(text, index);
}

int KxWFlatButton::SetItemHint(const char* text, int index, HWND hintWindow, int activate) {
  if (_RESOURCEINFO* e = EntryAt(index); e && e->resource) {
    e->resource->m_strHint = text;
    SetHintWindow(hintWindow, activate);
    return 1;
  }
  auto* resource = new (std::nothrow) KxWFBResource;
  if (!resource) return 0;
  resource->m_strHint = text;
  if (!InsertImage(resource, -1, hintWindow, activate, 1)) {
    delete resource;
    return 0;
  }
  return 1;
}

int KxWFlatButton::SetItemHintFromResource(unsigned stringId, int index, HWND hintWindow, int activate) {
  KxString text;
  text.LoadStringA(stringId);
  return SetItemHint(text, index, hintWindow, activate);
}

// ---- Messages --------------------------------------------------------------------------------

int KxWFlatButton::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                        DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      ::InvalidateRect(hwnd, nullptr, TRUE);
      *result = DefWindowProc(hwnd, message, wParam, 0);
      return 1;
    case WM_SIZE:
      if (HWND tip = m_toolTip.GetHandle()) {
        TOOLINFOA ti{};
        ti.cbSize = sizeof ti;
        ti.hwnd = hwnd;
        ti.uId = kToolId;
        ::GetClientRect(hwnd, &ti.rect);
        SendMessageA(tip, TTM_NEWTOOLRECT, 0, (LPARAM)&ti);
      }
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      return 1;
    case WM_DESTROY:
      if (HWND tip = m_toolTip.GetHandle(); tip && IsWindow(tip)) DestroyWindow(tip);
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      return 1;
    case WM_SYSCOLORCHANGE:
      for (_RESOURCEINFO* e : m_items)
        if (e->resource) e->resource->DropDisabledImage();
      ::UpdateWindow(hwnd);
      *result = 0;
      return 1;
    case WM_MOUSEMOVE:
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      kxwHoverMove(hwnd, m_bMouseInside, m_toolTip, message, wParam, lParam);
      return 1;
    case WM_MOUSELEAVE:
      kxwHoverLeave(hwnd, m_bMouseInside, m_toolTip);
      *result = 0;
      return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnLButtonDown(message, wParam, lParam);
      *result = 0;
      return 1;
    case WM_RBUTTONDOWN:
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      if (HasItemList()) ShowItemList();
      return 1;
    case WM_NOTIFY: {
      auto* header = (NMHDR*)lParam;
      if (!header || !m_toolTip.GetHandle() || header->hwndFrom != m_toolTip.GetHandle()) return 0;
      *result = OnToolTipNotify(header);
      return 1;
    }
    case BM_GETCHECK:
      if (!(m_dwFlags & kCheck)) return 0;
      *result = m_bChecked;
      return 1;
    case BM_SETCHECK:
      if (!(m_dwFlags & kCheck)) return 0;
      if (wParam == 0 || wParam == 1) SetCheck((int)wParam, 1);
      *result = 0;
      return 1;
    case WM_DRAWITEM + 0x2000: {
      auto* di = (DRAWITEMSTRUCT*)lParam;
      Paint(di->hDC, &di->rcItem, (di->itemState & ODS_SELECTED) != 0, (di->itemState & ODS_DISABLED) != 0,
            (di->itemState & ODS_FOCUS) != 0);
      *result = TRUE;
      return 1;
    }
    case WM_CTLCOLORBTN + 0x2000:
      *result = (LRESULT)GetStockObject(NULL_BRUSH);
      return 1;
    case WM_COMMAND + 0x2000:
      if (HIWORD(wParam) == BN_CLICKED && (HWND)lParam == hwnd) {
        OnClicked();
        *result = 0;
        return 1;
      }
      break;
  }
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}

int KxWFlatButton::OnToolTipNotify(NMHDR* header) {
  _RESOURCEINFO* e = EntryAt(m_nCurrentItem);
  const char* hint = e && e->resource ? e->resource->m_strHint.GetStr() : "";
  const char* feed = std::strchr(hint, '\n');
  if (header->code == TTN_NEEDTEXT) {
    auto* di = (NMTTDISPINFOA*)header;
    KxString text(feed ? feed + 1 : hint);
    if (m_dwFlags & kColor) {
      char rgb[48];
      std::snprintf(rgb, sizeof rgb, "R:%d G:%d B:%d", GetRValue(m_crColor), GetGValue(m_crColor),
                    GetBValue(m_crColor));
      if (!text.IsEmpty()) text += " ";
      text += rgb;
    }
    if (!text.IsEmpty()) {
      CopyTipText(text, di->szText);
      di->lpszText = di->szText;
    }
    return 0;
  }
  if (header->code == TTN_SHOW) {
    if (feed && m_hHintWindow) {
      KxString status(hint);
      status.SetLength((int)(feed - hint));
      SendMessageA(m_hHintWindow, kHintShow, 0, (LPARAM)status.GetStr());
    }
    return 0;
  }
  if (header->code == TTN_POP) {
    if (m_hHintWindow) SendMessageA(m_hHintWindow, kHintHide, (WPARAM)m_hWnd, 0);
    return 0;
  }
  return 0;
}

bool KxWFlatButton::WaitWhileHeld() const {
  int button = PrimaryButton();
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHoldMs);
  while (std::chrono::steady_clock::now() < until) {
    if (!(GetAsyncKeyState(button) & 0x8000)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void KxWFlatButton::StartAutoRepeat() {
  HWND self = m_hWnd, parent = GetParent(m_hWnd);
  WPARAM id = (WPARAM)(WORD)GetDlgCtrlID(self);
  int button = PrimaryButton();
  // The worker touches only window handles; its notifications are sent, so
  // they are handled on the user-interface thread.
  std::thread([self, parent, id, button] {
    using clock = std::chrono::steady_clock;
    auto last = clock::now();
    bool repeating = false;
    while ((GetAsyncKeyState(button) & 0x8000) && IsWindow(self)) {
      auto now = clock::now();
      if (now - last > std::chrono::milliseconds(repeating ? kRepeatMs : kHoldMs)) {
        SendMessageA(parent, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)self);
        last = now;
        repeating = true;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!IsWindow(self)) return;
    SendMessageA(parent, WM_COMMAND, MAKELONG(id, kRepeatReleased), (LPARAM)self);
    ::InvalidateRect(self, nullptr, TRUE);
  }).detach();
}

void KxWFlatButton::OnLButtonDown(UINT message, WPARAM wParam, LPARAM lParam) {
  HWND self = m_hWnd, parent = GetParent(m_hWnd);
  WORD id = (WORD)GetDlgCtrlID(self);
  if (m_dwFlags & kAutoRepeat) {
    SendMessageA(parent, WM_COMMAND, MAKELONG(id, BN_CLICKED), (LPARAM)self);
    if (!IsWindow(self)) return;
    Paint(nullptr, nullptr, 1, 0, 0);
    StartAutoRepeat();
    return;
  }
  DefWindowProc(self, WM_LBUTTONDOWN, wParam, lParam);
  if (message == WM_LBUTTONDBLCLK) SendMessageA(parent, WM_COMMAND, MAKELONG(id, BN_DOUBLECLICKED), (LPARAM)self);
  if (!IsWindow(self)) return;
  if (m_dwFlags & kPopup) {
    ::InvalidateRect(self, nullptr, TRUE);
    ::UpdateWindow(self);
    // Released within the wait, the release makes a click, which opens it.
    if (!(m_dwFlags & kOpenAtOnce) && !WaitWhileHeld()) return;
    if (m_pPopup) m_pPopup->Show(parent, 1);
  } else if (HasItemList()) {
    if (!(m_dwFlags & kOpenAtOnce) && !WaitWhileHeld()) return;
    ShowItemList();
  }
}

void KxWFlatButton::OnClicked() {
  if (m_dwFlags & kCheck) {
    m_bChecked = !m_bChecked;
    ::InvalidateRect(m_hWnd, nullptr, TRUE);
  } else if (m_dwFlags & kColor) {
    ChooseColor();
  } else if (m_dwFlags & kPopup) {
    if (m_pPopup && !(m_pPopup->GetHandle() && IsWindow(m_pPopup->GetHandle()))) m_pPopup->Show(GetParent(m_hWnd), 0);
  }
}

void KxWFlatButton::ChooseColor() {
  if (!m_pColorPicker) m_pColorPicker = new KxWColorPicker(0);
  m_pColorPicker->Popup(this);
}

int KxWFlatButton::HasItemList() { return (m_dwFlags & kItemList) && m_items.GetCount() > 1; }

void KxWFlatButton::ShowItemList() {
  if (!m_pItemList) m_pItemList = new KxWButtonPopupList;
  if (m_pItemList->GetHandle() && IsWindow(m_pItemList->GetHandle())) return;
  m_pItemList->m_pOwner = this;
  if (m_pItemList->Create(m_hWnd, WS_POPUP | WS_DLGFRAME, 0, nullptr, "", CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT))
    ::ShowWindow(m_pItemList->GetHandle(), SW_SHOW);
}

// ---- Drawing ----------------------------------------------------------------------------------

bool KxWFlatButton::IsHot() const {
  POINT p;
  ::GetCursorPos(&p);
  return m_bMouseInside && WindowFromPoint(p) == m_hWnd;
}

void KxWFlatButton::DrawBackground(HDC dc, const RECT& rc, const RECT& target, bool hot) {
  if ((m_dwFlags & kCheck) && m_bChecked && !(m_dwFlags & kSeeThrough) && !hot) {
    COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_BTNFACE));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    SetBrushOrgEx(dc, rc.left, rc.top, nullptr);
    FillRect(dc, &rc, DitherBrush());
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    return;
  }
  if (m_dwFlags & kSeeThrough) {
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (!m_hBackgroundDC) {
      // The parent's pixels under the button, taken once and reused.
      HWND parent = GetParent(m_hWnd);
      HDC parentDC = GetDC(parent);
      m_hBackgroundDC = CreateCompatibleDC(parentDC);
      m_hBackgroundBitmap = CreateCompatibleBitmap(parentDC, w, h);
      m_hSavedBitmap = SelectObject(m_hBackgroundDC, m_hBackgroundBitmap);
      POINT at{target.left, target.top};
      MapWindowPoints(m_hWnd, parent, &at, 1);
      BitBlt(m_hBackgroundDC, 0, 0, w, h, parentDC, at.x, at.y, SRCCOPY);
      ReleaseDC(parent, parentDC);
    }
    BitBlt(dc, rc.left, rc.top, w, h, m_hBackgroundDC, 0, 0, SRCCOPY);
    return;
  }
  COLORREF back = hot ? (m_bSysBackHot ? GetSysColor(COLOR_BTNFACE) : m_crBackHot)
                      : (m_bSysBackNormal ? GetSysColor(COLOR_BTNFACE) : m_crBackNormal);
  FillSolid(dc, rc, back);
}

void KxWFlatButton::DrawSwatch(HDC dc, const RECT& rc, int pressed, int disabled) {
  RECT r = rc;
  InflateRect(&r, -3, -3);
  if (!disabled) {
    if (pressed) OffsetRect(&r, 1, 1);
    HBRUSH brush = CreateSolidBrush(m_crColor);
    HPEN pen = CreatePen(PS_INSIDEFRAME, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldBrush = SelectObject(dc, brush), oldPen = SelectObject(dc, pen);
    Rectangle(dc, r.left, r.top, r.right, r.bottom);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
    return;
  }
  // Engraved outline: a highlight copy one pixel down-right under the shadow.
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  for (int pass = 0; pass < 2; ++pass) {
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(pass == 0 ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    int d = pass == 0 ? 1 : 0;
    Rectangle(dc, r.left + d, r.top + d, r.right + d, r.bottom + d);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
  }
  SelectObject(dc, oldBrush);
}

void KxWFlatButton::DrawImage(HDC dc, const RECT& rc, bool hot, int pressed, int disabled, RECT& captionArea) {
  _RESOURCEINFO* e = EntryAt(m_nCurrentItem);
  KxWFBResource* res = e ? e->resource : nullptr;
  if (!res || !res->m_hImage) return;
  bool part = !IsEmptyPart(e->part);
  int w = part ? e->part.right - e->part.left : res->m_nWidth;
  int h = part ? e->part.bottom - e->part.top : res->m_nHeight;
  bool hasCaption = !res->m_strCaption.IsEmpty();
  int W = rc.right - rc.left, H = rc.bottom - rc.top;
  int x, y;
  if (m_dwFlags & kImageAbove) {
    x = rc.left + (W - w) / 2;
    y = hasCaption ? rc.top + 3 : rc.top + (H - h) / 2;
    if (hasCaption) captionArea.top = y + h + 3;
  } else {
    x = hasCaption ? rc.left + 3 : rc.left + (W - w) / 2;
    y = rc.top + (H - h) / 2;
    if (hasCaption) captionArea.left = x + w + 3;
  }
  if (pressed || m_bChecked) ++x, ++y;
  int sx = part ? e->part.left : (res->m_bTwoState && hot ? w : 0);
  int sy = part ? e->part.top : 0;
  HBITMAP image = res->m_hImage;
  if (disabled) image = res->m_hDisabledImage ? res->m_hDisabledImage : res->MakeDisabledImage();
  if (!image) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, image);
  kxwTransparentBlt(dc, x, y, w, h, src, sx, sy, w, h, res->m_crTransparent);
  SelectObject(src, old);
  DeleteDC(src);
}

void KxWFlatButton::DrawCaption(HDC dc, RECT area, bool hot, int pressed, int disabled) {
  KxString text;
  if (m_items.GetCount() == 0) {
    char buffer[256] = "";
    GetWindowTextA(m_hWnd, buffer, sizeof buffer);
    text = buffer;
  } else if (_RESOURCEINFO* e = EntryAt(m_nCurrentItem); e && e->resource) {
    text = e->resource->m_strCaption;
  }
  if (text.IsEmpty()) return;
  if (pressed || m_bChecked) OffsetRect(&area, 1, 1);
  HFONT font = (HFONT)SendMessageA(m_hWnd, WM_GETFONT, 0, 0);
  HGDIOBJ oldFont = SelectObject(dc, font ? (HGDIOBJ)font : GetStockObject(DEFAULT_GUI_FONT));
  SIZE size{};
  GetTextExtentPoint32A(dc, text, text.GetLength(), &size);
  int x;
  if ((m_dwFlags & kCaptionLeft) || size.cx > area.right - area.left) x = area.left + 3;
  else if (m_dwFlags & kCaptionRight) x = area.right - 3 - size.cx;
  else x = area.left + (area.right - area.left - size.cx) / 2;
  int y = area.top + (area.bottom - area.top - size.cy) / 2;
  COLORREF color = hot ? (m_bSysTextHot ? GetSysColor(COLOR_BTNTEXT) : m_crTextHot)
                       : (m_bSysTextNormal ? GetSysColor(COLOR_BTNTEXT) : m_crTextNormal);
  COLORREF oldColor = SetTextColor(dc, color);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  DrawStateA(dc, nullptr, nullptr, (LPARAM)text.GetStr(), (WPARAM)text.GetLength(), x, y, size.cx, size.cy,
             DST_PREFIXTEXT | (disabled ? DSS_DISABLED : 0));
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  SelectObject(dc, oldFont);
}

void KxWFlatButton::Paint(HDC dc, const RECT* rect, int pressed, int disabled, int focused) {
  if (!m_hWnd) return;
  HDC target = dc ? dc : GetDC(m_hWnd);
  if (!target) return;
  RECT out;
  if (rect) out = *rect;
  else ::GetClientRect(m_hWnd, &out);
  int W = out.right - out.left, H = out.bottom - out.top;
  if (W <= 0 || H <= 0) {
    if (!dc) ReleaseDC(m_hWnd, target);
    return;
  }
  // Drawn off screen and copied in one step, so the button never flickers.
  HDC mem = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, W, H);
  HGDIOBJ oldBitmap = SelectObject(mem, bitmap);
  RECT rc{0, 0, W, H};

  bool hot = IsHot();
  if (!hot && focused && (GetWindowLongA(m_hWnd, GWL_STYLE) & WS_TABSTOP)) hot = true;
  DrawBackground(mem, rc, out, hot);

  HANDLE theme = kxwOpenThemeData(m_hWnd, L"Toolbar");
  auto edge = [&](int themeState, bool sunken) {
    if (theme) kxwDrawThemeBackground(theme, mem, 1, themeState, &rc, nullptr);
    else DrawClassicEdge(mem, rc, sunken);
  };
  if (m_dwFlags & kCheck) {
    if (pressed) edge(3, true);
    else if (m_bChecked) edge(5, true);
    else if (hot) edge(2, false);
  } else if (hot) {
    if (pressed) edge(3, true);
    else edge(2, false);
  }
  if (theme) kxwCloseThemeData(theme);

  COLORREF ink = disabled ? GetSysColor(COLOR_BTNSHADOW) : RGB(0, 0, 0);
  if (m_dwFlags & kColor) {
    DrawSwatch(mem, rc, pressed, disabled);
  } else if (m_dwFlags & kArrowFace) {
    int cx = W / 2, cy = H / 2;
    POINT arrow[4] = {{cx - 2, cy - 4}, {cx + 1, cy - 1}, {cx + 1, cy}, {cx - 2, cy + 3}};
    FillPolygon(mem, arrow, 4, ink);
  } else {
    RECT captionArea = rc;
    DrawImage(mem, rc, hot, pressed, disabled, captionArea);
    DrawCaption(mem, captionArea, hot, pressed, disabled);
  }
  if (HasItemList()) {
    int d = (pressed || m_bChecked) ? 1 : 0;
    POINT corner[3] = {{W - 2 + d, H - 4 + d}, {W - 2 + d, H - 2 + d}, {W - 4 + d, H - 2 + d}};
    FillPolygon(mem, corner, 3, ink);
  }
  if ((m_dwFlags & kFramed) && !hot) {
    HBRUSH frame = CreateSolidBrush(m_crFrame);
    FrameRect(mem, &rc, frame);
    DeleteObject(frame);
  }

  BitBlt(target, out.left, out.top, W, H, mem, 0, 0, SRCCOPY);
  SelectObject(mem, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(mem);
  if (!dc) ReleaseDC(m_hWnd, target);
}
