// Window classes, creation and destruction, window data, the window tree,
// position, size and visibility.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_set>
#include <strings.h>

#include "UserState.h"

namespace pkuser {

State& S() {
  static State* state = new State;  // lives until the process ends (windows may outlive statics)
  return *state;
}

Window* W(HWND hwnd) {
  auto& s = S();
  auto it = s.windows.find((uintptr_t)hwnd);
  return it == s.windows.end() ? nullptr : it->second.get();
}

HWND NewHandle() {
  auto& s = S();
  HWND h = (HWND)s.nextHandle;
  s.nextHandle += 4;
  return h;
}

WndClass* FindClass(LPCSTR name, HINSTANCE instance) {
  auto& s = S();
  EnsureSystemClasses();
  WndClass* global = nullptr;
  for (auto& c : s.classes) {
    bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : strcasecmp(c->name.c_str(), name) == 0;
    if (!match) continue;
    if (c->instance == instance && !c->system) return c.get();
    if (c->system || (c->style & CS_GLOBALCLASS) || instance == nullptr) global = c.get();
  }
  if (!global) {
    // A class registered by another module of the program is found too: the
    // process has one namespace of classes in practice.
    for (auto& c : s.classes) {
      bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : strcasecmp(c->name.c_str(), name) == 0;
      if (match) return c.get();
    }
  }
  return global;
}

bool IsChildStyle(const Window* w) { return (w->style & (WS_CHILD | WS_POPUP)) == WS_CHILD; }

POINT ClientOrigin(Window* w) {
  POINT p{w->rect.left + w->client.left, w->rect.top + w->client.top};
  if (IsChildStyle(w)) {
    if (Window* pw = W(w->parent); pw && pw->handle != S().desktop) {
      POINT o = ClientOrigin(pw);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

RECT ScreenRect(Window* w) {
  RECT r = w->rect;
  if (IsChildStyle(w)) {
    if (Window* pw = W(w->parent); pw && pw->handle != S().desktop) {
      POINT o = ClientOrigin(pw);
      OffsetRect(&r, o.x, o.y);
    }
  }
  return r;
}

// Marks the part of a screen rectangle that lies over a window, and over each
// of its shown children, to be drawn again: its client part erased and
// painted, its frame when the rectangle reaches outside the client area.
void ExposeScreenRect(Window* w, const RECT& screen) {
  RECT over;
  const RECT box = ScreenRect(w);
  if (!IntersectRect(&over, &screen, &box)) return;
  const POINT o = ClientOrigin(w);
  RECT client = over;
  OffsetRect(&client, -o.x, -o.y);
  const RECT inside{0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  RECT shown{};
  if (IntersectRect(&shown, &client, &inside)) {
    AddUpdate(w, shown);
    w->erasePending = true;
  }
  if (!EqualRect(&shown, &client)) SetFramePending(w);
  for (HWND c : w->children)
    if (Window* cw = W(c); cw && !cw->destroying && (cw->style & WS_VISIBLE) && IsChildStyle(cw)) ExposeScreenRect(cw, over);
}

bool ReallyVisible(Window* w) {
  while (w && w->handle != S().desktop) {
    if (!(w->style & WS_VISIBLE)) return false;
    if (!IsChildStyle(w)) return true;
    w = W(w->parent);
  }
  return w != nullptr;
}

HWND TopLevelOf(HWND hwnd) {
  Window* w = W(hwnd);
  while (w && IsChildStyle(w)) {
    Window* p = W(w->parent);
    if (!p || p->handle == S().desktop) break;
    w = p;
  }
  return w ? w->handle : nullptr;
}

int CaptionHeightOf(DWORD exStyle) {
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CYSMCAPTION : SM_CYCAPTION);
}

int CaptionButtonWidthOf(DWORD exStyle) {
  return GetSystemMetrics((exStyle & WS_EX_TOOLWINDOW) ? SM_CXSMSIZE : SM_CXSIZE);
}

void ComputeNonClient(DWORD style, DWORD exStyle, bool hasMenu, RECT* m) {
  int f = 0;
  if (style & WS_THICKFRAME) f = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) f = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) f = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) f += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) f += 1;
  m->left = m->top = m->right = m->bottom = f;
  if ((style & WS_CAPTION) == WS_CAPTION) m->top += CaptionHeightOf(exStyle);
  if (hasMenu) m->top += GetSystemMetrics(SM_CYMENU);
  if (style & WS_VSCROLL) m->right += GetSystemMetrics(SM_CXVSCROLL);
  if (style & WS_HSCROLL) m->bottom += GetSystemMetrics(SM_CYHSCROLL);
}

LRESULT CallProc(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  return proc(hwnd, message, wParam, lParam);
}

DWORD ThreadIdOf(std::thread::id id) { return (DWORD)std::hash<std::thread::id>{}(id) | 1u; }

namespace {

// Recomputes the client rectangle by asking the window (WM_NCCALCSIZE).
void RecalcClient(HWND hwnd) {
  RECT r;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return;
    r = w->rect;
  }
  RECT calc = r;
  SendMessageA(hwnd, WM_NCCALCSIZE, FALSE, (LPARAM)&calc);
  Lock lk(S().lock);
  if (Window* w = W(hwnd)) {
    if (calc.right < calc.left) calc.right = calc.left;
    if (calc.bottom < calc.top) calc.bottom = calc.top;
    w->client = {calc.left - r.left, calc.top - r.top, calc.right - r.left, calc.bottom - r.top};
  }
}

void RemoveFromParent(Window* w) {
  if (Window* p = W(w->parent)) {
    auto& c = p->children;
    c.erase(std::remove(c.begin(), c.end(), w->handle), c.end());
  }
}

// Whether owner owns w, directly or through other owned windows.
bool IsOwnedBy(HWND w, HWND owner) {
  for (Window* x = W(w); x && x->owner; x = W(x->owner))
    if (x->owner == owner) return true;
  return false;
}

void InsertInZOrder(Window* parent, HWND hwnd, HWND after) {
  auto& c = parent->children;
  c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
  Window* w = W(hwnd);
  bool topmost = w && (w->exStyle & WS_EX_TOPMOST);
  if (after == HWND_BOTTOM) {
    c.push_back(hwnd);
    return;
  }
  if (after == HWND_TOP || after == HWND_TOPMOST || after == HWND_NOTOPMOST || !after) {
    // Topmost windows stay above the others.
    size_t i = 0;
    if (!topmost)
      while (i < c.size() && W(c[i]) && (W(c[i])->exStyle & WS_EX_TOPMOST)) ++i;
    c.insert(c.begin() + i, hwnd);
    KeepOwnedAbove(c, hwnd);
    return;
  }
  auto it = std::find(c.begin(), c.end(), after);
  if (it == c.end()) c.insert(c.begin(), hwnd);
  else c.insert(it + 1, hwnd);
}

