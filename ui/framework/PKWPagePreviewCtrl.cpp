/*
 * Shows a page through an off-screen buffer. Rerender has the source make the picture, DrawPreview
 * composes it with the paper and frames in the buffer, and WM_PAINT only copies that buffer and
 * adds the overlay. Zoom calls set m_nScale and go through CentrePagePoint, which sets the scroll,
 * fits it to the scroll bars and redraws; scroll bars and dragging go through ScrollBy. The
 * mapping methods share m_nScale, m_ptScroll and the current client size, so a change to any of
 * these needs a redraw of the buffer.
 */
#include "PKWPagePreviewCtrl.h"

#include <algorithm>
#include <cmath>

#include "KxLength.h"
#include "KxString.h"
#include "kxwWindowState.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {
constexpr double kMillimetresPerInch = 25.4;
constexpr int kDragCursor = 143;     // the program's hand, as the page and story windows show it
constexpr int kEmptyPaperZoom = 24;  // the zoom of a page without a paper
constexpr int kMaxFitZoom = 10000;   // a fit never counts beyond this
constexpr COLORREF kFolderColour = RGB(255, 0, 0);
constexpr COLORREF kPaperColour = RGB(0, 0, 255);

// GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the right.
int PrimaryButton() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void Frame(HDC dc, RECT r, COLORREF colour, int width) {
  HBRUSH brush = CreateSolidBrush(colour);
  // Each pass draws a line one pixel thick and moves inwards, so the frame stays inside the
  // rectangle and stops early when nothing is left of it.
  for (int i = 0; i < width && r.left < r.right && r.top < r.bottom; ++i) {
    FrameRect(dc, &r, brush);
    InflateRect(&r, -1, -1);
  }
  DeleteObject(brush);
}
}  // namespace

PKWPagePreviewCtrl::~PKWPagePreviewCtrl() { FreePicture(); }

void PKWPagePreviewCtrl::GetWndClassName(KxString* out) { *out = "PKPagePreviewCtrl"; }

void PKWPagePreviewCtrl::SetSource(PKPagePreviewSource* source, double renderResolution) {
  m_pSource = source;
  m_render.resolution = renderResolution;
  // Without a source the resolution and paper size stay as they are, for a window that sets them
  // itself.
  if (!source) return;
  m_nResolution = (int32_t)std::lround(source->GetBaseResolution());
  m_paper = source->GetPaperSize();
}

int PKWPagePreviewCtrl::CreateInRect(HWND parent, int id, int left, int top, int right, int bottom) {
  return CreatePreview(parent, id, left, top, right - left, bottom - top);
}

int PKWPagePreviewCtrl::CreatePreview(HWND parent, int id, int x, int y, int width, int height) {
  return Create(parent, WS_CHILD | WS_CLIPCHILDREN | WS_VSCROLL | WS_HSCROLL, WS_EX_CLIENTEDGE,
                (HMENU)(intptr_t)id, nullptr, x, y, width, height);
}

void PKWPagePreviewCtrl::FreePicture() {
  if (!m_hPictureDC) return;
  // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
  // back first.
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
  // An empty client area leaves no buffer; RedrawPreview and the copy in WM_PAINT then do nothing.
  if (client.right <= 0 || client.bottom <= 0) return;
  HDC screen = GetDC(m_hWnd);
  m_hPictureDC = CreateCompatibleDC(screen);
  // Made from the window's context, because a new memory context holds a monochrome bitmap and
  // would give a monochrome buffer.
  m_hPicture = CreateCompatibleBitmap(screen, client.right, client.bottom);
  m_hOldPicture = SelectObject(m_hPictureDC, m_hPicture);
  ReleaseDC(m_hWnd, screen);
  RedrawPreview();
}

void PKWPagePreviewCtrl::RedrawPreview() {
  if (m_hPictureDC) DrawPreview(m_hPictureDC);
}

