/*
 * Runs a pop-up slider window around one integer position, drawn into an off-screen bitmap that
 * painting merely copies. Show creates the window, and OnCreate settles the start position, the
 * placement, the arrow buttons and the bitmap. Keys, wheel, arrow clicks and dragging end in
 * SetPosNotify, which clamps, writes the bound edit, tells the owner and redraws; SetPos, SetValue
 * and BindEdit change the position silently. A range must be in place by the check in OnCreate,
 * since a non-compact slider with an empty range is refused.
 */
#include "KxWPopupSlider.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>

#include "FitWindowToMonitor.h"
#include "KxString.h"
#include "KxWEdit.h"
#include "KxWFBResource.h"
#include "KxWWindowProcThunk.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

// The track is 64 pixels tall: the minimum at y 74, the maximum at y 10.
constexpr int kTrackTop = 10;
constexpr int kTrackBottom = 74;
constexpr int kTrackSpan = 64;

// The four arrow images, 16 x 16 black triangles on the transparent colour,
// made once for the process and shared by every slider.
struct ArrowImages {
  KxWFBResource lineUp, lineDown, pageUp, pageDown;
};

// The bitmap is made from the screen's device context because a fresh memory context holds a
// monochrome bitmap and would yield another one. b may be null for a single triangle. The caller
// owns the result.
HBITMAP MakeArrow(const POINT* a, const POINT* b) {
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
  ReleaseDC(nullptr, screen);
  if (!bitmap) kxThrowError((int)GetLastError());
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all{0, 0, 16, 16};
  HBRUSH back = CreateSolidBrush(RGB(255, 0, 255));
  FillRect(dc, &all, back);
  DeleteObject(back);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(BLACK_BRUSH));
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
  Polygon(dc, a, 3);
  if (b) Polygon(dc, b, 3);
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  SelectObject(dc, old);
  DeleteDC(dc);
  return bitmap;
}

ArrowImages& Arrows() {
  // The set is built on first use. If MakeArrow throws, the static stays uninitialised and the
  // next call tries again.
  static ArrowImages* images = [] {
    auto* set = new ArrowImages;
    auto make = [](KxWFBResource& r, const POINT* a, const POINT* b) {
      HBITMAP bitmap = MakeArrow(a, b);
      r.SetBitmap(bitmap, 0, 0, 0, RGB(255, 0, 255));
      DeleteObject(bitmap);
    };
    const POINT lineUp[3] = {{4, 7}, {7, 4}, {10, 7}};
    const POINT lineDown[3] = {{4, 4}, {7, 7}, {10, 4}};
    const POINT pageUp[3] = {{4, 5}, {7, 2}, {10, 5}}, pageUp2[3] = {{4, 10}, {7, 7}, {10, 10}};
    const POINT pageDown[3] = {{4, 2}, {7, 5}, {10, 2}}, pageDown2[3] = {{4, 7}, {7, 10}, {10, 7}};
    make(set->lineUp, lineUp, nullptr);
    make(set->lineDown, lineDown, nullptr);
    make(set->pageUp, pageUp, pageUp2);
    make(set->pageDown, pageDown, pageDown2);
    return set;
  }();
  return *images;
}

// Truncation toward zero, held inside the int range (huge or undefined values
// from an edit's bounds would be undefined to convert).
int ToPosition(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return (int)-2147483648.0;
  return (int)v;
}

// GetAsyncKeyState reports physical buttons, so with swapped buttons the primary one is the right.
int PrimaryButton() { return GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

HFONT MessageFont() {
  LOGFONTA lf{};
  GetObjectA(GetStockObject(DEFAULT_GUI_FONT), sizeof lf, &lf);
  return CreateFontIndirectA(&lf);
}

}  // namespace

KxWPopupSlider::KxWPopupSlider()
    : m_lineUpButton(KxWFlatButton::kAutoRepeat),
      m_pageUpButton(KxWFlatButton::kAutoRepeat),
      m_lineDownButton(KxWFlatButton::kAutoRepeat),
      m_pageDownButton(KxWFlatButton::kAutoRepeat) {}