void DefaultPosition(CREATESTRUCTA& cs, bool child) {
  static int cascade = 0;
  if (child) {
    if (cs.x == CW_USEDEFAULT) cs.x = cs.y = 0;
    if (cs.cx == CW_USEDEFAULT) cs.cx = cs.cy = 0;
    return;
  }
  MONITORINFO mi{sizeof mi};
  GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
  if (cs.x == CW_USEDEFAULT) {
    cs.x = mi.rcWork.left + 26 * (cascade % 8);
    cs.y = mi.rcWork.top + 26 * (cascade % 8);
    ++cascade;
  }
  if (cs.cx == CW_USEDEFAULT) {
    cs.cx = (mi.rcWork.right - mi.rcWork.left) * 3 / 4;
    cs.cy = (mi.rcWork.bottom - mi.rcWork.top) * 3 / 4;
  }
}

void DestroyTree(HWND hwnd);

}  // namespace

// Windows owned by hwnd (palettes, dialogs) stay above it in its siblings'
// z-order, in their order, as owned windows always are above their owner.
void TellDisplayTopLevelOrder() {
  if (PkDisplay* d = S().display)
    if (Window* desk = W(S().desktop)) d->TopLevelOrderChanged(desk->children);
}

void KeepOwnedAbove(std::vector<HWND>& c, HWND hwnd) {
  std::vector<HWND> owned;
  for (HWND h : c)
    if (h != hwnd && IsOwnedBy(h, hwnd)) owned.push_back(h);
  if (owned.empty()) return;
  auto pos = std::find(c.begin(), c.end(), hwnd);
  // Already above it: nothing to move.
  if (std::all_of(owned.begin(), owned.end(), [&](HWND h) { return std::find(c.begin(), pos, h) != pos; })) return;
  c.erase(std::remove_if(c.begin(), c.end(), [&](HWND h) { return IsOwnedBy(h, hwnd); }), c.end());
  c.insert(std::find(c.begin(), c.end(), hwnd), owned.begin(), owned.end());
}


void ResetDestroyedState(HWND hwnd) {
  auto& s = S();
  if (s.active == hwnd) s.active = nullptr;
  if (s.focus == hwnd) s.focus = nullptr;
  if (s.capture == hwnd) s.capture = nullptr;
  if (s.mouseTrack == hwnd) s.mouseTrack = nullptr;
  if (s.mouseTrackNc == hwnd) s.mouseTrackNc = nullptr;
  if (s.lastMouseTarget == hwnd) s.lastMouseTarget = nullptr;
  if (s.lastClickWnd == hwnd) s.lastClickWnd = nullptr;
}

}  // namespace pkuser

using namespace pkuser;

// The display's stacking changed from outside: the listed windows take its
// order in the places they hold among the top-level windows, the others keep
// theirs; then topmost windows go above the others and owned windows above
// their owners again. The display is told the order when those rules keep
// one of its windows in another place than it showed.
void pkFollowDisplayStacking(const HWND* topFirst, int count) {
  Lock lk(S().lock);
  Window* desk = W(S().desktop);
  if (!desk || !topFirst || count < 2) return;
  std::vector<HWND>& c = desk->children;
  std::vector<HWND> shown;
  for (int i = 0; i < count; ++i)
    if (std::find(c.begin(), c.end(), topFirst[i]) != c.end() &&
        std::find(shown.begin(), shown.end(), topFirst[i]) == shown.end())
      shown.push_back(topFirst[i]);
  if (shown.size() < 2) return;
  const auto isShown = [&](HWND h) { return std::find(shown.begin(), shown.end(), h) != shown.end(); };
  std::vector<HWND> next = c;
  size_t taken = 0;
  for (HWND& h : next)
    if (isShown(h)) h = shown[taken++];
  std::stable_partition(next.begin(), next.end(), [](HWND h) {
    Window* w = W(h);
    return w && (w->exStyle & WS_EX_TOPMOST);
  });
  // Only a window on some window's owner chain has owned windows to keep above it: the
  // others are passed over rather than each compared with every window (a notice with many
  // palettes and hidden dialogs took that square of lookups on every restack).
  std::unordered_set<HWND> owners;
  for (HWND h : next) {
    Window* x = W(h);
    // A chain met before is already taken from there up.
    while (x && x->owner && owners.insert(x->owner).second) x = W(x->owner);
  }
  for (HWND owner : std::vector<HWND>(next))
    if (owners.count(owner)) KeepOwnedAbove(next, owner);
  c = std::move(next);
  std::vector<HWND> kept;
  for (HWND h : c)
    if (isShown(h)) kept.push_back(h);
  if (kept != shown) TellDisplayTopLevelOrder();
}

// --- Classes ---------------------------------------------------------------------

ATOM RegisterClassExA(const WNDCLASSEXA* wc) {
  if (!wc || !wc->lpszClassName || !wc->lpfnWndProc || wc->cbWndExtra < 0 || wc->cbClsExtra < 0 ||
      wc->cbWndExtra > 4096 || wc->cbClsExtra > 4096) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  Lock lk(S().lock);
  EnsureSystemClasses();
  for (auto& c : S().classes) {
    if (!c->system && c->instance == wc->hInstance && strcasecmp(c->name.c_str(), wc->lpszClassName) == 0) {
      SetLastError(1410);  // class already exists
      return 0;
    }
  }
  auto c = std::make_unique<WndClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->clsExtra = wc->cbClsExtra;
  c->wndExtra = wc->cbWndExtra;
  c->instance = wc->hInstance;
  c->icon = wc->hIcon;
  c->iconSmall = wc->hIconSm;
  c->cursor = wc->hCursor;
  c->background = wc->hbrBackground;
  // A menu named by number is kept as "#<number>".
  if (wc->lpszMenuName)
    c->menuName = IS_INTRESOURCE(wc->lpszMenuName) ? "#" + std::to_string((uintptr_t)wc->lpszMenuName & 0xFFFF)
                                                   : std::string(wc->lpszMenuName);
  c->extra.assign((size_t)wc->cbClsExtra, 0);
  c->atom = S().nextAtom++;
  ATOM atom = c->atom;
  S().classes.push_back(std::move(c));
  return atom;
}