void PKWPagePreviewCtrl::PaintBuffer() { RedrawPreview(); }

int PKWPagePreviewCtrl::Redraw() {
  PaintBuffer();
  if (m_hWnd) ::InvalidateRect(m_hWnd, nullptr, FALSE);
  return 1;
}

void PKWPagePreviewCtrl::Refresh() { Redraw(); }

void PKWPagePreviewCtrl::ShowImage(int show) {
  m_bShowImage = show;
  Redraw();
}

void PKWPagePreviewCtrl::SetArea(int mode, const RECT& area) {
  m_nMode = mode;
  m_rcMode = area;
}

void PKWPagePreviewCtrl::SetFrameRenderParams(double value, uint32_t colour0, uint32_t colour1) {
  m_render.frameValue = value;
  m_render.frameColours[0] = colour0;
  m_render.frameColours[1] = colour1;
}

int PKWPagePreviewCtrl::Rerender() {
  int ok = 0;
  if (m_pSource) {
    // The render settings point to this copy, so a later SetArea does not change the area used for
    // the last picture.
    m_renderArea = m_rcMode;
    m_render.area = m_nMode == 1 ? &m_renderArea : nullptr;
    ok = m_pSource->Render(m_render);
  }
  // Redrawn after a failure too, so the buffer follows what the source now has.
  Redraw();
  return ok;
}

// Draws from back to front: button face, picture or white paper, the page's own marks (area mode 0
// only), the folder frame and last the paper frame, which therefore stays on top.
void PKWPagePreviewCtrl::DrawPreview(HDC dc) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  RECT paper;
  GetPaperRect(&paper);
  MapRect(&paper);
  RECT shown{};
  if (m_bShowImage && m_pSource && m_pSource->HasPicture() && IntersectRect(&shown, &paper, &client)) {
    // The picture fills the paper; only the part in the window is drawn.
    m_pSource->DrawPicture(dc, shown, WindowRectToImage(shown));
  } else {
    FillRect(dc, &paper, (HBRUSH)GetStockObject(WHITE_BRUSH));
  }
  if (m_pSource) {
    if (m_nMode == 0) m_pSource->DrawPage(dc, paper);
    RECT folder{};
    if (m_pSource->GetEnteredFolderRect(&folder)) {
      MapRect(&folder);
      if (IntersectRect(&folder, &folder, &paper)) Frame(dc, folder, kFolderColour, 2);
    }
  }
  Frame(dc, paper, kPaperColour, 1);
}

int PKWPagePreviewCtrl::ClientExtent(int axis) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  return axis ? client.bottom : client.right;
}

// Half of the one and a half client extents, less half a client. A client width of 400 gives 300 -
// 200 = 100, so a scroll of 0 stands at bar position 100.
int PKWPagePreviewCtrl::ScrollOffset(int axis) const {
  const int c = ClientExtent(axis);
  return MulDiv(c, 150, 100) / 2 - c / 2;
}

// With a client width of 400, zoom 50 and scroll 100, page x 200 lands at 200 + 100 - 100 = 200,
// the middle of the window.
POINT PKWPagePreviewCtrl::PageToWindow(POINT p) const {
  return POINT{ClientExtent(0) / 2 + MulDiv(p.x, m_nScale, 100) - m_ptScroll.x,
               ClientExtent(1) / 2 + MulDiv(p.y, m_nScale, 100) - m_ptScroll.y};
}

// The inverse of PageToWindow up to rounding: at zoom 50 a page offset of 1 is drawn at 1, which
// maps back to 2. A zoom of 0 or less counts as 100, which avoids a division by zero.
POINT PKWPagePreviewCtrl::WindowToPage(POINT c) const {
  int scale = m_nScale > 0 ? m_nScale : 100;
  return POINT{MulDiv(c.x - ClientExtent(0) / 2 + m_ptScroll.x, 100, scale),
               MulDiv(c.y - ClientExtent(1) / 2 + m_ptScroll.y, 100, scale)};
}

