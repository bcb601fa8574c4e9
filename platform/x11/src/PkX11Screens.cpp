#include "x11/PkX11Screens.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// A property of the root window as 32-bit items (longs in Xlib), or empty.
std::vector<long> rootLongs(Display* dpy, const char* name, Atom type) {
  std::vector<long> out;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 4096, False, type, &actual,
                         &format, &count, &after, &data) == Success &&
      data && format == 32)
    out.assign((long*)data, (long*)data + count);
  if (data) XFree(data);
  return out;
}

std::string rootString(Display* dpy, const char* name) {
  std::string out;
  Atom actual;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, name, False), 0, 1 << 16, False, XA_STRING,
                         &actual, &format, &count, &after, &data) == Success &&
      data && format == 8)
    out.assign((char*)data, count);
  if (data) XFree(data);
  return out;
}

}  // namespace

std::vector<PkMonitorSpec> PkX11Screens::WithWorkArea(const std::vector<RECT>& monitors, const RECT* workArea) {
  std::vector<PkMonitorSpec> out;
  for (const RECT& m : monitors) {
    PkMonitorSpec s{m, m};
    RECT cut;
    if (workArea && IntersectRect(&cut, &m, workArea)) s.work = cut;
    out.push_back(s);
  }
  return out;
}

int PkX11Screens::DpiFromResources(const std::string& text) {
  size_t at = 0;
  int dpi = 96;
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = line.substr(0, colon);
    while (!key.empty() && (key.back() == ' ' || key.back() == '\t')) key.pop_back();
    if (key != "Xft.dpi") continue;
    const char* v = line.c_str() + colon + 1;
    char* stop = nullptr;
    double d = strtod(v, &stop);
    while (stop && (*stop == ' ' || *stop == '\t')) ++stop;
    // The last setting wins, as in the resource manager; nonsense is ignored.
    if (stop != v && stop && *stop == 0 && std::isfinite(d) && d >= 24 && d <= 960) dpi = (int)std::lround(d);
  }
  return dpi;
}

PkX11Screens::Reading PkX11Screens::Read(Display* dpy) {
  Reading r;
  std::vector<RECT> rects;
  int ev, err;
  if (XRRQueryExtension(dpy, &ev, &err)) {
    int major = 0, minor = 0;
    XRRQueryVersion(dpy, &major, &minor);
    if (major > 1 || (major == 1 && minor >= 5)) {
      int n = 0;
      XRRMonitorInfo* mons = XRRGetMonitors(dpy, DefaultRootWindow(dpy), True, &n);
      for (int i = 0; i < n; ++i) {
        RECT rc{mons[i].x, mons[i].y, mons[i].x + mons[i].width, mons[i].y + mons[i].height};
        if (rc.right <= rc.left || rc.bottom <= rc.top) continue;
        if (mons[i].primary) rects.insert(rects.begin(), rc);
        else rects.push_back(rc);
      }
      if (mons) XRRFreeMonitors(mons);
    }
  }
  if (rects.empty())
    rects.push_back(RECT{0, 0, DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy))});
  // The work area of the current desktop: four values a desktop.
  std::vector<long> area = rootLongs(dpy, "_NET_WORKAREA", XA_CARDINAL);
  std::vector<long> current = rootLongs(dpy, "_NET_CURRENT_DESKTOP", XA_CARDINAL);
  size_t desk = current.empty() ? 0 : (size_t)current[0];
  if (area.size() < desk * 4 + 4) desk = 0;
  RECT work{};
  bool haveWork = area.size() >= desk * 4 + 4 && area[desk * 4 + 2] > 0 && area[desk * 4 + 3] > 0;
  if (haveWork)
    work = RECT{(LONG)area[desk * 4], (LONG)area[desk * 4 + 1], (LONG)(area[desk * 4] + area[desk * 4 + 2]),
                (LONG)(area[desk * 4 + 1] + area[desk * 4 + 3])};
  r.monitors = WithWorkArea(rects, haveWork ? &work : nullptr);
  r.dpi = DpiFromResources(rootString(dpy, "RESOURCE_MANAGER"));
  return r;
}

void PkX11Screens::Apply(Display* dpy) {
  Reading r = Read(dpy);
  pkSetMonitors(r.monitors.data(), (int)r.monitors.size());
  pkSetScreenDpi(r.dpi);
}
