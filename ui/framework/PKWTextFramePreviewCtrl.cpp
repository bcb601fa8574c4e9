#include "PKWTextFramePreviewCtrl.h"

#include <algorithm>
#include <cmath>

#include "PKWFrameworkModule.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "win32/user_menu.h"

namespace {

constexpr COLORREF kFrameColour = 0xFF0000;  // outlines of frame, text area and page
constexpr COLORREF kTailColour = 0x0000FF;
constexpr COLORREF kHandleColour = 0xC0C0C0;
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr double kMinEdgeGap = 0.1;  // mm kept between opposite edges of the frame

void Outline(HDC dc, const RECT& r, COLORREF colour) {
  HBRUSH b = CreateSolidBrush(colour);
  FrameRect(dc, &r, b);
  DeleteObject(b);
}

void Square(HDC dc, POINT c, COLORREF frame) {
  RECT r{c.x - 4, c.y - 4, c.x + 4, c.y + 4};
  FillRect(dc, &r, (HBRUSH)GetStockObject(WHITE_BRUSH));
  Outline(dc, r, frame);
}

// Stretches a bitmap into a rectangle with white left out.
void CopyTransparent(HDC dc, const RECT& to, HBITMAP bitmap, const RGBQUAD* palette) {
  BITMAP bm{};
  if (!GetObjectA(bitmap, sizeof bm, &bm) || bm.bmWidth <= 0 || bm.bmHeight <= 0) return;
  HDC src = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(src, bitmap);
  if (palette) SetDIBColorTable(src, 0, 2, palette);
  TransparentBlt(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, src, 0, 0, bm.bmWidth, bm.bmHeight,
                 kWhite);
  SelectObject(src, old);
  DeleteDC(src);
}

RGBQUAD Quad(COLORREF c) {
  // Pure white would vanish with the transparent white.
  if (c == kWhite) c = RGB(254, 254, 254);
  return RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
}

int PrimaryButton() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

}  // namespace

void PKWTextFramePreviewCtrl::SetLayer(PKTextFrameSource* layer) {
  m_dFrameX = m_dFrameY = 0;
  if (layer) {
    m_pLayer = layer;
    if (layer->GetFrameKind() == kLineFrameKind) {
      m_nLayerKind = kLineFrameKind;
      m_bNoTails = layer->IsFrameWithoutTails() ? 1 : 0;
    } else {
      m_nLayerKind = 1;
      m_bNoTails = 1;
    }
    layer->GetFrameRect(&m_rcLayerFrame);
    int res = layer->GetResolution();
    double toMm = res > 0 ? 25.4 / res : 0.0;
    m_dFrameWidth = m_dRefWidth = (m_rcLayerFrame.right - m_rcLayerFrame.left) * toMm;
    m_dFrameHeight = m_dRefHeight = (m_rcLayerFrame.bottom - m_rcLayerFrame.top) * toMm;
    return;
  }
  m_rcLayerFrame = m_rcMode;
  if (m_nMode == 1) {
    m_dFrameWidth = m_dRefWidth = PixelsToMillimetres(m_rcMode.right - m_rcMode.left);
    m_dFrameHeight = m_dRefHeight = PixelsToMillimetres(m_rcMode.bottom - m_rcMode.top);
  }
}

void PKWTextFramePreviewCtrl::SetRegisterSetup(const RegisterSetup& setup) {
  m_bRegisterMode = 1;
  m_nDisplayMode = setup.displayMode;
  m_nRegisterFlag = setup.flag;
  SetSource(setup.page, setup.resolution);
  SetOption(setup.option);
  // Only the balloon image's rectangle is shown; page points are taken from its corner.
  SetArea(1, setup.imageRect);
  m_pLayer = setup.target;
  m_nLayerKind = setup.frameKind == kLineFrameKind ? kLineFrameKind : 1;
  m_bNoTails = 1;
  m_rcLayerFrame = setup.imageRect;
  m_dFrameX = setup.registerRect[0];
  m_dFrameY = setup.registerRect[1];
  m_dFrameWidth = m_dRefWidth = setup.registerRect[2];
  m_dFrameHeight = m_dRefHeight = setup.registerRect[3];
  m_dTextX = m_dTextY = m_dTextWidth = m_dTextHeight = 0;
  SetLineSettings(setup.lineWidth, setup.lineColour, setup.fillColour);
}

