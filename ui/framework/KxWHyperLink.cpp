#include "KxWHyperLink.h"

#include "KxWWindowProcThunk.h"
#include "kxwHover.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/shell.h"
#include "win32/user.h"

KxWHyperLink::KxWHyperLink(HWND hwnd) {
  if (hwnd) SubclassWindow(hwnd);
}

KxWHyperLink::~KxWHyperLink() {
  if (HWND tip = m_toolTip.GetHandle(); tip && IsWindow(tip)) DestroyWindow(tip);
  if (m_hFont) DeleteObject(m_hFont);
}

void KxWHyperLink::OnAttach() {
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)((style & ~0x1FL) | SS_NOTIFY | SS_OWNERDRAW));
}

void KxWHyperLink::SetToolTipText(const char* text) {
  m_strTipText = text;
  if (m_strTipText.IsEmpty() || !m_hWnd) return;
  if (!m_toolTip.GetHandle() || !IsWindow(m_toolTip.GetHandle())) m_toolTip.CreateTip(m_hWnd, TTS_ALWAYSTIP);
  if (m_toolTip.GetToolCount() > 0) m_toolTip.DelTool(m_hWnd, kToolId);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  m_toolTip.AddTool(m_hWnd, m_strTipText, &client, kToolId);
}

void KxWHyperLink::Draw(HDC dc) {
  if (!m_hFont) {
    // The message font, underlined.
    LOGFONTA lf{};
    GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
    lf.lfUnderline = 1;
    m_hFont = CreateFontIndirectA(&lf);
  }
  char text[256] = "";
  GetWindowTextA(m_hWnd, text, sizeof text);
  POINT p;
  ::GetCursorPos(&p);
  HGDIOBJ old = SelectObject(dc, m_hFont);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, WindowFromPoint(p) == m_hWnd ? kHotColor : kNormalColor);
  TextOutA(dc, 0, 0, text, (int)strlen(text));
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, old);
}

int KxWHyperLink::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                       DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_LBUTTONDOWN: {
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      KxString target = m_strTarget;
      if (target.IsEmpty()) {
        char text[1024] = "";
        GetWindowTextA(hwnd, text, sizeof text);
        target = text;
      }
      // What the shell answers is not examined: a link that cannot be opened
      // simply does nothing.
      ShellExecuteA(kxwGetMainWnd(), "open", target, nullptr, nullptr, SW_SHOWNORMAL);
      return 1;
    }
    case WM_MOUSEMOVE:
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      kxwHoverMove(hwnd, m_bMouseInside, m_toolTip, message, wParam, lParam);
      return 1;
    case WM_MOUSELEAVE:
      kxwHoverLeave(hwnd, m_bMouseInside, m_toolTip);
      *result = 0;
      return 1;
    case WM_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_HAND));
      *result = 1;
      return 1;
    case WM_DESTROY:
      if (HWND tip = m_toolTip.GetHandle(); tip && IsWindow(tip)) DestroyWindow(tip);
      *result = DefWindowProc(hwnd, message, wParam, lParam);
      return 1;
    case WM_DRAWITEM + 0x2000:
      Draw(((DRAWITEMSTRUCT*)lParam)->hDC);
      *result = TRUE;
      return 1;
  }
  return KxWDefaultReflectionHandler(hwnd, message, wParam, lParam, result);
}
