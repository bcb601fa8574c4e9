/*
 * Maps mouse positions on a 100-pixel track to a 16-bit colour component and paints the track in
 * colours. A press or drag step runs PlaceThumb, then UpdateFromThumb, and only then notifies the
 * parent, so the stored colour is current when the parent reads it. SetComponents and
 * SetComponentFromPos go the other way, from a value through ValueToPos to the thumb, and neither
 * repaints nor notifies. The component decides whether rgbColor or hsvColor is edited, and the
 * other one is not kept in step. Orientation selects the axis and the thumb picture.
 */
#include "PKWColorSliderCtrl.h"

#include "KxGdi.h"
#include "KxString.h"
#include "PKWColorHost.h"
#include "PKWFrameworkModule.h"
#include "PKWOffscreenPaint.h"
#include "qzw/qzNumber.h"
#include "win32/user.h"

namespace {
// Passed as the transparent colour when the thumb pictures are drawn.
const uint32_t kMagenta = 0xFF00FF;
const uint32_t kBlack = 0x000000;

// Packs 8-bit channels with red in the low byte, so (255, 0, 0) gives 0x0000FF.
uint32_t Gdi(int r, int g, int b) { return uint32_t(r) | uint32_t(g) << 8 | uint32_t(b) << 16; }
}  // namespace

void PKWColorSliderCtrl::GetWndClassName(KxString* out) { *out = "PKColorSliderCtrl"; }

int PKWColorSliderCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId != 0) return 0;
  // The signed macros matter: under capture the mouse can go left of or above the window, and
  // negative coordinates must reach PlaceThumb as such.
  const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  if (message == WM_ERASEBKGND) return RunMapEntry(result, [&] { return OnEraseBkgnd((HDC)wParam); });
  if (message != WM_LBUTTONDOWN && message != WM_MOUSEMOVE && message != WM_LBUTTONUP) return 0;
  return RunMapEntry(result, [&] {
    // A disabled slider answers press, move and release alike with the "no" cursor and changes
    // nothing.
    if (!enabled) {
      SetCursor(LoadCursorA(nullptr, IDC_NO));
      return;
    }
    if (message == WM_LBUTTONDOWN) {
      PlaceThumb(x, y);
      tracking = 1;
      UpdateFromThumb();
      Notify(kCodeChanged);
      RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
      // Capture keeps moves and the release coming here when the mouse leaves the small window.
      SetCapture(m_hWnd);
    } else if (message == WM_MOUSEMOVE && tracking) {
      PlaceThumb(x, y);
      UpdateFromThumb();
      Notify(kCodeChanged);
      RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
    } else if (message == WM_LBUTTONUP && tracking) {
      // The release does not place the thumb again, so the last press or move decides the value.
      // The parent is told while tracking is still 1.
      Notify(kCodeReleased);
      tracking = 0;
      RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_INVALIDATE);
      ReleaseCapture();
    }
  });
}

// Orientation must be set before this call, because it selects the picture to load and the window
// size. The long side of 110 is the 100-pixel track plus 5 at either end. The picture is loaded
// first, so a failure leaves no window behind.
int PKWColorSliderCtrl::Create(HWND parent, int id, int x, int y) {
  int width = 0, height = 0;
  switch (orientation) {
    case 0:
    case 2: {
      KxPict& thumb = orientation == 0 ? thumbDown : thumbPen;
      if (!thumb.Load(orientation == 0 ? 663 : 929, pkFrameworkModule())) return 0;
      thumbX = 5;
      thumbY = 8;
      width = 110;
      height = 25;
      break;
    }
    case 1:
      if (!thumbLeft.Load(665, pkFrameworkModule())) return 0;
      thumbX = 17;
      thumbY = 5;
      width = 25;
      height = 110;
      break;
    default:
      break;
  }
  return KxWWindowImplT<KxWindow>::Create(parent, WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, (HMENU)(INT_PTR)id,
                                          "", x, y, width, height);
}

// One pixel is a hundredth of 65535. Horizontally x 5 is 0, x 25 is 13107 and x 105 is 65535;
// vertically the scale is reversed, with 65535 at y 5. Nothing is clamped here; StoreValue does
// that.
int PKWColorSliderCtrl::PosToValue(int x, int y) const {
  if (orientation == 0 || orientation == 2) return qzDouble2Int((x - 5) * 655.35);
  if (orientation == 1) return qzDouble2Int((105 - y) * 655.35);
  return 0;
}

// Inverse of PosToValue: 13107 is 20 steps, so x 25 when horizontal and y 85 when vertical.
POINT PKWColorSliderCtrl::ValueToPos(int value) const {
  const double p = value * 0.0015259021896696422;  // 100 / 65535
  if (orientation == 0 || orientation == 2) return POINT{qzDouble2Int(p) + 5, 8};
  if (orientation == 1) return POINT{17, qzDouble2Int(105 - p)};
  return POINT{0, 0};
}

