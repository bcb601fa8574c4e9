/*
 * Holds the interface's shared window handles and the modal level as process-wide globals. Calls
 * to kxwModalDlgInitialize and kxwModalDlgDestroy must be paired: EnablePass runs only as the
 * level leaves 0 and as it comes back to 0, so nested dialogs change just the count. Alerts take
 * the same path through MessageBoxSink.
 */
#include "kxwWindowState.h"

#include "KxAlert.h"

#include <vector>

#include "win32/resources.h"
#include "win32/user.h"

namespace {
HMODULE g_instance = nullptr;
HWND g_main = nullptr;
HWND g_client = nullptr;
int32_t g_level = 0;

// Enables or disables every top-level window of the main window's thread that
// the main window owns, except the dialog; enabled ones are told to show an
// active caption again.
void EnablePass(HWND dialog, bool enable) {
  if (!g_main) return;
  struct Ctx {
    HWND dialog;
    std::vector<HWND> list;
  } ctx{dialog, {}};
  // Handles are gathered first and acted on after the enumeration, because enabling and messaging
  // run window procedures that may create or destroy windows.
  EnumThreadWindows(GetWindowThreadProcessId(g_main, nullptr), [](HWND h, LPARAM p) -> BOOL {
    auto* c = (Ctx*)p;
    if (h != c->dialog && GetWindow(h, GW_OWNER) == g_main) c->list.push_back(h);
    return TRUE;
  }, (LPARAM)&ctx);
  for (HWND h : ctx.list) {
    EnableWindow(h, enable);
    if (enable) SendMessageA(h, WM_NCACTIVATE, TRUE, 0);
  }
}
}  // namespace

HMODULE kxwGetInstanceHandle() {
  if (!g_instance) g_instance = GetModuleHandleA(nullptr);
  return g_instance;
}

// Returns the module used until now, so a caller can put it back; setting null makes the next
// lookup fall back to the executable's module.
HMODULE kxwSetInstanceHandle(HMODULE module) {
  HMODULE old = kxwGetInstanceHandle();
  g_instance = module;
  return old;
}

void kxwSetMainWnd(HWND mainWindow, HWND mdiClient) {
  g_main = mainWindow;
  g_client = mdiClient;
}

HWND kxwGetMainWnd() { return g_main; }
HWND kxwGetClientWnd() { return g_client; }

int kxwIsMDIChildWnd(HWND hwnd) { return g_client && GetParent(hwnd) == g_client ? 1 : 0; }

int kxwIsModalDlgVisible() { return g_level > 0 ? 1 : 0; }

// Moves the level without an enable pass, so a dialog opened while it is raised finds a level
// above 0 and disables nothing.
void kxwIncrementShowDlgCount(int up) { g_level += up ? 1 : -1; }

void kxwModalDlgInitialize(HWND dialog, LONG_PTR userValue) {
  if (g_level == 0) EnablePass(dialog, false);
  ++g_level;
  if (userValue) SetWindowLongPtrA(dialog, DWLP_USER, userValue);
  if (dialog) kxwCenterDialog(dialog);
}

void kxwModalDlgDestroy(HWND dialog) {
  if (--g_level == 0) EnablePass(dialog, true);
}

void kxwCenterDialog(HWND dialog, HWND reference) {
  bool child = (GetWindowLongA(dialog, GWL_STYLE) & WS_CHILD) != 0;
  HWND ref = reference ? reference : child ? GetParent(dialog) : GetWindow(dialog, GW_OWNER);
  RECT bounds, target, r;
  GetWindowRect(dialog, &r);
  if (child) {
    HWND parent = GetParent(dialog);
    GetClientRect(parent, &bounds);
    GetClientRect(ref, &target);
    // SetWindowPos places a child in its parent's client coordinates, so the reference rectangle
    // is converted to them as two corner points.
    MapWindowPoints(ref, parent, (POINT*)&target, 2);
  } else {
    if (ref && (!IsWindowVisible(ref) || IsIconic(ref))) ref = nullptr;
    MONITORINFO mi{sizeof mi};
    if (ref) {
      GetWindowRect(ref, &target);
      GetMonitorInfoA(MonitorFromWindow(ref, MONITOR_DEFAULTTONEAREST), &mi);
      bounds = mi.rcWork;
    } else {
      HMONITOR m = g_main ? MonitorFromWindow(g_main, MONITOR_DEFAULTTOPRIMARY)
                          : MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY);
      GetMonitorInfoA(m, &mi);
      bounds = target = mi.rcWork;
    }
  }
  int w = r.right - r.left, h = r.bottom - r.top;
  // With a target from 1700 to 1900, a width of 400 and a right bound of 1920, x starts at 1600;
  // its right edge of 2000 is too far, so x becomes 1520.
  int x = (target.left + target.right) / 2 - w / 2;
  int y = (target.top + target.bottom) / 2 - h / 2;
  if (x < bounds.left) x = bounds.left;
  else if (x + w > bounds.right) x = bounds.right - w;
  if (y < bounds.top) y = bounds.top;
  else if (y + h > bounds.bottom) y = bounds.bottom - h;
  SetWindowPos(dialog, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

namespace {
int MessageBoxSink(HWND owner, LPCSTR text, LPCSTR caption, UINT style) {
  // No handle of the box exists yet, so null is passed: no window is exempted and nothing is
  // centred.
  kxwModalDlgInitialize(nullptr, 0);
  int r = MessageBoxA(owner ? owner : kxwGetMainWnd(), text, caption, style);
  kxwModalDlgDestroy(nullptr);
  return r;
}
}  // namespace

void kxwInstallAlertSink() { KxAlert::SetAlertSink(MessageBoxSink); }
