// How many monitors there are and where each lies.
#pragma once

#include "win32/base.h"

int kxGetMonitorCount();
// The monitor's work rectangle (workArea non-zero) or its whole rectangle; 0
// and an empty rectangle for an index that names no monitor.
int kxGetMonitorRect(RECT& out, int index, int workArea);
