#include "PKWPagePreviewCtrl.h"

#include <cmath>

#include "KxString.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr int kLineStep = 10;
}  // namespace

PKWPagePreviewCtrl::~PKWPagePreviewCtrl() { FreePicture(); }

void PKWPagePreviewCtrl::GetWndClassName(KxString* out) { *out = "PKPagePreviewCtrl"; }

void PKWPagePreviewCtrl::FreePicture() {
  if (!m_hPictureDC) return;
  SelectObject(m_hPictureDC, m_hOldPicture);
  DeleteObject(m_hPicture);
  DeleteDC(m_hPictureDC);
  m_hPictureDC = nullptr;
  m_hPicture = nullptr;
}

void PKWPagePreviewCtrl::MakePicture() {
  FreePicture();
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  if (client.right <= 0 || client.bottom <= 0) return;
  HDC screen = GetDC(m_hWnd);
  m_hPictureDC = CreateCompatibleDC(screen);
  m_hPicture = CreateCompatibleBitmap(screen, client.right, client.bottom);
  m_hOldPicture = SelectObject(m_hPictureDC, m_hPicture);
  ReleaseDC(m_hWnd, screen);
  RedrawPreview();
}

void PKWPagePreviewCtrl::RedrawPreview() {
  if (m_hPictureDC) DrawPreview(m_hPictureDC);
}

void PKWPagePreviewCtrl::DrawPreview(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT page;
  GetPageRect(&page);
  MapRect(&page);
  FillRect(dc, &page, (HBRUSH)GetStockObject(WHITE_BRUSH));
}

POINT PKWPagePreviewCtrl::MapPoint(POINT p) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  return POINT{client.right / 2 + MulDiv(p.x, m_nScale, 100) - m_ptScroll.x,
               client.bottom / 2 + MulDiv(p.y, m_nScale, 100) - m_ptScroll.y};
}

void PKWPagePreviewCtrl::MapRect(RECT* r) const {
  POINT a = MapPoint(POINT{r->left, r->top}), b = MapPoint(POINT{r->right, r->bottom});
  SetRect(r, a.x, a.y, b.x, b.y);
}

POINT PKWPagePreviewCtrl::UnmapPoint(POINT c) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  int scale = m_nScale > 0 ? m_nScale : 100;
  return POINT{MulDiv(c.x - client.right / 2 + m_ptScroll.x, 100, scale),
               MulDiv(c.y - client.bottom / 2 + m_ptScroll.y, 100, scale)};
}

double PKWPagePreviewCtrl::PixelsToMillimetres(int pixels) const {
  return m_nResolution > 0 ? pixels * kMillimetresPerInch / m_nResolution : 0.0;
}

int PKWPagePreviewCtrl::MillimetresToPixels(double mm) const {
  return (int)std::lround(mm * m_nResolution / kMillimetresPerInch);
}

void PKWPagePreviewCtrl::ClientToMillimetres(POINT client, double* x, double* y) const {
  POINT page = UnmapPoint(client);
  *x = PixelsToMillimetres(page.x);
  *y = PixelsToMillimetres(page.y);
}

void PKWPagePreviewCtrl::GetPageRect(RECT* out) const {
  if (m_nMode == 1) SetRect(out, 0, 0, m_rcMode.right - m_rcMode.left, m_rcMode.bottom - m_rcMode.top);
  else SetRect(out, 0, 0, m_paper.cx, m_paper.cy);
}

int PKWPagePreviewCtrl::Scroll(int bar, int amount, int redraw) {
  SCROLLINFO si{sizeof si, SIF_ALL};
  if (!GetScrollInfo(m_hWnd, bar, &si)) return 0;
  int limit = si.nMax - (int)si.nPage + 1;
  int pos = si.nPos + amount;
  if (pos > limit) pos = limit;
  if (pos < si.nMin) pos = si.nMin;
  if (pos == si.nPos) return 0;
  SetScrollPos(m_hWnd, bar, pos, TRUE);
  (bar == SB_HORZ ? m_ptScroll.x : m_ptScroll.y) = pos;
  RedrawPreview();
  if (redraw) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return 1;
}

int PKWPagePreviewCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT* result,
                                             DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        MakePicture();
        return 0;
      });
    case WM_SIZE: return RunMapEntry(result, [&] { MakePicture(); });
    case WM_ERASEBKGND: return RunMapEntry(result, [] { return 1; });
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        if (m_hPictureDC) BitBlt(dc, 0, 0, client.right, client.bottom, m_hPictureDC, 0, 0, SRCCOPY);
        EndPaint(m_hWnd, &ps);
      });
    case WM_HSCROLL:
    case WM_VSCROLL:
      return RunMapEntry(result, [&] {
        int bar = message == WM_HSCROLL ? SB_HORZ : SB_VERT;
        SCROLLINFO si{sizeof si, SIF_ALL};
        GetScrollInfo(m_hWnd, bar, &si);
        int amount = 0;
        switch (LOWORD(wParam)) {
          case SB_LINEUP: amount = -kLineStep; break;
          case SB_LINEDOWN: amount = kLineStep; break;
          case SB_PAGEUP: amount = -(int)si.nPage; break;
          case SB_PAGEDOWN: amount = (int)si.nPage; break;
          case SB_THUMBTRACK:
          case SB_THUMBPOSITION: amount = (short)HIWORD(wParam) - si.nPos; break;
        }
        Scroll(bar, amount, 1);
      });
  }
  return 0;
}
