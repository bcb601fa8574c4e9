/*
 * Paints a grey sphere shaded by a light direction and turns that light while the mouse drags.
 * Messages enter through ProcessWindowMessage, which hands them to the private handlers.
 * m_orientation holds the full rotation and m_light its third column, so both have to change
 * together; painting reads only m_light. A drag lasts as long as the window holds the mouse
 * capture, from OnButtonDown to OnButtonUp.
 */
#include "CZrLightWnd.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "KxString.h"
#include "PKCaughtException.h"
#include "qzw/qzLastError.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// Runs a handler with the last error cleared; a failure is shown in an alert owned by
// owner and the window stays usable.
template <class F>
void Guarded(HWND owner, F&& handler) {
  qzSetLastError(0);
  try {
    handler();
  } catch (...) {
    pkAlertCaughtException(owner);
  }
}

}  // namespace

CZrLightWnd::CZrLightWnd() = default;

CZrLightWnd::~CZrLightWnd() {
  // IsWindow covers a handle whose window is already gone, for instance destroyed along with its
  // parent.
  if (m_hWnd && IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void CZrLightWnd::GetWndClassName(KxString* out) { *out = "CZrLightWnd"; }

// The angle about z leaves the light unchanged, since that turn comes first and maps (0, 0, 1) to
// itself, but it stays in the orientation. The initial angles of -30 and 30 degrees give the light
// (0.433, 0.5, 0.75), which is up, right and towards the viewer.
void CZrLightWnd::LightFromAngles(const double angles[3], double light[3], PK3D4PlanMatrix* orientation) {
  const PK3D4PlanMatrix o = RotationFromAngles(angles[0], angles[1], angles[2]);
  const PK3D4PlanVector l = TransformDirection(o, {0, 0, 1}).Normalized();
  light[0] = l.x, light[1] = l.y, light[2] = l.z;
  if (orientation) *orientation = o;
}

// WM_CREATE loads kInitialAngles, so angles set before the window is created are replaced.
void CZrLightWnd::SetLightAngles(const double angles[3]) {
  LightFromAngles(angles, m_light, &m_orientation);
  if (m_hWnd && IsWindow(m_hWnd)) ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CZrLightWnd::GetLightAngles(double& heading, double& pitch) const { HeadingPitch(m_orientation, heading, pitch); }

void CZrLightWnd::DrawSphere(const double light[3], int w, int h, unsigned char* bits) {
  const int stride = (w * 3 + 3) & ~3;
  std::memset(bits, 0, size_t(stride) * h);
  const int n = w < h ? w : h;
  // The radius leaves two pixels free on each side: n = 101 gives centre 50 and r 48.
  const double centre = (n - 1) / 2.0, r = (n - 5) / 2.0;
  for (int i = 0; i < n; ++i) {
    // Row 0 of the picture is its top, while the buffer starts at the bottom, so i = 0 lands in
    // buffer row n - 1.
    unsigned char* row = bits + size_t(n - 1 - i) * stride;
    for (int j = 0; j < n; ++j) {
      const double x = j - centre, y = centre - i, q = r * r - x * x - y * y;
      unsigned char grey;
      if (q < 0 || r <= 0) {  // outside the disc (a window too small for one has none)
        // Bit 7 of (i + j) * 8 flips every 16 steps, which draws diagonal bands of grey 0 and 128.
        grey = (unsigned char)(((i + j) * 8) & 0x80);
      } else {
        // The surface normal at this pixel is (x, y, sqrt(q)) / r, so d is the cosine between
        // normal and light. The unlit side keeps 0.25, grey 63; a centre pixel with light z 0.75
        // gets 0.8125, grey 207.
        const double d = light[0] * x / r + light[1] * y / r + light[2] * std::sqrt(q) / r;
        double v = (d > 0 ? d : 0) * 0.75 + 0.25;
        if (v > 1) v = 1;
        grey = (unsigned char)(v * 255);
      }
      row[3 * j] = row[3 * j + 1] = row[3 * j + 2] = grey;
    }
  }
}

HWND CZrLightWnd::Owner() const { return m_hWnd ? ::GetParent(m_hWnd) : nullptr; }

void CZrLightWnd::OnPaint() {
  PAINTSTRUCT ps;
  HDC dc = ::BeginPaint(m_hWnd, &ps);
  // These handles live outside the handler so that the cleanup below also runs after an exception
  // or the early return.
  HDC memory = nullptr;
  HBITMAP bitmap = nullptr;
  HGDIOBJ old = nullptr;
  Guarded(Owner(), [&] {
    RECT client{0, 0, 0, 0};
    ::GetClientRect(m_hWnd, &client);
    const int w = client.right, h = client.bottom;
    if (w <= 0 || h <= 0) return;
    memory = CreateCompatibleDC(dc);
    bitmap = CreateCompatibleBitmap(dc, w, h);
    old = SelectObject(memory, bitmap);
    std::vector<unsigned char> bits(size_t((w * 3 + 3) & ~3) * h);
    DrawSphere(m_light, w, h, bits.data());
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = w;
    // A positive height marks the rows as bottom-up, the order DrawSphere writes.
    info.bmiHeader.biHeight = h;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    StretchDIBits(memory, 0, 0, w, h, 0, 0, w, h, bits.data(), &info, DIB_RGB_COLORS, SRCCOPY);
    BitBlt(dc, 0, 0, w, h, memory, 0, 0, SRCCOPY);
  });
  if (memory) {
    // The bitmap must leave the device context before it can be deleted.
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
  }
  ::EndPaint(m_hWnd, &ps);
}

void CZrLightWnd::OnButtonDown(int x, int y) {
  qzSetLastError(0);
  ::SetCapture(m_hWnd);
  m_lastX = x;
  m_lastY = y;
}

void CZrLightWnd::OnMouseMove(int x, int y) {
  Guarded(Owner(), [&] {
    if (::GetCapture() != m_hWnd) return;
    const double dx = x - m_lastX, dy = y - m_lastY;
    // Client y grows downwards, so dragging down turns about +x and lowers the light, and dragging
    // right turns about +y. A move of (3, 4) pixels turns by 5 * 0.03 = 0.15 radians.
    const PK3D4PlanMatrix turn = AxisAngleRotation({dy, dx, 0}, kTurnPerPixel * std::sqrt(dx * dx + dy * dy));
    // The turn stands on the left, so it acts about the screen's axes however far the sphere has
    // been turned already.
    m_orientation = Product3x3(turn, m_orientation);
    m_light[0] = m_orientation.m[8], m_light[1] = m_orientation.m[9], m_light[2] = m_orientation.m[10];
    m_lastX = x;
    m_lastY = y;
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  });
}

void CZrLightWnd::OnButtonUp() {
  qzSetLastError(0);
  // A release whose press did not start a drag here is ignored. The capture is given up before the
  // parent is told, so its handler runs with the drag already over.
  if (::GetCapture() != m_hWnd) return;
  ::ReleaseCapture();
  ::SendMessageA(Owner(), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(::GetDlgCtrlID(m_hWnd), kCodeDragEnded),
                 (LPARAM)m_hWnd);
}

int CZrLightWnd::ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  // The macros keep the sign: during a drag the pointer can be left of or above the window, where
  // coordinates are negative.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&] {
        LightFromAngles(kInitialAngles, m_light, &m_orientation);
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      });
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
