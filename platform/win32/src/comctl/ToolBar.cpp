/*
 * Keeps a row of command buttons, places them, draws them and turns mouse and keyboard input into
 * WM_COMMAND or drop-down notifications. Layout gives each button its rectangle, and hit testing,
 * painting and the tooltip's tools all rely on those, so changes that affect size or place end in
 * a Layout. m_hot and m_pressed are indexes into m_buttons and have to follow when buttons are
 * removed. A press takes the capture and the release over the same button calls Click; a drop-down
 * runs at once on the press. Public messages name buttons either by command or by index, and Index
 * converts the first into the second.
 */
#include "ToolBar.h"

#include <algorithm>

namespace pkcomctl {
namespace {
constexpr int kArrow = 12, kSeparator = 8;
}

// Separators are skipped, so one that shares a number with a command is not found in its place.
// With duplicate commands the first button wins.
int ToolBar::Index(int cmd) const {
  for (int i = 0; i < Count(); ++i)
    if (m_buttons[(size_t)i].b.idCommand == cmd && !(m_buttons[(size_t)i].b.fsStyle & BTNS_SEP)) return i;
  return -1;
}

// True for a button split into a face and an arrow that react separately. A drop-down without this
// split opens its menu from the whole button.
bool ToolBar::HasArrow(const Button& b) const {
  return (b.b.fsStyle & BTNS_DROPDOWN) && (m_exStyle & TBSTYLE_EX_DRAWDDARROWS) && !(b.b.fsStyle & BTNS_WHOLEDROPDOWN);
}

int ToolBar::ButtonWidth(const Button& b) const {
  // For a separator iBitmap is its width in pixels, not an image index.
  if (b.b.fsStyle & BTNS_SEP) return b.b.iBitmap > 0 ? b.b.iBitmap : kSeparator;
  int w = m_button.cx > 0 ? m_button.cx : m_bitmap.cx + 7;
  if (!b.text.empty()) {
    SIZE sz{};
    GetTextExtentPoint32A(MeasureDC(Font()), b.text.c_str(), (int)b.text.size(), &sz);
    // With a 16-pixel bitmap and a 40-pixel text, the base width is 23. Beside the image the text
    // makes it 23 + 40 + 4 = 67; below the image it is max(23, 48) = 48.
    w = (Style() & TBSTYLE_LIST) ? w + sz.cx + 4 : std::max(w, (int)sz.cx + 8);
  }
  if (HasArrow(b) || (b.b.fsStyle & BTNS_WHOLEDROPDOWN)) w += kArrow;
  return w;
}

// Places the buttons from left to right and ends with SyncTools, so tooltip areas follow each
// layout. Rows break in two ways: before a button that would pass the right edge
// (TBSTYLE_WRAPABLE), and after a button that carries TBSTATE_WRAP.
void ToolBar::Layout() {
  RECT rc = Client();
  int h = m_button.cy > 0 ? m_button.cy : m_bitmap.cy + 7;
  bool textBelow = !(Style() & TBSTYLE_LIST) &&
                   std::any_of(m_buttons.begin(), m_buttons.end(), [](const Button& b) { return !b.text.empty(); });
  // One labelled button makes the whole bar taller, as all rows share one height. An explicit
  // button height is left as it is.
  if (textBelow && m_button.cy <= 0) h += LineHeight();
  int x = 0, y = 0, rows = 1;
  for (size_t i = 0; i < m_buttons.size(); ++i) {
    Button& b = m_buttons[i];
    if (b.b.fsState & TBSTATE_HIDDEN) {
      // An empty rectangle contains no point, so HitTest cannot find a hidden button.
      b.rc = RECT{};
      continue;
    }
    int w = ButtonWidth(b);
    // A separator does not start a new row; it stays at the end of the one it follows. With x > 0
    // a button wider than the bar does not leave an empty row.
    bool wrap = (Style() & TBSTYLE_WRAPABLE) && x > 0 && x + w > rc.right && !(b.b.fsStyle & BTNS_SEP);
    if (wrap) {
      x = 0;
      y += h;
      ++rows;
    }
    b.rc = RECT{x, y, x + w, y + h};
    x += w;
    // The index check keeps a wrap on the last button from counting a row with nothing in it.
    if (b.b.fsState & TBSTATE_WRAP && i + 1 < m_buttons.size()) {
      x = 0;
      y += h;
      ++rows;
    }
  }
  m_rows = rows;
  SyncTools();
}

// Removes whatever tools the tooltip holds and adds this bar's again, so a tooltip given by
// TB_SETTOOLTIPS should serve this bar alone.
void ToolBar::SyncTools() {
  if (!m_tips) return;
  // One tool per command button, its rectangle kept in step with the layout.
  while (SendMessageA(m_tips, TTM_GETTOOLCOUNT, 0, 0) > 0) {
    TOOLINFOA ti{sizeof ti};
    // Leaves the loop when the first tool can't be read, since the count would then not fall.
    if (!SendMessageA(m_tips, TTM_ENUMTOOLSA, 0, (LPARAM)&ti)) break;
    SendMessageA(m_tips, TTM_DELTOOLA, 0, (LPARAM)&ti);
  }
  for (const Button& b : m_buttons) {
    if (b.b.fsStyle & BTNS_SEP) continue;
    TOOLINFOA ti{sizeof ti};
    ti.hwnd = m_hwnd;
    // The command is the tool's id, so the parent can tell from the text request which button is
    // meant.
    ti.uId = (UINT_PTR)b.b.idCommand;
    ti.rect = b.rc;
    // No text is stored here; the tooltip asks this window for it when a tip is due, and OnNotify
    // passes the request on.
    ti.lpszText = LPSTR_TEXTCALLBACKA;
    SendMessageA(m_tips, TTM_ADDTOOLA, 0, (LPARAM)&ti);
  }
}

// Finds disabled buttons and separators too, so callers check the result with Enabled where that
// matters.
int ToolBar::HitTest(POINT pt) const {
  for (int i = 0; i < Count(); ++i)
    if (PtInRect(&m_buttons[(size_t)i].rc, pt)) return i;
  return -1;
}

bool ToolBar::Insert(int at, const TBBUTTON& tb) {
  Button b{tb, "", RECT{}};
  // A small integer in iString is an index rather than a pointer and leaves the button without
  // text. A real string is copied, so the caller may free its own afterwards.
  if (tb.iString && !IS_INTRESOURCE(tb.iString)) b.text = (const char*)tb.iString;
  at = std::clamp(at, 0, Count());
  m_buttons.insert(m_buttons.begin() + at, b);
  // Keeps the hot mark on the same button when the new one goes in at or before it.
  if (m_hot >= at) ++m_hot;
  Layout();
  Redraw();
  return true;
}

// Answers the index of the first image added, which buttons then use as iBitmap, or -1 on failure.
int ToolBar::AddBitmap(int count, const TBADDBITMAP* add) {
  if (!add || count <= 0 || add->hInst == HINST_COMMCTRL) return -1;  // no system bitmaps here
  // With an instance, nID is a resource to load; without one it is already a bitmap handle.
  HBITMAP bm = add->hInst ? (HBITMAP)LoadImageA(add->hInst, MAKEINTRESOURCEA(add->nID), IMAGE_BITMAP, 0, 0, 0)
                          : (HBITMAP)add->nID;
  if (!bm) return -1;
  if (!m_own) {
    // The list takes its image size from m_bitmap when it is created, so TB_SETBITMAPSIZE has to
    // come before the first TB_ADDBITMAP to affect it.
    m_own = ImageList_Create(m_bitmap.cx, m_bitmap.cy, ILC_MASK | ILC_COLOR32, count, 4);
    if (!m_images) m_images = m_own;
  }
  int first = ImageList_GetImageCount(m_own);
  // Bitmaps for tool bars mask out their light grey background.
  int r = ImageList_AddMasked(m_own, bm, RGB(192, 192, 192));
  // The image list has its own copy by now. Just the bitmap loaded here is deleted; one passed as
  // a handle stays the caller's.
  if (add->hInst) DeleteObject(bm);
  return r < 0 ? -1 : first;
}

void ToolBar::SetState(int i, BYTE state) {
  Button& b = m_buttons[(size_t)i];
  // The XOR leaves the bits that change. Hiding and wrapping move other buttons; the remaining
  // states alter just the look, so a redraw is enough.
  bool relayout = ((b.b.fsState ^ state) & (TBSTATE_HIDDEN | TBSTATE_WRAP)) != 0;
  b.b.fsState = state;
  if (relayout) Layout();
  Redraw();
}

// The check state changes before WM_COMMAND goes out, so a handler that queries the button sees
// the new state. The message is sent last because the handler may add or delete buttons, after
// which b could refer to freed storage.
void ToolBar::Click(int i) {
  Button& b = m_buttons[(size_t)i];
  if (b.b.fsStyle & BTNS_CHECK) {
    if ((b.b.fsStyle & BTNS_GROUP) == BTNS_GROUP) {
      // A check group: the run of neighbouring group buttons has one checked.
      int lo = i, hi = i;
      // The run ends at the first neighbour without both the group and the check style, such as a
      // separator. If buttons 2 to 4 form a group and 3 is clicked, lo is 2 and hi is 4; the three
      // are cleared and then 3 is checked. Clicking the checked button leaves it checked.
      auto inGroup = [&](int k) { return Valid(k) && (m_buttons[(size_t)k].b.fsStyle & BTNS_CHECKGROUP) == BTNS_CHECKGROUP; };
      while (inGroup(lo - 1)) --lo;
      while (inGroup(hi + 1)) ++hi;
      for (int k = lo; k <= hi; ++k) m_buttons[(size_t)k].b.fsState &= ~TBSTATE_CHECKED;
      b.b.fsState |= TBSTATE_CHECKED;
    } else {
      b.b.fsState ^= TBSTATE_CHECKED;
    }
  }
  Redraw();
  HWND target = m_notifyTarget ? m_notifyTarget : GetParent(m_hwnd);
  if (target) SendMessageA(target, WM_COMMAND, MAKELONG((WORD)b.b.idCommand, BN_CLICKED), (LPARAM)m_hwnd);
}

// Pass -1 for no hot button. The parent is asked before m_hot changes, so after a refusal the old
// button stays hot. Without TBSTYLE_FLAT the call does nothing.
void ToolBar::SetHot(int i, DWORD flags) {
  if (i == m_hot || !(Style() & TBSTYLE_FLAT)) return;
  NMTBHOTITEM nm{};
  nm.idOld = Valid(m_hot) ? m_buttons[(size_t)m_hot].b.idCommand : 0;
  nm.idNew = Valid(i) ? m_buttons[(size_t)i].b.idCommand : 0;
  // With no button on the old side the pointer or focus is entering the bar; with none on the new
  // side it is leaving. The matching id is then 0.
  nm.dwFlags = flags | (Valid(m_hot) ? 0 : HICF_ENTERING) | (Valid(i) ? 0 : HICF_LEAVING);
  if (Notify(TBN_HOTITEMCHANGE, &nm.hdr)) return;  // the parent keeps the old hot item
  m_hot = i;
  Redraw();
}

// The drop-down asks the parent to show its menu under the button.
void ToolBar::DropDown(int i) {
  Button& b = m_buttons[(size_t)i];
  NMTOOLBARA nm{};
  nm.iItem = b.b.idCommand;
  nm.tbButton = b.b;
  nm.rcButton = b.rc;
  m_pressed = i;
  // Tells OnCaptureChanged to leave m_pressed alone, since a menu opened by the parent takes the
  // capture while the button should still look pressed.
  m_pressedArrow = true;
  Redraw();
  // Paints the pressed look now, because the notification below may not return until the menu is
  // closed.
  UpdateWindow(m_hwnd);
  Notify(TBN_DROPDOWN, &nm.hdr);
  m_pressed = -1;
  m_pressedArrow = false;
  Redraw();
}

// Also rejects hidden buttons, which Enabled does not: the mouse can't hit their empty rectangles,
// but the arrow keys go by index.
bool ToolBar::Selectable(int i) const {
  if (!Valid(i)) return false;
  const TBBUTTON& b = m_buttons[(size_t)i].b;
  return !(b.fsStyle & BTNS_SEP) && (b.fsState & TBSTATE_ENABLED) && !(b.fsState & TBSTATE_HIDDEN);
}

// With the focus, the arrow keys walk the hot item over the buttons that can be
// pressed, round from one end to the other; Space and Enter press the hot
// button as a click on its face would (a button that is all drop-down asks
// for its menu).
bool ToolBar::KeyDown(UINT key) {
  const int n = Count();
  switch (key) {
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (n == 0) return true;
      const int step = key == VK_LEFT || key == VK_UP ? -1 : 1;
      // Without a hot button the walk starts just outside the bar, so the first step lands on
      // button 0 going forward or on n - 1 going back.
      int i = Valid(m_hot) ? m_hot : (step > 0 ? -1 : n);
      // At most n steps, so the loop ends even when no button can be selected.
      for (int tried = 0; tried < n; ++tried) {
        // The second + n is needed because % keeps the sign in C++: with n = 5, one step back from
        // 0 gives -1, then 4.
        i = ((i + step) % n + n) % n;
        if (Selectable(i)) {
          // Remembers that the keyboard set the hot item, so that losing the focus clears it.
          m_keyboardHot = true;
          SetHot(i, HICF_ARROWKEYS);
          break;
        }
      }
      return true;
    }
    case VK_SPACE:
    case VK_RETURN: {
      if (!Selectable(m_hot)) return false;
      const Button& b = m_buttons[(size_t)m_hot];
      if ((b.b.fsStyle & BTNS_DROPDOWN) && !HasArrow(b))
        DropDown(m_hot);
      else
        Click(m_hot);
      return true;
    }
    default: return false;
  }
}

