// The edit control's caret and selection: placed and moved by the pointer
// and the keys, drawn (the selection in the selection colours, the caret only
// while the control has the focus), scrolled so that the caret stays in view;
// the editable combo box's edit, whose Ctrl+A selects its whole text; the
// keys held with Shift or Ctrl that the box edits with (and says it wants
// when asked), the clipboard's keys and Ctrl+Z.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ControlTestSupport.h"
#include "win32/gdi.h"

namespace {

using Sel = std::pair<int, int>;

Sel SelectionOf(HWND edit) {
  DWORD a = 0, b = 0;
  SendMessageA(edit, EM_GETSEL, (WPARAM)&a, (LPARAM)&b);
  return {(int)a, (int)b};
}

std::string TextOf(HWND h) {
  char text[256] = "";
  GetWindowTextA(h, text, sizeof text);
  return text;
}

// The client x where the edit draws the boundary before byte `pos` of its
// one line, not scrolled: after the margin of 2 pixels, the characters'
// advances in the control's font.
int BoundaryX(HWND edit, const std::string& text, int pos) {
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = 2;
  for (int i = 0; i < pos; ++i) {
    SIZE s{};
    GetTextExtentPoint32A(dc, text.c_str() + i, 1, &s);
    x += s.cx;
  }
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return x;
}

int LineHeight(HWND edit) {
  HDC dc = GetDC(edit);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(edit, dc);
  return tm.tmHeight;
}

LPARAM At(int x, int y) { return (LPARAM)MAKELONG(x, y); }

void Press(HWND h, int x, int y, WPARAM keys = 0) { SendMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON | keys, At(x, y)); }
void Drag(HWND h, int x, int y) { SendMessageA(h, WM_MOUSEMOVE, MK_LBUTTON, At(x, y)); }
void Release(HWND h, int x, int y) { SendMessageA(h, WM_LBUTTONUP, 0, At(x, y)); }

void Key(HWND h, int vk, bool shift = false, bool ctrl = false) {
  BYTE state[256] = {};
  if (shift) state[VK_SHIFT] = 0x80;
  if (ctrl) state[VK_CONTROL] = 0x80;
  SetKeyboardState(state);
  SendMessageA(h, WM_KEYDOWN, (WPARAM)vk, 0);
  SetKeyboardState(std::vector<BYTE>(256, 0).data());
}

// The pixels of a colour in a rectangle of the control's client area, as painted.
int Count(HWND h, COLORREF colour, int x0, int y0, int x1, int y1) {
  UpdateWindow(h);
  HDC dc = GetDC(h);
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += GetPixel(dc, x, y) == colour;
  ReleaseDC(h, dc);
  return n;
}

// A press places the caret at the nearest character boundary, a drag moves
// the caret with the anchor kept, Shift and a press extends the selection,
// a double click takes a word.
TEST(Edit, ThePointerPlacesTheCaretAndSelects) {
  PkControlHost host;
  const std::string text = "abc defg hi";
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL | WS_BORDER, 10, 10, 300, 22, 60, text.c_str());
  ASSERT_TRUE(edit);
  const int y = 10;
  // Just before the middle of "d" lies on its left side, just after it on its right.
  const int d0 = BoundaryX(edit, text, 4), d1 = BoundaryX(edit, text, 5);
  Press(edit, (d0 + d1) / 2 - 1, y);
  Release(edit, (d0 + d1) / 2 - 1, y);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SelectionOf(edit), Sel(4, 4));
  Press(edit, (d0 + d1) / 2 + 1, y);
  Release(edit, (d0 + d1) / 2 + 1, y);
  EXPECT_EQ(SelectionOf(edit), Sel(5, 5));
  // A drag from "b" to past the end, then back to the start.
  Press(edit, BoundaryX(edit, text, 1), y);
  EXPECT_EQ(GetCapture(), edit);
  Drag(edit, 290, y);
  EXPECT_EQ(SelectionOf(edit), Sel(1, 11));
  Drag(edit, 0, y);
  EXPECT_EQ(SelectionOf(edit), Sel(0, 1));
  Release(edit, 0, y);
  EXPECT_NE(GetCapture(), edit);
  Drag(edit, 290, y);  // no button: nothing moves
  EXPECT_EQ(SelectionOf(edit), Sel(0, 1));
  // Shift and a press: the caret goes there, the anchor stays at 1.
  Press(edit, BoundaryX(edit, text, 8), y, MK_SHIFT);
  Release(edit, BoundaryX(edit, text, 8), y);
  EXPECT_EQ(SelectionOf(edit), Sel(1, 8));
  // A double click in "defg" takes the word, in the blank between words the blank.
  SendMessageA(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, At(BoundaryX(edit, text, 6), y));
  Release(edit, BoundaryX(edit, text, 6), y);
  EXPECT_EQ(SelectionOf(edit), Sel(4, 8));
  SendMessageA(edit, WM_LBUTTONDBLCLK, MK_LBUTTON, At(BoundaryX(edit, text, 8) + 1, y));
  Release(edit, BoundaryX(edit, text, 8) + 1, y);
  EXPECT_EQ(SelectionOf(edit), Sel(8, 9));
}

