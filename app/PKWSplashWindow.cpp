#include "PKWSplashWindow.h"

#include <unistd.h>

#include <string>

#include "KxFilePath.h"
#include "KxString.h"
#include "PKApp.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {
// Output and clipping precision of stroke fonts.
constexpr BYTE kOutStrokePrecis = 3, kClipStrokePrecis = 2;
}  // namespace

void PKWSplashWindow::GetWndClassName(KxString* out) { *out = "PKWSplashWindow"; }

int PKWSplashWindow::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] { return OnCreate(); });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        HDC dc = (HDC)wParam;
        HDC source = ::CreateCompatibleDC(dc);
        HGDIOBJ old = ::SelectObject(source, (HBITMAP)m_picture);
        ::BitBlt(dc, 0, 0, m_picture.GetWidth(), m_picture.GetHeight(), source, 0, 0, SRCCOPY);
        ::SelectObject(source, old);
        ::DeleteDC(source);
        return 1;
      });
    case WM_DESTROY:
      return RunMapEntry(result, [&] { m_picture.Clear(); });
    default:
      return 0;
  }
}

int PKWSplashWindow::Show() {
  if (!Create(nullptr, WS_POPUP | WS_VISIBLE | WS_BORDER, 0, nullptr, "", CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT,
              CW_USEDEFAULT))
    return 0;
  // Start-up runs no message loop until it is over: the picture is drawn now.
  ::UpdateWindow(m_hWnd);
  return 1;
}

int PKWSplashWindow::OnCreate() {
  // Any failure refuses the window: start-up goes on without a picture.
  if (!m_picture.Load(kPictureId, pkAppModule())) return -1;
  WriteVersion();
  const int width = m_picture.GetWidth() + 2 * ::GetSystemMetrics(SM_CXBORDER);
  const int height = m_picture.GetHeight() + 2 * ::GetSystemMetrics(SM_CYBORDER);
  // The primary screen as the display reports it (the system metrics keep a
  // fixed screen size).
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!::GetMonitorInfoA(::MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY), &monitor)) return -1;
  const RECT& screen = monitor.rcMonitor;
  const int x = screen.left + (screen.right - screen.left - width) / 2;
  const int y = screen.top + (screen.bottom - screen.top - height) / 2;
  ::SetWindowPos(m_hWnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  m_shownAt = ::GetTickCount();
  ::SetForegroundWindow(m_hWnd);
  return 0;
}

void PKWSplashWindow::WriteVersion() {
  char path[4096] = {};
  ::GetModuleFileNameA(nullptr, path, sizeof path);
  KxString version;
  KxFilePath(path).GetVersionInfo(version, "ProductVersion");
  const std::string text = std::string("Ver.") + version.GetStr();
  KxString face;
  face.LoadStringA(kFontNameId, 0, pkAppModule());
  HDC screen = ::GetDC(nullptr);
  HDC dc = ::CreateCompatibleDC(screen);
  ::ReleaseDC(nullptr, screen);
  HFONT font = ::CreateFontA(14, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, kOutStrokePrecis,
                             kClipStrokePrecis, DRAFT_QUALITY, 0x32, face.GetStr());
  HGDIOBJ oldBitmap = ::SelectObject(dc, (HBITMAP)m_picture);
  HGDIOBJ oldFont = ::SelectObject(dc, font);
  ::SetTextColor(dc, RGB(0, 0, 0));
  ::SetBkMode(dc, TRANSPARENT);
  RECT r{0, 100, m_picture.GetWidth() - 4, m_picture.GetHeight()};
  ::DrawTextA(dc, text.c_str(), (int)text.size(), &r, DT_RIGHT);
  ::SelectObject(dc, oldFont);
  ::SelectObject(dc, oldBitmap);
  ::DeleteObject(font);
  ::DeleteDC(dc);
}

uint32_t PKWSplashWindow::RemainingTime(uint32_t shownAt, uint32_t now) {
  const uint32_t passed = now - shownAt;  // wraps with the tick count
  return passed < kMinimumShowTime ? kMinimumShowTime - passed : 0;
}

void PKWSplashWindow::Destroy() {
  if (!m_hWnd) return;
  // Without a display there is no screen to keep the picture on: no wait (a
  // program started headless, as the application's own tests start it).
  m_heldFor = pkGetDisplay() ? RemainingTime(m_shownAt, ::GetTickCount()) : 0;
  if (m_heldFor) usleep(m_heldFor * 1000u);
  ::DestroyWindow(m_hWnd);
}

}  // namespace PKTOOL