// Fits the height to the rows that the present width gives. The second Layout at the end is needed
// because the new width may wrap the buttons differently.
void ToolBar::AutoSize() {
  HWND parent = GetParent(m_hwnd);
  DWORD style = Style();
  Layout();
  int h = 0;
  for (const Button& b : m_buttons) h = std::max(h, (int)b.rc.bottom);
  // The bar is at least one button high even when empty: a 16-pixel bitmap gives 23, and the extra
  // 2 make 25.
  h = std::max(h, (int)(m_button.cy > 0 ? m_button.cy : m_bitmap.cy + 7)) + 2;
  if (!parent || (style & CCS_NORESIZE)) return;
  RECT pr{};
  GetClientRect(parent, &pr);
  // Here the bar keeps its place and width and changes just its height.
  if (style & CCS_NOPARENTALIGN) {
    RECT wr{};
    GetWindowRect(m_hwnd, &wr);
    SetWindowPos(m_hwnd, nullptr, 0, 0, wr.right - wr.left, h, SWP_NOZORDER | SWP_NOMOVE | SWP_NOACTIVATE);
  } else {
    // CCS_BOTTOM is made of more than one bit and shares one with CCS_TOP, so the whole mask has
    // to match.
    bool bottom = (style & CCS_BOTTOM) == CCS_BOTTOM;
    SetWindowPos(m_hwnd, nullptr, 0, bottom ? pr.bottom - h : 0, pr.right, h, SWP_NOZORDER | SWP_NOACTIVATE);
  }
  Layout();
}