void PKWTextFramePreviewCtrl::SetLineSettings(double lineWidth, uint32_t lineColour, uint32_t fillColour) {
  m_dLineWidth = lineWidth;
  m_lineColour = lineColour;
  m_fillColour = fillColour;
  SetFrameRenderParams(lineWidth, lineColour, fillColour);
}

void PKWTextFramePreviewCtrl::GetRegisterRect(double out[4]) const {
  out[0] = m_dFrameX;
  out[1] = m_dFrameY;
  out[2] = m_dFrameWidth;
  out[3] = m_dFrameHeight;
}

void PKWTextFramePreviewCtrl::SetFrameHeight(double height, int redraw) {
  m_dFrameHeight = height;
  if (m_bKeepAspect && m_dRefHeight != 0) m_dFrameWidth = std::round(height * m_dRefWidth / m_dRefHeight);
  if (redraw && m_hWnd) RedrawNow();
}

void PKWTextFramePreviewCtrl::SetFrameRect(const RECT* r, int redraw) {
  m_dFrameX = PixelsToMillimetres(r->left);
  m_dFrameY = PixelsToMillimetres(r->top);
  m_dFrameWidth = PixelsToMillimetres(r->right - r->left);
  if (m_bKeepAspect && m_dRefWidth != 0) m_dFrameHeight = std::round(m_dFrameWidth * m_dRefHeight / m_dRefWidth);
  SetFrameHeight(PixelsToMillimetres(r->bottom - r->top), redraw);
}

void PKWTextFramePreviewCtrl::SetInteractive(int on) {
  m_bInteractive = on;
  if (!m_hWnd) return;
  POINT p;
  ::GetCursorPos(&p);
  ::ScreenToClient(m_hWnd, &p);
  SendMessageA(m_hWnd, WM_MOUSEMOVE, 0, MAKELONG(p.x, p.y));
}

RECT PKWTextFramePreviewCtrl::MmRect(double x, double y, double w, double h) const {
  return RECT{MillimetresToPixels(x), MillimetresToPixels(y), MillimetresToPixels(x + w), MillimetresToPixels(y + h)};
}

RECT PKWTextFramePreviewCtrl::GetFrameRect(int extended) const {
  if (!extended) return MmRect(m_dFrameX, m_dFrameY, m_dFrameWidth, m_dFrameHeight);
  return MmRect(m_dFrameX - m_dMarginLeft, m_dFrameY - m_dMarginTop,
                m_dFrameWidth + m_dMarginLeft + m_dMarginRight, m_dFrameHeight + m_dMarginTop + m_dMarginBottom);
}

RECT PKWTextFramePreviewCtrl::GetTextRect() const { return MmRect(m_dTextX, m_dTextY, m_dTextWidth, m_dTextHeight); }

RECT PKWTextFramePreviewCtrl::GetFrameClientRect(int extended) const {
  RECT r = GetFrameRect(extended);
  MapRect(&r);
  return r;
}

RECT PKWTextFramePreviewCtrl::GetTextClientRect() const {
  RECT r = GetTextRect();
  MapRect(&r);
  return r;
}

RECT PKWTextFramePreviewCtrl::GetHandleRect(int code) const {
  RECT f = GetFrameClientRect(0);
  LONG mx = (f.left + f.right) / 2, my = (f.top + f.bottom) / 2;
  POINT c;
  switch (code) {
    case kHitTopLeft: c = {f.left, f.top}; break;
    case kHitBottomLeft: c = {f.left, f.bottom}; break;
    case kHitTopRight: c = {f.right, f.top}; break;
    case kHitBottomRight: c = {f.right, f.bottom}; break;
    case kHitLeft: c = {f.left, my}; break;
    case kHitTop: c = {mx, f.top}; break;
    case kHitRight: c = {f.right, my}; break;
    case kHitBottom: c = {mx, f.bottom}; break;
    case kHitFrame: return f;
    case kHitText: return GetTextClientRect();
    default: return RECT{};
  }
  return RECT{c.x - 4, c.y - 4, c.x + 4, c.y + 4};
}

POINT PKWTextFramePreviewCtrl::TailPointClient(int tail, int point) const {
  const PKWTextFrameTail& t = m_tails[tail];
  return PageToWindow(POINT{MillimetresToPixels(m_dFrameX + t.x[point]), MillimetresToPixels(m_dFrameY + t.y[point])});
}

