/*
 * Holds a light direction as a rotation, shows it as a shaded grey ball and lets the mouse turn
 * it. New angles or a drag change m_rotation and invalidate the window; the next paint shades the
 * ball from the rotated (0, 0, 1) into a pixel buffer and copies it to the screen through a memory
 * bitmap. Mouse capture marks a drag: it is taken on the press and tested on moves and on the
 * release, which notifies the parent.
 */
#include "CMTImport3DLightWnd.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "KxString.h"
#include "PK3DUIModule.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

CMTImport3DLightWnd::CMTImport3DLightWnd() {
  const double initial[3] = {30, -30, 0};
  m_rotation.SetRotation(initial);
}

CMTImport3DLightWnd::~CMTImport3DLightWnd() {
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CMTImport3DLightWnd::GetWndClassName(KxString* out) { *out = "CImport3DLightWnd"; }

void CMTImport3DLightWnd::SetLightAngles(const double angles[3]) {
  m_rotation.SetRotation(angles);
  // Before the window exists only the rotation is stored, and the first paint picks it up.
  if (m_created && m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CMTImport3DLightWnd::GetLightAngles(double angles[3]) const { m_rotation.GetRotation(angles); }

void CMTImport3DLightWnd::GetLightVector(double v[3]) const {
  const PK3DDirection d = m_rotation.TransformDirection({0, 0, 1});
  v[0] = d.x;
  v[1] = d.y;
  v[2] = -d.z;
}

void CMTImport3DLightWnd::DrawSphere(const PK3DDirection& light, int width, int height, unsigned char* bits) {
  // Rounds a row up to a multiple of 4 bytes: 5 pixels take 15 bytes and are padded to 16. OnPaint
  // sizes its buffer by the same formula, so the two must change together.
  const int stride = (width * 3 + 3) & ~3;
  const int m = std::min(width, height);
  // The ball sits in the top left square of side m with two pixels free around it: m = 101 gives
  // centre 50 and radius 48.
  const double c = (m - 1) / 2.0, radius = (m - 5) / 2.0;
  PK3DDirection l = light;
  const double length = std::sqrt(l.x * l.x + l.y * l.y + l.z * l.z);
  if (length > 0) l = {l.x / length, l.y / length, l.z / length};
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  for (int i = 0; i < height; ++i) {
    unsigned char* row = bits + size_t(height - 1 - i) * stride;  // bottom-up
    for (int j = 0; j < width; ++j) {
      unsigned char* p = row + j * 3;
      if (i >= m || j >= m) {
        p[0] = GetBValue(face), p[1] = GetGValue(face), p[2] = GetRValue(face);
        continue;
      }
      const double dx = j - c, dy = c - i, q = radius * radius - dx * dx - dy * dy;
      unsigned char v;
      if (q < 0) {
        // Outside the ball, diagonal stripes 16 pixels wide: i + j from 0 to 15 gives 0, from 16
        // to 31 gives 128.
        v = (unsigned char)(((i + j) * 8) & 128);
      } else {
        // The surface normal at this pixel is (dx, dy, sqrt(q)) / radius, and its dot product with
        // the light is the brightness. The radius test avoids a division by zero in a tiny window.
        double s = radius > 0 ? (l.x * dx + l.y * dy + l.z * std::sqrt(q)) / radius : 0.0;
        // A quarter of the brightness is constant: a point facing the light gets 255, one turned
        // away 64.
        s = std::min(std::max(s, 0.0) * 0.75 + 0.25, 1.0);
        v = (unsigned char)std::lround(s * 255);
      }
      p[0] = p[1] = p[2] = v;
    }
  }
}

HWND CMTImport3DLightWnd::Owner() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

void CMTImport3DLightWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  pk3DUIGuard(Owner(), [&] {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    // Leaves only the lambda, so EndPaint still answers BeginPaint.
    if (w <= 0 || h <= 0) return;
    std::vector<unsigned char> bits(size_t((w * 3 + 3) & ~3) * h);
    DrawSphere(m_rotation.TransformDirection({0, 0, 1}), w, h, bits.data());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height declares the rows bottom-up, as DrawSphere writes them.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    SetDIBitsToDevice(memory, 0, 0, w, h, 0, 0, 0, h, bits.data(), &info, DIB_RGB_COLORS);
    BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  });
  ::EndPaint(m_hWnd, &ps);
}

void CMTImport3DLightWnd::OnButtonDown(int x, int y) {
  pk3DUIGuard(Owner(), [&] {
    m_dragX = x;
    m_dragY = y;
    ::SetCapture(m_hWnd);
    pk3DUIShowCursor(m_hWnd, kCursorTurning);
  });
}

void CMTImport3DLightWnd::OnMouseMove(int x, int y) {
  pk3DUIGuard(Owner(), [&] {
    if (::GetCapture() != m_hWnd) {
      pk3DUIShowCursor(m_hWnd, kCursorIdle);
      return;
    }
    const double dx = x - m_dragX, dy = y - m_dragY;
    // The axis lies in the window's plane at right angles to the pointer's path. A move of 3 right
    // and 4 down turns about (4, 3, 0) by 0.03 * 5 = 0.15.
    m_rotation.RotateAboutAxis({dy, dx, 0}, 0.03 * std::sqrt(dx * dx + dy * dy));
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    // Moving the origin along makes each move add only its own step to the rotation.
    m_dragX = x;
    m_dragY = y;
  });
}

void CMTImport3DLightWnd::OnButtonUp() {
  pk3DUIGuard(Owner(), [&] {
    if (::GetCapture() != m_hWnd) return;
    ::ReleaseCapture();
    pk3DUIShowCursor(m_hWnd, kCursorIdle);
    ::SendMessageA(Owner(), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(::GetDlgCtrlID(m_hWnd), kCodeDragEnded), (LPARAM)m_hWnd);
  });
}

int CMTImport3DLightWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result,
                                              DWORD mapId) {
  if (mapId != 0) return 0;
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      m_created = 1;
      return 0;
    // Erasing is claimed as done because DrawSphere covers every pixel; a background fill would
    // only flicker.
    case WM_ERASEBKGND:
      *result = 1;
      return 1;
    case WM_PAINT:
      return RunMapEntry(result, [&] { OnPaint(); });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { OnButtonDown(x, y); });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] { OnMouseMove(x, y); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] { OnButtonUp(); });
    default:
      return 0;
  }
}

}  // namespace PKTOOL
