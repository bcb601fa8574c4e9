/*
 * Paints the current screen tone as a picture with its name and answers mouse presses on it. The
 * picture and name are fetched from the colour host for each paint or tip, so a changed tone shows
 * at the next redraw. Button presses are taken here before the base class; other messages go on to
 * it.
 */
#include "PKWToneIconCtrl.h"

#include "KxGdi.h"
#include "PKTonePalette.h"
#include "PKWColorHost.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

HBITMAP CurrentToneIcon() {
  PKWColorHost* host = pkGetColorHost();
  return host ? host->GetToneIcon() : nullptr;
}

const char* CurrentToneLabel() {
  PKWColorHost* host = pkGetColorHost();
  const char* label = host ? host->GetToneLabel() : nullptr;
  return label ? label : "";
}

}  // namespace

void PKWToneIconCtrl::GetWndClassName(KxString* out) { *out = "PKToneIconCtrl"; }

int PKWToneIconCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                          DWORD mapId) {
  if (mapId == 0 && (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK))
    return RunMapEntry(result, [&] {
      // A disabled control still takes the press, so the base class does not see it.
      if (!enabled) return;
      selected = 1;
      Redraw();
      if (message == WM_LBUTTONDOWN)
        Notify(kCodePressed);
      else
        BringUpTonePalette();
    });
  return PKWColorIconCtrl::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}

void PKWToneIconCtrl::BringUpTonePalette() {
  PKTOOL::PKTonePalette* palette = PKTOOL::pkGetTonePalette();
  if (!palette) return;
  HWND window = palette->GetHandle();
  // Rolled up is tested first: a rolled-up palette may also be visible, and activating it would
  // leave it rolled up.
  if (palette->IsShaded())
    palette->ToggleShade();
  else if (window && ::IsWindowVisible(window))
    ::SetActiveWindow(window);
  else
    palette->Show(1, 1);
}

RECT PKWToneIconCtrl::IconRect() const {
  RECT inner{};
  ::GetClientRect(m_hWnd, &inner);
  ::InflateRect(&inner, -2, -2);
  // For a client 60 x 50 the inner left and right are 2 and 58, the centre 30, and the picture
  // covers x 15 to 45, y 3 to 33.
  const int centre = (inner.left + inner.right) / 2;
  return RECT{centre - kIconSide / 2, inner.top + 1, centre + kIconSide / 2, inner.top + 1 + kIconSide};
}

void PKWToneIconCtrl::DrawIcon(KxGdi* gdi, const RECT* rect) {
  HDC dc = *gdi;
  ::FillRect(dc, rect, ::GetSysColorBrush(COLOR_BTNFACE));
  RECT inner = *rect;
  ::InflateRect(&inner, -2, -2);
  HBITMAP icon = CurrentToneIcon();
  if (!enabled || !icon) {
    ::DrawEdge(dc, &inner, EDGE_ETCHED, BF_RECT);
    return;
  }
  const RECT place = IconRect();
  if (HDC source = ::CreateCompatibleDC(dc)) {
    // The icon belongs to the host: it is selected out again before the DC goes and is not deleted
    // here.
    HGDIOBJ old = ::SelectObject(source, icon);
    ::TransparentBlt(dc, place.left, place.top, kIconSide, kIconSide, source, 0, 0, kIconSide, kIconSide, 0xFF00FF);
    ::SelectObject(source, old);
    ::DeleteDC(source);
  }
  RECT label{rect->left, place.bottom + 1, rect->right, rect->bottom};
  ::SetBkMode(dc, TRANSPARENT);
  ::SetTextColor(dc, 0);
  HGDIOBJ oldFont = ::SelectObject(dc, ::GetStockObject(DEFAULT_GUI_FONT));
  ::DrawTextA(dc, CurrentToneLabel(), -1, &label, DT_SINGLELINE | DT_CENTER | DT_END_ELLIPSIS);
  ::SelectObject(dc, oldFont);
  if (selected) {
    HBRUSH red = ::CreateSolidBrush(0x0000FF);
    // Two nested one-pixel frames make a border two pixels thick: for a picture at x 15 to 45 they
    // span 16 to 45, then 17 to 44.
    RECT frame{place.left + 1, place.top + 1, place.right, place.bottom};
    for (int i = 0; i < 2; ++i) {
      ::FrameRect(dc, &frame, red);
      ::InflateRect(&frame, -1, -1);
    }
    ::DeleteObject(red);
  }
}

void PKWToneIconCtrl::GetTipText(KxString* out) {
  *out += text;
  *out += " [";
  *out += CurrentToneLabel();
  *out += "]";
}