void PKWPagePreviewCtrl::MapRect(RECT* r) const {
  POINT a = PageToWindow(POINT{r->left, r->top}), b = PageToWindow(POINT{r->right, r->bottom});
  SetRect(r, a.x, a.y, b.x, b.y);
}

void PKWPagePreviewCtrl::UnmapRect(RECT* r) const {
  POINT a = WindowToPage(POINT{r->left, r->top}), b = WindowToPage(POINT{r->right, r->bottom});
  SetRect(r, a.x, a.y, b.x, b.y);
}

RECT PKWPagePreviewCtrl::WindowRectToImage(const RECT& client) const {
  RECT r = client;
  UnmapRect(&r);
  // Page pixels to picture pixels: a picture at 144 per inch of a page at 72 gives 2, so page x 10
  // becomes picture x 20. Without a resolution the result is an empty rectangle.
  const double k = m_nResolution > 0 ? m_render.resolution / m_nResolution : 0.0;
  return RECT{(LONG)std::lround(r.left * k), (LONG)std::lround(r.top * k), (LONG)std::lround(r.right * k),
              (LONG)std::lround(r.bottom * k)};
}

void PKWPagePreviewCtrl::WindowToUnits(POINT client, int unit, double* x, double* y) const {
  const POINT page = WindowToPage(client);
  *x = KxLength(page.x, KxLength::kUnitPixel, m_nResolution).GetAs(unit);
  *y = KxLength(page.y, KxLength::kUnitPixel, m_nResolution).GetAs(unit);
}

// At a resolution of 72, 144 pixels are 144 x 25.4 / 72 = 50.8 mm; without a resolution the answer
// is 0.
double PKWPagePreviewCtrl::PixelsToMillimetres(int pixels) const {
  return m_nResolution > 0 ? pixels * kMillimetresPerInch / m_nResolution : 0.0;
}

int PKWPagePreviewCtrl::MillimetresToPixels(double mm) const {
  return (int)std::lround(mm * m_nResolution / kMillimetresPerInch);
}

void PKWPagePreviewCtrl::ClientToMillimetres(POINT client, double* x, double* y) const {
  POINT page = WindowToPage(client);
  *x = PixelsToMillimetres(page.x);
  *y = PixelsToMillimetres(page.y);
}

void PKWPagePreviewCtrl::GetPaperRect(RECT* out) const {
  if (m_nMode == 1) SetRect(out, 0, 0, m_rcMode.right - m_rcMode.left, m_rcMode.bottom - m_rcMode.top);
  else SetRect(out, 0, 0, m_paper.cx, m_paper.cy);
}

void PKWPagePreviewCtrl::UpdateScrollBars() {
  RECT paper;
  GetPaperRect(&paper);
  for (int axis = 0; axis < 2; ++axis) {
    const int bar = axis ? SB_VERT : SB_HORZ;
    const int client = ClientExtent(axis);
    // A paper 800 wide at zoom 100 in a client 400 wide gives 800 + 600 = 1400. Positions 0 to
    // 1000 are then scrolls of -100 to 900, so the view can pass either edge of the paper by the
    // same amount.
    const int canvas = MulDiv(axis ? paper.bottom : paper.right, m_nScale, 100) + MulDiv(client, 150, 100);
    LONG& scroll = axis ? m_ptScroll.y : m_ptScroll.x;
    int pos = std::max(0, std::min(scroll + ScrollOffset(axis), canvas - client));
    if (canvas < client) pos = 0;
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS, 0, canvas, (UINT)std::max(client, 0), pos, 0};
    // The scroll is taken from the position Windows really set, so the drawing and the thumb
    // agree.
    pos = SetScrollInfo(m_hWnd, bar, &si, TRUE);
    scroll = pos - ScrollOffset(axis);
    EnableScrollBar(m_hWnd, bar, canvas > client ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
  }
}

