#include "PKWKeyFrameList.h"

#include <cstdio>
#include <string>

#include "KxString.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

PKWKeyFrameList::~PKWKeyFrameList() {
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void PKWKeyFrameList::GetWndClassName(KxString* out) { *out = "PKKeyFrameList"; }

void PKWKeyFrameList::GetWndClassInfo(WNDCLASSEXA* wc) {
  KxWWindowImplT<KxWindow>::GetWndClassInfo(wc);
  wc->hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
}

int PKWKeyFrameList::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case kAddKey:
      m_frames.push_back(static_cast<int>(wParam));
      if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      *result = GetCount() - 1;
      return 1;
    case kSelectKey: {
      const int row = static_cast<int>(static_cast<INT_PTR>(wParam));
      m_selection = row >= 0 && row < GetCount() ? row : -1;
      if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      *result = m_selection;
      return 1;
    }
    case kEmpty:
      m_frames.clear();
      m_selection = -1;
      if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, TRUE);
      *result = 0;
      return 1;
    case WM_PAINT:
      return RunMapEntry(result, [&] { OnPaint(); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnClick(GET_Y_LPARAM(lParam)); });
    default:
      return 0;
  }
}

void PKWKeyFrameList::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  HGDIOBJ oldFont = ::SelectObject(dc, (HGDIOBJ)::SendMessageA(::GetParent(m_hWnd), WM_GETFONT, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  const std::string label = pkUtf8ToAnsi("帧");
  for (int row = 0; row < GetCount(); ++row) {
    RECT r{client.left, client.top + row * kRowHeight, client.right, client.top + (row + 1) * kRowHeight};
    if (r.top >= client.bottom) break;
    const bool selected = row == m_selection;
    if (selected) {
      HBRUSH brush = ::CreateSolidBrush(::GetSysColor(COLOR_HIGHLIGHT));
      ::FillRect(dc, &r, brush);
      ::DeleteObject(brush);
    }
    ::SetTextColor(dc, ::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    char text[48];
    std::snprintf(text, sizeof text, "%s %d", label.c_str(), m_frames[row]);
    RECT t = r;
    t.left += 4;
    ::DrawTextA(dc, text, -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  }
  if (oldFont) ::SelectObject(dc, oldFont);
  ::EndPaint(m_hWnd, &ps);
}

void PKWKeyFrameList::OnClick(int y) {
  const int row = y / kRowHeight;
  if (row < 0 || row >= GetCount()) return;
  m_selection = row;
  ::InvalidateRect(m_hWnd, nullptr, TRUE);
  ::SendMessageA(::GetParent(m_hWnd), WM_COMMAND, static_cast<WPARAM>(MAKELONG(::GetDlgCtrlID(m_hWnd), kCodeSelected)),
                 reinterpret_cast<LPARAM>(m_hWnd));
}

}  // namespace PKTOOL
