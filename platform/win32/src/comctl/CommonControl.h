// Base of the common controls: one C++ object per window, kept in the window's
// first extra bytes, created at WM_NCCREATE and deleted after WM_NCDESTROY.
// Also the pieces every control shares: notifications to the parent, the
// control's font, and the flat style's colours.
#pragma once

#include <cstdint>
#include <string>

#include "win32/commctrl.h"
#include "win32/font.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace pkcomctl {

// The base window procedure of the controls: Message decodes each window
// message the controls share once and hands it to the named handler below, whose
// default is the default window procedure's handling of the message. A control
// decodes only its own messages (ControlMessage) and overrides the handlers it
// needs; it never unpacks a shared message's parameters itself.
class CommonControl {
 public:
  explicit CommonControl(HWND hwnd) : m_hwnd(hwnd) {}
  virtual ~CommonControl() = default;
  LRESULT Message(UINT m, WPARAM w, LPARAM l);
  // Ends the control at its WM_NCDESTROY: at once, or, when the window is destroyed while one
  // of its own messages is being handled (a parent that destroys the control while it answers
  // the control's notification), when that outermost message returns.
  void Release();

  // Registers every common control class with the window system (idempotent).
  static void RegisterClasses();

  HWND Hwnd() const { return m_hwnd; }

 protected:
  // The control's own messages (and any shared one it handles whole); the
  // default passes the message on to the shared handling.
  virtual LRESULT ControlMessage(UINT m, WPARAM w, LPARAM l) { return SharedMessage(m, w, l); }
  // The decoding of the shared messages, for ControlMessage to end in.
  LRESULT SharedMessage(UINT m, WPARAM w, LPARAM l);
  // The default window procedure's handling of the message being handled.
  LRESULT Default() const { return DefWindowProcA(m_hwnd, m_current.message, m_current.wParam, m_current.lParam); }
  // The message being handled, as it came (for relaying it to a tooltip).
  MSG Current() const { return MSG{m_hwnd, m_current.message, m_current.wParam, m_current.lParam, 0, {}}; }

  virtual LRESULT OnCreate() { return Default(); }
  // After the font has changed; the base redraws afterwards when asked to.
  virtual void OnFontChanged() {}
  virtual LRESULT OnSize() { return Default(); }
  virtual LRESULT OnStyleChanged() { return Default(); }
  virtual LRESULT OnPaint() { return Default(); }
  virtual LRESULT OnButtonDown(POINT, bool /*right*/, bool /*doubleClick*/) { return Default(); }
  virtual LRESULT OnButtonUp(POINT, bool /*right*/) { return Default(); }
  virtual LRESULT OnMouseMove(POINT) { return Default(); }
  virtual LRESULT OnMouseLeave() { return Default(); }
  virtual LRESULT OnCaptureChanged() { return Default(); }
  // `request` is WM_VSCROLL's, as ScrolledTop reads it.
  virtual LRESULT OnVScroll(WPARAM) { return Default(); }
  // `delta` in wheel units (120 a notch), away from the user positive.
  virtual LRESULT OnWheel(int /*delta*/) { return Default(); }
  // True when the key was taken; other keys go on to the default handling.
  virtual bool OnKeyDown(UINT /*vk*/) { return false; }
  virtual LRESULT OnFocusChanged(bool /*gained*/) { return Default(); }
  virtual LRESULT OnDialogCode() { return Default(); }
  virtual LRESULT OnNotify(NMHDR*) { return Default(); }
  virtual LRESULT OnNcDestroy() { return Default(); }

  DWORD Style() const { return (DWORD)GetWindowLongA(m_hwnd, GWL_STYLE); }
  RECT Client() const {
    RECT rc{};
    GetClientRect(m_hwnd, &rc);
    return rc;
  }
  // Sends WM_NOTIFY with the header filled in; answers the parent's result.
  LRESULT Notify(UINT code, NMHDR* hdr = nullptr) const;
  // Sends WM_COMMAND with a notification code, as the standard controls do.
  void Command(UINT code) const;
  // A right click at `client` that the parent left unhandled (NM_RCLICK
  // answered 0) asks the control itself for its context menu; unhandled, the
  // default procedure passes WM_CONTEXTMENU on to the parent. Takes the
  // handle, as the parent may have destroyed the control (and this object).
  static void ContextMenuAfterRightClick(HWND control, LRESULT handled, POINT client);
  HFONT Font() const { return m_font ? m_font : (HFONT)GetStockObject(DEFAULT_GUI_FONT); }
  void Redraw() const { InvalidateRect(m_hwnd, nullptr, TRUE); }
  // Height of one line of text in the control's font.
  int LineHeight() const;
  // The drag image of an item of a list or tree: a window-coloured w x h
  // picture with the item's image at imageAt and its text in textRect, drawn
  // in the control's font.
  HIMAGELIST ItemDragImage(int w, int h, HIMAGELIST images, int image, POINT imageAt, const RECT& textRect,
                           const std::string& text, UINT textFormat) const;

  HWND m_hwnd;
  HFONT m_font = nullptr;
  HWND m_notifyTarget = nullptr;  // the parent, unless set otherwise

 private:
  struct RawMessage {
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };
  RawMessage m_current;  // the message being handled (saved across re-entry)
  int m_depth = 0;        // messages of this control being handled
  bool m_released = false;
};

// A memory DC for measuring text in a font. Window DCs are not used for this:
// a window's surface is selected into one DC at a time, and measuring often
// happens while the control paints.
class MeasureDC {
 public:
  explicit MeasureDC(HFONT font) : m_dc(CreateCompatibleDC(nullptr)), m_old(SelectObject(m_dc, font)) {}
  ~MeasureDC() {
    SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  operator HDC() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old;
};
// A 32-bit top-down DIB section of w x h (for drag images and image lists);
// its pixels into *bits when bits is not null.
HBITMAP MakeDib(int w, int h, uint32_t** bits = nullptr);

// The first row a list of rows shows after a WM_VSCROLL request (the low word
// of wParam; thumb positions in the high word), from the first row shown, the
// rows per page and the rows there are; the caller limits it.
int ScrolledTop(WPARAM request, int top, int perPage, int rows);

// Copies text into a caller's buffer of cap bytes, clipped and terminated;
// answers the bytes copied (without the terminator).
int CopyOut(const std::string& text, char* out, int cap);
// Bytes of text that fit in maxBytes without splitting a double-byte character.
int ClipLength(const std::string& text, int maxBytes);
// Text of an item field that may be a callback marker or null.
inline bool IsCallbackText(LPCSTR text) { return text == LPSTR_TEXTCALLBACKA; }
// The flat style's colours.
inline COLORREF FlatFace() { return GetSysColor(COLOR_BTNFACE); }
inline COLORREF FlatLine() { return GetSysColor(COLOR_BTNSHADOW); }
void FillSolid(HDC dc, const RECT& rc, COLORREF color);
void FrameSolid(HDC dc, const RECT& rc, COLORREF color);

// The window procedure of control class T.
template <class T>
LRESULT ControlProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  auto* self = (T*)GetWindowLongPtrA(h, 0);
  if (m == WM_NCCREATE && !self) {
    self = new T(h);
    SetWindowLongPtrA(h, 0, (LONG_PTR)self);
  }
  if (!self) return DefWindowProcA(h, m, w, l);
  if (m == WM_NCDESTROY) {
    LRESULT r = self->Message(m, w, l);
    SetWindowLongPtrA(h, 0, 0);
    self->Release();
    return r;
  }
  return self->Message(m, w, l);
}

}  // namespace pkcomctl
