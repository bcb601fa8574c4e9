// The menu bar of a top-level window: a click on it or the Alt key opens its
// pop-ups. The bar's items are laid out exactly as the non-client painting
// draws them (titles left to right in the default GUI font, items without text
// left out); the pop-up under an item runs the ordinary pop-up loop, and the
// left and right arrows move to the neighbouring bar item.
#include <cctype>
#include <cstring>
#include <vector>

#include "UserState.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace pkuser {
namespace {

struct BarItem {
  int index;   // position in the bar menu
  RECT rect;   // screen coordinates
  char mnemonic;
};

// The bar's items with their screen rectangles.
std::vector<BarItem> BarItems(HWND hwnd, HMENU menu) {
  std::vector<BarItem> out;
  DWORD style, exStyle;
  RECT wr;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return out;
    style = w->style;
    exStyle = w->exStyle;
    wr = ScreenRect(w);
  }
  RECT m;
  ComputeNonClient(style, exStyle, true, &m);
  int frame = m.left - ((exStyle & WS_EX_CLIENTEDGE) ? GetSystemMetrics(SM_CXEDGE) : 0) -
              ((exStyle & WS_EX_STATICEDGE) ? 1 : 0);
  int top = wr.top + frame + (((style & WS_CAPTION) == WS_CAPTION) ? GetSystemMetrics(SM_CYCAPTION) : 0);
  int bottom = top + GetSystemMetrics(SM_CYMENU);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  int x = frame + 4;
  int count = GetMenuItemCount(menu);
  for (int i = 0; i < count; ++i) {
    char text[128] = "";
    if (GetMenuStringA(menu, (UINT)i, text, sizeof text, MF_BYPOSITION) <= 0) continue;
    RECT tr{x, 0, wr.right - wr.left, 0};
    DrawTextA(dc, text, -1, &tr, DT_SINGLELINE | DT_CALCRECT);
    int width = tr.right - tr.left + 12;
    const char* amp = strchr(text, '&');
    char mnemonic = (amp && amp[1] && amp[1] != '&') ? (char)toupper((unsigned char)amp[1]) : 0;
    out.push_back({i, RECT{wr.left + x, top, wr.left + x + width, bottom}, mnemonic});
    x += width;
  }
  SelectObject(dc, old);
  DeleteDC(dc);
  return out;
}

}  // namespace

void MenuBarLoop(HWND hwnd, WPARAM command, LPARAM lParam) {
  HWND top = GetAncestor(hwnd, GA_ROOT);
  if (!top) top = hwnd;
  HMENU bar = GetMenu(top);
  if (!bar || (GetWindowLongA(top, GWL_STYLE) & WS_MINIMIZE)) return;
  SendMessageA(top, WM_INITMENU, (WPARAM)bar, 0);
  std::vector<BarItem> items = BarItems(top, bar);
  if (items.empty()) return;
  int pick = -1;
  if ((command & 0xFFF0) == SC_MOUSEMENU) {
    POINT p{(short)LOWORD(lParam), (short)HIWORD(lParam)};
    for (size_t i = 0; i < items.size(); ++i)
      if (PtInRect(&items[i].rect, p)) pick = (int)i;
  } else if (lParam == 0) {
    pick = 0;  // Alt alone: the first menu
  } else {
    char c = (char)toupper((int)(lParam & 0xFF));
    for (size_t i = 0; i < items.size() && pick < 0; ++i)
      if (items[i].mnemonic == c) pick = (int)i;
    if (pick < 0) MessageBeep(0);
  }
  while (pick >= 0) {
    const BarItem& it = items[(size_t)pick];
    HMENU sub = GetSubMenu(bar, it.index);
    if (!sub) {
      // A plain item on the bar itself: its command at once.
      UINT id = GetMenuItemID(bar, it.index);
      if (id != (UINT)-1 && !(GetMenuState(bar, (UINT)it.index, MF_BYPOSITION) & (MF_GRAYED | MF_DISABLED)))
        PostMessageA(top, WM_COMMAND, id, 0);
      return;
    }
    int step = 0;
    UINT chosen = (UINT)MenuTrackLoop(sub, TPM_LEFTALIGN | TPM_TOPALIGN, it.rect.left, it.rect.bottom, top, &step);
    if (chosen) {
      PostMessageA(top, WM_COMMAND, chosen, 0);
      return;
    }
    if (!step || !IsWindow(top)) return;
    int n = (int)items.size();
    pick = ((pick + step) % n + n) % n;
  }
}

}  // namespace pkuser