// The state messages, TB_GETBITMAP and TB_GETRECT take a command in wParam. TB_DELETEBUTTON,
// TB_GETBUTTON, TB_SETCMDID, TB_GETITEMRECT and TB_SETHOTITEM take an index. Mixing them up would
// reach the wrong button without an error.
LRESULT ToolBar::ControlMessage(UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case TB_ENABLEBUTTON: return SetStateBit((int)w, TBSTATE_ENABLED, LOWORD(l) != 0);
    case TB_CHECKBUTTON: return SetStateBit((int)w, TBSTATE_CHECKED, LOWORD(l) != 0);
    case TB_PRESSBUTTON: return SetStateBit((int)w, TBSTATE_PRESSED, LOWORD(l) != 0);
    case TB_HIDEBUTTON: return SetStateBit((int)w, TBSTATE_HIDDEN, LOWORD(l) != 0);
    case TB_INDETERMINATE: return SetStateBit((int)w, TBSTATE_INDETERMINATE, LOWORD(l) != 0);
    case TB_ISBUTTONENABLED: return HasStateBit((int)w, TBSTATE_ENABLED);
    case TB_ISBUTTONCHECKED: return HasStateBit((int)w, TBSTATE_CHECKED);
    case TB_ISBUTTONPRESSED: return HasStateBit((int)w, TBSTATE_PRESSED);
    case TB_ISBUTTONHIDDEN: return HasStateBit((int)w, TBSTATE_HIDDEN);
    case TB_GETSTATE: return StateOf((int)w);
    case TB_SETSTATE: return SetStateOf((int)w, (BYTE)LOWORD(l));
    case TB_BUTTONSTRUCTSIZE: return 0;
    case TB_ADDBUTTONSA: return AddButtons((int)w, (const TBBUTTON*)l);
    case TB_INSERTBUTTONA: return InsertButton((int)w, (const TBBUTTON*)l);
    case TB_DELETEBUTTON: return DeleteButton((int)w);
    case TB_GETBUTTON: return GetButton((int)w, (TBBUTTON*)l);
    case TB_BUTTONCOUNT: return Count();
    case TB_COMMANDTOINDEX: return Index((int)w);
    case TB_SETCMDID: return SetCommand((int)w, (int)l);
    case TB_GETBITMAP: return BitmapOf((int)w);
    case TB_ADDBITMAP: return AddBitmap((int)w, (const TBADDBITMAP*)l);
    // The casts to short keep the sign, so SetBitmapSize can refuse negative sizes.
    case TB_SETBITMAPSIZE: return SetBitmapSize((short)LOWORD(l), (short)HIWORD(l));
    case TB_SETBUTTONSIZE: return SetButtonSize((short)LOWORD(l), (short)HIWORD(l));
    case TB_AUTOSIZE: AutoSize(); return 0;
    case TB_GETITEMRECT: return GetButtonRect(Valid((int)w) ? (int)w : -1, (RECT*)l);
    case TB_GETRECT: return GetButtonRect(Index((int)w), (RECT*)l);
    case TB_GETROWS: Layout(); return m_rows;
    case TB_SETIMAGELIST: return (LRESULT)SetImageList(m_images, (HIMAGELIST)l);
    case TB_SETHOTIMAGELIST: return (LRESULT)SetImageList(m_hotImages, (HIMAGELIST)l);
    case TB_SETDISABLEDIMAGELIST: return (LRESULT)SetImageList(m_disabledImages, (HIMAGELIST)l);
    case TB_GETIMAGELIST: return (LRESULT)m_images;
    case TB_GETHOTIMAGELIST: return (LRESULT)m_hotImages;
    case TB_GETDISABLEDIMAGELIST: return (LRESULT)m_disabledImages;
    case TB_GETTOOLTIPS: return (LRESULT)m_tips;
    case TB_SETTOOLTIPS: m_tips = (HWND)w; SyncTools(); return 0;
    case TB_GETHOTITEM: return m_hot;
    case TB_SETHOTITEM: return SetHotItem((int)w);
    case TB_SETEXTENDEDSTYLE: return SetExtendedStyle((DWORD)l);
    case TB_GETEXTENDEDSTYLE: return m_exStyle;
  }
  return SharedMessage(m, w, l);
}