// The selection shows in the selection colours over its characters only; the
// caret, a line of the text's colour, shows only while the control has the
// focus; a selection hides with the focus.
TEST(Edit, TheSelectionAndTheCaretAreDrawn) {
  PkControlHost host;
  const std::string text = "WWWWWWWW";
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 200, 22, 61, text.c_str());
  HWND other = host.Child("BUTTON", BS_PUSHBUTTON, 10, 50, 60, 20, 62, "other");
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT), ink = GetSysColor(COLOR_WINDOWTEXT);
  const int x2 = BoundaryX(edit, text, 2), x5 = BoundaryX(edit, text, 5);
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 2, 5);
  EXPECT_GT(Count(edit, highlight, x2, 0, x5, 22), (x5 - x2) * 6) << "the selected characters are not highlighted";
  EXPECT_EQ(Count(edit, highlight, 0, 0, x2, 22), 0);
  EXPECT_EQ(Count(edit, highlight, x5 + 1, 0, 200, 22), 0);
  // A caret at 6: a column of the text's colour at the boundary, in the line's height.
  SendMessageA(edit, EM_SETSEL, 6, 6);
  const int x6 = BoundaryX(edit, text, 6);
  EXPECT_EQ(Count(edit, highlight, 0, 0, 200, 22), 0);
  const int line = LineHeight(edit);
  EXPECT_GE(Count(edit, ink, x6, 0, x6 + 1, 22), line) << "no caret at the boundary";
  SetFocus(other);
  EXPECT_LT(Count(edit, ink, x6, 0, x6 + 1, 22), line / 2) << "the caret shows without the focus";
  SendMessageA(edit, EM_SETSEL, 2, 5);
  EXPECT_EQ(Count(edit, highlight, 0, 0, 200, 22), 0) << "the selection shows without the focus";
}

// A line longer than the box scrolls so the caret stays in view: after End
// the line's end shows and a press at the left edge lands past the start;
// Home brings the start back.
TEST(Edit, TheTextScrollsToKeepTheCaretInView) {
  PkControlHost host;
  const std::string text = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 80, 22, 63, text.c_str());
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 0, 0);
  const int n = (int)text.size();
  Key(edit, VK_END);
  EXPECT_EQ(SelectionOf(edit), Sel(n, n));
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  RECT client{};
  GetClientRect(edit, &client);
  // The caret is inside the box: some column near the right edge is a full-height line.
  const int line = LineHeight(edit);
  int caretColumns = 0;
  for (int x = 2; x < client.right - 1; ++x) caretColumns += Count(edit, ink, x, 0, x + 1, client.bottom) >= line;
  EXPECT_GE(caretColumns, 1) << "the caret at the end is out of view";
  Press(edit, 2, 10);
  Release(edit, 2, 10);
  EXPECT_GT(SelectionOf(edit).first, 20) << "the text did not scroll to its end";
  Key(edit, VK_HOME);
  Press(edit, 3, 10);
  Release(edit, 3, 10);
  EXPECT_EQ(SelectionOf(edit), Sel(0, 0));
  // Shift and the pointer dragged past the right edge selects into the hidden part.
  Press(edit, 3, 10);
  for (int i = 0; i < 8; ++i) Drag(edit, 200, 10);
  Release(edit, 200, 10);
  EXPECT_GT(SelectionOf(edit).second, 8);
}

