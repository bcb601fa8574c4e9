// The edit control: one line, or several lines broken at line breaks and
// (without ES_AUTOHSCROLL) wrapped at the control's width. Positions are bytes
// of the text in the ANSI code page: a double-byte character and a line break
// (CR LF) are one step each. The selection runs from an anchor to the caret;
// the pointer places the caret, a drag or Shift and a click moves it with the
// anchor kept, a double click selects a word. The text, the selection in the
// selection colours and, while the control has the focus, a steady caret are
// drawn; the text scrolls so that the caret stays in view. Ctrl+C, Ctrl+X and
// Ctrl+V (and Ctrl+Insert, Shift+Delete, Shift+Insert) copy, cut and paste
// text through the clipboard; Ctrl+Z takes the last change back (a run of
// typed characters is one change) and puts it again when pressed once more.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <strings.h>
#include <vector>

#include "UserState.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"
#include "win32/kernel.h"
#include "win32/user_sys.h"

namespace pkuser {
namespace {

struct EditState {
  int anchor = 0, caret = 0;  // the selection lies between them
  int limit = 0x7FFFFFFE;
  bool modified = false;
  bool dragging = false;
  HFONT font = nullptr;
  int scrollX = 0;  // pixels of the text scrolled off to the left
  int topLine = 0;  // the first line shown of several
  // The text and selection before the last change, for Ctrl+Z.
  bool canUndo = false, typing = false;
  std::string undoText;
  int undoAnchor = 0, undoCaret = 0;
};

std::map<HWND, EditState>& States() {
  static auto* m = new std::map<HWND, EditState>;
  return *m;
}

EditState& Es(HWND h) {
  Lock lk(S().lock);
  return States()[h];
}

void Forget(HWND h) {
  Lock lk(S().lock);
  States().erase(h);
}

DWORD Style(HWND h) { return (DWORD)GetWindowLongA(h, GWL_STYLE); }
bool Multi(HWND h) { return (Style(h) & ES_MULTILINE) != 0; }
// Several lines without horizontal scrolling wrap at the control's width.
bool Wraps(HWND h) { return Multi(h) && !(Style(h) & ES_AUTOHSCROLL); }

void Notify(HWND h, UINT code) {
  if (HWND parent = GetParent(h))
    SendMessageA(parent, WM_COMMAND, MAKELONG((WORD)GetDlgCtrlID(h), (WORD)code), (LPARAM)h);
}

// The combo box this edit belongs to, if any: it takes the list keys.
HWND ComboOf(HWND h) {
  HWND parent = GetParent(h);
  char cls[32] = "";
  if (parent) GetClassNameA(parent, cls, sizeof cls);
  return strcasecmp(cls, "ComboBox") == 0 ? parent : nullptr;
}

std::string TextOf(HWND h) {
  const int n = GetWindowTextLengthA(h);
  std::string t((size_t)n + 1, '\0');
  const int got = GetWindowTextA(h, t.data(), n + 1);
  t.resize((size_t)std::max(0, got));
  return t;
}

// ---- Characters ---------------------------------------------------------------------

int Next(const std::string& t, int pos) {
  const int n = (int)t.size();
  if (pos >= n) return n;
  if (t[(size_t)pos] == '\r' && pos + 1 < n && t[(size_t)pos + 1] == '\n') return pos + 2;
  return std::min(n, pos + ((IsDBCSLeadByte((BYTE)t[(size_t)pos]) && pos + 1 < n) ? 2 : 1));
}

// The start of the character before pos.
int Previous(const std::string& t, int pos) {
  int at = 0, last = 0;
  while (at < pos) {
    last = at;
    at = Next(t, at);
  }
  return last;
}

// What a double click takes as one word: a run of letters, digits and
// double-byte characters, a run of blanks, or one other character.
int ClassOf(const std::string& t, int pos) {
  const unsigned char c = (unsigned char)t[(size_t)pos];
  if (IsDBCSLeadByte(c) || c >= 0x80 || std::isalnum(c) || c == '_') return 0;
  if (c == ' ' || c == '\t') return 1;
  return 2;
}

// Ctrl+Left and Ctrl+Right: the start of the word before the caret, or of
// the next word after it (blanks are passed over; a line break stops).
int WordStartBefore(const std::string& t, int pos) {
  while (pos > 0) {
    const int p = Previous(t, pos);
    if (ClassOf(t, p) != 1) break;
    pos = p;
  }
  if (pos == 0) return 0;
  const int p = Previous(t, pos);
  if (t[(size_t)p] == '\n' || t[(size_t)p] == '\r') return p;
  const int kind = ClassOf(t, p);
  pos = p;
  while (pos > 0) {
    const int q = Previous(t, pos);
    if (t[(size_t)q] == '\n' || t[(size_t)q] == '\r' || ClassOf(t, q) != kind) break;
    pos = q;
  }
  return pos;
}

int WordStartAfter(const std::string& t, int pos) {
  const int n = (int)t.size();
  if (pos >= n) return n;
  if (t[(size_t)pos] == '\r' || t[(size_t)pos] == '\n') return Next(t, pos);
  const int kind = ClassOf(t, pos);
  while (pos < n && t[(size_t)pos] != '\r' && t[(size_t)pos] != '\n' && ClassOf(t, pos) == kind) pos = Next(t, pos);
  while (pos < n && ClassOf(t, pos) == 1) pos = Next(t, pos);
  return pos;
}

// ---- Layout -------------------------------------------------------------------------

struct Line {
  int start = 0, end = 0;  // the characters shown, [start, end)
  int width = 0;
};

// The text as the control lays it out: its lines, each byte position's
// offset from the start of its line, and the text area inside the margins.
struct Layout {
  std::string text;       // as typed
  std::string shown;      // as drawn (stars for a password)
  std::vector<Line> lines;
  std::vector<int> x;     // per byte position 0..n: the offset from its line's start
  std::vector<int> lineOf;  // per byte position: the line it lies on
  int lineHeight = 1;
  RECT area{};
};

HGDIOBJ SelectEditFont(HWND h, HDC dc) {
  HFONT f = Es(h).font;
  return SelectObject(dc, f ? (HGDIOBJ)f : GetStockObject(DEFAULT_GUI_FONT));
}

Layout MakeLayout(HWND h, HDC dc) {
  Layout L;
  L.text = TextOf(h);
  L.shown = L.text;
  if (Style(h) & ES_PASSWORD)
    for (char& c : L.shown)
      if (c != '\r' && c != '\n') c = '*';
  const std::string& t = L.shown;
  const int n = (int)t.size();
  RECT rc{};
  GetClientRect(h, &rc);
  L.area = rc;
  InflateRect(&L.area, -2, -1);
  TEXTMETRICA tm{};
  GetTextMetricsA(dc, &tm);
  L.lineHeight = std::max<int>(1, tm.tmHeight);
  L.x.assign((size_t)n + 1, 0);
  L.lineOf.assign((size_t)n + 1, 0);
  // Each character's advance, measured once per character code.
  std::map<int, int> advances;
  auto advance = [&](int pos, int len) {
    int code = (unsigned char)t[(size_t)pos] << 8 | (len > 1 ? (unsigned char)t[(size_t)pos + 1] : 0);
    auto it = advances.find(code);
    if (it != advances.end()) return it->second;
    SIZE size{};
    GetTextExtentPoint32A(dc, t.c_str() + pos, len, &size);
    return advances[code] = (int)size.cx;
  };
  const bool multi = Multi(h), wrap = Wraps(h);
  const int room = std::max<int>(1, L.area.right - L.area.left);
  Line line;
  int lastBlank = -1;  // where a wrapped line may break: after the last blank
  auto close = [&](int end, int next) {
    line.end = end;
    line.width = L.x[(size_t)end];
    L.lines.push_back(line);
    line = Line{};
    line.start = next;
    lastBlank = -1;
  };
  int pos = 0;
  while (pos < n) {
    const char c = t[(size_t)pos];
    if (multi && (c == '\r' || c == '\n')) {
      const int next = Next(t, pos);
      for (int k = pos; k <= next && k <= n; ++k) L.lineOf[(size_t)k] = (int)L.lines.size();
      for (int k = pos + 1; k < next; ++k) L.x[(size_t)k] = L.x[(size_t)pos];
      close(pos, next);
      L.x[(size_t)next] = 0;
      L.lineOf[(size_t)next] = (int)L.lines.size();
      pos = next;
      continue;
    }
    const int len = Next(t, pos) - pos;
    const int w = advance(pos, len);
    if (wrap && pos > line.start && L.x[(size_t)pos] + w > room) {
      // The line is full: it breaks after its last blank, or before this character.
      const int at = lastBlank > line.start ? lastBlank : pos;
      const int shift = L.x[(size_t)at];
      close(at, at);
      for (int k = at; k <= pos; ++k) {
        L.x[(size_t)k] -= shift;
        L.lineOf[(size_t)k] = (int)L.lines.size();
      }
    }
    L.lineOf[(size_t)pos] = (int)L.lines.size();
    for (int k = 1; k < len; ++k) {
      L.x[(size_t)pos + k] = L.x[(size_t)pos];
      L.lineOf[(size_t)pos + k] = (int)L.lines.size();
    }
    L.x[(size_t)pos + len] = L.x[(size_t)pos] + w;
    L.lineOf[(size_t)pos + len] = (int)L.lines.size();
    if (c == ' ') lastBlank = pos + len;
    pos += len;
  }
  close(n, n);
  return L;
}

// The x where a line's text starts in the area, before scrolling.
int LineOffset(HWND h, const Layout& L, int line) {
  const int room = L.area.right - L.area.left, width = L.lines[(size_t)line].width;
  if (width >= room) return 0;
  if (Style(h) & ES_CENTER) return (room - width) / 2;
  if (Style(h) & ES_RIGHT) return room - width;
  return 0;
}

int LineTop(HWND h, const Layout& L, int line) {
  if (!Multi(h)) return L.area.top + ((L.area.bottom - L.area.top) - L.lineHeight) / 2;
  return L.area.top + (line - Es(h).topLine) * L.lineHeight;
}

int VisibleLines(const Layout& L) { return std::max<int>(1, (L.area.bottom - L.area.top) / L.lineHeight); }

// The client x of a byte position on its line.
int XOf(HWND h, const Layout& L, int pos) {
  pos = std::clamp(pos, 0, (int)L.text.size());
  return L.area.left + LineOffset(h, L, L.lineOf[(size_t)pos]) + L.x[(size_t)pos] - Es(h).scrollX;
}

// The character boundary of a line nearest to a client x.
int PositionOnLine(HWND h, const Layout& L, int line, int x) {
  const Line& ln = L.lines[(size_t)std::clamp(line, 0, (int)L.lines.size() - 1)];
  int best = ln.start;
  for (int pos = ln.start; pos < ln.end;) {
    const int next = Next(L.shown, pos);
    // Past a character's middle the boundary after it is nearer.
    if (x < (XOf(h, L, pos) + XOf(h, L, next) + 1) / 2) break;
    best = pos = next;
  }
  return best;
}

// The character boundary nearest to a client point.
int PositionAt(HWND h, const Layout& L, POINT pt) {
  int line = 0;
  if (Multi(h)) {
    const int rel = pt.y - L.area.top;
    line = Es(h).topLine + (rel < 0 ? -1 - (-rel - 1) / L.lineHeight : rel / L.lineHeight);
  }
  return PositionOnLine(h, L, line, pt.x);
}

// Scrolls so that the caret's line and the caret itself are in view.
void ShowCaretPosition(HWND h) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectEditFont(h, dc);
  const Layout L = MakeLayout(h, dc);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  EditState& s = Es(h);
  const int caret = std::clamp(s.caret, 0, (int)L.text.size());
  const int before = s.scrollX, beforeTop = s.topLine;
  if (Multi(h)) {
    const int line = L.lineOf[(size_t)caret], rows = VisibleLines(L);
    if (line < s.topLine) s.topLine = line;
    else if (line >= s.topLine + rows) s.topLine = line - rows + 1;
    s.topLine = std::clamp(s.topLine, 0, std::max(0, (int)L.lines.size() - rows));
  }
  const int room = std::max<int>(1, L.area.right - L.area.left);
  int widest = 0;
  for (const Line& ln : L.lines) widest = std::max(widest, ln.width);
  if (Wraps(h) || widest < room) {
    s.scrollX = 0;
  } else {
    // The caret stays inside the area; a jump past an edge brings a quarter
    // of the area's width more into view, as far as there is text.
    const int cx = LineOffset(h, L, L.lineOf[(size_t)caret]) + L.x[(size_t)caret];
    if (cx < s.scrollX) s.scrollX = std::max(0, cx - room / 4);
    else if (cx >= s.scrollX + room) s.scrollX = cx - room + 1 + room / 4;
    s.scrollX = std::clamp(s.scrollX, 0, std::max(0, widest - room + 1));
  }
  if (s.scrollX != before || s.topLine != beforeTop) InvalidateRect(h, nullptr, TRUE);
}

void SetSelection(HWND h, int anchor, int caret, bool show = true) {
  EditState& s = Es(h);
  if (s.anchor == anchor && s.caret == caret && !show) return;
  s.anchor = anchor;
  s.caret = caret;
  InvalidateRect(h, nullptr, TRUE);
  if (show) ShowCaretPosition(h);
}

// ---- Painting -----------------------------------------------------------------------

void PaintEdit(HWND h) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  if (!dc) {
    EndPaint(h, &ps);
    return;
  }
  RECT rc{};
  GetClientRect(h, &rc);
  const DWORD style = Style(h);
  HGDIOBJ oldFont = SelectEditFont(h, dc);
  SetBkMode(dc, TRANSPARENT);
  const bool enabled = IsWindowEnabled(h) != 0;
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  // The parent chooses the colours of an edit that takes typing; a disabled
  // or read-only one shows the face colour (and a disabled one grey text).
  HWND parent = GetParent(h);
  HBRUSH background = parent ? (HBRUSH)SendMessageA(parent, WM_CTLCOLOREDIT, (WPARAM)dc, (LPARAM)h) : nullptr;
  const bool face = !enabled || (style & ES_READONLY);
  if (!background || face) background = GetSysColorBrush(face ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF ink = GetTextColor(dc);
  FillRect(dc, &rc, background);
  const Layout L = MakeLayout(h, dc);
  const EditState s = Es(h);
  const bool focused = GetFocus() == h;
  const int n = (int)L.text.size();
  const int selA = std::clamp(std::min(s.anchor, s.caret), 0, n), selB = std::clamp(std::max(s.anchor, s.caret), 0, n);
  // The selection shows while the control has the focus (always with ES_NOHIDESEL).
  const bool showSelection = selA < selB && (focused || (style & ES_NOHIDESEL));
  IntersectClipRect(dc, L.area.left, L.area.top, L.area.right, L.area.bottom);
  const int first = Multi(h) ? s.topLine : 0;
  const int last = Multi(h) ? std::min<int>((int)L.lines.size(), first + VisibleLines(L) + 1) : 1;
  HBRUSH highlight = GetSysColorBrush(COLOR_HIGHLIGHT);
  for (int line = first; line < last; ++line) {
    const Line& ln = L.lines[(size_t)line];
    const int y = LineTop(h, L, line);
    for (int pos = ln.start; pos < ln.end;) {
      const int next = Next(L.shown, pos);
      const int x0 = XOf(h, L, pos), x1 = XOf(h, L, next);
      const bool selected = showSelection && pos >= selA && pos < selB;
      if (x1 >= L.area.left && x0 < L.area.right) {
        if (selected) {
          RECT cell{x0, y, x1, y + L.lineHeight};
          FillRect(dc, &cell, highlight);
        }
        SetTextColor(dc, selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : ink);
        TextOutA(dc, x0, y, L.shown.c_str() + pos, next - pos);
      }
      pos = next;
    }
  }
  if (focused) {
    // A steady caret one pixel wide, kept inside the area.
    const int caret = std::clamp(s.caret, 0, n);
    const int cx = std::clamp(XOf(h, L, caret), (int)L.area.left, (int)L.area.right - 1);
    const int cy = LineTop(h, L, L.lineOf[(size_t)caret]);
    RECT bar{cx, cy, cx + 1, cy + L.lineHeight};
    HBRUSH brush = CreateSolidBrush(ink);
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
  }
  SelectObject(dc, oldFont);
  EndPaint(h, &ps);
}

// ---- Changes ------------------------------------------------------------------------

// Replaces the selection by `insert`; false (with EN_MAXTEXT) when the text
// would pass the limit. The text before is kept for Ctrl+Z, once for a run
// of typed characters (`typed`).
bool ReplaceSelection(HWND h, const std::string& insert, bool typed = false) {
  const std::string t = TextOf(h);
  EditState& s = Es(h);
  const int n = (int)t.size();
  const int a = std::clamp(std::min(s.anchor, s.caret), 0, n), b = std::clamp(std::max(s.anchor, s.caret), 0, n);
  const std::string now = t.substr(0, (size_t)a) + insert + t.substr((size_t)b);
  if ((int)now.size() > s.limit) {
    Notify(h, EN_MAXTEXT);
    return false;
  }
  if (!(typed && s.typing && s.canUndo)) {
    s.undoText = t;
    s.undoAnchor = s.anchor;
    s.undoCaret = s.caret;
    s.canUndo = true;
  }
  s.typing = typed;
  DefWindowProcA(h, WM_SETTEXT, 0, (LPARAM)now.c_str());
  Es(h).modified = true;
  SetSelection(h, a + (int)insert.size(), a + (int)insert.size());
  Notify(h, EN_UPDATE);
  Notify(h, EN_CHANGE);
  return true;
}

// The caret keys: Left and Right step one character, Up and Down one line
// (several lines), Home and End go to the ends of the caret's line; with
// Shift the caret moves and the anchor stays, else the selection ends: Left
// and Right at its near side.
void CaretKey(HWND h, WPARAM key) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectEditFont(h, dc);
  const Layout L = MakeLayout(h, dc);
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  const std::string& t = L.text;
  const int n = (int)t.size();
  Es(h).typing = false;
  const EditState s = Es(h);
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  int anchor = std::clamp(s.anchor, 0, n), caret = std::clamp(s.caret, 0, n);
  const int a = std::min(anchor, caret), b = std::max(anchor, caret);
  const Line& line = L.lines[(size_t)L.lineOf[(size_t)caret]];
  switch (key) {
    case VK_LEFT:
      if (ctrl) caret = WordStartBefore(t, caret);
      else caret = shift ? Previous(t, caret) : (a == b ? Previous(t, caret) : a);
      break;
    case VK_RIGHT:
      if (ctrl) caret = WordStartAfter(t, caret);
      else caret = shift ? Next(t, caret) : (a == b ? Next(t, caret) : b);
      break;
    case VK_HOME: caret = ctrl ? 0 : line.start; break;
    case VK_END: caret = ctrl ? n : line.end; break;
    case VK_UP:
    case VK_DOWN: {
      // The line above or below, at the caret's x.
      const int to = L.lineOf[(size_t)caret] + (key == VK_UP ? -1 : 1);
      if (to >= 0 && to < (int)L.lines.size()) caret = PositionOnLine(h, L, to, XOf(h, L, caret));
      break;
    }
  }
  if (!shift) anchor = caret;
  SetSelection(h, anchor, caret);
}

