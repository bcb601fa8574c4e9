// The MDI client: child windows inside a frame, activation, maximising (with the
// child's system items in the frame's menu bar), cascading and tiling.
#include <algorithm>

#include "UserState.h"

namespace pkuser {
namespace {

// State of one client window. maximized describes the client rather than a single child: while it
// is set, the next child to be activated is maximised too.
struct MdiState {
  HWND active = nullptr;
  bool maximized = false;
  UINT firstChild = 0xFF00;
  HMENU windowMenu = nullptr;
  HMENU framePatched = nullptr;  // the frame menu that holds the child's system items
};

std::map<HWND, MdiState>& States() {
  static auto* m = new std::map<HWND, MdiState>;
  return *m;
}

// The lock covers only the lookup. The pointer stays valid until WM_NCDESTROY erases the entry, so
// callers look it up again after calls that can run window procedures.
MdiState* MdiOf(HWND client) {
  Lock lk(S().lock);
  auto it = States().find(client);
  return it == States().end() ? nullptr : &it->second;
}

// In Z order, topmost first, which Destroy, WM_MDINEXT and cascading rely on.
std::vector<HWND> Children(HWND client) {
  std::vector<HWND> v;
  for (HWND c = GetWindow(client, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
    if (GetWindowLongA(c, GWL_EXSTYLE) & WS_EX_MDICHILD) v.push_back(c);
  return v;
}

void RemoveSystemItems(HWND client, MdiState& st) {
  HMENU m = st.framePatched;
  st.framePatched = nullptr;
  // The application may have destroyed the menu since the items were added.
  if (!IsMenu(m)) return;
  // Runs backwards so that a removal does not shift the items still to be looked at.
  for (int i = GetMenuItemCount(m) - 1; i >= 0; --i) {
    MENUITEMINFOA mi{sizeof mi, MIIM_BITMAP | MIIM_FTYPE};
    GetMenuItemInfoA(m, (UINT)i, TRUE, &mi);
    uintptr_t b = (uintptr_t)mi.hbmpItem;
    // Items are recognised by their bitmap value, not their position, so the application may have
    // changed the menu meanwhile. RemoveMenu leaves the child's system menu itself alive, where
    // DeleteMenu would destroy it.
    if (b == 1 || b == 2 || b == 3 || b == 5 || b == 6 || b == 7) RemoveMenu(m, (UINT)i, MF_BYPOSITION);
  }
  DrawMenuBar(GetParent(client));
}

void AddSystemItems(HWND client, MdiState& st, HWND child) {
  HWND frame = GetParent(client);
  HMENU m = GetMenu(frame);
  // Nothing to do while the same menu still holds the items. If the frame has switched to another
  // menu, the old one is cleared first.
  if (!m || st.framePatched == m) return;
  RemoveSystemItems(client, st);
  // A position of -1 means append and right-justify, so the three buttons end up in the order of
  // the calls.
  auto bitmapItem = [&](UINT pos, HBITMAP bmp, UINT id, HMENU sub) {
    MENUITEMINFOA mi{sizeof mi, MIIM_BITMAP | MIIM_ID | MIIM_FTYPE | (sub ? MIIM_SUBMENU : 0u)};
    mi.hbmpItem = bmp;
    mi.wID = id;
    mi.hSubMenu = sub;
    mi.fType = pos == (UINT)-1 ? MFT_RIGHTJUSTIFY : 0;
    InsertMenuItemA(m, pos == (UINT)-1 ? (UINT)GetMenuItemCount(m) : pos, TRUE, &mi);
  };
  bitmapItem(0, HBMMENU_SYSTEM, 0, GetSystemMenu(child, FALSE));
  // The ids are system commands. The frame gets them as WM_COMMAND, and DefFrameProcA hands them
  // to the active child as WM_SYSCOMMAND.
  bitmapItem((UINT)-1, HBMMENU_MBAR_MINIMIZE, SC_MINIMIZE, nullptr);
  bitmapItem((UINT)-1, HBMMENU_MBAR_RESTORE, SC_RESTORE, nullptr);
  bitmapItem((UINT)-1, HBMMENU_MBAR_CLOSE, SC_CLOSE, nullptr);
  st.framePatched = m;
  DrawMenuBar(frame);
}

// A null child only deactivates the current one.
void Activate(HWND client, HWND child) {
  MdiState* st = MdiOf(client);
  if (!st || st->active == child) return;
  HWND old = st->active;
  // Set before any message goes out: raising or focusing the child can lead back here, and the
  // nested call then returns at the first test.
  st->active = child;
  if (old && IsWindow(old)) {
    SendMessageA(old, WM_NCACTIVATE, FALSE, 0);
    // Both children get the same pair, the one losing activation in wParam and the one gaining it
    // in lParam, and can tell their role by comparing it with their own handle.
    SendMessageA(old, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
  }
  if (child) {
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (st->maximized && !IsZoomed(child)) {
      // The maximised state moves over: the old child is restored before the new one fills the
      // client.
      if (old && IsWindow(old) && IsZoomed(old)) ShowWindow(old, SW_RESTORE);
      ShowWindow(child, SW_SHOWMAXIMIZED);
      st = MdiOf(client);
      if (st) {
        st->framePatched = nullptr;
        AddSystemItems(client, *st, child);
      }
    }
    SendMessageA(child, WM_NCACTIVATE, TRUE, 0);
    SendMessageA(child, WM_MDIACTIVATE, (WPARAM)old, (LPARAM)child);
    HWND f = GetFocus();
    // A control inside the child that already has the focus keeps it.
    if (!f || (f != child && !IsChild(child, f))) SetFocus(child);
  }
}

void Maximize(HWND client, HWND child) {
  MdiState* st = MdiOf(client);
  if (!st) return;
  // Keeps the previous active child from staying maximised behind the new one.
  if (st->active && st->active != child && IsZoomed(st->active)) ShowWindow(st->active, SW_RESTORE);
  st = MdiOf(client);
  st->maximized = true;
  ShowWindow(child, SW_SHOWMAXIMIZED);
  st = MdiOf(client);
  if (st) AddSystemItems(client, *st, child);
  // By now the child is normally zoomed, so Activate skips its own maximising and only switches
  // activation.
  Activate(client, child);
}

// Ends the maximised state for the whole client, so the child activated next keeps its normal
// size.
void Restore(HWND client, HWND child) {
  ShowWindow(child, SW_RESTORE);
  if (MdiState* st = MdiOf(client)) {
    st->maximized = false;
    RemoveSystemItems(client, *st);
  }
}

void Destroy(HWND client, HWND child) {
  MdiState* st = MdiOf(client);
  if (!st) return;
  if (st->active == child) {
    std::vector<HWND> kids = Children(client);
    HWND next = nullptr;
    // Takes the topmost visible child other than the one going away.
    for (HWND k : kids)
      if (k != child && IsWindowVisible(k)) {
        next = k;
        break;
      }
    bool wasMax = st->maximized;
    if (!next) {
      // With no successor the state is cleared directly, and the child gets no WM_MDIACTIVATE.
      st->active = nullptr;
      st->maximized = false;
      RemoveSystemItems(client, *st);
    } else {
      if (wasMax && IsZoomed(child)) {
        st->maximized = true;
      }
      // Done before DestroyWindow, so the old child is still there to receive its deactivation
      // messages.
      Activate(client, next);
    }
  }
  DestroyWindow(child);
}

}  // namespace

LRESULT MdiClientProc(HWND hwnd, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_CREATE: {
      auto* cs = (CREATESTRUCTA*)l;
      MdiState st;
      // Without a CLIENTCREATESTRUCT the defaults of MdiState apply.
      if (cs && cs->lpCreateParams) {
        auto* ccs = (CLIENTCREATESTRUCT*)cs->lpCreateParams;
        st.windowMenu = ccs->hWindowMenu;
        st.firstChild = ccs->idFirstChild;
      }
      Lock lk(S().lock);
      States()[hwnd] = st;
      return 0;
    }
    case WM_NCDESTROY: {
      Lock lk(S().lock);
      States().erase(hwnd);
      break;
    }
    case WM_MDICREATE: {
      auto* mc = (MDICREATESTRUCTA*)l;
      if (!mc) return 0;
      MdiState* st = MdiOf(hwnd);
      bool max = st && st->maximized;
      // The child is created at its normal size, and Maximize enlarges it afterwards. The caption,
      // system menu and sizing frame are added whatever the caller asked for.
      DWORD style = (mc->style & ~(WS_POPUP | WS_MAXIMIZE)) | WS_CHILD | WS_CLIPSIBLINGS | WS_CAPTION | WS_SYSMENU |
                    WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
      int n = (int)Children(hwnd).size();
      RECT cr;
      GetClientRect(hwnd, &cr);
      // x alone decides whether both coordinates are defaults. With 3 children present the new one
      // goes to 78,78; with 8 it starts again at 0,0.
      int x = mc->x == CW_USEDEFAULT ? 26 * (n % 8) : mc->x;
      int y = mc->x == CW_USEDEFAULT ? 26 * (n % 8) : mc->y;
      // cx likewise decides for both sizes. A client 800 wide gives a child 600 wide.
      int cx = mc->cx == CW_USEDEFAULT ? cr.right * 3 / 4 : mc->cx;
      int cy = mc->cx == CW_USEDEFAULT ? cr.bottom * 3 / 4 : mc->cy;
      // The third child of a client with firstChild 0xFF00 gets 0xFF02. DefFrameProcA looks a
      // child up by this id when a menu command arrives.
      UINT id = (st ? st->firstChild : 0xFF00) + (UINT)n;
      // Created hidden, so that it first appears at its final size. The structure travels on as
      // the creation parameter for the child's own WM_CREATE.
      HWND child = CreateWindowExA(WS_EX_MDICHILD | WS_EX_WINDOWEDGE, mc->szClass, mc->szTitle, style & ~WS_VISIBLE,
                                   x, y, cx, cy, hwnd, (HMENU)(UINT_PTR)id, (HINSTANCE)mc->hOwner, (LPVOID)mc);
      if (!child) return 0;
      if (max || (mc->style & WS_MAXIMIZE)) Maximize(hwnd, child);
      ShowWindow(child, (max || (mc->style & WS_MAXIMIZE)) ? SW_SHOWMAXIMIZED : SW_SHOW);
      // Returns at once if Maximize has already activated the child.
      Activate(hwnd, child);
      return (LRESULT)child;
    }
    case WM_MDIDESTROY: Destroy(hwnd, (HWND)w); return 0;
    case WM_MDIACTIVATE: Activate(hwnd, (HWND)w); return 0;
    case WM_MDIGETACTIVE: {
      MdiState* st = MdiOf(hwnd);
      // The flag is optional, and is true only when there is an active child as well.
      if (l) *(BOOL*)l = st && st->maximized && st->active;
      return (LRESULT)(st ? st->active : nullptr);
    }
    case WM_MDIMAXIMIZE: Maximize(hwnd, (HWND)w); return 0;
    case WM_MDIRESTORE: Restore(hwnd, (HWND)w); return 0;
    case WM_MDINEXT: {
      std::vector<HWND> kids = Children(hwnd);
      if (kids.size() < 2) return 0;
      HWND cur = w ? (HWND)w : MdiOf(hwnd)->active;
      auto it = std::find(kids.begin(), kids.end(), cur);
      // A window that is not in the list counts as the first.
      size_t i = it == kids.end() ? 0 : (size_t)(it - kids.begin());
      // Z order puts the active child first. Forwards (l 0) the child behind the
      // current one comes up and the current one goes to the bottom, so that repeated
      // steps visit every child; backwards the bottom one comes up.
      // The next one is raised first, which repaints what the current one covered of it;
      // lowered first, the current one left the next one on top already and nothing
      // repainted its uncovered part.
      HWND next = l ? kids.back() : kids[(i + 1) % kids.size()];
      Activate(hwnd, next);
      // From the order A B C, a forward step raises B and lowers A, giving B C A; the next step
      // brings up C, then A again. A backward step only raises C, giving C A B.
      if (!l && cur) SetWindowPos(cur, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
      return 0;
    }
    case WM_MDICASCADE:
    case WM_MDITILE: {
      MdiState* st = MdiOf(hwnd);
      // Leaves the maximised state first, which also takes the system items out of the frame's
      // menu.
      if (st && st->maximized && st->active) Restore(hwnd, st->active);
      std::vector<HWND> kids;
      for (HWND k : Children(hwnd))
        if (IsWindowVisible(k) && !IsIconic(k) && !((w & MDITILE_SKIPDISABLED) && !IsWindowEnabled(k)))
          kids.push_back(k);
      if (kids.empty()) return 0;
      RECT cr;
      GetClientRect(hwnd, &cr);
      int n = (int)kids.size();
      if (m == WM_MDICASCADE) {
        // One caption plus one frame height, so the title bar of each child below stays visible.
        int step = GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYFRAME);
        int cw = cr.right * 3 / 4, ch = cr.bottom * 3 / 4;
        // The bottom of the Z order gets the first place; the active child ends on top.
        for (int i = 0; i < n; ++i) {
          HWND k = kids[(size_t)(n - 1 - i)];
          SetWindowPos(k, HWND_TOP, step * i, step * i, cw, ch, SWP_NOACTIVATE);
        }
      } else {
        bool horizontal = w & MDITILE_HORIZONTAL;
        // The smallest square that holds all children, with rows rounded up. Five children give 3
        // columns and 2 rows, or 2 columns and 3 rows when horizontal.
        int cols = 1;
        while (cols * cols < n) ++cols;
        int rows = (n + cols - 1) / cols;
        if (horizontal) std::swap(cols, rows);
        for (int i = 0; i < n; ++i) {
          // Fills row by row, or column by column when horizontal. Of five children, the one with
          // index 3 goes to column 0, row 1, or to column 1, row 0 when horizontal.
          int c = horizontal ? i / rows : i % cols, r = horizontal ? i % rows : i / cols;
          // Each edge is computed from the full width, so neighbours meet exactly and rounding
          // leaves no gap at the right: a width of 100 in 3 columns gives edges 0, 33, 66 and 100.
          int x0 = cr.right * c / cols, x1 = cr.right * (c + 1) / cols;
          int y0 = cr.bottom * r / rows, y1 = cr.bottom * (r + 1) / rows;
          SetWindowPos(kids[(size_t)i], nullptr, x0, y0, x1 - x0, y1 - y0, SWP_NOZORDER | SWP_NOACTIVATE);
        }
      }
      return TRUE;
    }
    case WM_MDISETMENU: return 0;
    case WM_SETFOCUS: {
      MdiState* st = MdiOf(hwnd);
      // The client does not keep the focus while it has an active child.
      if (st && st->active && IsWindow(st->active)) SetFocus(st->active);
      return 0;
    }
  }
  return DefWindowProcA(hwnd, m, w, l);
}

}  // namespace pkuser

using namespace pkuser;

LRESULT DefFrameProcA(HWND frame, HWND client, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_COMMAND: {
      MdiState* st = client ? MdiOf(client) : nullptr;
      UINT id = LOWORD(w);
      // These ids count as system commands only while maximised, when the menu bar carries the
      // child's buttons.
      if (st && st->active && (id == SC_MINIMIZE || id == SC_RESTORE || id == SC_CLOSE || id == SC_MAXIMIZE) &&
          st->maximized) {
        return SendMessageA(st->active, WM_SYSCOMMAND, id, l);
      }
      // Comes after the system commands, which would also pass this comparison when firstChild is
      // small. An id that matches no child goes on to DefWindowProcA.
      if (st && id >= st->firstChild) {
        std::vector<HWND> kids = Children(client);
        for (HWND k : kids)
          if ((UINT)GetDlgCtrlID(k) == id) {
            if (IsIconic(k)) ShowWindow(k, SW_RESTORE);
            Activate(client, k);
            return 0;
          }
      }
      break;
    }
    case WM_SIZE:
      if (client) {
        RECT r;
        GetClientRect(frame, &r);
        MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
      }
      return 0;
    case WM_SETFOCUS:
      if (client) SetFocus(client);
      return 0;
    case WM_NCACTIVATE:
      if (client)
        if (MdiState* st = MdiOf(client); st && st->active) SendMessageA(st->active, WM_NCACTIVATE, w, l);
      break;
  }
  return DefWindowProcA(frame, m, w, l);
}

// Turns what the user does to a child into messages for its client, where the shared state is
// changed.
LRESULT DefMDIChildProcA(HWND child, UINT m, WPARAM w, LPARAM l) {
  HWND client = GetParent(child);
  switch (m) {
    case WM_SYSCOMMAND:
      // The system uses the low four bits of wParam itself, so they are masked off before
      // comparing.
      switch (w & 0xFFF0) {
        case SC_MAXIMIZE: SendMessageA(client, WM_MDIMAXIMIZE, (WPARAM)child, 0); return 0;
        case SC_RESTORE:
          // Only a maximised child is restored through the client. A minimised one takes the
          // default path and leaves the client's maximised state alone.
          if (IsZoomed(child)) {
            SendMessageA(client, WM_MDIRESTORE, (WPARAM)child, 0);
            return 0;
          }
          break;
        // Goes through WM_CLOSE so that the child's own procedure can ask or refuse; only the
        // default answer below destroys it.
        case SC_CLOSE: SendMessageA(child, WM_CLOSE, 0, 0); return 0;
        case SC_NEXTWINDOW: SendMessageA(client, WM_MDINEXT, 0, 0); return 0;
      }
      break;
    case WM_CLOSE: SendMessageA(client, WM_MDIDESTROY, (WPARAM)child, 0); return 0;
    case WM_CHILDACTIVATE: Activate(client, child); return 0;
    case WM_MOUSEACTIVATE:
    case WM_SETFOCUS:
      if (MdiState* st = MdiOf(client); st && st->active != child) Activate(client, child);
      if (m == WM_MOUSEACTIVATE) return MA_ACTIVATE;
      return 0;
    case WM_SIZE:
      // Also catches an active child that was maximised directly with ShowWindow.
      if (w == SIZE_MAXIMIZED)
        if (MdiState* st = MdiOf(client); st && st->active == child) st->maximized = true;
      break;
    case WM_NCACTIVATE: return DefWindowProcA(child, m, w, l);
  }
  return DefWindowProcA(child, m, w, l);
}

// TRUE means the key was used up and the message loop should not dispatch it.
BOOL TranslateMDISysAccel(HWND client, LPMSG msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
  MdiState* st = MdiOf(client);
  if (!st || !st->active) return FALSE;
  // The high bit means that the key is down.
  if (!(GetKeyState(VK_CONTROL) & 0x8000)) return FALSE;
  UINT cmd = 0;
  if (msg->wParam == VK_F4) cmd = SC_CLOSE;
  else if (msg->wParam == VK_F6 || msg->wParam == VK_TAB) cmd = SC_NEXTWINDOW;
  if (!cmd) return FALSE;
  // Sent to the child, so its procedure sees the command first; DefMDIChildProcA then closes it or
  // sends WM_MDINEXT.
  SendMessageA(st->active, WM_SYSCOMMAND, cmd, 0);
  return TRUE;
}

HWND CreateMDIWindowA(LPCSTR className, LPCSTR title, DWORD style, int x, int y, int width, int height, HWND client,
                      HINSTANCE instance, LPARAM lParam) {
  // A local structure is enough, because SendMessageA returns only after the client has handled
  // it.
  MDICREATESTRUCTA mc{className, title, instance, x, y, width, height, style, lParam};
  return (HWND)SendMessageA(client, WM_MDICREATE, 0, (LPARAM)&mc);
}
