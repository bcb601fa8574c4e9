/*
 * Wraps window-system calls for repainting, client areas, the cursor, menus and monitors, checking
 * arguments first. When a call fails, a function with an output parameter leaves it zeroed or
 * null. Monitors are enumerated afresh on each call, so an index holds only while the monitor
 * arrangement stays the same.
 */
#include "qzw/qzwWindow.h"

#include <vector>

#include "win32/user.h"

namespace {
// Monitors in the order the window system enumerates them (primary first).
std::vector<HMONITOR> Monitors() {
  std::vector<HMONITOR> list;
  EnumDisplayMonitors(
      nullptr, nullptr,
      [](HMONITOR m, HDC, LPRECT, LPARAM data) -> BOOL {
        // The lambda must capture nothing to serve as the callback, so the list travels through
        // the LPARAM.
        reinterpret_cast<std::vector<HMONITOR>*>(data)->push_back(m);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&list));
  return list;
}
}  // namespace

BOOL qzInvalidateRect(HWND window, const RECT* rect) {
  // A null window must stop here, because InvalidateRect would take it as a request to repaint all
  // windows.
  if (!window || !IsWindow(window)) return FALSE;
  // A null rect means the whole client area; TRUE also has the background erased.
  return InvalidateRect(window, rect, TRUE);
}

BOOL qzValidateRect(HWND window, const RECT* rect) {
  if (!window || !IsWindow(window)) return FALSE;
  return ValidateRect(window, rect);
}

void qzPortRect(HWND window, RECT* rect) {
  if (!rect) return;
  if (!window || !GetClientRect(window, rect)) *rect = RECT{0, 0, 0, 0};
}

BOOL qzGetCursorPos(HWND /*window*/, POINT* point) {
  if (!point) return FALSE;
  if (GetCursorPos(point)) return TRUE;
  *point = POINT{0, 0};
  return FALSE;
}

BOOL qzLoadMenu(HMODULE module, UINT id, HMENU* menu) {
  if (!menu) return FALSE;
  *menu = LoadMenuA(module, MAKEINTRESOURCEA(id));
  return *menu != nullptr;
}

int qzwGetMonitorCount() { return static_cast<int>(Monitors().size()); }

BOOL qzwGetMonitorInfo(int index, QZWMONITORINFO* info) {
  if (!info) return FALSE;
  *info = QZWMONITORINFO{};
  std::vector<HMONITOR> list = Monitors();
  if (index < 0 || index >= static_cast<int>(list.size())) return FALSE;
  MONITORINFO mi{};
  // GetMonitorInfoA fails unless the structure size is set beforehand.
  mi.cbSize = sizeof mi;
  if (!GetMonitorInfoA(list[static_cast<size_t>(index)], &mi)) return FALSE;
  info->monitor = mi.rcMonitor;
  info->work = mi.rcWork;
  return TRUE;
}