ATOM RegisterClassA(const WNDCLASSA* wc) {
  if (!wc) return 0;
  WNDCLASSEXA ex{sizeof ex, wc->style, wc->lpfnWndProc, wc->cbClsExtra, wc->cbWndExtra, wc->hInstance,
                 wc->hIcon, wc->hCursor, wc->hbrBackground, wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExA(&ex);
}

BOOL UnregisterClassA(LPCSTR name, HINSTANCE instance) {
  Lock lk(S().lock);
  auto& cl = S().classes;
  for (auto it = cl.begin(); it != cl.end(); ++it) {
    WndClass* c = it->get();
    bool match = IS_INTRESOURCE(name) ? c->atom == (ATOM)(uintptr_t)name : strcasecmp(c->name.c_str(), name) == 0;
    if (!match || c->system || c->instance != instance) continue;
    for (auto& [h, w] : S().windows)
      if (w->cls == c) {
        SetLastError(1412);  // class still has windows
        return FALSE;
      }
    cl.erase(it);
    return TRUE;
  }
  SetLastError(1411);  // class does not exist
  return FALSE;
}

BOOL GetClassInfoExA(HINSTANCE instance, LPCSTR name, WNDCLASSEXA* out) {
  Lock lk(S().lock);
  WndClass* c = FindClass(name, instance);
  if (!c || !out) {
    SetLastError(1411);
    return FALSE;
  }
  *out = {sizeof *out, c->style, c->proc, c->clsExtra, c->wndExtra, c->instance, c->icon, c->cursor,
          c->background, nullptr, name, c->iconSmall};
  return c->atom;
}

BOOL GetClassInfoA(HINSTANCE instance, LPCSTR name, WNDCLASSA* out) {
  WNDCLASSEXA ex;
  if (!GetClassInfoExA(instance, name, &ex) || !out) return FALSE;
  *out = {ex.style, ex.lpfnWndProc, ex.cbClsExtra, ex.cbWndExtra, ex.hInstance, ex.hIcon, ex.hCursor,
          ex.hbrBackground, nullptr, name};
  return TRUE;
}

int GetClassNameA(HWND hwnd, LPSTR buffer, int size) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !buffer || size <= 0) return 0;
  int n = (int)std::min<size_t>(w->cls->name.size(), (size_t)size - 1);
  memcpy(buffer, w->cls->name.data(), (size_t)n);
  buffer[n] = 0;
  return n;
}

ULONG_PTR GetClassLongPtrA(HWND hwnd, int index) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return 0;
  WndClass* c = w->cls;
  switch (index) {
    case GCLP_HCURSOR: return (ULONG_PTR)c->cursor;
    case GCLP_HICON: return (ULONG_PTR)c->icon;
    case GCLP_HICONSM: return (ULONG_PTR)c->iconSmall;
    case GCLP_HBRBACKGROUND: return (ULONG_PTR)c->background;
    case GCLP_HMODULE: return (ULONG_PTR)c->instance;
    case GCLP_WNDPROC: return (ULONG_PTR)c->proc;
    case GCL_STYLE: return c->style;
    case GCL_CBWNDEXTRA: return (ULONG_PTR)c->wndExtra;
    case GCL_CBCLSEXTRA: return (ULONG_PTR)c->clsExtra;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->extra.size()) {
    LONG_PTR v;
    memcpy(&v, c->extra.data() + index, sizeof v);
    return (ULONG_PTR)v;
  }
  SetLastError(1413);  // invalid index
  return 0;
}

ULONG_PTR SetClassLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return 0;
  WndClass* c = w->cls;
  ULONG_PTR old = 0;
  switch (index) {
    case GCLP_HCURSOR: old = (ULONG_PTR)c->cursor; c->cursor = (HCURSOR)value; return old;
    case GCLP_HICON: old = (ULONG_PTR)c->icon; c->icon = (HICON)value; return old;
    case GCLP_HICONSM: old = (ULONG_PTR)c->iconSmall; c->iconSmall = (HICON)value; return old;
    case GCLP_HBRBACKGROUND: old = (ULONG_PTR)c->background; c->background = (HBRUSH)value; return old;
    case GCLP_WNDPROC: old = (ULONG_PTR)c->proc; c->proc = (WNDPROC)value; return old;
    case GCL_STYLE: old = c->style; c->style = (UINT)value; return old;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= c->extra.size()) {
    memcpy(&old, c->extra.data() + index, sizeof old);
    memcpy(c->extra.data() + index, &value, sizeof value);
    return old;
  }
  SetLastError(1413);
  return 0;
}

DWORD GetClassLongA(HWND hwnd, int index) { return (DWORD)GetClassLongPtrA(hwnd, index); }
DWORD SetClassLongA(HWND hwnd, int index, LONG value) { return (DWORD)SetClassLongPtrA(hwnd, index, value); }

// --- Creation -------------------------------------------------------------------------

HWND GetDesktopWindow() {
  Lock lk(S().lock);
  auto& s = S();
  if (!s.desktop) {
    EnsureSystemClasses();
    auto w = std::make_unique<Window>();
    w->handle = (HWND)(uintptr_t)0x10010;
    w->cls = FindClass("#32769", nullptr);
    w->style = WS_VISIBLE | WS_CLIPCHILDREN;
    MONITORINFO mi{sizeof mi};
    GetMonitorInfoA(MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &mi);
    w->rect = mi.rcMonitor;
    w->client = {0, 0, mi.rcMonitor.right - mi.rcMonitor.left, mi.rcMonitor.bottom - mi.rcMonitor.top};
    w->created = true;
    s.desktop = w->handle;
    s.windows[(uintptr_t)w->handle] = std::move(w);
  }
  return s.desktop;
}