KxWPopupSlider::~KxWPopupSlider() {
  // The window goes first, while the members its WM_DESTROY handling uses still exist.
  if (m_hWnd && IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
  FreeCanvas();
  if (m_hFont) DeleteObject(m_hFont);
}

void KxWPopupSlider::GetWndClassName(KxString* out) { *out = "KXWPOPUPSLIDER"; }

void KxWPopupSlider::FreeCanvas() {
  if (m_hCanvas) DeleteObject(m_hCanvas);
  m_hCanvas = nullptr;
}

// ---- Values -------------------------------------------------------------------------------------

bool KxWPopupSlider::ScalesValue() const {
  return m_pEdit && m_nDecimals > 0 &&
         (m_pEdit->GetMode() == KxWEdit::kReal || m_pEdit->GetMode() == KxWEdit::kRealPositive);
}

// Positions per unit of the edit's value: with 2 decimals in a real mode it is 100, so 1.25 is
// held as position 125. Integer modes, no decimals or no edit give 1.
double KxWPopupSlider::Scale() const { return ScalesValue() ? std::pow(10.0, m_nDecimals) : 1.0; }

// Limits apply just when the range is not empty. With the default 0 to 0 a position passes
// unchanged, so a compact slider, which may open without a range, steps freely.
int KxWPopupSlider::Clamp(int position) const {
  if (m_nMinimum < m_nMaximum) {
    if (position < m_nMinimum) return m_nMinimum;
    if (position > m_nMaximum) return m_nMaximum;
  }
  return position;
}

// Takes the maximum first. It drops the bound edit, so the scale returns to 1, and stores the
// position without clamping it.
void KxWPopupSlider::SetRange(int maximum, int minimum, int position) {
  m_nMaximum = maximum;
  m_nMinimum = minimum;
  m_nPosition = position;
  m_pEdit = nullptr;
  m_nDecimals = 0;
}

void KxWPopupSlider::GetRange(int* maximum, int* minimum) const {
  if (maximum) *maximum = m_nMaximum;
  if (minimum) *minimum = m_nMinimum;
}

int KxWPopupSlider::SetPos(int position) {
  position = Clamp(position);
  if (position == m_nPosition) return 0;
  m_nPosition = position;
  return 1;
}

// m_pEdit and m_nDecimals are set before Scale is called, because it reads them. The edit is kept
// by pointer and used again later, so it must outlive the binding. An edit without a readable
// number puts the position at the minimum and returns 0; a null edit just unbinds, keeping range
// and position.
int KxWPopupSlider::BindEdit(KxWEdit* edit, int decimals) {
  m_bDragging = 0;
  m_pEdit = edit;
  m_nDecimals = decimals;
  if (!edit) return m_nPosition;
  double scale = Scale();
  m_nMaximum = ToPosition(edit->m_dMaximum * scale);
  m_nMinimum = ToPosition(edit->m_dMinimum * scale);
  double value = 0;
  if (edit->GetReal(&value, 0)) {
    m_nPosition = ToPosition(value * scale);
    return m_nPosition;
  }
  m_nPosition = m_nMinimum;
  return 0;
}

double KxWPopupSlider::GetValue() const { return ScalesValue() ? m_nPosition / Scale() : (double)m_nPosition; }

void KxWPopupSlider::SetValue(double value) { m_nPosition = Clamp(ToPosition(value * Scale())); }

int KxWPopupSlider::SetStyle(int flags, int redraw) {
  int old = m_nFlags;
  // The compact form has no track, so it gets arrows in any case: 0x4 becomes 0x6.
  if (flags & kCompact) flags |= kArrows;
  m_nFlags = (int16_t)flags;
  if (redraw && m_hWnd && IsWindow(m_hWnd)) {
    Draw();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  return old;
}

// A position that clamps to the present one ends here, so an arrow held at a limit sends nothing.
// The edit is written before the owner is told, so the owner's handler finds the new value there.
int KxWPopupSlider::SetPosNotify(int position) {
  position = Clamp(position);
  if (position == m_nPosition) return 0;
  m_nPosition = position;
  if (m_pEdit && m_pEdit->GetHandle()) {
    int mode = m_pEdit->GetMode();
    if (mode == KxWEdit::kReal || mode == KxWEdit::kRealPositive) m_pEdit->SetReal(GetValue(), m_pEdit->m_strFormat);
    else m_pEdit->SetInt((int)GetValue());
  }
  Notify(kChanged);
  if (m_hWnd && IsWindow(m_hWnd)) {
    Draw();
    ::InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  return 1;
}

namespace {
// The multiple of s at or below p; below zero as well (truncating division
// would round negative positions up and make "down" step upwards).
int FloorMultiple(int p, int s) {
  int q = p / s;
  if (p % s != 0 && p < 0) --q;
  return q * s;
}
}  // namespace

// With step 10, 13 goes up to 20, 20 to 30 and -13 to -10; StepDown takes 13 to 10, 20 to 10 and
// -13 to -20. A step of 0 or less leaves the position alone, which also avoids dividing by zero.
int KxWPopupSlider::StepUp(int p, int s, bool multiple) {
  if (s <= 0) return p;
  if (s == 1 && !multiple) return p + 1;
  return FloorMultiple(p, s) + s;
}

int KxWPopupSlider::StepDown(int p, int s, bool multiple) {
  if (s <= 0) return p;
  if (s == 1 && !multiple) return p - 1;
  int below = FloorMultiple(p, s);
  return below == p ? p - s : below;
}

void KxWPopupSlider::Step(int id) {
  int p = m_nPosition;
  switch (id) {
    case kLineUp: p = StepUp(p, m_nLineStep, false); break;
    case kLineDown: p = StepDown(p, m_nLineStep, false); break;
    case kPageUp: p = StepUp(p, m_nPageStep, true); break;
    case kPageDown: p = StepDown(p, m_nPageStep, true); break;
  }
  SetPosNotify(p);
}

void KxWPopupSlider::Notify(WPARAM code) {
  if (m_hOwner) SendMessageA(m_hOwner, kNotify, code, (LPARAM)m_hWnd);
}

HWND KxWPopupSlider::GetButton(int id) const {
  switch (id) {
    case kLineUp: return m_lineUpButton.GetHandle();
    case kLineDown: return m_lineDownButton.GetHandle();
    case kPageUp: return m_pageUpButton.GetHandle();
    case kPageDown: return m_pageDownButton.GetHandle();
  }
  return nullptr;
}

// ---- Window -------------------------------------------------------------------------------------

int KxWPopupSlider::Show(HWND parent, int byHold) {
  // A compact slider does not open by hold, because the button-up handling that would close it is
  // skipped for that form. This must be set before Create, since OnCreate and HasArrowButtons read
  // it.
  m_bByHold = IsCompact() ? 0 : byHold;
  m_hOwner = parent;
  m_pendingError = nullptr;
  int created = Create(parent, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, nullptr, "", CW_USEDEFAULT,
                       CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT);
  if (m_pendingError) {
    std::exception_ptr error = m_pendingError;
    m_pendingError = nullptr;
    std::rethrow_exception(error);
  }
  return created;
}

int KxWPopupSlider::OnCreate() {
  // The owner's handler runs here, before the range is checked and the edit read, so a range or
  // edit it sets now still counts.
  Notify(kCreated);
  // -1 makes window creation fail. The check also keeps the divisor of the placement below from
  // being zero.
  if (!IsCompact() && m_nMinimum >= m_nMaximum) return -1;
  if (m_pEdit && m_pEdit->GetHandle()) {
    int mode = m_pEdit->GetMode();
    if (mode == KxWEdit::kReal || mode == KxWEdit::kRealPositive) {
      double v = 0;
      if (m_pEdit->GetReal(&v, 0)) SetValue(v);
    } else {
      int v = 0;
      if (m_pEdit->GetInt(&v, 0)) SetPos(v);
    }
  }
  POINT at;
  ::GetCursorPos(&at);
  RECT r;
  bool text = (m_nFlags & kValueText) != 0;
  if (IsCompact()) {
    r.left = at.x - 11;
    r.top = at.y - (text ? 47 : 36);
    r.right = r.left + 22;
    r.bottom = r.top + (text ? 94 : 72);
  } else {
    r.left = at.x - 12;
    // Puts the thumb's centre under the pointer. For range 0 to 100 at 25, 64 * 25 / 100 is 16, so
    // the top is 58 above the pointer, and Draw centres the thumb at y 58.
    r.top = at.y - kTrackBottom +
            (int)((long long)kTrackSpan * ((long long)m_nPosition - m_nMinimum) / ((long long)m_nMaximum - m_nMinimum));
    r.right = r.left + (HasArrowButtons() ? 44 : 24);
    r.bottom = r.top + (text ? 94 : 84);
  }
  FitWindowToMonitor(m_hWnd, &r);

  if (HasArrowButtons()) {
    ArrowImages& images = Arrows();
    // The hints of the arrows belong to the main window, as every tool hint does.
    HWND main = kxwGetMainWnd();
    struct {
      KxWFlatButton* button;
      KxWFBResource* image;
      int id;
      int y, compactY;
    } buttons[4] = {{&m_pageUpButton, &images.pageUp, kPageUp, 8, 2},
                    {&m_lineUpButton, &images.lineUp, kLineUp, 25, 19},
                    {&m_lineDownButton, &images.lineDown, kLineDown, 42, 36},
                    {&m_pageDownButton, &images.pageDown, kPageDown, 59, 53}};
    for (auto& b : buttons) {
      // The button objects outlive the window, so a later opening finds the image already
      // inserted.
      if (b.button->GetItemCount() == 0) b.button->InsertImage(b.image, -1, main, 1, 0);
      b.button->Create(m_hWnd, WS_CHILD | WS_VISIBLE, 0, (UINT)b.id, "", IsCompact() ? 2 : 22,
                       IsCompact() ? b.compactY : b.y, 16, 16);
    }
  }
  ::GetCursorPos(&m_ptAnchor);
  ::ScreenToClient(m_hWnd, &m_ptAnchor);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  FreeCanvas();
  HDC screen = GetDC(nullptr);
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = client.right;
  bi.bmiHeader.biHeight = client.bottom;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  m_hCanvas = CreateDIBSection(screen, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
  ReleaseDC(nullptr, screen);
  Draw();
  // Capture lets the moves and the release of the held button arrive even outside the small
  // window.
  if (m_bByHold) SetCapture(m_hWnd);
  return 0;
}

void KxWPopupSlider::Draw() {
  if (!m_hCanvas || !m_hWnd) return;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, m_hCanvas);
  RECT client;
  ::GetClientRect(m_hWnd, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
  DrawEdge(dc, &client, EDGE_RAISED, BF_RECT);
  if (!IsCompact()) {
    RECT track{10, kTrackTop, 14, kTrackBottom};
    FillRect(dc, &track, GetSysColorBrush(COLOR_3DDKSHADOW));
    FrameRect(dc, &track, GetSysColorBrush(COLOR_BTNSHADOW));
    // Wide ranges would overflow in int.
    long long span = (long long)m_nMaximum - m_nMinimum;
    // Zero at the minimum and -64 at the maximum, as y grows downwards; 0 to 100 at 25 gives -16,
    // a thumb from y 55 to 61.
    int d = span ? (int)(kTrackSpan * ((long long)m_nMinimum - m_nPosition) / span) : 0;
    RECT thumb{6, 71 + d, 18, 77 + d};
    FillRect(dc, &thumb, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc, &thumb, GetSysColorBrush(COLOR_3DDKSHADOW));
  }
  if (m_nFlags & kValueText) {
    if (!m_hFont) m_hFont = MessageFont();
    char text[32];
    std::snprintf(text, sizeof text, "%d", (int)GetValue());
    HGDIOBJ oldFont = SelectObject(dc, m_hFont);
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_3DDKSHADOW));
    RECT line{0, 78, client.right, 98};
    DrawTextA(dc, text, -1, &line, DT_CENTER | DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
  }
  if (HasArrowButtons()) {
    // The frame follows the button table in OnCreate: the last button starts at 59 and is 16 high,
    // hence 75, or 53 and 69 when compact.
    int x = IsCompact() ? 2 : 22, top = IsCompact() ? 2 : 8, bottom = IsCompact() ? 69 : 75;
    RECT column{x - 1, top - 1, x + 17, bottom + 1};
    DrawEdge(dc, &column, BDR_SUNKENINNER, BF_TOPLEFT | BF_SOFT);
    DrawEdge(dc, &column, BDR_SUNKENOUTER, BF_BOTTOMRIGHT | BF_SOFT);
  }
  SelectObject(dc, old);
  DeleteDC(dc);
}

void KxWPopupSlider::Track(WPARAM keys, int x, int y) {
  if (!(keys & MK_LBUTTON) && !(GetAsyncKeyState(PrimaryButton()) & 0x8000)) return;
  if (!m_bDragging) {
    bool onTrack = x >= 2 && x <= 21 && y >= kTrackTop && y <= kTrackBottom - 1;
    // A drag starts only on the track and outside a small box around the place where the pointer
    // stood at opening, so opening the slider does not itself change the value. Once dragging,
    // neither test applies.
    bool nearAnchor = x >= m_ptAnchor.x - 2 && x <= m_ptAnchor.x + 1 && y >= m_ptAnchor.y - 2 &&
                      y <= m_ptAnchor.y + 1;
    if (!onTrack || nearAnchor) return;
    m_bDragging = 1;
  }
  long long span = (long long)m_nMaximum - m_nMinimum;
  // The inverse of the drawing: y 74 is the minimum and y 10 the maximum; in 0 to 100, y 42 gives
  // 100 * 32 / 64 = 50. The pointer may be beyond the track during a drag, hence the clamp.
  long long position = m_nMinimum + span * (kTrackBottom - y) / kTrackSpan;
  SetPosNotify((int)std::clamp<long long>(position, m_nMinimum, m_nMaximum));
}

int KxWPopupSlider::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                                         DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_CREATE:
      // A failure to make the arrow images must not unwind through the
      // window system: creation fails and Show passes the error on.
      try {
        *result = OnCreate();
      } catch (...) {
        m_pendingError = std::current_exception();
        *result = -1;
      }
      return 1;
    case WM_DESTROY:
      Notify(kDestroyed);
      FreeCanvas();
      *result = 0;
      return 1;
    // Painting covers the whole client area, so erasing first would just flicker.
    case WM_ERASEBKGND:
      *result = 1;
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc && m_hCanvas) {
        HDC mem = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(mem, m_hCanvas);
        RECT client;
        ::GetClientRect(hwnd, &client);
        BitBlt(dc, 0, 0, client.right, client.bottom, mem, 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
      }
      EndPaint(hwnd, &ps);
      *result = 0;
      return 1;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam);
      if (id < kLineUp || id > kPageDown) break;
      if (HIWORD(wParam) == BN_KILLFOCUS) {
        // The focus left one of the arrow buttons: closed as when it leaves
        // the slider itself, once the button is done with the message.
        HWND to = GetFocus();
        if (!(to == hwnd || (to && GetParent(to) == hwnd))) PostMessageA(hwnd, WM_CLOSE, 0, 0);
      } else if (HIWORD(wParam) == BN_CLICKED) {
        Step(id);
        SetFocus(hwnd);
      } else if (HIWORD(wParam) == KxWFlatButton::kRepeatReleased) {
        Notify(kFinished);
      }
      LRESULT ignored = 0;
      ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, &ignored);
      *result = 0;
      return 1;
    }
    case WM_KEYDOWN:
    case WM_KEYUP: {
      int id = wParam == VK_PRIOR ? kPageUp : wParam == VK_NEXT ? kPageDown : wParam == VK_UP ? kLineUp
                                                                              : wParam == VK_DOWN ? kLineDown : 0;
      if (!id) break;
      if (message == WM_KEYDOWN) {
        Step(id);
        ::UpdateWindow(hwnd);
      } else {
        // Held keys repeat WM_KEYDOWN, each a step; the end of the change is reported once, on
        // release.
        Notify(kFinished);
      }
      *result = 0;
      return 1;
    }
    case WM_MOUSEWHEEL: {
      // The high word is signed. One message is one step, whatever its size: 120 and 240 both move
      // up once.
      int delta = (short)HIWORD(wParam);
      bool page = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
      Step(delta > 0 ? (page ? kPageUp : kLineUp) : (page ? kPageDown : kLineDown));
      Notify(kFinished);
      *result = 0;
      return 1;
    }
    case WM_LBUTTONDOWN:
      if (IsCompact()) break;
      SetCapture(hwnd);
      Track(wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      *result = 0;
      return 1;
    case WM_MOUSEMOVE:
      if (IsCompact() || GetCapture() != hwnd) break;
      Track(wParam, (short)LOWORD(lParam), (short)HIWORD(lParam));
      *result = 0;
      return 1;
    case WM_LBUTTONUP:
      if (IsCompact()) break;
      if (GetCapture() == hwnd) ReleaseCapture();
      m_bDragging = 0;
      Notify(kFinished);
      // Last, so that the owner hears kFinished before kDestroyed.
      if (m_bByHold) DestroyWindow(hwnd);
      *result = 0;
      return 1;
    case WM_KILLFOCUS: {
      HWND to = (HWND)wParam;
      // wParam is the window gaining the focus; an arrow button is a child and must not close the
      // slider.
      bool ours = to == hwnd || (to && GetParent(to) == hwnd);
      if (!ours) DestroyWindow(hwnd);
      *result = 0;
      return 1;
    }
    case WM_DRAWITEM:
    case WM_CTLCOLORBTN:
      // These requests reach the parent though they concern a button, so they are passed back to
      // it; unanswered ones count as unhandled.
      if (ReflectToChildControl(hwnd, nullptr, message, wParam, lParam, result)) return 1;
      break;
  }
  return 0;
}
