// The monitors of an X screen as the window system's monitors: their
// rectangles from RandR (the primary one first), work areas cut to the
// desktop's _NET_WORKAREA when a window manager publishes one, and the
// screen's resolution from the X resources ("Xft.dpi"), else 96.
#pragma once

#include <X11/Xlib.h>

#include <string>
#include <vector>

#include "win32/windows.h"

class PkX11Screens {
 public:
  struct Reading {
    std::vector<PkMonitorSpec> monitors;
    int dpi = 96;
  };

  // Reads the server's current state (monitors never empty: the whole screen at least).
  static Reading Read(Display* dpy);
  // Reads and installs it in the window system.
  static void Apply(Display* dpy);

  // Monitors (primary first) with their work areas: each monitor cut to the
  // work area; a monitor the work area misses keeps its whole rectangle.
  static std::vector<PkMonitorSpec> WithWorkArea(const std::vector<RECT>& monitors, const RECT* workArea);
  // "Xft.dpi" of a resource database text, rounded; 96 when absent or unusable.
  static int DpiFromResources(const std::string& resources);
};