HWND CreateWindowExA(DWORD exStyle, LPCSTR className, LPCSTR windowName, DWORD style, int x, int y, int width,
                     int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  HWND desktop = GetDesktopWindow();
  HWND hwnd;
  CREATESTRUCTA cs{param, instance, menu, parent, height, width, y, x, (LONG)style, windowName, className, exStyle};
  bool child = (style & (WS_CHILD | WS_POPUP)) == WS_CHILD;
  if (!child && !menu && className) {
    // A top-level window without a menu of its own gets its class's menu.
    std::string name;
    HINSTANCE module = nullptr;
    {
      Lock lk(S().lock);
      if (WndClass* cls = FindClass(className, instance)) name = cls->menuName, module = cls->instance;
    }
    if (!name.empty())
      menu = LoadMenuA(module, name[0] == '#' ? MAKEINTRESOURCEA(atoi(name.c_str() + 1)) : name.c_str());
    cs.hMenu = menu;
  }
  {
    Lock lk(S().lock);
    if (!className) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
    }
    WndClass* cls = FindClass(className, instance);
    if (!cls) {
      SetLastError(1407);  // cannot find window class
      return nullptr;
    }
    if (parent == HWND_MESSAGE) parent = nullptr;
    if (child && !W(parent)) {
      SetLastError(1406);  // cannot create a top-level child window
      return nullptr;
    }
    if (parent && !W(parent)) {
      SetLastError(1400);  // invalid window handle
      return nullptr;
    }
    DefaultPosition(cs, child);
    auto w = std::make_unique<Window>();
    hwnd = NewHandle();
    w->handle = hwnd;
    w->cls = cls;
    w->proc = cls->proc;
    w->style = style & ~WS_VISIBLE;
    if (!child) w->style |= WS_CLIPSIBLINGS;
    if (!child && !(style & WS_POPUP)) w->style |= WS_CAPTION;  // overlapped windows always have a caption
    w->exStyle = exStyle;
    if (child) {
      w->parent = parent;
      w->id = (LONG_PTR)menu;
    } else {
      w->parent = desktop;
      w->owner = parent ? TopLevelOf(parent) : nullptr;
      w->menu = menu;
      if (Menu* m = M(menu)) m->window = hwnd;
    }
    w->instance = instance;
    w->extra.assign((size_t)cls->wndExtra, 0);
    w->thread = std::this_thread::get_id();
    w->rect = {cs.x, cs.y, cs.x + std::max(cs.cx, 0), cs.y + std::max(cs.cy, 0)};
    w->placement.length = sizeof(WINDOWPLACEMENT);
    Window* pw = W(w->parent);
    S().windows[(uintptr_t)hwnd] = std::move(w);
    // Children join below their siblings, so the Z order is the creation (tab) order.
    InsertInZOrder(pw, hwnd, child ? HWND_BOTTOM : HWND_TOP);
    Queue(std::this_thread::get_id());
  }
  // Non-client creation: a procedure may refuse it.
  if (!SendMessageA(hwnd, WM_NCCREATE, 0, (LPARAM)&cs)) {
    DestroyTree(hwnd);
    SetLastError(1400);
    return nullptr;
  }
  {
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) w->created = true;
    else return nullptr;
  }
  RecalcClient(hwnd);
  if (SendMessageA(hwnd, WM_CREATE, 0, (LPARAM)&cs) == -1) {
    DestroyWindow(hwnd);
    SetLastError(1400);
    return nullptr;
  }
  if (!IsWindow(hwnd)) return nullptr;
  RECT cr;
  GetClientRect(hwnd, &cr);
  SendMessageA(hwnd, WM_SIZE, SIZE_RESTORED, MAKELONG(cr.right, cr.bottom));
  {
    POINT o{0, 0};
    ClientToScreen(hwnd, &o);
    if (child) ScreenToClient(GetParent(hwnd), &o);
    SendMessageA(hwnd, WM_MOVE, 0, MAKELONG(o.x, o.y));
  }
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY)) {
    // Every ancestor up to the top-level window hears about the new child.
    HWND p = parent;
    while (p && IsWindow(p)) {
      SendMessageA(p, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, (WORD)(UINT_PTR)menu), (LPARAM)hwnd);
      Lock lk(S().lock);
      Window* pw = W(p);
      if (!pw || !IsChildStyle(pw) || (pw->exStyle & WS_EX_NOPARENTNOTIFY)) break;
      p = pw->parent;
    }
  }
  if (!IsWindow(hwnd)) return nullptr;
  if (style & WS_MAXIMIZE) ShowWindow(hwnd, (style & WS_VISIBLE) ? SW_SHOWMAXIMIZED : SW_MAXIMIZE);
  else if (style & WS_MINIMIZE) ShowWindow(hwnd, SW_SHOWMINNOACTIVE);
  else if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
  return IsWindow(hwnd) ? hwnd : nullptr;
}

namespace pkuser {
namespace {

void DestroyTree(HWND hwnd) {
  std::vector<HWND> kids;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return;
    kids = w->children;
  }
  // WM_DESTROY reaches a window before its children; WM_NCDESTROY after them.
  SendMessageA(hwnd, WM_DESTROY, 0, 0);
  {
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) kids = w->children;
  }
  for (HWND k : kids) {
    Lock lk(S().lock);
    Window* kw = W(k);
    if (!kw || kw->destroying) continue;
    kw->destroying = true;
    lk.unlock();
    DestroyTree(k);
  }
  KillWindowTimers(hwnd);
  bool created;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return;
    created = w->created;
  }
  if (created) SendMessageA(hwnd, WM_NCDESTROY, 0, 0);
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return;
  RemoveFromParent(w);
  ResetDestroyedState(hwnd);
  if (w->menu) {
    if (Menu* m = M(w->menu); m && m->window == hwnd) m->window = nullptr;
  }
  if (w->sysMenu) DestroyMenuTree(w->sysMenu);
  if (S().display && !IsChildStyle(w)) S().display->WindowDestroyed(hwnd);
  if (!IsChildStyle(w)) DropSurface(hwnd);
  // Drop posted messages for the window; they could not be dispatched anyway.
  ThreadQueue& q = Queue(w->thread);
  std::erase_if(q.posted, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  S().windows.erase((uintptr_t)hwnd);
}

}  // namespace
}  // namespace pkuser