void SelectWordAt(HWND h, int pos) {
  const std::string t = TextOf(h);
  const int n = (int)t.size();
  if (n == 0) return;
  // The character under the point: the one after pos, or before it at a line's end.
  int at = std::min(pos, n);
  if (at == n || t[(size_t)at] == '\r' || t[(size_t)at] == '\n') {
    if (at == 0 || t[(size_t)Previous(t, at)] == '\n') return SetSelection(h, at, at);
    at = Previous(t, at);
  }
  const int kind = ClassOf(t, at);
  int start = at, end = Next(t, at);
  if (kind != 2) {
    while (start > 0) {
      const int p = Previous(t, start);
      if (t[(size_t)p] == '\r' || t[(size_t)p] == '\n' || ClassOf(t, p) != kind) break;
      start = p;
    }
    while (end < n && t[(size_t)end] != '\r' && t[(size_t)end] != '\n' && ClassOf(t, end) == kind) end = Next(t, end);
  }
  SetSelection(h, start, end);
}

// The selected text (nothing from a password box, whose text is not shown).
std::string SelectedText(HWND h) {
  if (Style(h) & ES_PASSWORD) return {};
  const std::string t = TextOf(h);
  const EditState s = Es(h);
  const int n = (int)t.size();
  const int a = std::clamp(std::min(s.anchor, s.caret), 0, n), b = std::clamp(std::max(s.anchor, s.caret), 0, n);
  return t.substr((size_t)a, (size_t)(b - a));
}