// Several lines: a press on a line places the caret on it, Up and Down keep
// the column, Enter breaks the line with CR LF, a break is one step.
TEST(Edit, SeveralLinesTakeThePointerAndTheLineKeys) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_MULTILINE | ES_WANTRETURN, 10, 10, 200, 80, 64, "abcd\r\nefgh\r\nij");
  const int line = LineHeight(edit);
  const std::string second = "efgh";
  Press(edit, BoundaryX(edit, second, 2), 1 + line + line / 2);
  Release(edit, BoundaryX(edit, second, 2), 1 + line + line / 2);
  EXPECT_EQ(SelectionOf(edit), Sel(8, 8));  // "ef|gh": 6 bytes before the line, 2 on it
  Key(edit, VK_UP);
  EXPECT_EQ(SelectionOf(edit), Sel(2, 2));
  Key(edit, VK_DOWN);
  Key(edit, VK_DOWN, true);
  EXPECT_EQ(SelectionOf(edit), Sel(8, 14));  // the last line is shorter: its end
  Key(edit, VK_LEFT);
  SendMessageA(edit, WM_CHAR, '\r', 0);
  EXPECT_EQ(TextOf(edit), "abcd\r\nef\r\ngh\r\nij");
  EXPECT_EQ(SelectionOf(edit), Sel(10, 10));
  SendMessageA(edit, WM_CHAR, 8, 0);  // the break goes as one character
  EXPECT_EQ(TextOf(edit), "abcd\r\nefgh\r\nij");
  // A drag from the first line down to the third selects across the breaks.
  Press(edit, BoundaryX(edit, "abcd", 1), 1 + line / 2);
  Drag(edit, BoundaryX(edit, "ij", 1), 1 + 2 * line + line / 2);
  Release(edit, BoundaryX(edit, "ij", 1), 1 + 2 * line + line / 2);
  EXPECT_EQ(SelectionOf(edit), Sel(1, 13));
}

// The selection messages agree with what the pointer and keys do: EM_SETSEL
// from an anchor to a caret (either way round), EM_REPLACESEL replaces it,
// Backspace and Delete take a whole double-byte character, Ctrl+A takes all.
TEST(Edit, SelectionMessagesAndDeletingKeysAgree) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 200, 22, 65, "abcdef");
  SetFocus(edit);
  SendMessageA(edit, EM_SETSEL, 5, 2);
  EXPECT_EQ(SelectionOf(edit), Sel(2, 5));
  Key(edit, VK_LEFT, true);  // the caret is at 2: it moves on to 1
  EXPECT_EQ(SelectionOf(edit), Sel(1, 5));
  SendMessageA(edit, EM_REPLACESEL, 0, (LPARAM) "XY");
  EXPECT_EQ(TextOf(edit), "aXYf");
  EXPECT_EQ(SelectionOf(edit), Sel(3, 3));
  // "a", a double-byte character, "b".
  SetWindowTextA(edit, "a\xC2\xFE" "b");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  SendMessageA(edit, WM_CHAR, 8, 0);
  EXPECT_EQ(TextOf(edit), "ab");
  SendMessageA(edit, EM_SETSEL, 0, 0);
  SetWindowTextA(edit, "\xC2\xFE" "b");
  SendMessageA(edit, EM_SETSEL, 0, 0);
  Key(edit, VK_DELETE);
  EXPECT_EQ(TextOf(edit), "b");
  SetWindowTextA(edit, "hello");
  SendMessageA(edit, EM_SETSEL, 1, 1);
  Key(edit, 'A', false, true);
  EXPECT_EQ(SelectionOf(edit), Sel(0, 5));
  SendMessageA(edit, WM_CHAR, '2', 0);
  EXPECT_EQ(TextOf(edit), "2");
}