BOOL DestroyWindow(HWND hwnd) {
  HWND parent = nullptr;
  bool child;
  LONG_PTR id;
  DWORD exStyle;
  std::vector<HWND> owned;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w || hwnd == S().desktop) {
      SetLastError(1400);
      return FALSE;
    }
    if (w->destroying) return TRUE;
    w->destroying = true;
    child = IsChildStyle(w);
    parent = w->parent;
    id = w->id;
    exStyle = w->exStyle;
    if (!child)
      for (auto& [h, o] : S().windows)
        if (o->owner == hwnd) owned.push_back(o->handle);
    // Oldest first, as they were made (handles grow with each new window).
    std::sort(owned.begin(), owned.end(), [](HWND a, HWND b) { return (uintptr_t)a < (uintptr_t)b; });
  }
  if (child && !(exStyle & WS_EX_NOPARENTNOTIFY))
    SendMessageA(parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, (WORD)id), (LPARAM)hwnd);
  // Hide first so that activation moves on before the window goes.
  if (IsWindowVisible(hwnd)) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  {
    Lock lk(S().lock);
    if (S().active == hwnd) {
      lk.unlock();
      // Activation passes to the owner, else to another visible top-level window.
      HWND next = nullptr;
      {
        Lock lk2(S().lock);
        Window* w = W(hwnd);
        if (w && w->owner && W(w->owner) && ReallyVisible(W(w->owner)) && !(W(w->owner)->style & WS_DISABLED))
          next = w->owner;
        if (!next)
          if (Window* d = W(S().desktop))
            for (HWND t : d->children) {
              Window* tw = W(t);
              if (t != hwnd && tw && !tw->destroying && (tw->style & WS_VISIBLE) && !(tw->style & WS_DISABLED) &&
                  tw->thread == std::this_thread::get_id()) {
                next = t;
                break;
              }
            }
      }
      ActivateWindowInternal(next, false);
    }
  }
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (w && S().focus && (S().focus == hwnd || IsChild(hwnd, S().focus))) {
      lk.unlock();
      SetFocus(nullptr);
    }
  }
  for (HWND o : owned) DestroyWindow(o);
  DestroyTree(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  if (IsRemote(hwnd)) return TRUE;
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w != nullptr && w->handle != nullptr;
}

LRESULT CallWindowProcA(WNDPROC proc, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return CallProc(proc, hwnd, message, wParam, lParam);
}

// --- Window data -------------------------------------------------------------------

LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  switch (index) {
    case GWLP_WNDPROC: return (LONG_PTR)w->proc;
    case GWLP_HINSTANCE: return (LONG_PTR)w->instance;
    case GWLP_HWNDPARENT: return (LONG_PTR)(IsChildStyle(w) ? w->parent : w->owner);
    case GWL_STYLE: return (LONG_PTR)(LONG)w->style;
    case GWL_EXSTYLE: return (LONG_PTR)(LONG)w->exStyle;
    case GWLP_USERDATA: return w->userData;
    case GWLP_ID: return w->id;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
    LONG_PTR v;
    memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size()) {
    LONG v;
    memcpy(&v, w->extra.data() + index, sizeof v);
    return v;
  }
  SetLastError(1413);
  return 0;
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) {
    SetLastError(1400);
    return 0;
  }
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC: old = (LONG_PTR)w->proc; w->proc = (WNDPROC)value; return old;
    case GWLP_HINSTANCE: old = (LONG_PTR)w->instance; w->instance = (HINSTANCE)value; return old;
    case GWLP_USERDATA: old = w->userData; w->userData = value; return old;
    case GWLP_ID: old = w->id; w->id = value; return old;
    case GWLP_HWNDPARENT:
      if (IsChildStyle(w)) return (LONG_PTR)w->parent;
      old = (LONG_PTR)w->owner;
      w->owner = (HWND)value;
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      bool ex = index == GWL_EXSTYLE;
      STYLESTRUCT ss{ex ? w->exStyle : w->style, (DWORD)value};
      lk.unlock();
      SendMessageA(hwnd, WM_STYLECHANGING, (WPARAM)index, (LPARAM)&ss);
      lk.lock();
      w = W(hwnd);
      if (!w) return 0;
      old = (LONG_PTR)(LONG)(ex ? w->exStyle : w->style);
      if (ex) w->exStyle = ss.styleNew;
      else w->style = ss.styleNew;
      lk.unlock();
      SendMessageA(hwnd, WM_STYLECHANGED, (WPARAM)index, (LPARAM)&ss);
      return old;
    }
  }
  if (index >= 0 && (size_t)index + sizeof(LONG_PTR) <= w->extra.size()) {
    memcpy(&old, w->extra.data() + index, sizeof old);
    memcpy(w->extra.data() + index, &value, sizeof value);
    return old;
  }
  if (index >= 0 && (size_t)index + sizeof(LONG) <= w->extra.size()) {
    LONG o, v = (LONG)value;
    memcpy(&o, w->extra.data() + index, sizeof o);
    memcpy(w->extra.data() + index, &v, sizeof v);
    return o;
  }
  SetLastError(1413);
  return 0;
}

LONG GetWindowLongA(HWND hwnd, int index) { return (LONG)GetWindowLongPtrA(hwnd, index); }
LONG SetWindowLongA(HWND hwnd, int index, LONG value) { return (LONG)SetWindowLongPtrA(hwnd, index, value); }

WORD GetWindowWord(HWND hwnd, int index) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || index < 0 || (size_t)index + 2 > w->extra.size()) return 0;
  WORD v;
  memcpy(&v, w->extra.data() + index, 2);
  return v;
}

BOOL SetWindowTextA(HWND hwnd, LPCSTR text) {
  if (!IsWindow(hwnd)) return FALSE;
  return (BOOL)SendMessageA(hwnd, WM_SETTEXT, 0, (LPARAM)(text ? text : ""));
}

int GetWindowTextA(HWND hwnd, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  if (!IsWindow(hwnd)) return 0;
  return (int)SendMessageA(hwnd, WM_GETTEXT, (WPARAM)size, (LPARAM)buffer);
}

int GetWindowTextLengthA(HWND hwnd) {
  if (!IsWindow(hwnd)) return 0;
  return (int)SendMessageA(hwnd, WM_GETTEXTLENGTH, 0, 0);
}

int GetDlgCtrlID(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && IsChildStyle(w) ? (int)w->id : 0;
}

BOOL SetPropA(HWND hwnd, LPCSTR name, HANDLE value) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !name) return FALSE;
  w->props[IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : std::string(name)] = value;
  return TRUE;
}

HANDLE GetPropA(HWND hwnd, LPCSTR name) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->props.find(IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : std::string(name));
  return it == w->props.end() ? nullptr : it->second;
}