// The selection onto the clipboard as text; false when nothing is selected
// or the clipboard would not take it.
bool CopySelection(HWND h) {
  const std::string text = SelectedText(h);
  if (text.empty() || !OpenClipboard(h)) return false;
  bool done = false;
  if (EmptyClipboard()) {
    if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1)) {
      if (char* p = (char*)GlobalLock(block)) {
        std::memcpy(p, text.c_str(), text.size() + 1);
        GlobalUnlock(block);
        done = SetClipboardData(CF_TEXT, block) != nullptr;
      }
      if (!done) GlobalFree(block);
    }
  }
  CloseClipboard();
  return done;
}

// The clipboard's text in place of the selection: a one-line box takes it up
// to its first line break, a number box only when it is all digits.
void Paste(HWND h) {
  if (Style(h) & ES_READONLY) return;
  std::string text;
  if (!OpenClipboard(h)) return;
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* p = (const char*)GlobalLock(block)) {
      text.assign(p, strnlen(p, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  if (!Multi(h)) text = text.substr(0, text.find_first_of("\r\n"));
  if (text.empty()) return;
  if ((Style(h) & ES_NUMBER) && text.find_first_not_of("0123456789") != std::string::npos) {
    MessageBeep(0);
    return;
  }
  ReplaceSelection(h, text);
}

// Ctrl+Z: the text and selection before the last change; the change itself
// is kept, so that a second Ctrl+Z puts it again.
bool Undo(HWND h) {
  EditState& s = Es(h);
  if (!s.canUndo || (Style(h) & ES_READONLY)) return false;
  const std::string now = TextOf(h);
  const std::string text = s.undoText;
  const int anchor = s.undoAnchor, caret = s.undoCaret;
  s.undoText = now;
  s.undoAnchor = s.anchor;
  s.undoCaret = s.caret;
  s.typing = false;
  DefWindowProcA(h, WM_SETTEXT, 0, (LPARAM)text.c_str());
  Es(h).modified = true;
  const int n = (int)text.size();
  SetSelection(h, std::clamp(anchor, 0, n), std::clamp(caret, 0, n));
  Notify(h, EN_UPDATE);
  Notify(h, EN_CHANGE);
  return true;
}

// Whether the box acts on a key pressed with Shift or Ctrl held: Shift with a
// key that types a character (a capital, a symbol), with the caret keys, and
// with Backspace, Delete and Insert (cut, paste); Ctrl with A, C, V, X and Z, Insert
// (copy) and the caret keys. Keys with Alt are the menus' and the dialogs'.
// Keys without modifiers it takes all but Tab, Enter and Escape.
bool TakesModifiedKey(WPARAM key) {
  const bool shift = (GetKeyState(VK_SHIFT) & 0x8000) != 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if ((GetKeyState(VK_MENU) & 0x8000) || (!shift && !ctrl)) return false;
  switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_INSERT:
      return true;
    case VK_DELETE:
    case VK_BACK:
      return shift && !ctrl;
  }
  if (ctrl) return !shift && (key == 'A' || key == 'C' || key == 'V' || key == 'X' || key == 'Z');
  return (unsigned char)LayoutChar((UINT)key, true) >= 0x20;
}

int PositionAtPoint(HWND h, LPARAM l) {
  HDC dc = GetDC(h);
  HGDIOBJ old = SelectEditFont(h, dc);
  const Layout L = MakeLayout(h, dc);
  const int pos = PositionAt(h, L, POINT{GET_X_LPARAM(l), GET_Y_LPARAM(l)});
  SelectObject(dc, old);
  ReleaseDC(h, dc);
  return pos;
}

// What the box asks of the dialog keys: characters, selection and arrows;
// Enter for a multi-line box that wants it; the editing keys with Shift or
// Ctrl (key: the message asked about), so that a filter leaves them to the
// box rather than to shortcuts; Enter and Escape while a combo box's list is
// open.
LRESULT EditDialogCode(HWND h, LPARAM l) {
  LRESULT c = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
  if (Multi(h) && (Style(h) & ES_WANTRETURN)) c |= DLGC_WANTMESSAGE;
  if (const MSG* key = (const MSG*)l;
      key && (key->message == WM_KEYDOWN || key->message == WM_KEYUP) && TakesModifiedKey(key->wParam))
    c |= DLGC_WANTMESSAGE;
  if (HWND combo = ComboOf(h); combo && SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0)) c |= DLGC_WANTALLKEYS;
  return c;
}

