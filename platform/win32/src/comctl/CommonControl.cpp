/*
 * Routes the window messages of the common controls and holds the drawing, text and scrolling
 * helpers they share. ControlProc passes a message to Message, which records it and calls the
 * control's ControlMessage; what the control does not take itself ends in SharedMessage, which
 * decodes it for an On... handler. Notify and Command carry events the other way, to the parent.
 * As a parent may destroy the control while answering, Message counts its nesting and Release puts
 * off the deletion until the count is back to 0.
 */
#include "CommonControl.h"

#include <algorithm>
#include <cstring>

#include "../user/UserState.h"
#include "win32/codepage.h"
#include "ComboBoxEx.h"
#include "ListView.h"
#include "ProgressBar.h"
#include "StatusBar.h"
#include "TabControl.h"
#include "ToolBar.h"
#include "ToolTip.h"
#include "Trackbar.h"
#include "TreeView.h"

namespace pkcomctl {

LRESULT CommonControl::Message(UINT m, WPARAM w, LPARAM l) {
  // A handler may send the control another message: the one it handles is kept.
  const RawMessage outer = m_current;
  // Default() and Current() read this record, so a handler that calls Default() after a nested
  // message still passes on its own parameters.
  m_current = RawMessage{m, w, l};
  ++m_depth;
  const LRESULT result = ControlMessage(m, w, l);
  --m_depth;
  m_current = outer;
  // Nothing may touch a member after this; the result is already in a local.
  if (m_released && m_depth == 0) delete this;
  return result;
}

// Example: a button press runs at depth 1 and its notification makes the parent destroy the
// window. WM_NCDESTROY then runs at depth 2 and returns, Release finds depth 1 and only sets the
// flag, and the press deletes the object as it ends.
void CommonControl::Release() {
  m_released = true;
  if (m_depth == 0) delete this;
}

LRESULT CommonControl::SharedMessage(UINT m, WPARAM w, LPARAM l) {
  // Worked out for every message but meaningful only for the mouse ones. The coordinates are
  // signed: with the mouse captured, points left of or above the window are negative.
  const POINT at{GET_X_LPARAM(l), GET_Y_LPARAM(l)};
  switch (m) {
    // Taken at creation, so notifications keep going to this window even if the control is given
    // another parent later.
    case WM_NCCREATE: m_notifyTarget = GetParent(m_hwnd); break;
    case WM_CREATE: return OnCreate();
    case WM_SETFONT:
      m_font = (HFONT)w;
      OnFontChanged();
      if (l) Redraw();
      return 0;
    case WM_GETFONT: return (LRESULT)m_font;
    case WM_ERASEBKGND: return 1;  // each control paints its whole client area
    case WM_SIZE: return OnSize();
    case WM_STYLECHANGED: return OnStyleChanged();
    case WM_PAINT: return OnPaint();
    case WM_LBUTTONDOWN: return OnButtonDown(at, false, false);
    case WM_RBUTTONDOWN: return OnButtonDown(at, true, false);
    case WM_LBUTTONDBLCLK: return OnButtonDown(at, false, true);
    case WM_RBUTTONDBLCLK: return OnButtonDown(at, true, true);
    case WM_LBUTTONUP: return OnButtonUp(at, false);
    case WM_RBUTTONUP: return OnButtonUp(at, true);
    case WM_MOUSEMOVE: return OnMouseMove(at);
    case WM_MOUSELEAVE: return OnMouseLeave();
    case WM_CAPTURECHANGED: return OnCaptureChanged();
    case WM_VSCROLL: return OnVScroll(w);
    // The high word is signed: 0xFF88 is -120, one notch towards the user.
    case WM_MOUSEWHEEL: return OnWheel((short)HIWORD(w));
    case WM_KEYDOWN: return OnKeyDown((UINT)w) ? 0 : Default();
    case WM_SETFOCUS: return OnFocusChanged(true);
    case WM_KILLFOCUS: return OnFocusChanged(false);
    case WM_GETDLGCODE: return OnDialogCode();
    case WM_NOTIFY: return OnNotify((NMHDR*)l);
    case WM_NCDESTROY: return OnNcDestroy();
  }
  return DefWindowProcA(m_hwnd, m, w, l);
}

// hdr may be the header at the start of a larger notification structure, whose other fields the
// caller has filled in. The local one serves plain codes; it can live on the stack because
// SendMessageA returns only after the parent has answered.
LRESULT CommonControl::Notify(UINT code, NMHDR* hdr) const {
  NMHDR local{};
  if (!hdr) hdr = &local;
  hdr->hwndFrom = m_hwnd;
  hdr->idFrom = (UINT_PTR)GetDlgCtrlID(m_hwnd);
  hdr->code = code;
  HWND target = m_notifyTarget ? m_notifyTarget : GetParent(m_hwnd);
  return target ? SendMessageA(target, WM_NOTIFY, hdr->idFrom, (LPARAM)hdr) : 0;
}

void CommonControl::Command(UINT code) const {
  HWND target = m_notifyTarget ? m_notifyTarget : GetParent(m_hwnd);
  if (target) SendMessageA(target, WM_COMMAND, MAKELONG((WORD)GetDlgCtrlID(m_hwnd), (WORD)code), (LPARAM)m_hwnd);
}

void CommonControl::ContextMenuAfterRightClick(HWND control, LRESULT handled, POINT client) {
  if (handled || !IsWindow(control)) return;
  POINT screen = client;
  ClientToScreen(control, &screen);
  SendMessageA(control, WM_CONTEXTMENU, (WPARAM)control, MAKELONG(screen.x, screen.y));
}

// tm stays zero if the metrics cannot be read, and the answer is then the minimum of 8.
int CommonControl::LineHeight() const {
  MeasureDC dc(Font());
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  return std::max(8, (int)tm.tmHeight);
}

HBITMAP MakeDib(int w, int h, uint32_t** bits) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  bi.bmiHeader.biWidth = w;
  // A negative height puts the top row first in memory. Rows of 32-bit pixels need no padding, so
  // pixel (x, y) is at bits[y * w + x]. The caller deletes the bitmap, and the pixels go with it.
  bi.bmiHeader.biHeight = -h;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  void* pixels = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &pixels, nullptr, 0);
  if (bits) *bits = static_cast<uint32_t*>(pixels);
  return bitmap;
}

