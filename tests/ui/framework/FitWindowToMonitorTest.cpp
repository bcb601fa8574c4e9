#include <gtest/gtest.h>

#include "FitWindowToMonitor.h"
#include "win32/user.h"

namespace {

TEST(FitWindowToMonitor, ShiftsIntoTheWorkAreaKeepingTheSize) {
  PkMonitorSpec monitors[] = {{{0, 0, 1000, 800}, {0, 0, 1000, 760}}, {{1000, 0, 2000, 800}, {1000, 30, 2000, 800}}};
  pkSetMonitors(monitors, 2);
  struct Case {
    RECT in, out;
  } cases[] = {
      {{-30, 10, 70, 60}, {0, 10, 100, 60}},           // over the left edge
      {{950, 740, 990, 790}, {950, 710, 990, 760}},    // over the bottom of the work area
      {{-10, 0, 1090, 50}, {0, 0, 1100, 50}},          // wider than the area: the left edge wins
      {{1500, 10, 1600, 60}, {1500, 30, 1600, 80}},    // the second monitor's work area
      {{2010, 100, 2110, 150}, {1900, 100, 2000, 150}},  // beyond the right edge of the nearest one
  };
  HWND w = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  for (const Case& c : cases) {
    FitWindowToMonitor(w, &c.in);
    RECT r;
    GetWindowRect(w, &r);
    EXPECT_TRUE(EqualRect(&r, &c.out)) << r.left << "," << r.top << " " << r.right << "," << r.bottom;
  }
  // Without a rectangle the window's own is fitted.
  SetWindowPos(w, nullptr, -5, -5, 20, 20, SWP_NOZORDER);
  FitWindowToMonitor(w, nullptr);
  RECT r;
  GetWindowRect(w, &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  DestroyWindow(w);
  pkSetMonitors(nullptr, 0);
}

}  // namespace