// Text set by the program is a change too, as typed text is; the caret goes
// to its end, the view to its start.
LRESULT OnEditSetText(HWND h, UINT m, WPARAM w, LPARAM l) {
  LRESULT r = DefWindowProcA(h, m, w, l);
  const int n = GetWindowTextLengthA(h);
  EditState& s = Es(h);
  s.anchor = s.caret = n;
  s.modified = false;
  s.canUndo = s.typing = false;
  s.scrollX = 0;
  s.topLine = 0;
  InvalidateRect(h, nullptr, TRUE);
  Notify(h, EN_UPDATE);
  Notify(h, EN_CHANGE);
  return r;
}

// From the first position (the anchor) to the second (the caret); a first of
// -1 takes the selection away, a second of -1 or past the text means its end.
void SetSelectionFromMessage(HWND h, WPARAM w, LPARAM l) {
  const int n = GetWindowTextLengthA(h);
  int a = (int)(INT_PTR)w, b = (int)l;
  if (a < 0) {
    SetSelection(h, n, n);
    return;
  }
  if (b < 0 || b > n) b = n;
  if (a > n) a = n;
  SetSelection(h, a, b);
}

// A typed character: the control characters of Ctrl+C, Ctrl+V, Ctrl+X and
// Ctrl+Z run their edits; Backspace takes the selection, else the character
// before the caret; Enter breaks a multi-line box's line; a number box beeps
// at anything but digits.
LRESULT OnEditChar(HWND h, WPARAM w) {
  switch (w) {
    case 0x03: return SendMessageA(h, WM_COPY, 0, 0);
    case 0x16: return SendMessageA(h, WM_PASTE, 0, 0);
    case 0x18: return SendMessageA(h, WM_CUT, 0, 0);
    case 0x1A: return SendMessageA(h, WM_UNDO, 0, 0);
  }
  if (Style(h) & ES_READONLY) return 0;
  if (w == 8) {
    const EditState s = Es(h);
    if (s.anchor == s.caret) {
      if (s.caret <= 0) return 0;
      Es(h).anchor = Previous(TextOf(h), s.caret);
    }
    ReplaceSelection(h, "");
    return 0;
  }
  if (w == '\r' && Multi(h)) {
    ReplaceSelection(h, "\r\n");
    return 0;
  }
  if (w < 0x20) return 0;
  if ((Style(h) & ES_NUMBER) && !(w >= '0' && w <= '9')) {
    MessageBeep(0);
    return 0;
  }
  ReplaceSelection(h, std::string(1, (char)w), true);
  return 0;
}