int PKWTextFramePreviewCtrl::HitTest(int x, int y) {
  m_nSelectedTail = -1;
  if (m_nMode != 1 && !m_bNoTails) {
    for (int i = 0; i < m_tails.GetCount(); ++i)
      for (int p = 2; p >= 0; --p) {
        POINT c = TailPointClient(i, p);
        if (x >= c.x - 4 && x < c.x + 4 && y >= c.y - 4 && y < c.y + 4) {
          m_nSelectedTail = i;
          return kHitTailPoint0 + p;
        }
      }
  }
  static const int kHandleOrder[] = {kHitTopLeft, kHitTopRight, kHitBottomLeft, kHitBottomRight,
                                     kHitLeft,    kHitTop,      kHitRight,      kHitBottom};
  POINT pt{x, y};
  for (int code : kHandleOrder) {
    RECT r = GetHandleRect(code);
    if (PtInRect(&r, pt)) return code;
  }
  RECT text = GetTextClientRect();
  if (PtInRect(&text, pt)) return kHitText;
  RECT frame = GetFrameClientRect(0);
  if (PtInRect(&frame, pt)) return kHitFrame;
  return kHitNone;
}

void PKWTextFramePreviewCtrl::DrawPreview(HDC dc) {
  if (!GetPictureDC()) return;
  PKWPagePreviewCtrl::DrawPreview(dc);
  if (m_balloonImage.IsValid()) CopyTransparent(dc, GetFrameClientRect(1), m_balloonImage, nullptr);
  if (m_pTextImage && m_pTextImage->bitmap.IsValid()) {
    RGBQUAD palette[2];
    if (m_pTextImage->ink != 0) {
      palette[0] = Quad(m_pTextImage->ink);
      palette[1] = RGBQUAD{255, 255, 255, 0};
    } else {
      palette[0] = RGBQUAD{255, 255, 255, 0};
      palette[1] = Quad(m_pTextImage->paper);
    }
    CopyTransparent(dc, GetTextClientRect(), m_pTextImage->bitmap, palette);
  }
  RECT frame = GetFrameClientRect(0);
  Outline(dc, frame, kFrameColour);
  if (GetTextAreaSetting() == 1) Outline(dc, GetTextClientRect(), kFrameColour);
  if (m_nMode == 1) {
    HPEN pen = CreatePen(PS_SOLID, 1, kFrameColour);
    HGDIOBJ old = SelectObject(dc, pen);
    MoveToEx(dc, frame.left, frame.top, nullptr);
    LineTo(dc, frame.right, frame.bottom);
    MoveToEx(dc, frame.left, frame.bottom, nullptr);
    LineTo(dc, frame.right, frame.top);
    SelectObject(dc, old);
    DeleteObject(pen);
  } else if (!m_bNoTails) {
    HPEN pen = CreatePen(PS_SOLID, 2, kTailColour);
    HGDIOBJ old = SelectObject(dc, pen);
    for (int i = 0; i < m_tails.GetCount(); ++i) {
      POINT p[3] = {TailPointClient(i, 0), TailPointClient(i, 1), TailPointClient(i, 2)};
      MoveToEx(dc, p[0].x, p[0].y, nullptr);
      LineTo(dc, p[1].x, p[1].y);
      LineTo(dc, p[2].x, p[2].y);
      for (const POINT& c : p) Square(dc, c, kTailColour);
      // The end at the balloon is marked with a second frame.
      Outline(dc, RECT{p[0].x - 6, p[0].y - 6, p[0].x + 6, p[0].y + 6}, kTailColour);
    }
    SelectObject(dc, old);
    DeleteObject(pen);
  }
  if (!m_bTextOnly)
    for (int code = kHitTopLeft; code <= kHitBottom; ++code) {
      RECT h = GetHandleRect(code);
      Square(dc, POINT{h.left + 4, h.top + 4}, kHandleColour);
    }
  RECT page;
  GetPaperRect(&page);
  MapRect(&page);
  Outline(dc, page, kFrameColour);
}

void PKWTextFramePreviewCtrl::RedrawNow() {
  RedrawPreview();
  ::InvalidateRect(m_hWnd, nullptr, FALSE);
  ::UpdateWindow(m_hWnd);
}

