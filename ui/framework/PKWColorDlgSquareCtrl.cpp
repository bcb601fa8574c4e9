/*
 * Turns mouse positions into 16-bit colour channels and back, for either the square or the strip
 * of a picker. A press or drag step runs PlaceCursor, UpdateFromCursor, Notify and an
 * invalidation; SetComponents goes the other way, from channels to marker position. Painting
 * happens in OnEraseBkgnd, which copies the bitmap RenderBackground filled and puts the marker on
 * top. partKind and axisMode need their values before Create, which picks marker and size by the
 * one and renders by the other. Later, a new colour or mode shows in the field only after
 * RenderBackground.
 */
#include "PKWColorDlgSquareCtrl.h"

#include "KxGdi.h"
#include "KxString.h"
#include "PKWFrameworkModule.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace {
const uint32_t kMagenta = 0xFF00FF;

uint32_t Gdi(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }

// Strip value at row y: 65535 at the top (y = 5) down to 0 at y = 205.
int StripValue(int y) { return qzDouble2Int((205 - y) * 327.675); }

// Keeps positions within 5 to 205, so that the offsets run from 0 to 200 and cannot go negative
// before the cast to uint16_t; a captured drag can report points far outside the control.
int Clamp(int v) { return v <= 5 ? 5 : v >= 205 ? 205 : v; }

// RGB of an HSV triple, 8-bit channels from the high bytes.
uint32_t HsvToGdi(uint16_t h, uint16_t s, uint16_t v) {
  tagQZHSVCOLOR16 hsv{0, h, s, v};
  const KxRgbColor rgb(hsv);
  return Gdi(rgb.R >> 8, rgb.G >> 8, rgb.B >> 8);
}
}  // namespace

void PKWColorDlgSquareCtrl::GetWndClassName(KxString* out) { *out = "PKColorSliderCtrl"; }

void PKWColorDlgSquareCtrl::OnLButtonDown(int x, int y) {
  PlaceCursor(x, y);
  tracking = 1;
  // The colour is stored before Notify because SendMessageA runs the parent's handler at once, and
  // a handler that reads the colour there would otherwise get the previous one.
  UpdateFromCursor();
  Notify(kCodeChanged);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  // Capture keeps the moves and the release coming here when the pointer leaves the control;
  // OnLButtonUp gives it back.
  SetCapture(m_hWnd);
}

void PKWColorDlgSquareCtrl::OnMouseMove(int x, int y) {
  if (!tracking) return;
  PlaceCursor(x, y);
  UpdateFromCursor();
  Notify(kCodeChanged);
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  moved = 1;
}

void PKWColorDlgSquareCtrl::OnLButtonUp(int, int) {
  if (!tracking) return;
  Notify(kCodeReleased);  // moved still tells whether the press was dragged
  tracking = 0;
  RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
  moved = 0;
  ReleaseCapture();
}

int PKWColorDlgSquareCtrl::Create(HWND parent, int id, int x, int y) {
  int width, height;
  if (partKind == kStrip) {
    if (!stripMarker.Load(665, pkFrameworkModule())) return 0;
    cursorX = 3;
    cursorY = 5;
    width = 31;
    height = 211;
  } else {
    if (!squareMarker.Load(643, pkFrameworkModule())) return 0;
    cursorX = 5;
    cursorY = 5;
    width = height = 212;
  }
  background.Create(parent, width, height, 8, 0);
  const int ok = KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0,
                                                  (HMENU)(INT_PTR)id, "", x, y, width, height);
  if (ok) RenderBackground();
  return ok;
}

void PKWColorDlgSquareCtrl::Axes(int* strip, int* x, int* y) const {
  // Channels: 0 R (or H), 1 G (or S), 2 B (or V).
  static const int table[6][3] = {{0, 2, 1}, {1, 2, 0}, {2, 0, 1}, {0, 1, 2}, {1, 0, 2}, {2, 0, 1}};
  // Valid only for modes 200 to 205, so callers test the range first. Mode 200 takes row 0: red on
  // the strip, blue along x, green along y. Mode 205 takes row 5: value on the strip, hue along x,
  // saturation along y.
  const int* row = table[axisMode - kModeRed];
  *strip = row[0];
  *x = row[1];
  *y = row[2];
}

uint16_t PKWColorDlgSquareCtrl::Channel(int index) const {
  return IsHsvMode() ? hsvColor.GetChannel(index) : rgbColor.GetChannel(index);
}

void PKWColorDlgSquareCtrl::SetChannel(int index, uint16_t value) {
  if (IsHsvMode()) hsvColor.SetChannel(index, value);
  else rgbColor.SetChannel(index, value);
}

void PKWColorDlgSquareCtrl::SetComponents(uint16_t c1, uint16_t c2, uint16_t c3) {
  if (axisMode < kModeRed || axisMode > kModeValue) return;
  SetChannel(0, c1);
  SetChannel(1, c2);
  SetChannel(2, c3);
  int strip, ax, ay;
  Axes(&strip, &ax, &ay);
  if (partKind == kStrip) {
    cursorX = 23;
    // The channel becomes 0 to 200 rows counted from the bottom, fraction dropped: 65535 gives row
    // 5, 0 gives row 205, and 32768 gives 32768 * 200 / 65535 = 100, so row 105.
    cursorY = 5 + 200 - (Channel(strip) * 200) / 65535;
  } else {
    cursorX = 5 + (Channel(ax) * 200) / 65535;
    cursorY = 5 + 200 - (Channel(ay) * 200) / 65535;
  }
}