void PKWColorSliderCtrl::StoreValue(int value) {
  const uint16_t v = uint16_t(value < 0 ? 0 : value > 65535 ? 65535 : value);
  switch (component) {
    case 0:
    case 7:
      // A grey level is held as three equal channels, so the mean taken by GetComponent gives it
      // back.
      rgbColor.SetColor(0, v, v, v);
      break;
    case 1: rgbColor.R = v; break;
    case 2: rgbColor.G = v; break;
    case 3: rgbColor.B = v; break;
    case 4: hsvColor.H = v; break;
    case 5: hsvColor.S = v; break;
    case 6: hsvColor.V = v; break;
    default: break;
  }
}

void PKWColorSliderCtrl::SetComponents(uint16_t c1, uint16_t c2, uint16_t c3) {
  int v;
  switch (component) {
    case 4:
    case 5:
    case 6:
      hsvColor.H = c1;
      hsvColor.S = c2;
      hsvColor.V = c3;
      v = component == 4 ? c1 : component == 5 ? c2 : c3;
      break;
    case 0:
    case 1:
    case 2:
    case 3:
    case 7:
      rgbColor.R = c1;
      rgbColor.G = c2;
      rgbColor.B = c3;
      // The channels are kept as given even for a grey level; only the thumb uses their mean.
      v = component == 1 ? c1 : component == 2 ? c2 : component == 3 ? c3
                                                                    : qzDouble2Int((c1 + c2 + c3) * 0.3333333333333333);
      break;
    default:
      return;
  }
  const POINT p = ValueToPos(v);
  thumbX = p.x;
  thumbY = p.y;
}

int PKWColorSliderCtrl::GetComponent() const {
  int v;
  switch (component) {
    case 0:
    case 7: v = (rgbColor.R + rgbColor.G + rgbColor.B) / 3; break;
    case 1: v = rgbColor.R; break;
    case 2: v = rgbColor.G; break;
    case 3: v = rgbColor.B; break;
    case 4: v = hsvColor.H; break;
    case 5: v = hsvColor.S; break;
    case 6: v = hsvColor.V; break;
    default: return 0;
  }
  // Scales to the caller's range: with range 255, a stored 13107 is reported as 51.
  return qzDouble2Int(v * double(range) * (1.0 / 65535));
}

void PKWColorSliderCtrl::SetComponentFromPos(uint16_t value) {
  if (range == 0) return;  // no scale to read the value in
  const int v = qzDouble2Int(value * 65535.0 / range);
  StoreValue(v);
  // StoreValue clamps only its own copy, so the same limits are applied again to keep the thumb on
  // the track.
  const POINT p = ValueToPos(v < 0 ? 0 : v > 65535 ? 65535 : v);
  thumbX = p.x;
  thumbY = p.y;
}

void PKWColorSliderCtrl::UpdateFromThumb() { StoreValue(PosToValue(thumbX, thumbY)); }

void PKWColorSliderCtrl::PlaceThumb(int x, int y) {
  thumbX = x;
  thumbY = y;
  if (orientation == 0 || orientation == 2) {
    // Beyond either end the thumb is pinned to 5 or 105, which makes exactly 0 and 65535
    // reachable. In between, the coordinate across the track stays wherever the mouse is;
    // PosToValue and the drawing ignore it.
    if (x <= 5) thumbX = 5, thumbY = 8;
    else if (x > 104) thumbX = 105, thumbY = 8;
  } else if (orientation == 1) {
    if (y <= 5) thumbX = 17, thumbY = 5;
    else if (y > 104) thumbX = 17, thumbY = 105;
  }
}

void PKWColorSliderCtrl::Notify(int code) {
  // SendMessage returns only after the parent has handled the code, so a slow handler holds up the
  // drag.
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)(DWORD)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

LRESULT PKWColorSliderCtrl::OnEraseBkgnd(HDC dc) {
  // Drawn offscreen first so that a drag repaints without flicker.
  return pkwPaintOffscreen(m_hWnd, dc, [this](KxGdi* gdi, const RECT& client) { DrawBackground(gdi, &client); });
}

