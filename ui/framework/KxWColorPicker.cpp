/*
 * Shows a grid of colour cells with an optional button for other colours below it, either as a
 * child control or as a popup under a flat button. Mouse messages are turned into an index by
 * HitTest, shown by SetHot and carried out by Choose when the button is released over the pressed
 * place. A child reports the colour to its parent by WM_NOTIFY; a popup stores it in the flat
 * button, sends WM_COMMAND to that button's parent and destroys itself. Drawing, hit testing and
 * tool tips share the same row-by-row cell index.
 */
#include "KxWColorPicker.h"

#include <cstdio>
#include <cstring>

#include "FitWindowToMonitor.h"
#include "KxString.h"
#include "KxWFlatButton.h"
#include "kxwSystemServices.h"
#include "kxwWindowState.h"
#include "qzw/qzwColorDialog.h"
#include "win32/commctrl.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

// The standard grid, row by row.
const COLORREF kStandard[48] = {
    RGB(255, 128, 255), RGB(255, 203, 167), RGB(249, 236, 115), RGB(171, 231, 170), RGB(128, 255, 255),
    RGB(195, 132, 189), RGB(223, 184, 110), RGB(255, 255, 255), RGB(255, 0, 255),   RGB(255, 136, 117),
    RGB(255, 255, 0),   RGB(128, 255, 0),   RGB(0, 255, 255),   RGB(169, 138, 195), RGB(190, 153, 43),
    RGB(212, 208, 200), RGB(240, 140, 140), RGB(255, 141, 51),  RGB(255, 212, 0),   RGB(0, 255, 0),
    RGB(0, 200, 255),   RGB(128, 0, 255),   RGB(169, 34, 56),   RGB(192, 192, 192), RGB(219, 61, 96),
    RGB(255, 128, 64),  RGB(255, 187, 0),   RGB(0, 140, 75),    RGB(62, 140, 236),  RGB(128, 0, 128),
    RGB(128, 0, 0),     RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 94, 25),   RGB(197, 175, 50),
    RGB(64, 128, 128),  RGB(0, 0, 255),     RGB(187, 78, 122),  RGB(137, 69, 81),   RGB(96, 96, 96),
    RGB(168, 0, 47),    RGB(229, 69, 0),    RGB(149, 117, 62),  RGB(34, 87, 79),    RGB(64, 72, 134),
    RGB(107, 78, 122),  RGB(64, 0, 0),      RGB(0, 0, 0)};

// "选择其他颜色..." (choose another colour) in the program's code page.
const char kOtherColorText[] = "\xd1\xa1\xd4\xf1\xc6\xe4\xcb\xfb\xd1\xd5\xc9\xab...";

void DrawHotLook(HDC dc, HANDLE theme, RECT r, bool pressed) {
  // Without a theme the look is built from two half edges, the outer one at top left and the inner
  // one at bottom right.
  if (theme) {
    kxwDrawThemeBackground(theme, dc, 1, pressed ? 3 : 2, &r, nullptr);
  } else if (pressed) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_TOPLEFT | BF_SOFT);
    DrawEdge(dc, &r, BDR_SUNKENINNER, BF_BOTTOMRIGHT | BF_SOFT);
  } else {
    DrawEdge(dc, &r, BDR_RAISEDOUTER, BF_TOPLEFT | BF_SOFT);
    DrawEdge(dc, &r, BDR_RAISEDINNER, BF_BOTTOMRIGHT | BF_SOFT);
  }
}

void Outline(HDC dc, const RECT& r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

}  // namespace

KxWColorPicker::KxWColorPicker(uint32_t flags) : m_dwFlags(flags) {
  m_nRows = (flags & kCustomGrid) ? 2 : 6;
  m_nCount = m_nColumns * m_nRows;
  m_pColors = new COLORREF[m_nCount];
  ResetColors(0);
}

KxWColorPicker::~KxWColorPicker() {
  // The window must go before the colours, since its painting and tool tips read them.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  delete[] m_pColors;
  if (m_hFont) DeleteObject(m_hFont);
}

void KxWColorPicker::GetWndClassName(KxString* out) { *out = "KXWCOLORPICKER"; }

void KxWColorPicker::SetFlags(uint32_t flags, int redraw) {
  // Only the flags change: the colour array keeps the size chosen by the constructor, and an open
  // window is not resized.
  m_dwFlags = flags;
  if (redraw) Redraw();
}

// Without kMarkSelection the answer is 0, which is also the index of the first cell.
int KxWColorPicker::GetSelectedIndex() const { return (m_dwFlags & kMarkSelection) ? m_nSelectedIndex : 0; }

void KxWColorPicker::SetSelectedIndex(int index, int redraw) {
  if (!(m_dwFlags & kMarkSelection)) return;
  m_nSelectedIndex = index;
  if (redraw) Redraw();
}