// A disabled edit and a read-only one show the face colour behind their text,
// the disabled one's text grey; a disabled editable combo box's edit too. A
// read-only edit still takes the focus, places its caret and selects by the
// pointer and the keys (and shows both), but no typing, Backspace or Delete
// changes its text.
TEST(Edit, DisabledAndReadOnlyBoxesShowTheirColoursAndReadOnlyTextStays) {
  PkControlHost host;
  const std::string text = "WWWWWW";
  HWND plain = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 200, 22, 70, text.c_str());
  HWND disabled = host.Child("EDIT", ES_AUTOHSCROLL | WS_DISABLED, 10, 40, 200, 22, 71, text.c_str());
  HWND readOnly = host.Child("EDIT", ES_AUTOHSCROLL | ES_READONLY, 10, 70, 200, 22, 72, text.c_str());
  HWND combo = host.Child("COMBOBOX", CBS_DROPDOWN, 10, 100, 200, 200, 73);
  SetWindowTextA(combo, text.c_str());
  EnableWindow(combo, FALSE);
  HWND comboEdit = GetWindow(combo, GW_CHILD);
  ASSERT_TRUE(comboEdit);
  const COLORREF window = GetSysColor(COLOR_WINDOW), face = GetSysColor(COLOR_BTNFACE),
                 ink = GetSysColor(COLOR_WINDOWTEXT), grey = GetSysColor(COLOR_GRAYTEXT);
  ASSERT_NE(window, face);
  ASSERT_NE(ink, grey);
  const int right = BoundaryX(plain, text, (int)text.size());
  struct Case {
    const char* name;
    HWND h;
    COLORREF background, text, notText;
  } cases[] = {{"plain", plain, window, ink, grey},
               {"disabled", disabled, face, grey, ink},
               {"read-only", readOnly, face, ink, grey},
               {"disabled combo box", comboEdit, face, grey, ink}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RECT r{};
    GetClientRect(c.h, &r);
    // Right of the text only the background shows.
    const int beyond = (r.right - right - 4) * (r.bottom - 2);
    EXPECT_EQ(Count(c.h, c.background, right + 2, 1, r.right - 2, r.bottom - 1), beyond) << "the background";
    EXPECT_GT(Count(c.h, c.text, 0, 0, right, r.bottom), 20) << "the text's colour";
    EXPECT_EQ(Count(c.h, c.notText, 0, 0, right, r.bottom), 0);
  }

  // The read-only edit: a press places the caret, a drag selects, Shift and
  // the arrows and Ctrl+A select; the selection and the caret are drawn.
  const int y = 10, x2 = BoundaryX(readOnly, text, 2), x5 = BoundaryX(readOnly, text, 5);
  Press(readOnly, x2, y);
  EXPECT_EQ(GetFocus(), readOnly);
  EXPECT_EQ(SelectionOf(readOnly), Sel(2, 2));
  Drag(readOnly, x5, y);
  Release(readOnly, x5, y);
  EXPECT_EQ(SelectionOf(readOnly), Sel(2, 5));
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  EXPECT_GT(Count(readOnly, highlight, x2, 0, x5, 22), (x5 - x2) * 6) << "the selection is not drawn";
  Key(readOnly, VK_RIGHT, true);
  EXPECT_EQ(SelectionOf(readOnly), Sel(2, 6));
  for (WPARAM typed : {WPARAM('x'), WPARAM(8)}) SendMessageA(readOnly, WM_CHAR, typed, 0);
  Key(readOnly, VK_DELETE);
  EXPECT_EQ(TextOf(readOnly), text) << "the read-only text changed";
  Press(readOnly, x5, y);
  Release(readOnly, x5, y);
  EXPECT_EQ(SelectionOf(readOnly), Sel(5, 5));
  EXPECT_GE(Count(readOnly, ink, x5, 0, x5 + 1, 22), LineHeight(readOnly)) << "no caret in the read-only edit";
  for (WPARAM typed : {WPARAM('x'), WPARAM(8)}) SendMessageA(readOnly, WM_CHAR, typed, 0);
  Key(readOnly, VK_DELETE);
  EXPECT_EQ(TextOf(readOnly), text);
  Key(readOnly, 'A', false, true);
  EXPECT_EQ(SelectionOf(readOnly), Sel(0, 6));
  // Made editable again, it takes typing.
  SendMessageA(readOnly, EM_SETREADONLY, FALSE, 0);
  SendMessageA(readOnly, WM_CHAR, 'x', 0);
  EXPECT_EQ(TextOf(readOnly), "x");
}