int ClipLength(const std::string& text, int maxBytes) {
  // Never cut a double-byte character in half.
  int n = 0, size = (int)text.size();
  // Walks from the start because a trail byte can have the value of a lead byte, so a cut cannot
  // be judged from the bytes around it. With one ASCII byte, a two-byte character and maxBytes 2,
  // n becomes 1 and the next step would reach 3, so 1 is the answer. A lead byte at the very end
  // counts as one byte.
  while (n < size) {
    int step = IsDBCSLeadByte((BYTE)text[(size_t)n]) && n + 1 < size ? 2 : 1;
    if (n + step > maxBytes) break;
    n += step;
  }
  return n;
}

int CopyOut(const std::string& text, char* out, int cap) {
  if (!out || cap <= 0) return 0;
  // One byte of cap is set aside for the terminator, so a cap of 1 gives an empty string.
  int n = ClipLength(text, cap - 1);
  memcpy(out, text.data(), (size_t)n);
  out[n] = 0;
  return n;
}

void FillSolid(HDC dc, const RECT& rc, COLORREF color) {
  COLORREF old = SetBkColor(dc, color);
  // An opaque text output without characters fills the rectangle with the background colour, so no
  // brush has to be made and deleted.
  ExtTextOutA(dc, 0, 0, ETO_OPAQUE, &rc, "", 0, nullptr);
  SetBkColor(dc, old);
}

// The lines lie inside rc, whose right and bottom are exclusive: for 0 to 10 the last line covers
// 9 to 10.
void FrameSolid(HDC dc, const RECT& rc, COLORREF color) {
  FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, color);
  FillSolid(dc, RECT{rc.left, rc.bottom - 1, rc.right, rc.bottom}, color);
  FillSolid(dc, RECT{rc.left, rc.top, rc.left + 1, rc.bottom}, color);
  FillSolid(dc, RECT{rc.right - 1, rc.top, rc.right, rc.bottom}, color);
}