// A key press the box takes (true, with its answer); the others go on to
// the default procedure.
bool OnEditKeyDown(HWND h, UINT m, WPARAM w, LPARAM l, LRESULT& answer) {
  answer = 0;
  const bool ctrl = (GetKeyState(VK_CONTROL) & 0x8000) != 0;
  if (HWND combo = ComboOf(h)) {
    // The list keys go to the combo box: the arrows choose, F4 opens and
    // closes its list; Enter and Escape close an open one, where Home and
    // End move too.
    const bool dropped = SendMessageA(combo, CB_GETDROPPEDSTATE, 0, 0) != 0;
    if (w == VK_UP || w == VK_DOWN || w == VK_F4 || w == VK_PRIOR || w == VK_NEXT ||
        (dropped && (w == VK_RETURN || w == VK_ESCAPE || w == VK_HOME || w == VK_END))) {
      answer = SendMessageA(combo, m, w, l);
      return true;
    }
  }
  switch (w) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_HOME:
    case VK_END: CaretKey(h, w); return true;
    case VK_UP:
    case VK_DOWN:
      if (Multi(h)) CaretKey(h, w);
      return true;
    case VK_INSERT:
      if (ctrl) SendMessageA(h, WM_COPY, 0, 0);
      else if (GetKeyState(VK_SHIFT) & 0x8000) SendMessageA(h, WM_PASTE, 0, 0);
      return true;
    case VK_DELETE: {
      // Delete: the selection, else the character after the caret;
      // Shift+Delete cuts.
      if (Style(h) & ES_READONLY) return true;
      if ((GetKeyState(VK_SHIFT) & 0x8000) && !ctrl) {
        answer = SendMessageA(h, WM_CUT, 0, 0);
        return true;
      }
      const EditState s = Es(h);
      const std::string t = TextOf(h);
      if (s.anchor == s.caret) {
        if (s.caret >= (int)t.size()) return true;
        Es(h).anchor = Next(t, s.caret);
      }
      ReplaceSelection(h, "");
      return true;
    }
    case 'A':
      // Ctrl+A selects the whole text.
      if (ctrl) SetSelection(h, 0, GetWindowTextLengthA(h));
      return true;
  }
  return false;
}

}  // namespace