void PKWTextFramePreviewCtrl::Notify(int code) {
  SendMessageA(GetParent(m_hWnd), WM_COMMAND, (WPARAM)MAKELONG(GetDlgCtrlID(m_hWnd), code), (LPARAM)m_hWnd);
}

void PKWTextFramePreviewCtrl::SetCursorFor(POINT point) {
  int code = m_bRegisterMode && !m_bMoveMode ? kHitNone : HitTest(point.x, point.y);
  LPCSTR shape = IDC_ARROW;
  if (m_bTextOnly) {
    if (code == kHitText) shape = IDC_SIZEALL;
  } else {
    switch (code) {
      case kHitTopLeft:
      case kHitBottomRight: shape = IDC_SIZENWSE; break;
      case kHitBottomLeft:
      case kHitTopRight: shape = IDC_SIZENESW; break;
      case kHitLeft:
      case kHitRight: shape = IDC_SIZEWE; break;
      case kHitTop:
      case kHitBottom: shape = IDC_SIZENS; break;
      case kHitFrame:
      case kHitText: shape = IDC_SIZEALL; break;
    }
  }
  HCURSOR cursor = LoadCursorA(nullptr, shape);
  SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, (LONG_PTR)cursor);
  SetCursor(cursor);
}

void PKWTextFramePreviewCtrl::DragStep(int code, double cx, double cy, double stepX, double stepY, double totalX,
                                       double totalY, double startFrameX, double startFrameY, double startTextX,
                                       double startTextY, double* prevWidth, double* prevHeight) {
  bool ctrl = GetKeyState(VK_CONTROL) < 0;
  if (code >= kHitTailPoint0) {
    PKWTextFrameTail& t = m_tails[m_nSelectedTail];
    if (code == kHitTailPoint2) {
      t.x[2] += stepX;
      t.y[2] += stepY;
      if (!ctrl) {
        double d1 = std::hypot(t.x[1] - t.x[0], t.y[1] - t.y[0]);
        double length = d1 + std::hypot(t.x[2] - t.x[1], t.y[2] - t.y[1]);
        double divisor = d1 == 0 || length == 0 ? 2.0 : std::min(d1 * length, 3.0);
        t.x[1] += stepX / divisor;
        t.y[1] += stepY / divisor;
      }
    } else if (code == kHitTailPoint1) {
      t.x[1] += stepX;
      t.y[1] += stepY;
    } else {
      for (int p = 0; p < 3; ++p) {
        if (p && ctrl) break;
        t.x[p] += stepX;
        t.y[p] += stepY;
      }
    }
    return;
  }
  if (code == kHitFrame) {
    if (m_bTextOnly) return;
    m_dFrameX = startFrameX + totalX;
    m_dFrameY = startFrameY + totalY;
    return;
  }
  if (code == kHitText) {
    m_dTextX = startTextX + totalX;
    m_dTextY = startTextY + totalY;
    if (m_bTextOnly) {
      m_dFrameX = startFrameX + totalX;
      m_dFrameY = startFrameY + totalY;
    }
    return;
  }
  if (m_bTextOnly) return;
  double left = m_dFrameX, top = m_dFrameY, right = m_dFrameX + m_dFrameWidth, bottom = m_dFrameY + m_dFrameHeight;
  if (code == kHitTopLeft || code == kHitBottomLeft || code == kHitLeft) left = std::min(cx, right - kMinEdgeGap);
  if (code == kHitTopRight || code == kHitBottomRight || code == kHitRight) right = std::max(cx, left + kMinEdgeGap);
  bool topHandle = code == kHitTopLeft || code == kHitTopRight || code == kHitTop;
  bool bottomHandle = code == kHitBottomLeft || code == kHitBottomRight || code == kHitBottom;
  if (m_bKeepAspect && m_dRefWidth != 0) {
    double height = std::round((right - left) * m_dRefHeight / m_dRefWidth);
    if (topHandle) top = bottom - height;
    else bottom = top + height;
  } else {
    if (topHandle) top = std::min(cy, bottom - kMinEdgeGap);
    if (bottomHandle) bottom = std::max(cy, top + kMinEdgeGap);
  }
  m_dFrameX = left;
  m_dFrameY = top;
  m_dFrameWidth = right - left;
  m_dFrameHeight = bottom - top;
  // The tails scale with the frame.
  double sx = *prevWidth != 0 ? m_dFrameWidth / *prevWidth : 1.0;
  double sy = *prevHeight != 0 ? m_dFrameHeight / *prevHeight : 1.0;
  for (int i = 0; i < m_tails.GetCount(); ++i)
    for (int p = 0; p < 3; ++p) {
      m_tails[i].x[p] *= sx;
      m_tails[i].y[p] *= sy;
    }
  *prevWidth = m_dFrameWidth;
  *prevHeight = m_dFrameHeight;
}

