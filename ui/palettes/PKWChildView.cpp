/*
 * Gives a panel its own small caption above the client area, with a shade button, an optional
 * second button and the title between them. OnNcCalcSize reserves the strip, OnNcHitTest claims
 * it, OnNcPaint draws it, and OnNcLButton turns presses into shading, switching on or off, or a
 * drag request to the parent. Drawing, hit testing and tool tips share the same rectangles in
 * window coordinates. Preferences are read into stored values first and reach the window through
 * ApplyStoredLayout. PKWChildViewDialog routes the window messages here and creates the tips when
 * the dialog is initialised.
 */
#include "PKWChildView.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "KxColor.h"
#include "KxHsvColor.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKPalettesTemplates.h"
#include "PKViewHost.h"
#include "PKWModelessHost.h"
#include "kxwWindowState.h"
#include "win32/commctrl.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/gdi_user.h"
#include "win32/kernel.h"
#include "win32/user.h"
#include "win32/user_wnd.h"
#include "win32/user_track.h"

namespace PKTOOL {

namespace {

// "%s%d": a key of the view at index i.
void NumberedKey(char (&out)[64], const char* base, int index) { snprintf(out, sizeof out, "%s%d", base, index); }

// A null window gives an empty rectangle, so callers need no check of their own.
RECT WindowRectOf(HWND hwnd) {
  RECT r{};
  if (hwnd) ::GetWindowRect(hwnd, &r);
  return r;
}

// The point relative to the window's top-left corner.
POINT InWindow(HWND hwnd, POINT screen) {
  const RECT w = WindowRectOf(hwnd);
  return POINT{screen.x - w.left, screen.y - w.top};
}

// Left and top inclusive, right and bottom exclusive.
bool Inside(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

// GetAsyncKeyState reports the physical buttons, so with swapped buttons the primary one is the
// right.
int PrimaryButton() { return ::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON; }

// The tip's text of a caption button: before the newline the status bar's
// text, after it the tip's own. The shade button's says what a press does in
// the shade state, the second button's what it does in the on/off state.
KxString ToolText(UINT_PTR tool, int shaded, int enabled) {
  KxString text;
  UINT id = 0;
  if (tool == PKWChildView::kShadeTool)
    id = shaded ? PKWChildView::kStringRestore : PKWChildView::kStringShade;
  else if (tool == PKWChildView::kEnableTool)
    id = enabled ? PKWChildView::kStringDisable : PKWChildView::kStringEnable;
  // An unknown tool keeps id 0 and gets an empty text.
  if (id) LoadPalettesString(text, id);
  return text;
}

}  // namespace

PKWChildView::PKWChildView() = default;

PKWChildView::~PKWChildView() {
  // This covers a tip that OnDestroy has not already removed. Detaching keeps the wrapper from
  // holding a dead handle.
  if (HWND tip = m_toolTip.GetHandle()) {
    if (::IsWindow(tip)) ::DestroyWindow(tip);
    m_toolTip.Detach();
  }
}

int PKWChildView::CaptionHeight() { return ::GetSystemMetrics(SM_CYSMCAPTION); }

void PKWChildView::SetStyle(uint16_t style) {
  if (style == m_style) return;
  m_style = style;
  // The frame-changed flag makes Windows ask for the client area again, which adds or removes the
  // caption strip without moving or sizing the window.
  if (m_hWnd)
    ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                   SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // The second button's tool has to exist before OnSize gives it a rectangle.
  UpdateSecondTool();
  if (m_hWnd) OnSize();
}

void PKWChildView::UpdateSecondTool() {
  if (!m_toolTip.GetHandle()) return;
  TOOLINFOA info{};
  info.cbSize = sizeof info;
  info.hwnd = m_hWnd;
  info.uId = kEnableTool;
  // The tip itself is asked whether it has the tool, so repeated calls neither add it twice nor
  // remove it when it is absent.
  const bool has = ::SendMessageA(m_toolTip.GetHandle(), TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&info)) != 0;
  if (HasSecondButton() && !has) {
    const RECT empty{0, 0, 0, 0};
    // The rectangle stays empty until OnSize sets it, and the text is fetched on demand through
    // TTN_NEEDTEXT.
    m_toolTip.AddTool(m_hWnd, LPSTR_TEXTCALLBACKA, &empty, kEnableTool);
  } else if (!HasSecondButton() && has) {
    m_toolTip.DelTool(m_hWnd, kEnableTool);
  }
}

// The rectangle is in window coordinates with its origin at the window's corner. Without a window
// its width is 0.
void PKWChildView::GetCaptionRect(RECT* out) const {
  RECT client{};
  if (m_hWnd) ::GetClientRect(m_hWnd, &client);
  *out = RECT{0, 0, client.right, CaptionHeight()};
}

void PKWChildView::GetCaptionButtonRect(RECT* out) const {
  const int c = CaptionHeight();
  RECT k{};
  GetCaptionRect(&k);
  // A square 4 pixels lower than the caption, centred in it. For a caption height of 17 the side
  // is 13 and top is 8 - 6 = 2, which gives (2, 2, 15, 15).
  const int top = (k.bottom - k.top) / 2 - (c - 4) / 2;
  *out = RECT{k.left + 2, top, k.left + c - 2, top + c - 4};
}

void PKWChildView::GetSecondButtonRect(RECT* out) const {
  RECT shade{}, k{};
  GetCaptionButtonRect(&shade);
  GetCaptionRect(&k);
  // The mirror image of the shade button at the right end: in a caption 200 wide with a button 13
  // wide it spans 185 to 198.
  const int width = shade.right - shade.left;
  *out = RECT{k.right - 2 - width, shade.top, k.right - 2, shade.bottom};
}

COLORREF PKWChildView::GetCaptionFaceColor() {
  KxHsvColor hsv(static_cast<uint32_t>(::GetSysColor(COLOR_BTNFACE)));
  // V is unsigned, so small values are set to 0 instead of wrapping round: 4001 becomes 1 and 3000
  // becomes 0.
  hsv.V = hsv.V > 3999 ? static_cast<uint16_t>(hsv.V - 4000) : 0;
  const KxColor back(static_cast<const tagQZHSVCOLOR16&>(hsv));
  return RGB(back.GetChannelR(), back.GetChannelG(), back.GetChannelB());
}

// Just the height changes; place, width and stacking order stay.
void PKWChildView::SizeToHeight(int height) {
  const RECT w = WindowRectOf(m_hWnd);
  ::SetWindowPos(m_hWnd, nullptr, 0, 0, w.right - w.left, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// ---- Shading ----

void PKWChildView::ToggleShade() {
  if (!m_hWnd) return;
  HWND parent = ::GetParent(m_hWnd);
  if (m_shaded) {
    SizeToHeight(m_unshadedHeight);
    // The message is sent after the resize but before m_shaded changes, so a handler has to take
    // the new state from wParam.
    if (parent) ::SendMessageA(parent, kMsgViewShaded, 0, reinterpret_cast<LPARAM>(m_hWnd));
    m_shaded = 0;
  } else {
    const RECT w = WindowRectOf(m_hWnd);
    // The open height is noted before the window shrinks, as it could not be recovered from the
    // shaded window.
    m_unshadedHeight = w.bottom - w.top;
    SizeToHeight(CaptionHeight());
    if (parent) ::SendMessageA(parent, kMsgViewShaded, 1, reinterpret_cast<LPARAM>(m_hWnd));
    m_shaded = 1;
  }
  OnShadeChanged();
}

void PKWChildView::SetShade(int shade) {
  // Unlike ToggleShade this sends the parent no message, so a caller has to arrange the
  // neighbouring views itself. Without a window just the state changes and no height is noted.
  if (shade == m_shaded) return;
  if (m_hWnd) {
    if (shade == 1) {
      const RECT w = WindowRectOf(m_hWnd);
      m_unshadedHeight = w.bottom - w.top;
      SizeToHeight(CaptionHeight());
    } else {
      SizeToHeight(m_unshadedHeight);
    }
  }
  m_shaded = shade;
  OnShadeChanged();
}

void PKWChildView::ToggleEnable() { SetViewEnabled(m_enabled ? 0 : 1); }

void PKWChildView::SetViewEnabled(int enabled) {
  // Reducing the value to 0 or 1 makes the comparison below reliable, so 5 on an enabled view
  // changes nothing.
  enabled = enabled ? 1 : 0;
  if (enabled == m_enabled) return;
  m_enabled = enabled;
  // A null device context makes the method draw straight into the window.
  if (m_hWnd && HasSecondButton()) DrawSecondButton(nullptr, 0);
  OnEnableChanged();
}

// ---- Preferences ----

void PKWChildView::ReadPreferences(KxPreferenceFile* file, int index) {
  if (!file) return;
  char key[64];
  try {
    int value = 0;
    NumberedKey(key, "ChildViewShade", index);
    if (!file->GetPreferenceFile(key, value)) return;
    m_storedShade = value;
    NumberedKey(key, "ChildViewHeight", index);
    if (!file->GetPreferenceFile(key, value)) return;
    m_storedHeight = value;
    NumberedKey(key, "ChildViewOldHeight", index);
    if (!file->GetPreferenceFile(key, value)) return;
    m_unshadedHeight = value;
  } catch (...) {
    // An unreadable file keeps what was read.
  }
}

void PKWChildView::WritePreferences(KxPreferenceFile* file, int index) {
  if (!file) return;
  char key[64];
  // This is the height as it stands, so a shaded view stores its caption height here and its open
  // height under the third key. A view 180 high, shaded to 17, writes 1, 17 and 180.
  const RECT w = WindowRectOf(m_hWnd);
  try {
    NumberedKey(key, "ChildViewShade", index);
    file->SetPreferenceFile(key, static_cast<int>(m_shaded));
    NumberedKey(key, "ChildViewHeight", index);
    file->SetPreferenceFile(key, static_cast<int>(w.bottom - w.top));
    NumberedKey(key, "ChildViewOldHeight", index);
    file->SetPreferenceFile(key, static_cast<int>(m_unshadedHeight));
  } catch (...) {
    // The palette's other keys are still written.
  }
}

void PKWChildView::ApplyStoredLayout() {
  if (!m_hWnd) return;
  // A stored height of 0 leaves the window's height alone.
  if (m_storedHeight != 0) SizeToHeight(m_storedHeight);
  if (m_storedShade != m_shaded) {
    // Shading notes the present height as the open one: the stored one stays.
    const int32_t unshaded = m_unshadedHeight;
    // With stored values 1, 17 and 180 the window is already 17 high, and SetShade would note 17
    // as the open height. Putting 180 back lets the next toggle open the view fully.
    SetShade(m_storedShade);
    m_unshadedHeight = unshaded;
  }
}

// ---- Tool tip ----

void PKWChildView::AddCaptionToolTips() {
  // Without a tip the view still works, since the other methods test the handle before using it.
  if (!m_toolTip.CreateTip(m_hWnd, TTS_ALWAYSTIP)) return;
  const RECT empty{0, 0, 0, 0};
  m_toolTip.AddTool(m_hWnd, LPSTR_TEXTCALLBACKA, &empty, kShadeTool);
  UpdateSecondTool();
}

void PKWChildView::OnDestroy() {
  // Detaching after the destruction leaves the destructor nothing to destroy a second time.
  if (HWND tip = m_toolTip.GetHandle()) {
    if (::IsWindow(tip)) ::DestroyWindow(tip);
    m_toolTip.Detach();
  }
}

void PKWChildView::OnSize() {
  if (!HasCaption() || !m_toolTip.GetHandle()) return;
  RECT button{};
  GetCaptionButtonRect(&button);
  // The caption lies above the client area: its client coordinates are negative.
  ::OffsetRect(&button, 0, -CaptionHeight());
  // With a caption 17 high, a button from 2 to 15 in the window lies from -15 to -2 for the tip.
  m_toolTip.SetToolRect(m_hWnd, kShadeTool, button);
  if (HasSecondButton()) {
    RECT second{};
    GetSecondButtonRect(&second);
    ::OffsetRect(&second, 0, -CaptionHeight());
    m_toolTip.SetToolRect(m_hWnd, kEnableTool, second);
  }
  ::SendMessageA(m_toolTip.GetHandle(), TTM_ACTIVATE, 1, 0);
}

void PKWChildView::OnToolTipNeedText(NMTTDISPINFOA* info) {
  if (!info || (info->hdr.idFrom != kShadeTool && info->hdr.idFrom != kEnableTool)) return;
  const KxString text = ToolText(info->hdr.idFrom, m_shaded, m_enabled);
  const char* all = text.GetStr();
  const char* newline = std::strchr(all, '\n');
  // The tip gets the part after the newline, or the whole text when there is none. snprintf cuts
  // it to the structure's own buffer, which stays valid after this method returns.
  snprintf(info->szText, sizeof info->szText, "%s", newline ? newline + 1 : all);
  info->lpszText = info->szText;
}

void PKWChildView::OnToolTipShow(UINT_PTR tool) {
  if (tool != kShadeTool && tool != kEnableTool) return;
  const KxString text = ToolText(tool, m_shaded, m_enabled);
  const char* all = text.GetStr();
  const char* newline = std::strchr(all, '\n');
  // A text without a newline has no status part, so the status bar is left alone.
  if (!newline) return;
  // The part before the newline has no terminator of its own and is copied. The copy can be local
  // because SendMessage returns after the text has been handled.
  const std::string status(all, static_cast<size_t>(newline - all));
  if (HWND main = kxwGetMainWnd())
    ::SendMessageA(main, kMsgStatusText, 0, reinterpret_cast<LPARAM>(status.c_str()));
}

// ---- Non-client area ----

bool PKWChildView::OnNcCalcSize(RECT* proposed) {
  // Moving the top edge down leaves the strip above it to the non-client area, where the view
  // draws its caption.
  if (HasCaption() && proposed) proposed->top += CaptionHeight();
  return true;
}

bool PKWChildView::OnNcHitTest(POINT screen, LRESULT* hit) {
  if (!HasCaption()) return false;
  RECT caption{};
  GetCaptionRect(&caption);
  // The buttons count as caption too, so OnNcLButton has to tell them apart by position.
  if (!Inside(caption, InWindow(m_hWnd, screen))) return false;
  *hit = HTCAPTION;
  return true;
}

bool PKWChildView::OnNcPaint() {
  if (!HasCaption()) return true;
  HDC window = ::GetWindowDC(m_hWnd);
  if (!window) return true;
  RECT caption{};
  GetCaptionRect(&caption);
  const int width = caption.right - caption.left, height = caption.bottom - caption.top;
  if (width > 0 && height > 0) {
    // The caption is composed in memory and copied in one step, so the background does not flicker
    // through the buttons and the title.
    HDC memory = ::CreateCompatibleDC(window);
    HBITMAP bitmap = ::CreateCompatibleBitmap(window, width, height);
    if (memory && bitmap) {
      HGDIOBJ old = ::SelectObject(memory, bitmap);
      DrawCaption(memory);
      ::BitBlt(window, caption.left, caption.top, width, height, memory, 0, 0, SRCCOPY);
      ::SelectObject(memory, old);
    }
    // The old bitmap was selected back above, as a bitmap must not be deleted while a device
    // context holds it. Each handle is tested by itself because either creation may fail.
    if (bitmap) ::DeleteObject(bitmap);
    if (memory) ::DeleteDC(memory);
  }
  ::ReleaseDC(m_hWnd, window);
  return true;
}

void PKWChildView::DrawCaption(HDC dc) {
  // A null argument means drawing into the window itself. Just a context obtained here is released
  // at the end; one passed in still belongs to the caller. The other drawing methods follow the
  // same rule.
  HDC own = dc ? nullptr : ::GetWindowDC(m_hWnd);
  HDC target = dc ? dc : own;
  if (!target) return;
  RECT caption{};
  GetCaptionRect(&caption);
  HBRUSH frame = ::CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW));
  HBRUSH face = ::CreateSolidBrush(GetCaptionFaceColor());
  RECT inner = caption;
  ::InflateRect(&inner, -1, -1);
  ::FillRect(target, &inner, face);
  ::FrameRect(target, &caption, frame);
  ::DeleteObject(face);
  ::DeleteObject(frame);
  // The buttons and the title come after the fill, which would otherwise cover them.
  DrawCaptionButton(target, 0);
  DrawSecondButton(target, 0);
  DrawTitle(target);
  if (own) ::ReleaseDC(m_hWnd, own);
}

void PKWChildView::DrawCaptionButton(HDC dc, int pressed) {
  HDC own = dc ? nullptr : ::GetWindowDC(m_hWnd);
  HDC target = dc ? dc : own;
  if (!target) return;
  RECT b{};
  GetCaptionButtonRect(&b);
  // The triangle is built around the button's middle and moved into place afterwards. In a button
  // 13 wide w and h are 6, so the open form has the corners (2, 4), (9, 4), (6, 7) and (5, 7).
  const int w = (b.right - b.left) / 2, h = (b.bottom - b.top) / 2;
  HBRUSH face = ::CreateSolidBrush(GetCaptionFaceColor());
  ::FillRect(target, &b, face);
  ::DeleteObject(face);
  // A triangle pointing right while shaded, down while open.
  POINT points[4];
  if (m_shaded) {
    points[0] = {w - 2, h - 4};
    points[1] = {w + 1, h - 1};
    points[2] = {w + 1, h};
    points[3] = {w - 2, h + 3};
  } else {
    points[0] = {w - 4, h - 2};
    points[1] = {w + 3, h - 2};
    points[2] = {w, h + 1};
    points[3] = {w - 1, h + 1};
  }
  // A pressed triangle moves one pixel right and down.
  const int shift = pressed ? 1 : 0;
  for (POINT& p : points) {
    p.x += b.left + shift;
    p.y += b.top + shift;
  }
  const COLORREF dark = ::GetSysColor(COLOR_3DDKSHADOW);
  HPEN pen = ::CreatePen(PS_SOLID, 1, dark);
  HBRUSH brush = ::CreateSolidBrush(dark);
  HGDIOBJ oldPen = ::SelectObject(target, pen);
  HGDIOBJ oldBrush = ::SelectObject(target, brush);
  ::Polygon(target, points, 4);
  ::SelectObject(target, oldBrush);
  ::SelectObject(target, oldPen);
  ::DeleteObject(brush);
  ::DeleteObject(pen);
  // The soft edge while the pointer is over the button.
  POINT cursor{};
  ::GetCursorPos(&cursor);
  // The cursor comes in screen coordinates and the button is in window coordinates, so the
  // position is converted first. This holds for the memory bitmap as well, whose origin is the
  // caption's corner.
  if (Inside(b, InWindow(m_hWnd, cursor))) {
    RECT edge = b;
    if (pressed) {
      ::DrawEdge(target, &edge, BDR_SUNKENINNER, BF_TOPLEFT);
      ::DrawEdge(target, &edge, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
    } else {
      ::DrawEdge(target, &edge, BDR_RAISEDOUTER, BF_TOPLEFT);
      ::DrawEdge(target, &edge, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    }
  }
  if (own) ::ReleaseDC(m_hWnd, own);
}

void PKWChildView::DrawSecondButton(HDC dc, int pressed) {
  // DrawCaption and the mouse handlers call this without asking, so a view that has no second
  // button returns here.
  if (!HasSecondButton()) return;
  HDC own = dc ? nullptr : ::GetWindowDC(m_hWnd);
  HDC target = dc ? dc : own;
  if (!target) return;
  RECT b{};
  GetSecondButtonRect(&b);
  HBRUSH face = ::CreateSolidBrush(GetCaptionFaceColor());
  ::FillRect(target, &b, face);
  ::DeleteObject(face);
  // A small box in the button's middle, filled while the panel is on.
  const int shift = pressed ? 1 : 0;
  const int w = (b.right - b.left) / 2, h = (b.bottom - b.top) / 2;
  // With a button 13 wide the box runs from 3 to 10 inside it, 7 pixels square. Taking 2 pixels
  // off each side leaves a filled centre 3 pixels square while the view is enabled.
  RECT box{b.left + w - 3 + shift, b.top + h - 3 + shift, b.left + w + 4 + shift, b.top + h + 4 + shift};
  HBRUSH dark = ::CreateSolidBrush(::GetSysColor(COLOR_3DDKSHADOW));
  ::FrameRect(target, &box, dark);
  if (m_enabled) {
    RECT inner = box;
    ::InflateRect(&inner, -2, -2);
    ::FillRect(target, &inner, dark);
  }
  ::DeleteObject(dark);
  POINT cursor{};
  ::GetCursorPos(&cursor);
  if (Inside(b, InWindow(m_hWnd, cursor))) {
    RECT edge = b;
    if (pressed) {
      ::DrawEdge(target, &edge, BDR_SUNKENINNER, BF_TOPLEFT);
      ::DrawEdge(target, &edge, BDR_SUNKENOUTER, BF_BOTTOMRIGHT);
    } else {
      ::DrawEdge(target, &edge, BDR_RAISEDOUTER, BF_TOPLEFT);
      ::DrawEdge(target, &edge, BDR_RAISEDINNER, BF_BOTTOMRIGHT);
    }
  }
  if (own) ::ReleaseDC(m_hWnd, own);
}

void PKWChildView::DrawTitle(HDC dc) {
  HDC own = dc ? nullptr : ::GetWindowDC(m_hWnd);
  HDC target = dc ? dc : own;
  if (!target) return;
  char title[256] = "";
  ::GetWindowTextA(m_hWnd, title, sizeof title);
  RECT caption{}, button{};
  GetCaptionRect(&caption);
  GetCaptionButtonRect(&button);
  RECT area{button.right + 2, caption.top, caption.right, caption.bottom};
  if (HasSecondButton()) {
    RECT second{};
    GetSecondButtonRect(&second);
    // The title stops 2 pixels before the second button. In a caption 200 wide and 17 high it gets
    // 17 to 183, and longer text ends in an ellipsis.
    area.right = second.left - 2;
  }
  HFONT font = nullptr;
  // The host's font is preferred and the stock font stands in when there is no host or no font.
  // Neither is deleted here, as this method created neither.
  if (PKViewHost* host = pkGetViewHost()) font = host->GetUIFont();
  if (!font) font = static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
  HGDIOBJ oldFont = font ? ::SelectObject(target, font) : nullptr;
  const COLORREF oldColor = ::SetTextColor(target, ::GetSysColor(COLOR_BTNTEXT));
  const int oldMode = ::SetBkMode(target, TRANSPARENT);
  ::DrawTextA(target, title, -1, &area, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  ::SetBkMode(target, oldMode);
  ::SetTextColor(target, oldColor);
  // The caller's context gets back its font, as it did its colour and background mode.
  if (oldFont) ::SelectObject(target, oldFont);
  if (own) ::ReleaseDC(m_hWnd, own);
}

void PKWChildView::OnNcMouseMove(POINT screen) {
  // A leave request is good for one notification, so it is renewed on each move. Without it the
  // raised edge would stay after the pointer has gone.
  TRACKMOUSEEVENT track{sizeof track, TME_LEAVE | TME_NONCLIENT, m_hWnd, HOVER_DEFAULT};
  ::TrackMouseEvent(&track);
  DrawCaptionButton(nullptr, 0);
  DrawSecondButton(nullptr, 0);
  if (!m_toolTip.GetHandle()) return;
  // The tip's tools are registered in client coordinates, so the position is converted and passed
  // on as an ordinary mouse move, which Windows does not send for the non-client area.
  POINT client = screen;
  ::ScreenToClient(m_hWnd, &client);
  MSG relay{};
  relay.hwnd = m_hWnd;
  relay.message = WM_MOUSEMOVE;
  // The cast to WORD keeps a negative coordinate readable: a y of -10 is packed as 0xFFF6 and is
  // -10 again when read as a signed short.
  relay.lParam = MAKELONG(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
  relay.time = static_cast<DWORD>(::GetMessageTime());
  const DWORD at = ::GetMessagePos();
  // The cast to short restores the sign of positions on monitors to the left of or above the
  // primary one.
  relay.pt = POINT{static_cast<short>(LOWORD(at)), static_cast<short>(HIWORD(at))};
  ::SendMessageA(m_toolTip.GetHandle(), TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&relay));
}

void PKWChildView::OnNcMouseLeave() {
  // The pointer is now outside, so redrawing both buttons removes their edges.
  DrawCaptionButton(nullptr, 0);
  DrawSecondButton(nullptr, 0);
  HCURSOR arrow = ::LoadCursorA(nullptr, IDC_ARROW);
  ::SetClassLongPtrA(m_hWnd, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(arrow));
  ::SetCursor(arrow);
  if (!m_toolTip.GetHandle()) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  ::ScreenToClient(m_hWnd, &cursor);
  // The tip also hears of the position outside the caption, so that it can see the pointer has
  // left its tool.
  m_toolTip.RelayEvent(m_hWnd, WM_MOUSEMOVE, 0, MAKELONG(static_cast<WORD>(cursor.x), static_cast<WORD>(cursor.y)));
}

bool PKWChildView::InCaptionButton(POINT screen) const {
  RECT b{};
  GetCaptionButtonRect(&b);
  return Inside(b, InWindow(m_hWnd, screen));
}

bool PKWChildView::InSecondButton(POINT screen) const {
  if (!HasSecondButton()) return false;
  RECT b{};
  GetSecondButtonRect(&b);
  return Inside(b, InWindow(m_hWnd, screen));
}

// Follows a press that began inside a button and tells whether it was released inside. One loop
// serves both buttons, as the hit test and the drawing are passed as member functions.
bool PKWChildView::TrackButton(bool (PKWChildView::*within)(POINT) const, void (PKWChildView::*draw)(HDC, int)) {
  HWND hwnd = m_hWnd;
  bool inside = true;
  (this->*draw)(nullptr, 1);
  const int button = PrimaryButton();
  // The button follows the pointer until the mouse button is released; no
  // message is dispatched meanwhile.
  while (::GetAsyncKeyState(button) & 0x8000) {
    POINT cursor{};
    ::GetCursorPos(&cursor);
    const bool now = (this->*within)(cursor);
    // The button is redrawn just when the pointer crosses its border, not on every pass.
    if (now != inside) (this->*draw)(nullptr, now ? 1 : 0);
    inside = now;
    ::Sleep(10);
  }
  // The window is tested before the last drawing, and false keeps the caller from acting on a view
  // that is gone.
  if (!::IsWindow(hwnd)) return false;
  (this->*draw)(nullptr, 0);
  return inside;
}

void PKWChildView::TrackCaptionButton() {
  // A release outside the button cancels the press.
  if (TrackButton(&PKWChildView::InCaptionButton, &PKWChildView::DrawCaptionButton)) ToggleShade();
}

bool PKWChildView::OnNcLButton(int doubleClick, int x, int y, int hit) {
  // Presses on other parts of the non-client area stay unhandled here and get the default
  // processing.
  if (hit != HTCAPTION) return false;
  // The second button takes its presses, a double click's second one too.
  if (InSecondButton(POINT{x, y})) {
    // This test comes before the double click, which would otherwise shade the view when the
    // second button is clicked twice quickly.
    if (TrackButton(&PKWChildView::InSecondButton, &PKWChildView::DrawSecondButton)) ToggleEnable();
    return true;
  }
  // A double click anywhere else in the caption toggles the shade, including one on the shade
  // button itself.
  if (doubleClick) {
    ToggleShade();
    return true;
  }
  if (InCaptionButton(POINT{x, y})) {
    TrackCaptionButton();
    return true;
  }
  // The palette runs the drag.
  if (HWND parent = ::GetParent(m_hWnd)) ::PostMessageA(parent, kMsgDragView, 0, reinterpret_cast<LPARAM>(m_hWnd));
  // The drag request is posted rather than sent, so this handler returns before the parent starts
  // the drag.
  return true;
}

// ---- The dialog ----

PKWChildViewDialog::~PKWChildViewDialog() {
  // The loop refers to this object as a filter, so it has to forget it before the object goes.
  if (m_pLoop) m_pLoop->RemoveMessageFilter(this);
  m_pLoop = nullptr;
  Destroy();
}

const PkDialogTemplate* PKWChildViewDialog::GetTemplate() { return LoadPalettesTemplate(GetTemplateId()); }

int PKWChildViewDialog::Create(HWND parent, LPARAM param) {
  // A view without a given parent belongs to the main window.
  if (!parent) parent = kxwGetMainWnd();
  m_lInitParam = static_cast<int32_t>(param);
  PKWModelessHost* app = pkGetModelessHost();
  if (KxWMessageLoop* loop = app ? app->GetMessageLoop() : nullptr) {
    const int made = CreateInLoop(loop, parent);
    // No dialog, no filter.
    if (!made && m_pLoop) {
      m_pLoop->RemoveMessageFilter(this);
      m_pLoop = nullptr;
    }
    return made;
  }
  // Without a host or a message loop the dialog is created modeless, and no filter is involved.
  m_bModal = 0;
  return CreateModeless(parent) ? 1 : 0;
}

int PKWChildViewDialog::OnInitDialog() {
  // The tip needs the dialog's window, which exists from here on.
  AddCaptionToolTips();
  return 0;
}

int PKWChildViewDialog::PreTranslateMessage(MSG* msg) {
  // The main frame sees the message first. Just what it does not take goes on to the dialog's own
  // translation.
  if (PKWModelessHost* app = pkGetModelessHost())
    if (app->PreTranslateMainFrame(msg)) return 1;
  return KxWModelessDialogImplT<PKWChildView>::PreTranslateMessage(msg);
}

int PKWChildViewDialog::ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                                             LRESULT* result, DWORD mapId) {
  if (mapId != 0) return 0;
  switch (message) {
    case WM_DESTROY:
      return RunMapEntry(result, [&] { OnDestroy(); });
    case WM_SIZE:
      return RunMapEntry(result, [&] {
        OnSize();
        // The default processing follows.
        SetHandled(0);
      });
    case WM_NOTIFY: {
      auto* header = reinterpret_cast<NMHDR*>(lParam);
      // Notifications from controls inside the panel are not meant for the caption and stay
      // unhandled.
      if (!header || !m_toolTip.GetHandle() || header->hwndFrom != m_toolTip.GetHandle()) return 0;
      switch (header->code) {
        case TTN_NEEDTEXT:
          return RunMapEntry(result, [&] { OnToolTipNeedText(reinterpret_cast<NMTTDISPINFOA*>(lParam)); });
        case TTN_SHOW:
          return RunMapEntry(result, [&] { OnToolTipShow(header->idFrom); });
        case TTN_POP:
          return RunMapEntry(result, [&] {
            // When the tip disappears, the main window is told to end the status text that
            // OnToolTipShow had set.
            if (HWND main = kxwGetMainWnd())
              ::SendMessageA(main, kMsgStatusDefault, reinterpret_cast<WPARAM>(m_hWnd), 0);
          });
      }
      return 0;
    }
    case WM_NCCALCSIZE:
      // lParam can be read as a rectangle in both forms of this message, because NCCALCSIZE_PARAMS
      // starts with the proposed window rectangle.
      return RunMapEntry(result, [&] { OnNcCalcSize(reinterpret_cast<RECT*>(lParam)); });
    case WM_NCHITTEST: {
      LRESULT hit = HTNOWHERE;
      // Points outside the caption return 0, so the default hit test decides about them.
      if (!OnNcHitTest(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, &hit)) return 0;
      *result = hit;
      // The hit code itself is the message's result, so this case writes it and returns directly.
      return 1;
    }
    case WM_NCPAINT:
      return RunMapEntry(result, [&] { OnNcPaint(); });
    case WM_NCMOUSEMOVE:
      return RunMapEntry(result, [&] { OnNcMouseMove(POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}); });
    case WM_NCLBUTTONDOWN:
    // Both messages share one path, with the flag marking a double click. A press that OnNcLButton
    // does not take is marked unhandled and goes to the default procedure.
    case WM_NCLBUTTONDBLCLK:
      return RunMapEntry(result, [&] {
        if (!OnNcLButton(message == WM_NCLBUTTONDBLCLK ? 1 : 0, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam),
                         static_cast<int>(wParam)))
          SetHandled(0);
      });
    case WM_MENUSELECT:
      return RunMapEntry(result, [&] {
        const UINT flags = HIWORD(wParam);
        // For a submenu the low word holds its position in the menu and not a command, so 0 is
        // passed on to keep it from being taken for a command id.
        const WORD item = (flags & MF_POPUP) ? 0 : LOWORD(wParam);
        ::PostMessageA(kxwGetMainWnd(), WM_MENUSELECT, MAKELONG(item, flags), lParam);
      });
    case WM_NCMOUSELEAVE:
      return RunMapEntry(result, [&] { OnNcMouseLeave(); });
  }
  (void)hwnd;
  return 0;
}

}  // namespace PKTOOL
