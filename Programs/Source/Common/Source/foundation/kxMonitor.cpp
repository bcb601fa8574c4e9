/*
 * Answers the monitor count and rectangles by forwarding to the qzw window layer.
 */
#include "kxMonitor.h"

#include "qzw/qzwWindow.h"

int kxGetMonitorCount() { return qzwGetMonitorCount(); }

int kxGetMonitorRect(RECT& out, int index, int workArea) {
  QZWMONITORINFO info{};
  int ok = qzwGetMonitorInfo(index, &info);
  out = workArea ? info.work : info.monitor;
  return ok;
}