HANDLE RemovePropA(HWND hwnd, LPCSTR name) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !name) return nullptr;
  auto key = IS_INTRESOURCE(name) ? "#" + std::to_string((uintptr_t)name) : std::string(name);
  auto it = w->props.find(key);
  if (it == w->props.end()) return nullptr;
  HANDLE h = it->second;
  w->props.erase(it);
  return h;
}

// --- Tree -------------------------------------------------------------------------------

HWND GetParent(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return nullptr;
  if (IsChildStyle(w)) return w->parent;
  return (w->style & WS_POPUP) ? w->owner : nullptr;
}

HWND SetParent(HWND child, HWND newParent) {
  Lock lk(S().lock);
  Window* w = W(child);
  if (!w) return nullptr;
  if (!newParent) newParent = GetDesktopWindow();
  Window* np = W(newParent);
  if (!np || newParent == child || IsChild(child, newParent)) return nullptr;
  HWND old = w->parent;
  RemoveFromParent(w);
  w->parent = newParent;
  InsertInZOrder(np, child, HWND_TOP);
  return old == S().desktop ? GetDesktopWindow() : old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || hwnd == S().desktop) return nullptr;
  switch (flags) {
    case GA_PARENT: return w->parent;
    case GA_ROOT: return TopLevelOf(hwnd);
    case GA_ROOTOWNER: {
      HWND r = TopLevelOf(hwnd);
      while (Window* rw = W(r)) {
        if (!rw->owner) break;
        r = rw->owner;
      }
      return r;
    }
  }
  return nullptr;
}

HWND GetWindow(HWND hwnd, UINT relation) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return nullptr;
  if (relation == GW_OWNER) return IsChildStyle(w) ? nullptr : w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? nullptr : w->children.front();
  Window* p = W(w->parent);
  if (!p) return nullptr;
  auto& c = p->children;
  auto it = std::find(c.begin(), c.end(), hwnd);
  switch (relation) {
    case GW_HWNDFIRST: return c.empty() ? nullptr : c.front();
    case GW_HWNDLAST: return c.empty() ? nullptr : c.back();
    case GW_HWNDNEXT: return (it == c.end() || it + 1 == c.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV: return (it == c.begin() || it == c.end()) ? nullptr : *(it - 1);
  }
  return nullptr;
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT relation) { return GetWindow(hwnd, relation); }

BOOL IsChild(HWND parent, HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  while (w && IsChildStyle(w)) {
    if (w->parent == parent) return TRUE;
    w = W(w->parent);
  }
  return FALSE;
}

HWND GetDlgItem(HWND dialog, int id) {
  Lock lk(S().lock);
  Window* w = W(dialog);
  if (!w) return nullptr;
  for (HWND c : w->children)
    if (Window* cw = W(c); cw && cw->id == id) return c;
  return nullptr;
}

HWND FindWindowExA(HWND parent, HWND after, LPCSTR className, LPCSTR windowName) {
  Lock lk(S().lock);
  Window* p = W(parent ? parent : GetDesktopWindow());
  if (!p) return nullptr;
  bool started = after == nullptr;
  for (HWND c : p->children) {
    if (!started) {
      started = c == after;
      continue;
    }
    Window* cw = W(c);
    if (!cw || cw->destroying) continue;
    if (className && !(IS_INTRESOURCE(className) ? cw->cls->atom == (ATOM)(uintptr_t)className
                                                   : strcasecmp(cw->cls->name.c_str(), className) == 0))
      continue;
    if (windowName && cw->text != windowName) continue;
    return c;
  }
  return nullptr;
}

HWND FindWindowA(LPCSTR className, LPCSTR windowName) {
  HWND h = FindWindowExA(nullptr, nullptr, className, windowName);
  // A top-level window of the running instance, found by class alone.
  if (!h && className && !windowName && !IS_INTRESOURCE(className)) h = FindRemoteWindow(className);
  return h;
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> all;
  {
    Lock lk(S().lock);
    std::vector<HWND> stack{parent ? parent : GetDesktopWindow()};
    // Depth first, in Z order, as the system lists them.
    std::function<void(HWND)> walk = [&](HWND h) {
      Window* w = W(h);
      if (!w) return;
      for (HWND c : w->children) {
        all.push_back(c);
        walk(c);
      }
    };
    walk(stack[0]);
  }
  for (HWND h : all)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> tops;
  {
    Lock lk(S().lock);
    tops = W(GetDesktopWindow())->children;
  }
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
  std::vector<HWND> tops;
  {
    Lock lk(S().lock);
    for (HWND h : W(GetDesktopWindow())->children)
      if (Window* w = W(h); w && ThreadIdOf(w->thread) == threadId) tops.push_back(h);
  }
  for (HWND h : tops)
    if (IsWindow(h) && !proc(h, lParam)) return FALSE;
  return TRUE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, LPDWORD processId) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w) return 0;
  if (processId) *processId = 1;
  return ThreadIdOf(w->thread);
}

DWORD GetCurrentThreadId() { return ThreadIdOf(std::this_thread::get_id()); }

BOOL BringWindowToTop(HWND hwnd) {
  if (IsRemote(hwnd)) return (BOOL)RemoteCall(hwnd, "TOP");
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }

// --- Position and size ---------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  bool wasVisible;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w || hwnd == S().desktop) {
      SetLastError(1400);
      return FALSE;
    }
    wasVisible = (w->style & WS_VISIBLE) != 0;
    if (flags & SWP_NOMOVE) wp.x = w->rect.left, wp.y = w->rect.top;
    if (flags & SWP_NOSIZE) wp.cx = w->rect.right - w->rect.left, wp.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) SendMessageA(hwnd, WM_WINDOWPOSCHANGING, 0, (LPARAM)&wp);
  if (wp.cx < 0) wp.cx = 0;
  if (wp.cy < 0) wp.cy = 0;
  bool moved, sized, shown = false, hidden = false, restacked = false;
  RECT oldScreen;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return FALSE;
    oldScreen = ScreenRect(w);
    RECT nr{wp.x, wp.y, wp.x + wp.cx, wp.y + wp.cy};
    moved = nr.left != w->rect.left || nr.top != w->rect.top;
    sized = (nr.right - nr.left) != (w->rect.right - w->rect.left) ||
            (nr.bottom - nr.top) != (w->rect.bottom - w->rect.top);
    w->rect = nr;
    if (!(wp.flags & SWP_NOZORDER))
      if (Window* p = W(w->parent)) {
        // Siblings that lay above the window and now lie below it uncover it:
        // where they covered it, it (with its children) is drawn again.
        const std::vector<HWND> before = p->children;
        InsertInZOrder(p, hwnd, wp.hwndInsertAfter);
        if (p->handle == S().desktop && p->children != before) restacked = true;
        if ((w->style & WS_VISIBLE) && IsChildStyle(w) && p->handle != S().desktop) {
          const auto was = std::find(before.begin(), before.end(), hwnd);
          const auto now = std::find(p->children.begin(), p->children.end(), hwnd);
          for (auto a = before.begin(); a != was && a != before.end(); ++a)
            if (std::find(now, p->children.end(), *a) != p->children.end())
              if (Window* sw = W(*a); sw && !sw->destroying && (sw->style & WS_VISIBLE)) ExposeScreenRect(w, ScreenRect(sw));
        }
      }
    if ((wp.flags & SWP_SHOWWINDOW) && !wasVisible) {
      w->style |= WS_VISIBLE;
      shown = true;
    }
    if ((wp.flags & SWP_HIDEWINDOW) && wasVisible) {
      w->style &= ~WS_VISIBLE;
      hidden = true;
    }
  }
  RECT oldClient{};
  {
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) oldClient = w->client;
  }
  if (sized || (wp.flags & SWP_FRAMECHANGED)) RecalcClient(hwnd);
  else if (moved) RecalcClient(hwnd);
  bool clientSized = sized;
  {
    Lock lk(S().lock);
    if (Window* w = W(hwnd))
      clientSized = (w->client.right - w->client.left) != (oldClient.right - oldClient.left) ||
                    (w->client.bottom - w->client.top) != (oldClient.bottom - oldClient.top);
  }
  wp.flags = flags | (moved ? 0 : SWP_NOMOVE) | (sized ? 0 : SWP_NOSIZE) | (clientSized ? 0 : SWP_NOCLIENTSIZE);
  SendMessageA(hwnd, WM_WINDOWPOSCHANGED, 0, (LPARAM)&wp);
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return TRUE;
    if (shown || sized || (wp.flags & SWP_FRAMECHANGED)) {
      if (!(flags & SWP_NOREDRAW)) {
        AddUpdate(w, {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top});
        w->erasePending = true;
        SetFramePending(w);
        // Children are exposed with the parent.
        std::function<void(Window*)> exposeKids = [&](Window* pw) {
          for (HWND c : pw->children)
            if (Window* cw = W(c); cw && (cw->style & WS_VISIBLE)) {
              AddUpdate(cw, {0, 0, cw->client.right - cw->client.left, cw->client.bottom - cw->client.top});
              cw->erasePending = true;
              SetFramePending(cw);
              exposeKids(cw);
            }
        };
        if (shown || sized) exposeKids(w);
      }
    }
    if ((hidden || moved || sized) && IsChildStyle(w)) {
      // What the window covered in its parent must be drawn again, and so must
      // the siblings below it (with their own children) where it lay over them.
      if (Window* p = W(w->parent); p && p->handle != S().desktop) {
        POINT o = ClientOrigin(p);
        RECT r = oldScreen;
        OffsetRect(&r, -o.x, -o.y);
        AddUpdate(p, r);
        p->erasePending = true;
        const auto self = std::find(p->children.begin(), p->children.end(), hwnd);
        if (self != p->children.end())
          for (auto below = self + 1; below != p->children.end(); ++below)
            if (Window* sw = W(*below); sw && !sw->destroying && (sw->style & WS_VISIBLE)) ExposeScreenRect(sw, oldScreen);
      }
    }
    if (PkDisplay* d = S().display; d && !IsChildStyle(w)) {
      if (shown || hidden) d->WindowShown(hwnd, shown);
      if (moved || sized) d->WindowMoved(hwnd, ScreenRect(w));
      // Showing raises a window on the display whatever its place here.
      if (shown || restacked) TellDisplayTopLevelOrder();
    }
  }
  if (hidden) {
    Lock lk(S().lock);
    HWND focus = S().focus;
    if (focus && (focus == hwnd || IsChild(hwnd, focus))) {
      lk.unlock();
      SetFocus(GetParent(hwnd) && IsChild(TopLevelOf(hwnd), hwnd) ? GetParent(hwnd) : nullptr);
    }
  }
  if ((shown || (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW))) && !(flags & SWP_NOACTIVATE)) {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (w && !IsChildStyle(w) && (w->style & WS_VISIBLE) && S().active != hwnd) {
      lk.unlock();
      ActivateWindowInternal(hwnd, false);
    }
  }
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int command) {
  if (IsRemote(hwnd)) return (BOOL)RemoteCall(hwnd, "SHOW", command);
  bool wasVisible, child;
  DWORD style;
  RECT rect;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (!w) return FALSE;
    wasVisible = (w->style & WS_VISIBLE) != 0;
    child = IsChildStyle(w);
    style = w->style;
    rect = w->rect;
  }
  auto saveNormal = [&]() {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    if (w && !(w->style & (WS_MAXIMIZE | WS_MINIMIZE))) {
      w->placement.rcNormalPosition = w->rect;
      w->placementValid = true;
    }
  };
  auto setState = [&](DWORD set) {
    Lock lk(S().lock);
    if (Window* w = W(hwnd)) w->style = (w->style & ~(WS_MAXIMIZE | WS_MINIMIZE)) | set;
  };
  UINT activate = 0;
  switch (command) {
    case SW_HIDE:
      if (!wasVisible) return FALSE;
      SendMessageA(hwnd, WM_SHOWWINDOW, FALSE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      {
        Lock lk(S().lock);
        if (S().active == hwnd) {
          Window* w = W(hwnd);
          HWND next = w && w->owner && W(w->owner) && ReallyVisible(W(w->owner)) ? w->owner : nullptr;
          lk.unlock();
          ActivateWindowInternal(next, false);
        }
      }
      return TRUE;
    case SW_SHOWMAXIMIZED: {
      saveNormal();
      RECT area;
      if (child) {
        GetClientRect(GetParent(hwnd), &area);
      } else {
        MONITORINFO mi{sizeof mi};
        GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
      }
      RECT m;
      {
        Lock lk(S().lock);
        Window* w = W(hwnd);
        ComputeNonClient(style & ~(WS_VSCROLL | WS_HSCROLL), w ? w->exStyle : 0, false, &m);
        // The frame lies outside the area; the caption stays inside.
        int cap = ((style & WS_CAPTION) == WS_CAPTION) ? CaptionHeightOf(w ? w->exStyle : 0) : 0;
        m.top -= cap;
      }
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      setState(WS_MAXIMIZE);
      SetWindowPos(hwnd, nullptr, area.left - m.left, area.top - m.top, area.right - area.left + m.left + m.right,
                   area.bottom - area.top + m.top + m.bottom, SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW |
                   (command == SW_MAXIMIZE && !wasVisible ? 0 : 0));
      return wasVisible;
    }
    case SW_MINIMIZE:
    case SW_SHOWMINIMIZED:
    case SW_SHOWMINNOACTIVE: {
      saveNormal();
      setState(WS_MINIMIZE);
      RECT area;
      if (child) GetClientRect(GetParent(hwnd), &area);
      else {
        MONITORINFO mi{sizeof mi};
        GetMonitorInfoA(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &mi);
        area = mi.rcWork;
      }
      int h = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPos(hwnd, nullptr, area.left, area.bottom - h, 160, h,
                   SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW |
                       (command == SW_SHOWMINIMIZED ? 0 : SWP_NOACTIVATE));
      if (command == SW_MINIMIZE) {
        Lock lk(S().lock);
        if (S().active == hwnd) {
          lk.unlock();
          ActivateWindowInternal(nullptr, false);
        }
      }
      return wasVisible;
    }
    case SW_RESTORE:
    case SW_SHOWNORMAL:
    case SW_SHOWDEFAULT: {
      bool restore = (style & (WS_MAXIMIZE | WS_MINIMIZE)) != 0;
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      if (restore) {
        RECT r;
        {
          Lock lk(S().lock);
          Window* w = W(hwnd);
          r = w && w->placementValid ? w->placement.rcNormalPosition : rect;
        }
        setState(0);
        SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_FRAMECHANGED | SWP_SHOWWINDOW);
      } else {
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW);
      }
      return wasVisible;
    }
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNA:
      activate = SWP_NOACTIVATE;
      [[fallthrough]];
    case SW_SHOW:
    default:
      if (!wasVisible) SendMessageA(hwnd, WM_SHOWWINDOW, TRUE, 0);
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_SHOWWINDOW | activate);
      return wasVisible;
  }
}