void PKWColorSliderCtrl::DrawBackground(KxGdi* gdi, const RECT* rect) {
  gdi->RectFill(*rect, GetSysColor(COLOR_BTNFACE));
  // The thumb: drawn an even number of pixels wide (or high) around its position.
  if (orientation == 0 || orientation == 2) {
    const KxPict& thumb = orientation == 0 ? thumbDown : thumbPen;
    const int w = thumb.GetWidth(), h = thumb.GetHeight();
    // Halving and doubling makes the width even: a picture 11 wide is drawn 10 wide from thumbX -
    // 5, centred on the position.
    gdi->TransparentDrawPicture(thumbX - w / 2, 1, 2 * (w / 2), h, thumb, kMagenta);
  } else if (orientation == 1) {
    const int w = thumbLeft.GetWidth(), h = thumbLeft.GetHeight();
    gdi->TransparentDrawPicture(17, thumbY - h / 2, w, 2 * (h / 2), thumbLeft, kMagenta);
  }
  // Draws one line across the track; "at" is an x for horizontal sliders and a y for the vertical
  // one.
  auto barLine = [&](int at, uint32_t colour) {
    if (orientation == 0) gdi->DrawLine(at, 8, at, 22, 1, colour);
    else if (orientation == 1) gdi->DrawLine(3, at, 16, at, 1, colour);
    else if (orientation == 2) gdi->DrawLine(at, 13, at, 22, 1, colour);
  };
  if (component >= 1 && component <= 3) {
    for (int k = 0; k < 100; ++k) {
      const int sample = orientation == 1 ? 105 - k : 5 + k;
      // The sample is passed as both x and y because PosToValue reads only the one along the
      // track. The shift reduces 16 bits to 8.
      const int v = PosToValue(sample, sample) >> 8;
      int rgb[3] = {rgbColor.R >> 8, rgbColor.G >> 8, rgbColor.B >> 8};
      rgb[component - 1] = v;
      barLine(5 + k, Gdi(rgb[0], rgb[1], rgb[2]));
    }
  } else if (component >= 4 && component <= 6) {
    for (int k = 0; k < 100; ++k) {
      const int p = 5 + k;
      // Works on a copy, so painting never alters the colour being edited; the other two channels
      // keep their current values.
      KxHsvColor hsv = hsvColor;
      hsv.SetChannel(component - 4, uint16_t(PosToValue(p, p)));
      const KxRgbColor rgb(static_cast<const tagQZHSVCOLOR16&>(hsv));
      barLine(p, Gdi(rgb.R >> 8, rgb.G >> 8, rgb.B >> 8));
    }
  } else if ((component == 0 || component == 7) && (orientation == 0 || orientation == 2)) {
    // A vertical grey slider gets no bar, only its frame.
    DrawInkBar(gdi);
  }
  if (orientation == 0) gdi->FrameRect(5, 8, 105, 23, 1, kBlack);
  else if (orientation == 1) gdi->FrameRect(3, 5, 17, 105, 1, kBlack);
  else if (orientation == 2) gdi->FrameRect(5, 13, 105, 23, 1, kBlack);
}

// Grey means ink density: the bar shows the ink colour at rising density over
// a checkerboard of white and light grey cells, as it would lie on paper.
void PKWColorSliderCtrl::DrawInkBar(KxGdi* gdi) {
  uint32_t ink = kBlack;
  bool transparent = false;
  // Only the pen-tip grey slider takes the host's current colour; other grey bars use black, as
  // does this one without a host.
  if (component == 0 && orientation == 2) {
    PKWColorHost* host = pkGetColorHost();
    ink = host ? host->GetCurrentColor() : kBlack;
  }
  if (component == 0) {
    PKWColorHost* host = pkGetColorHost();
    transparent = host && host->GetCurrentIndex() == 2;
  }
  const int channels[3] = {int(ink & 0xFF), int(ink >> 8 & 0xFF), int(ink >> 16 & 0xFF)};
  for (int k = 0; k < 100; ++k) {
    const int r = 5 + k;
    uint32_t overWhite = Gdi(255, 255, 255), overGrey = Gdi(192, 192, 192);
    // When transparent, the bar stays a plain checkerboard with no ink over it.
    if (!transparent) {
      const int w = PosToValue(105 - k, 105 - k);
      // The byte cast wraps the negative difference into a rising density: at k 0, 1 - 255 becomes
      // 2, and at k 99, 1 - 2 becomes 255.
      const int a = uint8_t(1 - (w >> 8));
      const int s = (a + 1) * 255 >> 8;
      // The grey cell brightens towards white as density rises, so at the dense end both cells
      // show the same ink and the checkerboard vanishes.
      const int g = 192 + (64 * k) / 100;
      int white[3], grey[3];
      for (int c = 0; c < 3; ++c) {
        // Ink takes light away in proportion to what its channel lacks. For black at k 80, s is
        // 206 and amount 205, so a white cell becomes 50 and a grey one 243 - 205 = 38.
        const int amount = (255 - channels[c]) * s >> 8;
        white[c] = 255 - amount > 0 ? 255 - amount : 0;
        grey[c] = g - amount > 0 ? g - amount : 0;
      }
      overWhite = Gdi(white[0], white[1], white[2]);
      overGrey = Gdi(grey[0], grey[1], grey[2]);
    }
    // Cells are five pixels wide, and the middle row swaps the two kinds to form the checkerboard.
    const bool odd = (r / 5) % 2 == 1;
    const uint32_t outer = odd ? overGrey : overWhite, middle = odd ? overWhite : overGrey;
    // The bar under the pen tip starts at 13, so it has no top row of cells.
    if (orientation == 0) gdi->DrawLine(r, 8, r, 12, 1, outer);
    gdi->DrawLine(r, 13, r, 17, 1, middle);
    gdi->DrawLine(r, 18, r, 22, 1, outer);
  }
}