BOOL ToolBar::SetStateBit(int cmd, BYTE bit, bool on) {
  const int i = Index(cmd);
  if (i < 0) return FALSE;
  BYTE s = m_buttons[(size_t)i].b.fsState;
  SetState(i, on ? (BYTE)(s | bit) : (BYTE)(s & ~bit));
  return TRUE;
}

// Answers 1 or 0, and -1 for an unknown command, so a caller that tests for non-zero would take a
// missing button as set.
int ToolBar::HasStateBit(int cmd, BYTE bit) const {
  const int i = Index(cmd);
  if (i < 0) return -1;
  return (m_buttons[(size_t)i].b.fsState & bit) != 0;
}

int ToolBar::StateOf(int cmd) const {
  const int i = Index(cmd);
  return i < 0 ? -1 : m_buttons[(size_t)i].b.fsState;
}

BOOL ToolBar::SetStateOf(int cmd, BYTE state) {
  const int i = Index(cmd);
  if (i < 0) return FALSE;
  SetState(i, state);
  return TRUE;
}

BOOL ToolBar::AddButtons(int count, const TBBUTTON* buttons) {
  if (!buttons || count <= 0 || count > 4096) return FALSE;
  // Each Insert lays out the bar again and rebuilds the tooltip's tools, so the cost grows with
  // the square of the count.
  for (int k = 0; k < count; ++k) Insert(Count(), buttons[k]);
  return TRUE;
}