// The index must be from 0 to m_nCount - 1; HitTest can also return -1 or kOtherIndex, which are
// not cells.
COLORREF KxWColorPicker::GetColorAt(int index) const { return m_pColors[index]; }

COLORREF KxWColorPicker::SetColorAt(COLORREF color, int index, int redraw) {
  COLORREF old = m_pColors[index];
  m_pColors[index] = color;
  if (redraw) Redraw();
  return old;
}

void KxWColorPicker::ResetColors(int redraw) {
  for (int i = 0; i < m_nCount; ++i) m_pColors[i] = (m_dwFlags & kCustomGrid) ? RGB(255, 255, 255) : kStandard[i];
  if (redraw) Redraw();
}

SIZE KxWColorPicker::GetSize() const {
  SIZE s{m_nColumns * kCell, m_nRows * kCell};
  if (!(m_dwFlags & kNoOtherButton)) s.cy += kOtherHeight;
  // Create takes the outer size, while the cells are laid out in client coordinates, so a popup
  // adds its frame on both sides.
  if (IsPopup()) {
    s.cx += 2 * GetSystemMetrics(SM_CXDLGFRAME);
    s.cy += 2 * GetSystemMetrics(SM_CYDLGFRAME);
  }
  return s;
}

int KxWColorPicker::HitTest(int x, int y) const {
  // With 8 columns, a point in row 2, column 3 gives 2 * 8 + 3 = 19. Negative coordinates must be
  // ruled out first, because division rounds toward zero and would put them in row or column 0.
  if (x >= 0 && y >= 0 && x < m_nColumns * kCell && y < m_nRows * kCell) return y / kCell * m_nColumns + x / kCell;
  int top = m_nRows * kCell;
  // The whole strip reacts, although the button is drawn 4 pixels inside it.
  if (!(m_dwFlags & kNoOtherButton) && x >= 0 && x < kOtherWidth && y >= top && y < top + kOtherHeight)
    return kOtherIndex;
  return -1;
}

RECT KxWColorPicker::CellRect(int index) const {
  // The reverse of HitTest: with 8 columns, index 19 is column 3, row 2.
  int x = index % m_nColumns * kCell, y = index / m_nColumns * kCell;
  return {x, y, x + kCell, y + kCell};
}

int KxWColorPicker::CreateChild(HWND parent, int controlId, int x, int y) {
  m_nHotIndex = -1;
  m_bPressed = 0;
  m_pOwnerButton = nullptr;
  SIZE s = GetSize();
  return Create(parent, WS_CHILD | WS_VISIBLE, 0, (HMENU)(INT_PTR)controlId, "", x, y, s.cx, s.cy);
}

int KxWColorPicker::Popup(KxWFlatButton* button) {
  if (!button || !button->GetHandle()) return 0;
  // One picker has one window, so a popup still open is destroyed before the next is made.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  m_pOwnerButton = button;
  m_nHotIndex = -1;
  m_bPressed = 0;
  m_bDialogOpen = 0;
  SIZE s = GetSize();
  RECT b;
  ::GetWindowRect(button->GetHandle(), &b);
  // Centres the popup under the button: a button from 100 to 140 and a width of 150 give left =
  // 120 - 75 = 45.
  int left = (b.left + b.right) / 2 - s.cx / 2;
  if (!Create(button->GetHandle(), WS_POPUP | WS_DLGFRAME, 0, nullptr, "", left, b.bottom, s.cx, s.cy)) return 0;
  // The window is created hidden and moved into the work area before it is shown, so it does not
  // jump. The function returns without waiting for a choice.
  FitWindowToMonitor(m_hWnd, nullptr);
  ::ShowWindow(m_hWnd, SW_SHOW);
  return 1;
}

int KxWColorPicker::ChooseOtherColor(HWND parent, COLORREF* color) {
  // The rest of the interface stays inert while the chooser runs.
  kxwModalDlgInitialize(nullptr, 0);
  int reserved = 0;
  int chosen = qzwColorDialog(parent, kxwGetMainWnd(), color, &reserved, 1);
  kxwModalDlgDestroy(nullptr);
  return chosen;
}

void KxWColorPicker::Redraw() {
  // Without a window there is nothing to draw. Otherwise the drawing goes straight to the screen
  // instead of waiting for WM_PAINT.
  if (!m_hWnd || !IsWindow(m_hWnd)) return;
  HDC dc = GetDC(m_hWnd);
  Draw(dc);
  ReleaseDC(m_hWnd, dc);
}