// An editable combo box holds an edit: a press in it places the caret, Ctrl+A
// selects its whole text so that a typed digit replaces it, its changes are
// the box's CBN_EDITCHANGE, and the arrow keys in it choose entries.
TEST(ComboBox, TheEditableBoxsEditSelectsAndTakesCtrlA) {
  PkControlHost host;
  HWND combo = host.Child("COMBOBOX", CBS_DROPDOWN, 10, 10, 100, 200, 66);
  for (const char* t : {"1", "2", "12"}) SendMessageA(combo, CB_ADDSTRING, 0, (LPARAM)t);
  SetWindowTextA(combo, "12");
  HWND edit = GetWindow(combo, GW_CHILD);
  ASSERT_TRUE(edit);
  char cls[16] = "";
  GetClassNameA(edit, cls, sizeof cls);
  EXPECT_STREQ(cls, "EDIT");
  // A click at the end of the text, as a person clicks into the box.
  RECT r{};
  GetClientRect(edit, &r);
  Press(edit, r.right - 2, r.bottom / 2);
  Release(edit, r.right - 2, r.bottom / 2);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SelectionOf(edit), Sel(2, 2));
  host.Clear();
  Key(edit, 'A', false, true);
  SendMessageA(edit, WM_CHAR, 1, 0);  // the character Ctrl+A types is no text
  SendMessageA(edit, WM_CHAR, '2', 0);
  EXPECT_EQ(TextOf(combo), "2");
  EXPECT_EQ(host.Codes(WM_COMMAND), (std::vector<UINT>{CBN_EDITUPDATE, CBN_EDITCHANGE}));
  // Down in the edit chooses the next entry; its text fills the edit, selected.
  SendMessageA(combo, CB_SETCURSEL, 0, 0);
  host.Clear();
  Key(edit, VK_DOWN);
  EXPECT_EQ(SendMessageA(combo, CB_GETCURSEL, 0, 0), 1);
  EXPECT_EQ(TextOf(combo), "2");
  EXPECT_EQ(SelectionOf(edit), Sel(0, 1));
  EXPECT_EQ(host.Codes(WM_COMMAND), std::vector<UINT>{CBN_SELCHANGE});
  // The focus given to the box goes to its edit with the text selected.
  SetFocus(host.hwnd);
  SetFocus(combo);
  EXPECT_EQ(GetFocus(), edit);
  EXPECT_EQ(SelectionOf(edit), Sel(0, 1));
}

// Whether the edit, asked with WM_GETDLGCODE about a key pressed with the
// modifiers given, wants it for itself (DLGC_WANTMESSAGE).
bool Wants(HWND edit, int vk, bool shift, bool ctrl, bool alt = false) {
  BYTE state[256] = {};
  if (shift) state[VK_SHIFT] = 0x80;
  if (ctrl) state[VK_CONTROL] = 0x80;
  if (alt) state[VK_MENU] = 0x80;
  SetKeyboardState(state);
  MSG msg{edit, WM_KEYDOWN, (WPARAM)vk, 0, 0, {0, 0}};
  const LRESULT code = SendMessageA(edit, WM_GETDLGCODE, (WPARAM)vk, (LPARAM)&msg);
  SetKeyboardState(std::vector<BYTE>(256, 0).data());
  return (code & DLGC_WANTMESSAGE) != 0;
}