BOOL ToolBar::InsertButton(int at, const TBBUTTON* button) {
  if (!button) return FALSE;
  // An index outside the bar, such as -1, appends.
  return at >= 0 && at <= Count() ? Insert(at, *button) : Insert(Count(), *button);
}

BOOL ToolBar::DeleteButton(int i) {
  if (!Valid(i)) return FALSE;
  m_buttons.erase(m_buttons.begin() + i);
  // With button 3 hot, deleting button 1 makes it 2; deleting the hot button itself leaves none.
  if (m_hot == i) m_hot = -1;
  else if (m_hot > i) --m_hot;
  // The index may now name another button, so a press in progress is dropped and its release
  // clicks nothing.
  m_pressed = -1;
  Layout();
  Redraw();
  return TRUE;
}

BOOL ToolBar::GetButton(int i, TBBUTTON* out) const {
  if (!Valid(i) || !out) return FALSE;
  *out = m_buttons[(size_t)i].b;
  return TRUE;
}

BOOL ToolBar::SetCommand(int i, int cmd) {
  if (!Valid(i)) return FALSE;
  m_buttons[(size_t)i].b.idCommand = cmd;
  return TRUE;
}

int ToolBar::BitmapOf(int cmd) const {
  const int i = Index(cmd);
  return i < 0 ? -1 : m_buttons[(size_t)i].b.iBitmap;
}