void PKWColorDlgSquareCtrl::UpdateFromCursor() {
  if (axisMode < kModeRed || axisMode > kModeValue) return;
  int strip, ax, ay;
  Axes(&strip, &ax, &ay);
  if (partKind == kStrip) {
    SetChannel(strip, uint16_t(StripValue(cursorY)));
  } else {
    // At 327 a step the far edge gives 200 * 327 = 65400, which fits 16 bits; cursorX 105 gives
    // 32700.
    SetChannel(ax, uint16_t((cursorX - 5) * 327));
    SetChannel(ay, uint16_t((205 - cursorY) * 327));
  }
}

KxRgbColor* PKWColorDlgSquareCtrl::GetRgbColor(KxRgbColor* out) const {
  if (IsHsvMode()) *out = static_cast<const tagQZHSVCOLOR16&>(hsvColor);
  else *out = rgbColor;
  return out;
}

KxHsvColor* PKWColorDlgSquareCtrl::GetHsvColor(KxHsvColor* out) const {
  if (IsHsvMode()) *out = hsvColor;
  else *out = static_cast<const tagQZRGBCOLOR16&>(rgbColor);
  return out;
}

void PKWColorDlgSquareCtrl::PlaceCursor(int x, int y) {
  cursorX = partKind == kStrip ? 23 : Clamp(x);
  cursorY = Clamp(y);
}

void PKWColorDlgSquareCtrl::Notify(int code) {
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

// The square's field depends only on the strip's channel, and the strip's field only on the other
// two. The control's own drag changes none of these, so dragging needs no new rendering.
void PKWColorDlgSquareCtrl::RenderBackground() {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  KxGdi* gdi = background.GetGDI(m_hWnd);
  if (!gdi) return;
  DrawBackground(gdi, &client);
  background.ReleaseGDI(gdi);
}

LRESULT PKWColorDlgSquareCtrl::OnEraseBkgnd(HDC dc) {
  RECT client{0, 0, 0, 0};
  GetClientRect(&client);
  const int w = client.right - client.left, h = client.bottom - client.top;
  if (w <= 0 || h <= 0) return 0;
  KxGdi target(dc);
  KxGdi* cached = background.GetGDI(m_hWnd);
  if (cached) {
    target.DrawGDI(0, 0, w, h, cached, 0, 0, 0);
    background.ReleaseGDI(cached);
  }
  DrawMarker(&target);
  return 1;
}

void PKWColorDlgSquareCtrl::DrawMarker(KxGdi* gdi) {
  if (partKind == kStrip) {
    const int w = stripMarker.GetWidth(), h = stripMarker.GetHeight();
    // 2 * (h / 2) makes the height even, so the picture reaches equally far above and below
    // cursorY: a height of 9 is drawn as 8 rows from cursorY - 4. x is fixed, since only cursorY
    // carries the strip's value.
    gdi->TransparentDrawPicture(23, cursorY - h / 2, w, 2 * (h / 2), stripMarker, kMagenta);
  } else {
    const int w = squareMarker.GetWidth(), h = squareMarker.GetHeight();
    gdi->TransparentDrawPicture(cursorX - w / 2, cursorY - h / 2, w, h, squareMarker, kMagenta);
  }
}

void PKWColorDlgSquareCtrl::DrawBackground(KxGdi* gdi, const RECT* rect) {
  gdi->RectFill(*rect, GetSysColor(COLOR_BTNFACE));
  if (axisMode >= kModeRed && axisMode <= kModeValue) {
    int strip, ax, ay;
    Axes(&strip, &ax, &ay);
    const bool hsv = IsHsvMode();
    if (partKind == kStrip) {
      for (int y = 5; y <= 204; ++y) {
        uint32_t colour;
        if (hsv) {
          // HSV modes keep 16 bits until HsvToGdi has converted the triple, while RGB modes work
          // on the high bytes directly.
          uint16_t c[3] = {hsvColor.H, hsvColor.S, hsvColor.V};
          c[strip] = uint16_t(StripValue(y));
          colour = HsvToGdi(c[0], c[1], c[2]);
        } else {
          int c[3] = {rgbColor.R >> 8, rgbColor.G >> 8, rgbColor.B >> 8};
          c[strip] = StripValue(y) >> 8;
          colour = Gdi(c[0], c[1], c[2]);
        }
        gdi->DrawLine(3, y, 23, y, 1, colour);
      }
    } else {
      // The factors spread 200 cells over the channel's range: 65535 / 51200
      // reaches 254 in 8 bits, 327.675 reaches 65207 in 16 bits.
      for (int y = 5; y <= 204; ++y) {
        const int t = 204 - y;
        for (int x = 5; x <= 204; ++x) {
          uint32_t colour;
          if (hsv) {
            uint16_t c[3] = {hsvColor.H, hsvColor.S, hsvColor.V};
            c[ax] = uint16_t((x - 5) * 327.675);
            c[ay] = uint16_t(t * 327.675);
            colour = HsvToGdi(c[0], c[1], c[2]);
          } else {
            int c[3] = {rgbColor.R >> 8, rgbColor.G >> 8, rgbColor.B >> 8};
            c[ax] = int((x - 5) * 1.27998046875);
            c[ay] = int(t * 1.27998046875);
            colour = Gdi(c[0], c[1], c[2]);
          }
          gdi->SetPixel(x, y, colour);
        }
      }
    }
  }
  if (partKind == kStrip) gdi->FrameRect(2, 4, 24, 206, 1, 0x000000);
  else gdi->FrameRect(4, 4, 206, 206, 1, 0x000000);
}
