// A window's texts as lines (pkDescribeWindow): its own and its descendants'
// window texts, the items of list and combo boxes, the rows windows paint
// themselves and the items of an open menu window.
#include <cstdio>
#include <cstring>
#include <string>

#include "UserState.h"
#include "win32/commctrl.h"
#include "win32/device_input.h"
#include "win32/user.h"

namespace {

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  return text;
}

std::string TextOf(HWND hwnd) {
  const int length = GetWindowTextLengthA(hwnd);
  std::string text(size_t(length > 0 ? length : 0) + 1, '\0');
  const int got = GetWindowTextA(hwnd, text.data(), int(text.size()));
  text.resize(size_t(got > 0 ? got : 0));
  return text;
}

// The texts of a status bar's parts (those it draws as text).
void StatusParts(HWND hwnd, int depth, std::string* out) {
  const LRESULT parts = SendMessageA(hwnd, SB_GETPARTS, 0, 0);
  for (LRESULT i = 0; i < parts && i < 16; ++i) {
    const LRESULT length = SendMessageA(hwnd, SB_GETTEXTLENGTHA, WPARAM(i), 0);
    if (HIWORD(length) & SBT_OWNERDRAW) continue;
    std::string text(size_t(LOWORD(length)) + 1, '\0');
    SendMessageA(hwnd, SB_GETTEXTA, WPARAM(i), LPARAM(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    char head[48];
    snprintf(head, sizeof head, "I\t%d\t%d\t", depth, int(i));
    *out += head + OneLine(text) + "\n";
  }
}

// The items of a list box or combo box by its messages, the parts of a
// status bar.
void Items(HWND hwnd, const std::string& cls, int depth, std::string* out) {
  if (cls == STATUSCLASSNAMEA) return StatusParts(hwnd, depth, out);
  const bool list = cls == "ListBox" || cls == "LISTBOX";
  const bool combo = cls == "ComboBox" || cls == "COMBOBOX";
  if (!list && !combo) return;
  const LRESULT count = SendMessageA(hwnd, list ? LB_GETCOUNT : CB_GETCOUNT, 0, 0);
  for (LRESULT i = 0; i < count && i < 200; ++i) {
    const LRESULT length = SendMessageA(hwnd, list ? LB_GETTEXTLEN : CB_GETLBTEXTLEN, WPARAM(i), 0);
    if (length < 0) continue;
    std::string text(size_t(length) + 1, '\0');
    SendMessageA(hwnd, list ? LB_GETTEXT : CB_GETLBTEXT, WPARAM(i), LPARAM(text.data()));
    text.resize(strnlen(text.c_str(), text.size()));
    char head[48];
    snprintf(head, sizeof head, "I\t%d\t%d\t", depth, int(i));
    *out += head + OneLine(text) + "\n";
  }
}

// The items of a menu and its sub-menus as they stand (a menu's states are
// set when it opens), path the positions from the menu bar down.
void MenuBarItems(HMENU menu, const std::string& path, int level, std::string* out) {
  const int count = GetMenuItemCount(menu);
  for (int i = 0; i < count && level < 8; ++i) {
    const std::string at = path.empty() ? std::to_string(i) : path + "." + std::to_string(i);
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    HMENU sub = GetSubMenu(menu, i);
    char text[256] = "";
    GetMenuStringA(menu, UINT(i), text, sizeof text, MF_BYPOSITION);
    std::string flags;
    // A pop-up's state holds its item count from bit 8 on, not the separator bit.
    if (!sub && (state & MF_SEPARATOR)) flags += '-';
    if (state & (MF_GRAYED | MF_DISABLED)) flags += 'g';
    if (state & MF_CHECKED) flags += 'c';
    if (sub) flags += 's';
    if (flags.empty()) flags = "e";
    char head[64];
    snprintf(head, sizeof head, "\t%u\t%s\t", sub ? 0u : GetMenuItemID(menu, i), flags.c_str());
    *out += "B\t" + at + head + OneLine(text) + "\n";
    if (sub) MenuBarItems(sub, at, level + 1, out);
  }
}

void Describe(HWND hwnd, int depth, const POINT& origin, std::string* out) {
  char cls[128] = "";
  GetClassNameA(hwnd, cls, sizeof cls);
  RECT r{};
  GetWindowRect(hwnd, &r);
  char head[256];
  snprintf(head, sizeof head, "W\t%d\t%s\t%d\t%c%c\t%ld\t%ld\t%ld\t%ld\t", depth, cls, GetDlgCtrlID(hwnd),
           IsWindowVisible(hwnd) ? 'v' : 'h', IsWindowEnabled(hwnd) ? 'e' : 'd', long(r.left - origin.x),
           long(r.top - origin.y), long(r.right - r.left), long(r.bottom - r.top));
  *out += head + OneLine(TextOf(hwnd)) + "\n";
  if (depth == 0 && !(GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD))
    if (HMENU bar = GetMenu(hwnd)) MenuBarItems(bar, "", 0, out);
  if (pkuser::DescribeMenuWindow(hwnd, out)) return;
  Items(hwnd, cls, depth, out);
  std::string rows;
  SendMessageA(hwnd, WM_PKDESCRIBE, WPARAM(&rows), 0);
  size_t at = 0;
  while (at < rows.size()) {
    size_t end = rows.find('\n', at);
    if (end == std::string::npos) end = rows.size();
    char rowHead[32];
    snprintf(rowHead, sizeof rowHead, "R\t%d\t", depth);
    *out += rowHead + OneLine(rows.substr(at, end - at)) + "\n";
    at = end + 1;
  }
  for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
    Describe(child, depth + 1, origin, out);
}

}  // namespace

std::string pkDescribeWindow(HWND hwnd) {
  std::string out;
  RECT r{};
  if (IsWindow(hwnd) && GetWindowRect(hwnd, &r)) Describe(hwnd, 0, POINT{r.left, r.top}, &out);
  return out;
}