BOOL ToolBar::SetBitmapSize(int cx, int cy) {
  if (cx <= 0 || cy <= 0) return FALSE;
  m_bitmap = SIZE{cx, cy};
  Layout();
  return TRUE;
}

BOOL ToolBar::SetButtonSize(int cx, int cy) {
  // A side of zero or less goes back to the size derived from the bitmap and text.
  m_button = SIZE{cx, cy};
  Layout();
  return TRUE;
}

// The caller has to ensure that i is below Count(); a negative i stands for a button not found.
// Layout runs first so that the answer fits the current width.
BOOL ToolBar::GetButtonRect(int i, RECT* out) {
  if (i < 0 || !out) return FALSE;
  Layout();
  *out = m_buttons[(size_t)i].rc;
  return TRUE;
}

HIMAGELIST ToolBar::SetImageList(HIMAGELIST& slot, HIMAGELIST list) {
  HIMAGELIST old = slot;
  slot = list;
  int cx = 0, cy = 0;
  // The main list alone sets the bitmap size, which is why the slot's address is compared. For a
  // null list the size query fails and the old size stays.
  if (&slot == &m_images && ImageList_GetIconSize(slot, &cx, &cy)) m_bitmap = SIZE{cx, cy};
  Layout();
  Redraw();
  return old;
}

int ToolBar::SetHotItem(int i) {
  int old = m_hot;
  SetHot(Valid(i) ? i : -1, 0);
  return old;
}

DWORD ToolBar::SetExtendedStyle(DWORD style) {
  DWORD old = m_exStyle;
  m_exStyle = style;
  Layout();
  Redraw();
  return old;
}

LRESULT ToolBar::OnCreate() {
  if (Style() & TBSTYLE_TOOLTIPS) {
    // The bar owns this popup, so Windows destroys it together with the bar.
    m_tips = CreateWindowExA(0, TOOLTIPS_CLASSA, "", WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0, m_hwnd, nullptr, nullptr,
                             nullptr);
  }
  return Default();
}

LRESULT ToolBar::OnSize() {
  Layout();
  return 0;
}

// Tip texts are the parent's: pass TTN_GETDISPINFO on, as the parent expects it from the tooltip.
LRESULT ToolBar::OnNotify(NMHDR* hdr) {
  if (hdr && hdr->hwndFrom == m_tips && m_notifyTarget) {
    const MSG current = Current();
    // The same wParam and lParam are passed on, so the target fills in the very structure that the
    // tooltip reads.
    return SendMessageA(m_notifyTarget, WM_NOTIFY, current.wParam, current.lParam);
  }
  return 0;
}