void KxWColorPicker::Draw(HDC target) {
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  // Everything is composed in a memory bitmap and copied in one step, which together with the
  // suppressed background erase avoids flicker.
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  HANDLE theme = kxwOpenThemeData(m_hWnd, L"Toolbar");
  for (int i = 0; i < m_nCount; ++i) {
    RECT cell = CellRect(i);
    bool hot = i == m_nHotIndex;
    if (hot) DrawHotLook(dc, theme, cell, m_bPressed);
    // A pressed cell draws its swatch one pixel further right and down; the selection mark below
    // moves with it.
    int in = hot && m_bPressed ? 4 : 3;
    RECT swatch{cell.left + in, cell.top + in, cell.left + in + 12, cell.top + in + 12};
    HBRUSH b = CreateSolidBrush(m_pColors[i]);
    FillRect(dc, &swatch, b);
    DeleteObject(b);
    Outline(dc, swatch, GetSysColor(COLOR_BTNSHADOW));
    if ((m_dwFlags & kMarkSelection) && i == m_nSelectedIndex) {
      RECT mark = cell;
      InflateRect(&mark, -2, -2);
      if (hot && m_bPressed) OffsetRect(&mark, 1, 1);
      Outline(dc, mark, RGB(255, 0, 0));
      // A second frame one pixel further in makes the red mark two pixels thick.
      InflateRect(&mark, -1, -1);
      Outline(dc, mark, RGB(255, 0, 0));
    }
  }
  if (!(m_dwFlags & kNoOtherButton)) {
    int top = m_nRows * kCell;
    RECT area{0, top, kOtherWidth, top + kOtherHeight};
    InflateRect(&area, -4, -4);
    bool hot = m_nHotIndex == kOtherIndex;
    if (hot) {
      RECT look = area;
      if (m_bPressed) OffsetRect(&look, 1, 1);
      DrawHotLook(dc, theme, look, m_bPressed);
    }
    // The font is made at the first drawing that needs it and kept until the destructor.
    if (!m_hFont) {
      LOGFONTA lf{};
      GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
      m_hFont = CreateFontIndirectA(&lf);
    }
    HGDIOBJ oldFont = SelectObject(dc, m_hFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(hot ? COLOR_HOTLIGHT : COLOR_BTNTEXT));
    DrawTextA(dc, kOtherColorText, -1, &area, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    SelectObject(dc, oldFont);
    Outline(dc, area, GetSysColor(COLOR_BTNSHADOW));
  }
  if (theme) kxwCloseThemeData(theme);
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  // The bitmap has to be out of the device context before it can be deleted.
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void KxWColorPicker::Relay(UINT message, WPARAM wParam, LPARAM lParam) {
  m_toolTip.RelayEvent(m_hWnd, message, wParam, lParam);
}

void KxWColorPicker::SetHot(int index, int pressed) {
  // Mouse moves arrive constantly, so nothing is drawn unless the index or the pressed state
  // changes.
  if (index == m_nHotIndex && pressed == m_bPressed) return;
  m_nHotIndex = index;
  m_bPressed = pressed;
  Redraw();
}

void KxWColorPicker::NotifyParent(COLORREF color) {
  // The record lives on this stack frame, so it is valid for the parent only while it handles the
  // message.
  KxWColorPickNotify record{m_hWnd, (uint32_t)GetDlgCtrlID(m_hWnd), 1, color};
  SendMessageA(GetParent(m_hWnd), WM_NOTIFY, (WPARAM)GetDlgCtrlID(m_hWnd), (LPARAM)&record);
}

void KxWColorPicker::Choose(int index) {
  // The handle is kept apart because the window can be destroyed while a parent handles the
  // message; every later use checks IsWindow first.
  HWND self = m_hWnd;
  if (IsPopup()) {
    KxWFlatButton* button = m_pOwnerButton;
    HWND buttonWindow = button->GetHandle();
    auto tell = [&] {
      SendMessageA(GetParent(buttonWindow), WM_COMMAND, MAKELONG(GetDlgCtrlID(buttonWindow), 0x2000),
                   (LPARAM)buttonWindow);
    };
    if (index == kOtherIndex) {
      // While this flag is set, WM_KILLFOCUS does not destroy the popup when the chooser takes the
      // focus.
      m_bDialogOpen = 1;
      ::EnableWindow(self, FALSE);
      COLORREF color = button->GetColor();
      int chosen = ChooseOtherColor(buttonWindow, &color);
      if (IsWindow(self)) ::EnableWindow(self, TRUE);
      // Cancelling or choosing the same colour tells nobody, whereas a click on a cell below is
      // reported even when the colour stays the same.
      if (chosen && color != button->GetColor()) {
        button->SetColor(color, 1);
        tell();
      }
      m_bDialogOpen = 0;
    } else {
      // The button gets its colour before the parent is told, so the handler can read the new one
      // from it.
      button->SetColor(m_pColors[index], 1);
      tell();
    }
    if (IsWindow(self)) DestroyWindow(self);
    return;
  }
  if (index == kOtherIndex) {
    // The chooser starts from the colour this grid reported last.
    COLORREF color = m_crLastChosen;
    if (ChooseOtherColor(kxwGetMainWnd(), &color)) {
      m_crLastChosen = color;
      NotifyParent(color);
    }
  } else {
    m_crLastChosen = m_pColors[index];
    NotifyParent(m_pColors[index]);
  }
  // Also removes the pressed look, since WM_LBUTTONUP cleared m_bPressed without drawing.
  Redraw();
}

int KxWColorPicker::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      m_toolTip.CreateTip(hwnd, TTS_ALWAYSTIP);
      for (int i = 0; i < m_nCount; ++i) {
        RECT cell = CellRect(i);
        // Tool ids are the cell index plus 1. The text is requested when the tip appears, so it
        // follows colours changed later by SetColorAt.
        m_toolTip.AddTool(hwnd, LPSTR_TEXTCALLBACKA, &cell, (UINT_PTR)(i + 1));
      }
      SendMessageA(m_toolTip.GetHandle(), TTM_ACTIVATE, TRUE, 0);
      *result = 0;
      return 1;
    case WM_DESTROY:
      if (HWND tip = m_toolTip.GetHandle(); tip && IsWindow(tip)) DestroyWindow(tip);
      *result = 0;
      return 1;
    // Draw covers the whole client area, so erasing it first would only cause flicker.
    case WM_ERASEBKGND:
      *result = 0;
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Draw(dc);
      EndPaint(hwnd, &ps);
      *result = 0;
      return 1;
    }
    case WM_NOTIFY: {
      auto* header = (NMHDR*)lParam;
      if (!header || header->hwndFrom != m_toolTip.GetHandle() || header->code != TTN_NEEDTEXT) return 0;
      auto* di = (NMTTDISPINFOA*)header;
      int t = (int)header->idFrom;
      if (t >= 1 && t <= m_nCount) {
        COLORREF c = m_pColors[t - 1];
        std::snprintf(di->szText, sizeof di->szText, "R:%d G:%d B:%d", GetRValue(c), GetGValue(c), GetBValue(c));
        di->lpszText = di->szText;
      }
      *result = 0;
      return 1;
    }
    case WM_MOUSEMOVE: {
      // The casts keep the sign: during capture a point left of the window has a negative x, which
      // would otherwise read as a large positive number.
      int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      if (GetCapture() == hwnd) {
        // While held, only the pressed cell looks pressed.
        bool over = HitTest(x, y) == m_nPressedIndex;
        SetHot(over ? m_nPressedIndex : -1, over ? 1 : 0);
      } else {
        // Windows reports leaving once per request, so the request is renewed on each move.
        TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, hwnd, 0};
        TrackMouseEvent(&tme);
        SetHot(HitTest(x, y), m_bPressed);
        Relay(message, wParam, lParam);
      }
      *result = 0;
      return 1;
    }
    case WM_MOUSELEAVE: {
      POINT p;
      ::GetCursorPos(&p);
      ::ScreenToClient(hwnd, &p);
      // Passes the tool tip a move to the present cursor position, so it learns that the cursor
      // has left the cell.
      Relay(WM_MOUSEMOVE, 0, MAKELONG(p.x, p.y));
      SetHot(-1, m_bPressed);
      *result = 0;
      return 1;
    }
    case WM_LBUTTONDOWN: {
      int index = HitTest((short)LOWORD(lParam), (short)HIWORD(lParam));
      *result = 0;
      if (index < 0) return 1;
      m_nPressedIndex = index;
      // The selection moves on the press, so it stays there even if the release comes elsewhere.
      if (m_dwFlags & kMarkSelection) m_nSelectedIndex = index;
      m_nHotIndex = -2;  // forces the redraw below
      SetHot(index, 1);
      // Capture brings the release here even when it happens outside the window.
      SetCapture(hwnd);
      return 1;
    }
    case WM_LBUTTONUP: {
      *result = 0;
      // No capture means the press did not hit a cell or the button, so there is nothing to
      // finish.
      if (GetCapture() != hwnd) return 1;
      ReleaseCapture();
      if (!m_bPressed) return 1;  // released away from the pressed cell
      m_bPressed = 0;
      // For a popup this destroys the window, so nothing after it may use the window.
      Choose(m_nPressedIndex);
      return 1;
    }
    case WM_KILLFOCUS: {
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      // wParam is the window that gets the focus. Default handling ran first because the handle is
      // gone after this line.
      if (IsPopup() && !m_bDialogOpen && (HWND)wParam != hwnd) DestroyWindow(hwnd);
      return 1;
    }
  }
  return 0;
}