BOOL IsWindowVisible(HWND hwnd) {
  if (IsRemote(hwnd)) return (BOOL)RemoteCall(hwnd, "VISIBLE");
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && ReallyVisible(w);
}

BOOL IsIconic(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && (w->style & WS_MINIMIZE);
}

BOOL IsZoomed(HWND hwnd) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  return w && (w->style & WS_MAXIMIZE);
}

BOOL GetWindowRect(HWND hwnd, LPRECT rect) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, LPRECT rect) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !rect) return FALSE;
  *rect = {0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top};
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, LPPOINT point) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, LPPOINT point) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !point) return FALSE;
  POINT o = ClientOrigin(w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  Lock lk(S().lock);
  POINT a{0, 0}, b{0, 0};
  if (from && from != S().desktop) {
    Window* w = W(from);
    if (!w) return 0;
    a = ClientOrigin(w);
  }
  if (to && to != S().desktop) {
    Window* w = W(to);
    if (!w) return 0;
    b = ClientOrigin(w);
  }
  int dx = a.x - b.x, dy = a.y - b.y;
  for (UINT i = 0; i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  return MAKELONG((WORD)dx, (WORD)dy);
}

BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (!rect) return FALSE;
  RECT m;
  ComputeNonClient(style, exStyle, menu, &m);
  rect->left -= m.left;
  rect->top -= m.top;
  rect->right += m.right;
  rect->bottom += m.bottom;
  return TRUE;
}

BOOL AdjustWindowRect(LPRECT rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* p) {
  Lock lk(S().lock);
  Window* w = W(hwnd);
  if (!w || !p) return FALSE;
  *p = w->placement;
  p->length = sizeof *p;
  p->showCmd = (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
               : (w->style & WS_VISIBLE) ? SW_SHOWNORMAL : SW_HIDE;
  if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE)) || !w->placementValid) p->rcNormalPosition = w->rect;
  return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* p) {
  if (!p || !IsWindow(hwnd)) return FALSE;
  {
    Lock lk(S().lock);
    Window* w = W(hwnd);
    w->placement = *p;
    w->placementValid = true;
  }
  const RECT& r = p->rcNormalPosition;
  if (!IsIconic(hwnd) && !IsZoomed(hwnd))
    SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
  if (p->showCmd != SW_SHOWNORMAL || !IsWindowVisible(hwnd)) ShowWindow(hwnd, (int)p->showCmd);
  return TRUE;
}

namespace {
HWND ChildAt(HWND parent, POINT screen, bool hitTest) {
  std::vector<HWND> kids;
  {
    Lock lk(S().lock);
    Window* p = W(parent);
    if (!p) return nullptr;
    kids = p->children;
  }
  for (HWND c : kids) {
    RECT r;
    bool ok;
    {
      Lock lk(S().lock);
      Window* cw = W(c);
      ok = cw && (cw->style & WS_VISIBLE);
      if (ok) r = ScreenRect(cw);
    }
    if (!ok || !PtInRect(&r, screen)) continue;
    if (hitTest) {
      LRESULT ht = SendMessageA(c, WM_NCHITTEST, 0, MAKELONG((WORD)screen.x, (WORD)screen.y));
      if (ht == HTTRANSPARENT) continue;
      if (ht == HTCLIENT) {
        Lock lk(S().lock);
        Window* cw = W(c);
        if (cw && !(cw->style & WS_DISABLED)) {
          lk.unlock();
          if (HWND deeper = ChildAt(c, screen, true)) return deeper;
        }
      }
    }
    return c;
  }
  return nullptr;
}
}  // namespace

HWND WindowFromPoint(POINT point) { return ChildAt(GetDesktopWindow(), point, true); }

HWND ChildWindowFromPoint(HWND parent, POINT point) {
  RECT cr;
  if (!GetClientRect(parent, &cr) || !PtInRect(&cr, point)) return nullptr;
  ClientToScreen(parent, &point);
  std::vector<HWND> kids;
  {
    Lock lk(S().lock);
    kids = W(parent)->children;
  }
  for (HWND c : kids) {
    RECT r;
    GetWindowRect(c, &r);
    if (PtInRect(&r, point)) return c;
  }
  return parent;
}