int PKWPagePreviewCtrl::ScrollBy(int dx, int dy, int redraw) {
  int moved = 0;
  for (int axis = 0; axis < 2; ++axis) {
    const int amount = axis ? dy : dx;
    if (!amount) continue;
    const int bar = axis ? SB_VERT : SB_HORZ;
    SCROLLINFO si{sizeof si, SIF_ALL};
    if (!GetScrollInfo(m_hWnd, bar, &si)) continue;
    // The last position Windows allows is the maximum less the page plus 1.
    const int pos = Clamp(si.nPos + amount, si.nMin, std::max(si.nMin, si.nMax - (int)si.nPage + 1));
    if (pos == si.nPos) continue;
    SetScrollPos(m_hWnd, bar, pos, TRUE);
    (axis ? m_ptScroll.y : m_ptScroll.x) = pos - ScrollOffset(axis);
    moved = 1;
  }
  // Both axes are moved before the single repaint, so a diagonal drag is drawn once.
  if (moved && redraw) {
    PaintBuffer();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
    ::UpdateWindow(m_hWnd);
  }
  return moved;
}

void PKWPagePreviewCtrl::CentrePagePoint(POINT page) {
  // This scroll puts the point at the centre; UpdateScrollBars may then limit it, for a point far
  // outside the paper.
  m_ptScroll = POINT{MulDiv(page.x, m_nScale, 100), MulDiv(page.y, m_nScale, 100)};
  UpdateScrollBars();
  Redraw();
}

void PKWPagePreviewCtrl::SetZoom(int percent) {
  // Read before the zoom changes, since the mapping depends on m_nScale.
  const POINT centre = WindowToPage(POINT{ClientExtent(0) / 2, ClientExtent(1) / 2});
  m_nScale = Clamp(percent, 1, 100);
  CentrePagePoint(centre);
}

void PKWPagePreviewCtrl::SetZoomAt(POINT page, int percent) {
  m_nScale = Clamp(percent, 1, 100);
  CentrePagePoint(page);
}

// The tighter axis decides: 800 x 400 in a client of 400 x 300 gives the smaller of 50 and 75, so
// 50. Fractions are cut off so that the rectangle still fits, and an empty one gets zoom 1.
void PKWPagePreviewCtrl::ZoomToRect(const RECT& rect) {
  const int w = rect.right - rect.left, h = rect.bottom - rect.top;
  int zoom = 1;
  if (w > 0 && h > 0)
    zoom = Clamp((int)std::min(ClientExtent(0) * 100.0 / w, ClientExtent(1) * 100.0 / h), 1, 100);
  m_nScale = zoom;
  CentrePagePoint(POINT{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2});
}

void PKWPagePreviewCtrl::ZoomToFolder() {
  RECT paper, folder;
  GetPaperRect(&paper);
  // Without an entered folder the whole paper is fitted.
  if (!m_pSource || !m_pSource->GetEnteredFolderRect(&folder)) folder = paper;
  RECT shown{};
  IntersectRect(&shown, &folder, &paper);
  ZoomToRect(shown);
}

void PKWPagePreviewCtrl::ZoomToFit() {
  RECT paper;
  GetPaperRect(&paper);
  if (IsRectEmpty(&paper)) {
    m_nScale = kEmptyPaperZoom;
  } else {
    // The largest whole percentage at which the longer side still fits.
    const int axis = paper.right > paper.bottom ? 0 : 1;
    const int extent = axis ? paper.bottom : paper.right, client = ClientExtent(axis);
    // Counts up until the scaled side reaches the client and takes one step back: 800 in a client
    // of 400 stops at 50 and gives 49. Unlike the other zooms this may pass 100: a side of 100 in
    // the same client gives 399.
    int n = 1;
    while (n < kMaxFitZoom && MulDiv(extent, n, 100) < client) ++n;
    m_nScale = n > 1 ? n - 1 : 1;
  }
  CentrePagePoint(POINT{paper.right / 2, paper.bottom / 2});
}

