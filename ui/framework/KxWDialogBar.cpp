#include "KxWDialogBar.h"

#include "KxString.h"
#include "KxWDialogBarBase.h"
#include "KxWMessageLoop.h"
#include "kxwWindowState.h"
#include "win32/font.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

constexpr LONG kDockSlack = 40;  // the dock area reaches this far beyond its left and right ends

COLORREF Mix(COLORREF a, COLORREF b, int weight) {
  auto channel = [&](int ca, int cb) { return (ca * weight + cb * (255 - weight)) / 256; };
  return RGB(channel(GetRValue(a), GetRValue(b)), channel(GetGValue(a), GetGValue(b)),
             channel(GetBValue(a), GetBValue(b)));
}

void Line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, nullptr);
  LineTo(dc, x1, y1);
}

int PrimaryButton() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

POINT PointOf(LPARAM lParam) { return POINT{(short)LOWORD(lParam), (short)HIWORD(lParam)}; }

}  // namespace

KxWDialogBar::~KxWDialogBar() {
  if (m_hCaptionFont) DeleteObject(m_hCaptionFont);
}

void KxWDialogBar::GetWndClassName(KxString* out) { *out = "KxWDialogBar"; }

int KxWDialogBar::Create(KxWDialogBarBase* owner, KxWModelessDialogImplT<KxWindow>* dialog, KxWMessageLoop* loop,
                         HWND dockParent, UINT id, int side, int style, const char* title) {
  m_pOwnerList = owner;
  m_pDialog = dialog;
  m_pLoop = loop;
  m_dockParent.Attach(dockParent);
  m_nId = (int32_t)id;
  m_nSide = side;
  m_nStyle = style;
  // A bar made again after its window was destroyed starts afresh.
  m_bFloating = 0;
  m_bCloseHover = m_bClosePressed = 0;
  m_anchor = KxPoint(0, 0);
  return KxWWindowImplT<KxWindow>::Create(dockParent, WS_POPUP | WS_DLGFRAME | WS_CLIPCHILDREN, 0, nullptr, title,
                                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
}

LRESULT KxWDialogBar::OnCreate() {
  if (!m_pDialog->CreateInLoop(m_pLoop, m_hWnd)) return 0;  // the bar stays, empty
  LOGFONTA lf{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  lf.lfHeight = -12;
  lf.lfWidth = 0;
  m_hCaptionFont = CreateFontIndirectA(&lf);
  if (!m_bFloating && IsFixed()) Dock(nullptr);
  else Float(nullptr);
  ::ShowWindow(m_pDialog->GetHandle(), SW_SHOWNA);
  return 0;
}

void KxWDialogBar::GetDialogSize(int* width, int* height) const {
  RECT r{};
  if (m_pDialog && m_pDialog->GetHandle()) ::GetWindowRect(m_pDialog->GetHandle(), &r);
  *width = r.right - r.left;
  *height = r.bottom - r.top;
}

LRESULT KxWDialogBar::Notify(UINT code, RECT* rect) {
  KxWDialogBarNotify n{};
  n.hdr.hwndFrom = m_hWnd;
  n.hdr.idFrom = (UINT_PTR)m_nId;
  n.hdr.code = code;
  if (rect) n.rect = *rect;
  LRESULT answer = SendMessageA(m_dockParent, WM_NOTIFY, (WPARAM)m_nId, (LPARAM)&n);
  if (rect) *rect = n.rect;
  return answer;
}

RECT KxWDialogBar::AskDockArea() {
  RECT area{};
  ::GetClientRect(m_dockParent, &area);
  Notify(kNotifyDockArea, &area);
  return area;
}

void KxWDialogBar::Dock(int* x) {
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  if (style & WS_CHILD) return;
  m_bFloating = 0;
  style = (style & ~(WS_POPUP | WS_CHILD | WS_DLGFRAME)) | WS_CHILD;
  SetWindowLongA(m_hWnd, GWL_STYLE, style);
  ::SetParent(m_hWnd, m_dockParent);
  SetWindowLongPtrA(m_hWnd, GWLP_ID, (LONG_PTR)m_nId);
  int width, height;
  GetDialogSize(&width, &height);
  if (!IsFixed()) width += kGripperWidth;
  RECT area = AskDockArea();
  int top = m_nSide == 0 ? area.top : area.bottom - height;
  int left = x ? *x : 0;
  SetWindowPos(m_hWnd, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetWindowPos(m_pDialog->GetHandle(), nullptr, IsFixed() ? 0 : kGripperWidth, 0, 0, 0,
               SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Notify(kNotifyDockChanged, nullptr);
}

void KxWDialogBar::Float(POINT* screen) {
  LONG style = GetWindowLongA(m_hWnd, GWL_STYLE);
  // A bar is a popup from its creation on, before it has ever floated; only a
  // bar that is floating already is left alone.
  if (IsFixed() || (m_bFloating && (style & WS_POPUP))) return;
  m_bFloating = 1;
  style = (style & ~(WS_POPUP | WS_CHILD | WS_DLGFRAME)) | WS_POPUP | WS_DLGFRAME;
  SetWindowLongA(m_hWnd, GWL_STYLE, style);
  if (::GetParent(m_hWnd)) ::SetParent(m_hWnd, nullptr);
  int width, height;
  GetDialogSize(&width, &height);
  width += 2 * GetSystemMetrics(SM_CXDLGFRAME);
  height += 2 * GetSystemMetrics(SM_CYDLGFRAME) + kCaptionHeight;
  if (screen)
    SetWindowPos(m_hWnd, nullptr, screen->x, screen->y, width, height,
                 SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  else
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  SetWindowPos(m_pDialog->GetHandle(), nullptr, 0, kCaptionHeight, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  Notify(kNotifyDockChanged, nullptr);
}

void KxWDialogBar::GetPlacement(KxWDialogBarPlacement* out) {
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  if (!m_bFloating) MapWindowPoints(nullptr, m_dockParent, (POINT*)&r, 2);
  out->left = r.left;
  out->top = r.top;
  out->right = r.right;
  out->bottom = r.bottom;
  out->visible = IsWindowVisible(m_hWnd) ? 1 : 0;
  out->docked = m_bFloating ? 0 : 1;
  out->side = m_nSide;
}

void KxWDialogBar::SetPlacement(const KxWDialogBarPlacement* in) {
  m_nSide = in->side;
  if (in->docked && !IsFixed()) Dock(nullptr);
  else Float(nullptr);
  if (in->left < in->right && in->top < in->bottom)
    SetWindowPos(m_hWnd, nullptr, in->left, in->top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ::ShowWindow(m_hWnd, in->visible ? SW_SHOWNA : SW_HIDE);
}

void KxWDialogBar::Relayout() {
  if (m_bFloating) return;
  RECT area = AskDockArea();
  RECT r{};
  ::GetWindowRect(m_hWnd, &r);
  MapWindowPoints(nullptr, m_dockParent, (POINT*)&r, 2);
  int top = m_nSide == 0 ? area.top : area.bottom - (r.bottom - r.top);
  SetWindowPos(m_hWnd, nullptr, r.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void KxWDialogBar::GetCloseBox(RECT* out) const {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  SetRect(out, client.right - kCloseBoxSize, 0, client.right, kCloseBoxSize);
}

void KxWDialogBar::Redraw() { RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void KxWDialogBar::OnButtonDown(POINT pt) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  bool startDrag = false;
  if (m_bFloating) {
    RECT box;
    GetCloseBox(&box);
    RECT caption{0, 0, client.right, kCaptionHeight};
    if (PtInRect(&box, pt)) TrackCloseBox();
    else startDrag = PtInRect(&caption, pt) != 0;
  } else if (!IsFixed()) {
    RECT gripper{0, 0, kGripperWidth, client.bottom};
    startDrag = PtInRect(&gripper, pt) != 0;
  }
  if (!startDrag) return;
  SetCapture(m_hWnd);
  POINT cursor;
  ::GetCursorPos(&cursor);
  m_anchor = KxPoint(cursor.x, cursor.y);
}

void KxWDialogBar::TrackCloseBox() {
  m_bClosePressed = 1;
  Redraw();
  RECT box;
  GetCloseBox(&box);
  int button = PrimaryButton();
  // The button is followed without taking messages until it goes up.
  for (;;) {
    POINT pt;
    ::GetCursorPos(&pt);
    ::ScreenToClient(m_hWnd, &pt);
    int in = PtInRect(&box, pt) ? 1 : 0;
    if (in != m_bCloseHover || in != m_bClosePressed) {
      m_bCloseHover = m_bClosePressed = in;
      Redraw();
    }
    if (!(GetAsyncKeyState(button) & 0x8000)) break;
    Sleep(5);
  }
  m_bClosePressed = 0;
  Redraw();
  if (m_bCloseHover) ::ShowWindow(m_hWnd, SW_HIDE);
}

void KxWDialogBar::OnDrag() {
  POINT cursor;
  ::GetCursorPos(&cursor);
  if (cursor.x == m_anchor.x && cursor.y == m_anchor.y) return;
  RECT area = AskDockArea();
  bool areaEmpty = IsRectEmpty(&area) != 0;
  RECT wide = area;
  MapWindowPoints(m_dockParent, nullptr, (POINT*)&wide, 2);
  wide.left -= kDockSlack;
  wide.right += kDockSlack;
  RECT bar{};
  ::GetWindowRect(m_hWnd, &bar);
  LONG height = bar.bottom - bar.top, width = bar.right - bar.left;
  LONG edge = m_nSide == 0 ? wide.top : wide.bottom;
  bool inX = cursor.x >= wide.left && cursor.x < wide.right;
  if (m_bFloating) {
    LONG half = height / 2;
    if (!areaEmpty && inX && bar.top >= edge - half && bar.top <= edge) {
      POINT at = cursor;
      ::ScreenToClient(m_dockParent, &at);
      int x = at.x;
      Dock(&x);
      return;  // the anchor stays
    }
    SetWindowPos(m_hWnd, nullptr, bar.left + cursor.x - m_anchor.x, bar.top + cursor.y - m_anchor.y, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (areaEmpty || (inX && cursor.y >= edge - height && cursor.y <= edge + height)) {
    RECT r = bar;
    MapWindowPoints(nullptr, m_dockParent, (POINT*)&r, 2);
    LONG left = r.left + cursor.x - m_anchor.x;
    if (left > (area.right - area.left) - width) left = (area.right - area.left) - width;
    if (left < 0) left = 0;
    RECT to{left, r.top, left + width, r.top + height};
    if (Notify(kNotifyMoving, &to) == 0)
      SetWindowPos(m_hWnd, nullptr, to.left, to.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else {
    Float(&cursor);
  }
  m_anchor = KxPoint(cursor.x, cursor.y);
}

void KxWDialogBar::OnMouseMove(POINT pt) {
  if (GetCapture() == m_hWnd) {
    OnDrag();
  } else if (m_bFloating) {
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    RECT box;
    GetCloseBox(&box);
    int in = PtInRect(&box, pt) ? 1 : 0;
    if (in != m_bCloseHover) {
      m_bCloseHover = in;
      Redraw();
    }
  } else if (!IsFixed()) {
    RECT client{};
    ::GetClientRect(m_hWnd, &client);
    RECT gripper{0, 0, kGripperWidth, client.bottom};
    SetCursor(LoadCursorA(nullptr, PtInRect(&gripper, pt) ? IDC_SIZEALL : IDC_ARROW));
  }
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, m_hWnd, 0};
  TrackMouseEvent(&track);
}

void KxWDialogBar::Draw(HDC target) {
  RECT client{};
  ::GetClientRect(m_hWnd, &client);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  if (m_bFloating) {
    RECT caption{0, 0, client.right, kCaptionHeight};
    FillRect(dc, &caption, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT box;
    GetCloseBox(&box);
    bool lit = m_bCloseHover || m_bClosePressed;
    if (lit) {
      COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
      HBRUSH fill = CreateSolidBrush(Mix(highlight, GetSysColor(COLOR_BTNSHADOW), m_bClosePressed ? 140 : 70));
      FillRect(dc, &box, fill);
      DeleteObject(fill);
      HBRUSH frame = CreateSolidBrush(highlight);
      FrameRect(dc, &box, frame);
      DeleteObject(frame);
    }
    HPEN pen = CreatePen(PS_SOLID, 2, lit ? RGB(0xE6, 0xE6, 0xE6) : RGB(0x20, 0x20, 0x20));
    HGDIOBJ oldPen = SelectObject(dc, pen);
    Line(dc, box.right - 10, box.top + 3, box.right - 4, box.bottom - 5);
    Line(dc, box.right - 10, box.bottom - 5, box.right - 4, box.top + 3);
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    char title[256] = "";
    GetWindowTextA(m_hWnd, title, sizeof title);
    HGDIOBJ oldFont = SelectObject(dc, m_hCaptionFont ? (HGDIOBJ)m_hCaptionFont : GetStockObject(DEFAULT_GUI_FONT));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0x20, 0x20, 0x20));
    RECT text{2, 0, box.left - 2, kCaptionHeight};
    DrawTextA(dc, title, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
  } else if (!IsFixed()) {
    // A raised line in the gripper strip.
    RECT g{3, 3, kGripperWidth - 2, client.bottom - 2};
    HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(dc, light);
    Line(dc, g.left, g.top, g.right - 1, g.top);
    Line(dc, g.left, g.top, g.left, g.bottom - 1);
    SelectObject(dc, shadow);
    Line(dc, g.right - 1, g.top, g.right - 1, g.bottom);
    Line(dc, g.left, g.bottom - 1, g.right, g.bottom - 1);
    SelectObject(dc, oldPen);
    DeleteObject(light);
    DeleteObject(shadow);
  }
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

int KxWDialogBar::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                       DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE: return RunMapEntry(result, [&] { return OnCreate(); });
    case WM_LBUTTONDOWN: return RunMapEntry(result, [&] { OnButtonDown(PointOf(lParam)); });
    case WM_MOUSEMOVE: return RunMapEntry(result, [&] { OnMouseMove(PointOf(lParam)); });
    case WM_LBUTTONUP:
      return RunMapEntry(result, [&] {
        if (GetCapture() != m_hWnd) return;
        ReleaseCapture();
        m_anchor = KxPoint(0, 0);
      });
    case WM_LBUTTONDBLCLK:
      return RunMapEntry(result, [&] {
        POINT pt = PointOf(lParam);
        RECT client{};
        ::GetClientRect(m_hWnd, &client);
        RECT caption{0, 0, client.right, kCaptionHeight};
        if (m_bFloating && PtInRect(&caption, pt)) Dock(nullptr);
      });
    case WM_MOUSELEAVE:
      return RunMapEntry(result, [&] {
        if (!m_bCloseHover) return;
        m_bCloseHover = 0;
        Redraw();
      });
    case WM_WINDOWPOSCHANGING:
      return RunMapEntry(result, [&] {
        // Raising the bar keeps the main window's caption active (inactive
        // while a modal dialog shows); the move itself goes on as usual.
        auto* pos = (WINDOWPOS*)lParam;
        if (pos && !(pos->flags & SWP_NOZORDER) && !(pos->flags & SWP_NOACTIVATE))
          if (HWND main = kxwGetMainWnd()) SendMessageA(main, WM_NCACTIVATE, kxwIsModalDlgVisible() ? 0 : 1, 0);
        SetHandled(0);
      });
    case WM_DESTROY:
      return RunMapEntry(result, [&] {
        if (m_pDialog && m_pDialog->GetHandle() && IsWindow(m_pDialog->GetHandle()))
          ::DestroyWindow(m_pDialog->GetHandle());
        if (m_hCaptionFont) DeleteObject(m_hCaptionFont);
        m_hCaptionFont = nullptr;
        SetHandled(0);
      });
    case WM_ERASEBKGND:
      return RunMapEntry(result, [&] {
        Draw((HDC)wParam);
        return 0;
      });
  }
  return 0;
}