int PKWTextFramePreviewCtrl::OnLButtonDown(POINT press) {
  // In register mode the press scrolls unless the move mode is on.
  if (m_bRegisterMode && !m_bMoveMode) return 0;
  int code = HitTest(press.x, press.y);
  if (code == kHitNone || GetKeyState(VK_SHIFT) < 0) return 0;
  double startX, startY;
  ClientToMillimetres(press, &startX, &startY);
  double lastX = startX, lastY = startY;
  POINT last = press;
  double startFrameX = m_dFrameX, startFrameY = m_dFrameY, startTextX = m_dTextX, startTextY = m_dTextY;
  // The tails follow a resize from its first step: the size at the press is the first "previous" size.
  double prevWidth = m_dFrameWidth, prevHeight = m_dFrameHeight;
  int button = PrimaryButton();
  HWND parent = GetParent(m_hWnd);
  for (;;) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    RECT client;
    ::GetClientRect(m_hWnd, &client);
    bool outside = !PtInRect(&client, pt);
    if (outside || pt.x != last.x || pt.y != last.y) {
      double x, y;
      ClientToMillimetres(pt, &x, &y);
      DragStep(code, x, y, x - lastX, y - lastY, x - startX, y - startY, startFrameX, startFrameY, startTextX,
               startTextY, &prevWidth, &prevHeight);
      lastX = x;
      lastY = y;
      last = pt;
      if (outside) {
        int dx = pt.x < client.left ? pt.x - client.left : pt.x >= client.right ? pt.x - client.right + 1 : 0;
        int dy = pt.y < client.top ? pt.y - client.top : pt.y >= client.bottom ? pt.y - client.bottom + 1 : 0;
        int scrolled = ScrollBy(dx, dy, 0);
        if (scrolled) RedrawNow();
        Sleep(100);
      } else {
        RedrawNow();
      }
      Notify(kNotifyChanging);
      if (parent) ::UpdateWindow(parent);
    }
    if (!(GetAsyncKeyState(button) & 0x8000)) break;
    Sleep(5);
  }
  if ((code >= kHitTopLeft && code <= kHitBottom) || code >= kHitTailPoint0) Notify(kNotifyDragEnded);
  return 1;
}

int PKWTextFramePreviewCtrl::OnRButtonUp(POINT point) {
  int code = HitTest(point.x, point.y);
  if (code < kHitTailPoint0 || m_nSelectedTail < 0) return 1;
  int tail = m_nSelectedTail;
  HMENU menu = LoadMenuA((HINSTANCE)pkFrameworkModule(), MAKEINTRESOURCEA(kTailMenu));
  if (!menu) return 1;
  POINT screen = point;
  ::ClientToScreen(m_hWnd, &screen);
  UINT chosen = (UINT)TrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD | TPM_LEFTALIGN, screen.x, screen.y, 0,
                                     m_hWnd, nullptr);
  DestroyMenu(menu);
  if (chosen != kDeleteTailItem) return 1;
  m_tails.RemoveAt(tail);
  m_nSelectedTail = -1;
  RedrawNow();
  Notify(kNotifyTailDeleted);
  return 1;
}

int PKWTextFramePreviewCtrl::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  if (m_bInteractive) {
    POINT pt{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    switch (message) {
      case WM_LBUTTONDOWN:
        if (OnLButtonDown(pt)) {
          *result = 0;
          return 1;
        }
        break;
      case WM_MOUSEMOVE:
        SetCursorFor(pt);
        *result = 0;
        return 1;
      case WM_RBUTTONUP:
        *result = 0;
        return OnRButtonUp(pt);
    }
  }
  return PKWPagePreviewCtrl::ProcessWindowMessage(hwnd, message, wParam, lParam, result, mapId);
}