// The tools are added without TTF_SUBCLASS, so the tooltip sees no mouse messages of its own and
// has to be handed them. Current gives the message being handled; its point is set to the cursor's
// screen position.
void ToolBar::RelayToTips() const {
  if (!m_tips) return;
  MSG msg = Current();
  GetCursorPos(&msg.pt);
  SendMessageA(m_tips, TTM_RELAYEVENT, 0, (LPARAM)&msg);
}

bool ToolBar::Enabled(int i) const {
  return Valid(i) && (m_buttons[(size_t)i].b.fsState & TBSTATE_ENABLED) && !(m_buttons[(size_t)i].b.fsStyle & BTNS_SEP);
}

LRESULT ToolBar::OnMouseMove(POINT at) {
  RelayToTips();
  const int i = HitTest(at);
  SetHot(Enabled(i) ? i : -1, HICF_MOUSE);
  if (Valid(i)) {
    TRACKMOUSEEVENT tme{sizeof tme, TME_LEAVE, m_hwnd, 0};
    // Windows reports a leave once per request, so it is asked for again on each move over a
    // button. OnMouseLeave depends on it to clear the hot button.
    TrackMouseEvent(&tme);
  }
  return 0;
}

LRESULT ToolBar::OnButtonDown(POINT at, bool right, bool doubleClick) {
  if (right || doubleClick) return Default();
  RelayToTips();
  const int i = HitTest(at);
  if (!Enabled(i)) return 0;
  Button& b = m_buttons[(size_t)i];
  // The arrow is the last kArrow pixels: on a split button that ends at x = 60, a press from x =
  // 48 on opens the menu.
  bool onArrow = HasArrow(b) && at.x >= b.rc.right - kArrow;
  bool whole = (b.b.fsStyle & BTNS_DROPDOWN) && !HasArrow(b);
  if (onArrow || whole) {
    DropDown(i);
    return 0;
  }
  m_pressed = i;
  // With the capture the release arrives here even outside the bar, so m_pressed does not stay
  // set.
  SetCapture(m_hwnd);
  Redraw();
  return 0;
}

// A click when released over the button pressed.
LRESULT ToolBar::OnButtonUp(POINT at, bool right) {
  if (right) return Default();
  RelayToTips();
  const int i = HitTest(at);
  int pressed = m_pressed;
  // Cleared before the capture is released, because ReleaseCapture calls back into
  // OnCaptureChanged, which then finds nothing to cancel.
  m_pressed = -1;
  if (GetCapture() == m_hwnd) ReleaseCapture();
  if (Valid(pressed)) {
    Redraw();
    // The state is checked again because the button may have been disabled while it was held down.
    if (pressed == i && Enabled(i)) Click(i);
  }
  return 0;
}

LRESULT ToolBar::OnDialogCode() { return DLGC_WANTARROWS; }

bool ToolBar::OnKeyDown(UINT vk) { return KeyDown(vk); }

LRESULT ToolBar::OnFocusChanged(bool gained) {
  if (!gained) {
    // A hot button set by the mouse stays, since the pointer may still be over it.
    if (m_keyboardHot) SetHot(-1, 0);
    m_keyboardHot = false;
  }
  return Default();
}

LRESULT ToolBar::OnMouseLeave() {
  SetHot(-1, HICF_MOUSE);
  return 0;
}

// Another window taking the capture cancels the press, so the later release does not click. A
// press that belongs to a drop-down is left for DropDown to end.
LRESULT ToolBar::OnCaptureChanged() {
  if (m_pressed >= 0 && !m_pressedArrow) {
    m_pressed = -1;
    Redraw();
  }
  return 0;
}

LRESULT ToolBar::OnNcDestroy() {
  // Destroys just the list that AddBitmap made; lists set by message are not released here.
  if (m_own) ImageList_Destroy(m_own);
  return Default();
}

LRESULT ToolBar::OnPaint() {
  Paint();
  return 0;
}