void CommonControl::RegisterClasses() {
  HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
  // Room for the object pointer that ControlProc keeps at offset 0 of the window's extra bytes.
  // CS_DBLCLKS below marks the classes that receive double-click messages; the others get a second
  // plain press.
  const int extra = (int)sizeof(void*);
  using pkuser::AddSystemClass;
  AddSystemClass(PROGRESS_CLASSA, ControlProc<ProgressBar>, CS_HREDRAW | CS_VREDRAW, extra, arrow, 0);
  AddSystemClass(TRACKBAR_CLASSA, ControlProc<Trackbar>, CS_HREDRAW | CS_VREDRAW, extra, arrow, 0);
  AddSystemClass(WC_TABCONTROLA, ControlProc<TabControl>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, extra, arrow, 0);
  AddSystemClass(STATUSCLASSNAMEA, ControlProc<StatusBar>, CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW, extra, arrow, 0);
  AddSystemClass(TOOLTIPS_CLASSA, ControlProc<ToolTip>, CS_SAVEBITS, extra, arrow, 0);
  AddSystemClass(WC_LISTVIEWA, ControlProc<ListView>, CS_DBLCLKS, extra, arrow, 0);
  AddSystemClass(WC_TREEVIEWA, ControlProc<TreeView>, CS_DBLCLKS, extra, arrow, 0);
  AddSystemClass(TOOLBARCLASSNAMEA, ControlProc<ToolBar>, CS_DBLCLKS, extra, arrow, 0);
  AddSystemClass(WC_COMBOBOXEXA, ControlProc<ComboBoxEx>, CS_DBLCLKS, extra, arrow, 0);
}

}  // namespace pkcomctl

namespace pkuser {
void RegisterCommonControlClasses() { pkcomctl::CommonControl::RegisterClasses(); }
}  // namespace pkuser

void InitCommonControls() {}
// Checks just the size field; the classes asked for make no difference, since RegisterClasses adds
// them all together.
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* icc) { return icc && icc->dwSize == sizeof *icc; }

namespace pkcomctl {

// The result may lie outside the list: from row 4 with 10 rows a page, SB_PAGEUP gives -6, and
// SB_BOTTOM gives rows, one past the last. Requests not listed, such as the end of scrolling, keep
// the top.
int ScrolledTop(WPARAM request, int top, int perPage, int rows) {
  switch (LOWORD(request)) {
    case SB_LINEUP: return top - 1;
    case SB_LINEDOWN: return top + 1;
    case SB_PAGEUP: return top - perPage;
    case SB_PAGEDOWN: return top + perPage;
    case SB_TOP: return 0;
    case SB_BOTTOM: return rows;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: return (int)(short)HIWORD(request);
    default: return top;
  }
}

HIMAGELIST CommonControl::ItemDragImage(int w, int h, HIMAGELIST images, int image, POINT imageAt,
                                        const RECT& textRect, const std::string& text, UINT textFormat) const {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP bm = MakeDib(w, h);
  HGDIOBJ oldBm = SelectObject(mem, bm);
  FillSolid(mem, RECT{0, 0, w, h}, GetSysColor(COLOR_WINDOW));
  if (images && image >= 0) ImageList_Draw(images, image, mem, imageAt.x, imageAt.y, ILD_NORMAL);
  HGDIOBJ oldFont = SelectObject(mem, Font());
  SetBkMode(mem, TRANSPARENT);
  RECT t = textRect;
  DrawTextA(mem, text.c_str(), -1, &t, textFormat);
  SelectObject(mem, oldFont);
  // The bitmap must be out of the DC before ImageList_Add can use it. The list takes a copy of the
  // pixels, so bm is deleted here, while the returned list belongs to the caller.
  SelectObject(mem, oldBm);
  DeleteDC(mem);
  HIMAGELIST out = ImageList_Create(w, h, ILC_COLOR32, 1, 0);
  ImageList_Add(out, bm, nullptr);
  DeleteObject(bm);
  return out;
}

}  // namespace pkcomctl