// The keys an edit takes with Shift or Ctrl held are its own: typing with
// Shift (a capital, a symbol), selecting with the caret keys, Ctrl+A and the
// clipboard's and undo's keys. Shortcuts with Ctrl, keys with Alt, Tab, Enter
// and Escape and the function keys are not.
TEST(Edit, SaysWhichKeysWithModifiersItTakes) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 200, 22, 80, "abc");
  const struct {
    int vk;
    bool shift, ctrl, alt, wanted;
  } cases[] = {
      {'A', true, false, false, true},      {'7', true, false, false, true},     {VK_OEM_1, true, false, false, true},
      {VK_SPACE, true, false, false, true}, {VK_LEFT, true, false, false, true}, {VK_END, true, true, false, true},
      {VK_DELETE, true, false, false, true}, {VK_INSERT, true, false, false, true},
      {'A', false, true, false, true},      {'C', false, true, false, true},     {'V', false, true, false, true},
      {'X', false, true, false, true},      {'Z', false, true, false, true},     {VK_INSERT, false, true, false, true},
      {VK_RIGHT, false, true, false, true},
      {'S', false, true, false, false},     {'N', false, true, false, false},    {'Z', true, true, false, false},
      {'A', false, false, true, false},     {'F', true, false, true, false},     {VK_TAB, true, false, false, false},
      {VK_RETURN, true, false, false, false}, {VK_ESCAPE, true, false, false, false}, {VK_F5, true, false, false, false},
      {VK_DELETE, false, true, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("key " + std::to_string(c.vk) + (c.shift ? " shift" : "") + (c.ctrl ? " ctrl" : "") +
                 (c.alt ? " alt" : ""));
    EXPECT_EQ(Wants(edit, c.vk, c.shift, c.ctrl, c.alt), c.wanted);
  }
  // Asked without a key, as dialogs ask before giving the focus, it wants no message.
  EXPECT_FALSE(SendMessageA(edit, WM_GETDLGCODE, 0, 0) & DLGC_WANTMESSAGE);
}