// Polls the mouse and returns only when the button is up. Messages are not dispatched meanwhile,
// so each step updates the window itself.
void PKWPagePreviewCtrl::DragScroll(POINT start) {
  POINT last = start;
  for (;;) {
    POINT now{};
    ::GetCursorPos(&now);
    ::ScreenToClient(m_hWnd, &now);
    if (now.x != last.x || now.y != last.y) {
      // Old position less new: moving the mouse 5 to the right scrolls by -5, and the page follows
      // the hand.
      if (ScrollBy(last.x - now.x, last.y - now.y, 0)) {
        PaintBuffer();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
        ::UpdateWindow(m_hWnd);
      }
      // Advanced even when the scroll was at its limit, so that turning back moves the page at
      // once.
      last = now;
    }
    // Tested after the move, so the last position before the release still counts.
    if (!(GetAsyncKeyState(PrimaryButton()) & 0x8000)) break;
    Sleep(5);
  }
}

int PKWPagePreviewCtrl::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                             DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      return RunMapEntry(result, [&]() -> LRESULT {
        // An answer of -1 to WM_CREATE makes Windows abandon the window. There is no buffer yet,
        // so the redraw inside Rerender draws nothing; MakePicture must come before ZoomToFit for
        // the fitted page to be drawn.
        if (m_pSource && !Rerender()) return -1;
        MakePicture();
        if (m_pSource) ZoomToFit();
        return 0;
      });
    case WM_SIZE:
      // The scroll bars stay as they are until the next zoom.
      RunMapEntry(result, [&] {
        MakePicture();
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
      });
      return 0;  // the default procedure sees it too
    // Claims the erasing as done, because the copied buffer covers the client area and a separate
    // erase would flicker.
    case WM_ERASEBKGND: return RunMapEntry(result, [] { return 1; });
    case WM_PAINT:
      return RunMapEntry(result, [&] {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(m_hWnd, &ps);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        if (m_hPictureDC) BitBlt(dc, 0, 0, client.right, client.bottom, m_hPictureDC, 0, 0, SRCCOPY);
        PaintOverlay(dc);
        EndPaint(m_hWnd, &ps);
      });
    case WM_HSCROLL:
    case WM_VSCROLL:
      return RunMapEntry(result, [&] {
        SCROLLINFO si{sizeof si, SIF_ALL};
        GetScrollInfo(m_hWnd, message == WM_HSCROLL ? SB_HORZ : SB_VERT, &si);
        int amount = 0;
        switch (LOWORD(wParam)) {
          case SB_LINEUP: amount = -1; break;
          case SB_LINEDOWN: amount = 1; break;
          case SB_PAGEUP: amount = -(int)si.nPage; break;
          case SB_PAGEDOWN: amount = (int)si.nPage; break;
          case SB_THUMBTRACK:
          // Turned into a distance for ScrollBy: a thumb at 300 with the bar at 250 gives 50.
          case SB_THUMBPOSITION: amount = (short)HIWORD(wParam) - si.nPos; break;
          default: return;
        }
        if (message == WM_HSCROLL) ScrollBy(amount, 0, 1);
        else ScrollBy(0, amount, 1);
      });
    case WM_MOUSEMOVE:
      return RunMapEntry(result, [&] {
        // Set on the class as well as directly, because the default handling of WM_SETCURSOR
        // restores the class cursor. The system hand stands in when the program's own does not
        // load.
        HCURSOR hand = ::LoadCursorA(kxwGetInstanceHandle(), MAKEINTRESOURCEA(kDragCursor));
        if (!hand) hand = ::LoadCursorA(nullptr, IDC_HAND);
        ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)hand);
        ::SetCursor(hand);
      });
    case WM_LBUTTONDOWN:
      return RunMapEntry(result, [&] { DragScroll(POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}); });
  }
  return 0;
}
