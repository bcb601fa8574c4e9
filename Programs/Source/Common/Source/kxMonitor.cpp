/*
 * Lists the display monitors afresh on every call, so an index keeps its meaning only while the
 * set of monitors stays the same.
 */
#include "kxMonitor.h"

#include <vector>

#include "win32/user.h"

namespace {
std::vector<HMONITOR> Monitors() {
  std::vector<HMONITOR> v;
  EnumDisplayMonitors(nullptr, nullptr, [](HMONITOR m, HDC, LPRECT, LPARAM p) -> BOOL {
    ((std::vector<HMONITOR>*)p)->push_back(m);
    // FALSE here would end the enumeration after the first monitor.
    return TRUE;
  }, (LPARAM)&v);
  return v;
}
}  // namespace

int kxGetMonitorCount() { return (int)Monitors().size(); }

int kxGetMonitorRect(RECT& out, int index, int workArea) {
  out = {0, 0, 0, 0};
  std::vector<HMONITOR> m = Monitors();
  if (index < 0 || index >= (int)m.size()) return 0;
  MONITORINFO mi{sizeof mi};
  if (!GetMonitorInfoA(m[(size_t)index], &mi)) return 0;
  out = workArea ? mi.rcWork : mi.rcMonitor;
  return 1;
}
