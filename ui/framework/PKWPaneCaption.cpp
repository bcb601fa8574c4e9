#include "PKWPaneCaption.h"

#include "KxHsvColor.h"
#include "win32/font.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"

namespace {

COLORREF Mix(COLORREF a, COLORREF b, int weight) {
  auto channel = [&](int ca, int cb) { return (ca * weight + cb * (255 - weight)) / 256; };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

}  // namespace

int PKWPaneCaption::PaneVisible() const { return m_pane.GetHandle() && IsWindowVisible(m_pane.GetHandle()); }

HWND PKWPaneCaption::Parent() const { return GetParent(m_pane.GetHandle()); }

void PKWPaneCaption::GetCaptionRect(RECT* out) const {
  SetRectEmpty(out);
  if (!PaneVisible()) return;
  RECT pane{};
  ::GetWindowRect(m_pane.GetHandle(), &pane);
  MapWindowPoints(nullptr, Parent(), (POINT*)&pane, 2);
  SetRect(out, pane.left, pane.top - 20, pane.right, pane.top - 1);
}

void PKWPaneCaption::GetButtonRect(RECT* out) const {
  RECT c;
  GetCaptionRect(&c);
  if (IsRectEmpty(&c)) {
    SetRectEmpty(out);
    return;
  }
  SetRect(out, c.right - 18, c.top + 2, c.right - 4, c.top + 16);
}

COLORREF PKWPaneCaption::GetCaptionColor() const {
  KxHsvColor hsv((uint32_t)GetSysColor(COLOR_BTNFACE));
  uint16_t v = hsv.GetChannelV();
  hsv.SetChannelV(v < 4000 ? 0 : (uint16_t)(v - 4000));
  return (COLORREF)((uint32_t)hsv & 0xFFFFFF);
}

void PKWPaneCaption::Draw(HDC dc, const RECT* caption, const RECT* button) {
  COLORREF face = GetCaptionColor();
  HBRUSH fill = CreateSolidBrush(face);
  FillRect(dc, caption, fill);
  DeleteObject(fill);
  FrameRect(dc, caption, GetSysColorBrush(COLOR_3DDKSHADOW));
  if (m_nState != kNormal) {
    COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    HBRUSH lit = CreateSolidBrush(Mix(highlight, face, m_nState == kPressed ? 180 : 70));
    FillRect(dc, button, lit);
    DeleteObject(lit);
    HBRUSH frame = CreateSolidBrush(highlight);
    FrameRect(dc, button, frame);
    DeleteObject(frame);
  }
  HPEN pen = CreatePen(PS_SOLID, 2, m_nState != kNormal ? RGB(0xE6, 0xE6, 0xE6) : RGB(0x20, 0x20, 0x20));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  Line(dc, button->right - 10, button->top + 3, button->right - 4, button->bottom - 5);
  Line(dc, button->right - 10, button->bottom - 5, button->right - 4, button->top + 3);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  HGDIOBJ oldFont = m_hFont ? SelectObject(dc, m_hFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0x20, 0x20, 0x20));
  RECT text{caption->left + 4, caption->top, button->left - 2, caption->bottom};
  DrawTextA(dc, m_title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
  if (oldFont) SelectObject(dc, oldFont);
}

void PKWPaneCaption::DrawItem(PAINTSTRUCT* paint) {
  if (!PaneVisible()) return;
  RECT caption, button, overlap;
  GetCaptionRect(&caption);
  GetButtonRect(&button);
  if (!IntersectRect(&overlap, &caption, &paint->rcPaint)) return;
  int w = caption.right - caption.left, h = caption.bottom - caption.top;
  HDC dc = CreateCompatibleDC(paint->hdc);
  HBITMAP bitmap = CreateCompatibleBitmap(paint->hdc, w, h);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT local = caption, localButton = button;
  OffsetRect(&local, -caption.left, -caption.top);
  OffsetRect(&localButton, -caption.left, -caption.top);
  Draw(dc, &local, &localButton);
  BitBlt(paint->hdc, overlap.left, overlap.top, overlap.right - overlap.left, overlap.bottom - overlap.top, dc,
         overlap.left - caption.left, overlap.top - caption.top, SRCCOPY);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void PKWPaneCaption::RedrawButton(bool now) {
  RECT button;
  GetButtonRect(&button);
  ::InvalidateRect(Parent(), &button, FALSE);
  if (now) ::UpdateWindow(Parent());
}

void PKWPaneCaption::OnClick(POINT point) {
  RECT button;
  GetButtonRect(&button);
  if (!PaneVisible() || !PtInRect(&button, point)) return;
  m_nState = kPressed;
  RedrawButton(true);
  HWND parent = Parent();
  int vk = GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON;
  // The cursor is read once more after the release, so a release outside the
  // button counts as outside.
  for (;;) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(parent, &pt);
    bool in = PtInRect(&button, pt) != 0;
    if (in && m_nState != kPressed) {
      m_nState = kPressed;
      RedrawButton(true);
    } else if (!in && m_nState == kPressed) {
      m_nState = kNormal;
      RedrawButton(true);
    }
    if (!(GetAsyncKeyState(vk) & 0x8000)) break;
    Sleep(5);
  }
  RedrawButton(true);
  if (m_nState != kPressed) return;
  m_nState = kNormal;
  if (m_nCommandId) PostMessageA(parent, WM_COMMAND, (WPARAM)MAKELONG(m_nCommandId, 0), 0);
  else ::ShowWindow(m_pane.GetHandle(), SW_HIDE);
}

void PKWPaneCaption::OnMouseMove(POINT point) {
  if (!PaneVisible()) {
    m_nState = kNormal;
    return;
  }
  RECT button;
  GetButtonRect(&button);
  bool in = PtInRect(&button, point) != 0;
  if (in && m_nState == kNormal) {
    m_nState = kHover;
    RedrawButton(false);
  } else if (!in && m_nState != kNormal) {
    m_nState = kNormal;
    RedrawButton(false);
  }
}

void PKWPaneCaption::OnMouseLeave() {
  if (!PaneVisible() || m_nState == kNormal) return;
  m_nState = kNormal;
  RedrawButton(false);
}