void ToolBar::Paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(m_hwnd, &ps);
  if (!dc) return;
  Layout();
  RECT rc = Client();
  FillSolid(dc, rc, FlatFace());
  if (!(Style() & CCS_NODIVIDER)) FillSolid(dc, RECT{rc.left, rc.top, rc.right, rc.top + 1}, FlatLine());
  HGDIOBJ old = SelectObject(dc, Font());
  SetBkMode(dc, TRANSPARENT);
  for (int i = 0; i < Count(); ++i) {
    const Button& b = m_buttons[(size_t)i];
    if (b.b.fsState & TBSTATE_HIDDEN) continue;
    RECT r = b.rc;
    if (b.b.fsStyle & BTNS_SEP) {
      int x = (r.left + r.right) / 2;
      FillSolid(dc, RECT{x, r.top + 3, x + 1, r.bottom - 3}, FlatLine());
      continue;
    }
    bool enabled = (b.b.fsState & TBSTATE_ENABLED) != 0;
    bool down = (b.b.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED)) || i == m_pressed;
    // A disabled button does not look hot, even if TB_SETHOTITEM chose it.
    bool hot = i == m_hot && enabled;
    if (down) FillSolid(dc, r, GetSysColor(COLOR_BTNSHADOW));
    else if (hot) FillSolid(dc, r, GetSysColor(COLOR_WINDOW));
    if (down || hot || !(Style() & TBSTYLE_FLAT)) FrameSolid(dc, r, GetSysColor(down ? COLOR_HIGHLIGHT : COLOR_BTNSHADOW));
    int arrow = HasArrow(b) || (b.b.fsStyle & BTNS_WHOLEDROPDOWN) ? kArrow : 0;
    RECT face{r.left, r.top, r.right - arrow, r.bottom};
    // A disabled list comes first, then the hot list, then the main one. Without a disabled list,
    // the blend flag below dims the normal image.
    HIMAGELIST list = !enabled && m_disabledImages ? m_disabledImages : hot && m_hotImages ? m_hotImages : m_images;
    bool list_mode = (Style() & TBSTYLE_LIST) != 0;
    // Without list style the image is centred on the face, which leaves out the arrow: a face from
    // 0 to 23 and a 16-pixel image give x = 3.
    int ix = list_mode ? face.left + 3 : (face.left + face.right - m_bitmap.cx) / 2;
    int iy = list_mode || b.text.empty() ? (face.top + face.bottom - m_bitmap.cy) / 2 : face.top + 3;
    // A negative iBitmap means no image. A pressed image moves one pixel right and down.
    if (list && b.b.iBitmap >= 0)
      ImageList_Draw(list, b.b.iBitmap, dc, ix + (down ? 1 : 0), iy + (down ? 1 : 0),
                     ILD_TRANSPARENT | (!enabled && list != m_disabledImages ? ILD_BLEND50 : 0));
    if (!b.text.empty()) {
      SetTextColor(dc, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
      RECT t = list_mode ? RECT{ix + m_bitmap.cx + 3, face.top, face.right, face.bottom}
                         : RECT{face.left, iy + m_bitmap.cy + 1, face.right, face.bottom};
      DrawTextA(dc, b.text.c_str(), (int)b.text.size(), &t,
                DT_SINGLELINE | DT_END_ELLIPSIS | (list_mode ? DT_VCENTER : DT_CENTER));
    }
    if (arrow) {
      // The arrowhead is three lines of 6, 4 and 2 pixels. Starting at right - 9 leaves 3 pixels
      // on either side of it within the 12-pixel strip.
      int ax = r.right - arrow / 2 - 3, ay = (r.top + r.bottom) / 2 - 1;
      if (HasArrow(b)) FillSolid(dc, RECT{r.right - arrow, r.top + 3, r.right - arrow + 1, r.bottom - 3}, FlatLine());
      for (int k = 0; k < 3; ++k)
        FillSolid(dc, RECT{ax + k, ay + k, ax + 6 - k, ay + k + 1}, GetSysColor(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
    }
  }
  SelectObject(dc, old);
  EndPaint(m_hwnd, &ps);
}

}  // namespace pkcomctl