LRESULT EditProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_NCDESTROY: Forget(h); break;
    case WM_SETFONT:
      Es(h).font = (HFONT)w;
      if (l) InvalidateRect(h, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return (LRESULT)Es(h).font;
    case WM_GETDLGCODE: return EditDialogCode(h, l);
    case WM_SETTEXT: return OnEditSetText(h, m, w, l);
    case EM_GETSEL: {
      const EditState& s = Es(h);
      const int a = std::min(s.anchor, s.caret), b = std::max(s.anchor, s.caret);
      if (w) *(DWORD*)w = (DWORD)a;
      if (l) *(DWORD*)l = (DWORD)b;
      return MAKELONG(a, b);
    }
    case EM_SETSEL: SetSelectionFromMessage(h, w, l); return 0;
    case EM_GETMODIFY: return Es(h).modified;
    case EM_SETMODIFY: Es(h).modified = w != 0; return 0;
    case EM_LIMITTEXT: Es(h).limit = w ? (int)w : 0x7FFFFFFE; return 0;
    case EM_GETLIMITTEXT: return Es(h).limit;
    case EM_SCROLLCARET: ShowCaretPosition(h); return TRUE;
    case EM_SETREADONLY:
      SetWindowLongA(h, GWL_STYLE, (LONG)(w ? Style(h) | ES_READONLY : Style(h) & ~ES_READONLY));
      InvalidateRect(h, nullptr, TRUE);
      return TRUE;
    case EM_REPLACESEL: ReplaceSelection(h, l ? (const char*)l : ""); return 0;
    case WM_COPY: CopySelection(h); return 0;
    case WM_CUT:
      if (!(Style(h) & ES_READONLY) && CopySelection(h)) ReplaceSelection(h, "");
      return 0;
    case WM_CLEAR:
      if (!(Style(h) & ES_READONLY) && !SelectedText(h).empty()) ReplaceSelection(h, "");
      return 0;
    case WM_PASTE: Paste(h); return 0;
    case EM_CANUNDO: return Es(h).canUndo;
    case EM_UNDO:
    case WM_UNDO: return Undo(h);
    case EM_EMPTYUNDOBUFFER: Es(h).canUndo = Es(h).typing = false; return 0;
    case WM_CHAR: return OnEditChar(h, w);
    case WM_KEYDOWN: {
      LRESULT answer;
      if (OnEditKeyDown(h, m, w, l, answer)) return answer;
      break;
    }
    case WM_SETFOCUS:
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      Es(h).dragging = false;
      InvalidateRect(h, nullptr, TRUE);
      Notify(h, EN_KILLFOCUS);
      return 0;
    case WM_LBUTTONDOWN: {
      // The press places the caret; with Shift it moves the caret and keeps
      // the anchor. Until the release the caret follows the pointer.
      if (GetFocus() != h) SetFocus(h);
      if (GetFocus() != h) return 0;
      Es(h).typing = false;
      const int pos = PositionAtPoint(h, l);
      const EditState s = Es(h);
      SetSelection(h, (w & MK_SHIFT) ? s.anchor : pos, pos);
      Es(h).dragging = true;
      SetCapture(h);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (Es(h).dragging && GetCapture() == h && (w & MK_LBUTTON)) {
        const int pos = PositionAtPoint(h, l);
        if (pos != Es(h).caret) SetSelection(h, Es(h).anchor, pos);
      }
      return 0;
    case WM_LBUTTONUP:
      Es(h).dragging = false;
      if (GetCapture() == h) ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      Es(h).dragging = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      // The word under the pointer; a drag goes on from its start.
      if (GetFocus() != h) SetFocus(h);
      SelectWordAt(h, PositionAtPoint(h, l));
      Es(h).dragging = true;
      SetCapture(h);
      return 0;
    case WM_SIZE:
      ShowCaretPosition(h);
      InvalidateRect(h, nullptr, TRUE);
      break;
    case WM_ENABLE: InvalidateRect(h, nullptr, TRUE); break;
    case WM_PAINT: PaintEdit(h); return 0;
    case WM_ERASEBKGND: return 1;
  }
  return DefWindowProcA(h, m, w, l);
}

}  // namespace pkuser