// Ctrl+C copies the selection, Ctrl+X cuts it, Ctrl+V pastes in its place
// (a one-line box up to the first line break; a number box refuses letters);
// Shift+Delete, Ctrl+Insert and Shift+Insert do the same. Ctrl+Z takes the
// last change back, a run of typed characters as one, and a second Ctrl+Z
// puts it again; text set by the program leaves nothing to take back.
TEST(Edit, ClipboardKeysAndCtrlZ) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 200, 22, 81, "hello world");
  HWND number = host.Child("EDIT", ES_AUTOHSCROLL | ES_NUMBER, 10, 40, 200, 22, 82, "12");
  HWND password = host.Child("EDIT", ES_AUTOHSCROLL | ES_PASSWORD, 10, 70, 200, 22, 83, "secret");
  auto clipboard = [] {
    std::string out;
    if (!OpenClipboard(nullptr)) return out;
    if (HANDLE h = GetClipboardData(CF_TEXT)) {
      if (const char* p = (const char*)GlobalLock(h)) out = p;
      GlobalUnlock(h);
    }
    CloseClipboard();
    return out;
  };
  SendMessageA(edit, EM_SETSEL, 0, 5);
  SendMessageA(edit, WM_CHAR, 0x03, 0);  // Ctrl+C
  EXPECT_EQ(clipboard(), "hello");
  EXPECT_EQ(TextOf(edit), "hello world");
  SendMessageA(edit, EM_SETSEL, 6, 11);
  SendMessageA(edit, WM_CHAR, 0x16, 0);  // Ctrl+V
  EXPECT_EQ(TextOf(edit), "hello hello");
  EXPECT_EQ(SelectionOf(edit), Sel(11, 11));
  SendMessageA(edit, EM_SETSEL, 0, 6);
  SendMessageA(edit, WM_CHAR, 0x18, 0);  // Ctrl+X
  EXPECT_EQ(TextOf(edit), "hello");
  EXPECT_EQ(clipboard(), "hello ");
  // Shift+Delete cuts, Ctrl+Insert copies, Shift+Insert pastes.
  SendMessageA(edit, EM_SETSEL, 0, 2);
  Key(edit, VK_DELETE, true);
  EXPECT_EQ(TextOf(edit), "llo");
  EXPECT_EQ(clipboard(), "he");
  SendMessageA(edit, EM_SETSEL, 0, 1);
  Key(edit, VK_INSERT, false, true);
  EXPECT_EQ(clipboard(), "l");
  SendMessageA(edit, EM_SETSEL, 3, 3);
  Key(edit, VK_INSERT, true);
  EXPECT_EQ(TextOf(edit), "llol");

  // Typed characters go back as one run; a second Ctrl+Z puts them again.
  SetWindowTextA(edit, "ab");
  EXPECT_FALSE(SendMessageA(edit, EM_CANUNDO, 0, 0)) << "set text left a change to take back";
  SendMessageA(edit, EM_SETSEL, 2, 2);
  for (char c : std::string("cde")) SendMessageA(edit, WM_CHAR, (WPARAM)c, 0);
  EXPECT_EQ(TextOf(edit), "abcde");
  SendMessageA(edit, WM_CHAR, 0x1A, 0);  // Ctrl+Z
  EXPECT_EQ(TextOf(edit), "ab");
  EXPECT_EQ(SelectionOf(edit), Sel(2, 2));
  SendMessageA(edit, WM_CHAR, 0x1A, 0);
  EXPECT_EQ(TextOf(edit), "abcde");
  // A caret move ends the run: the next typing is a change of its own.
  Key(edit, VK_HOME);
  SendMessageA(edit, WM_CHAR, 'X', 0);
  SendMessageA(edit, EM_UNDO, 0, 0);
  EXPECT_EQ(TextOf(edit), "abcde");

  // Pasted text: one line of it in a one-line box; letters refused by a number box.
  OpenClipboard(nullptr);
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 16);
  std::memcpy(GlobalLock(block), "34\r\nxy", 7);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  SendMessageA(number, EM_SETSEL, 2, 2);
  SendMessageA(number, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(number), "1234");
  SetWindowTextA(edit, "");
  SendMessageA(edit, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(edit), "34");
  OpenClipboard(nullptr);
  EmptyClipboard();
  block = GlobalAlloc(GMEM_MOVEABLE, 4);
  std::memcpy(GlobalLock(block), "ab", 3);
  GlobalUnlock(block);
  SetClipboardData(CF_TEXT, block);
  CloseClipboard();
  SendMessageA(number, WM_PASTE, 0, 0);
  EXPECT_EQ(TextOf(number), "1234");
  // A password box gives nothing to copy.
  SendMessageA(password, EM_SETSEL, 0, -1);
  SendMessageA(password, WM_COPY, 0, 0);
  EXPECT_EQ(clipboard(), "ab");
}

// Ctrl+Left and Ctrl+Right go from word to word, Ctrl+Home and Ctrl+End to
// the ends of the text; with Shift they select.
TEST(Edit, CtrlAndTheCaretKeysGoByWords) {
  PkControlHost host;
  HWND edit = host.Child("EDIT", ES_AUTOHSCROLL, 10, 10, 300, 22, 84, "one two  three");
  SendMessageA(edit, EM_SETSEL, 0, 0);
  Key(edit, VK_RIGHT, false, true);
  EXPECT_EQ(SelectionOf(edit), Sel(4, 4));
  Key(edit, VK_RIGHT, false, true);
  EXPECT_EQ(SelectionOf(edit), Sel(9, 9));
  Key(edit, VK_LEFT, true, true);
  EXPECT_EQ(SelectionOf(edit), Sel(4, 9));
  Key(edit, VK_END, false, true);
  EXPECT_EQ(SelectionOf(edit), Sel(14, 14));
  Key(edit, VK_LEFT, false, true);
  EXPECT_EQ(SelectionOf(edit), Sel(9, 9));
  Key(edit, VK_HOME, true, true);
  EXPECT_EQ(SelectionOf(edit), Sel(0, 9));
}

}  // namespace
