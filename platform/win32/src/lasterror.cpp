/*
 * Keeps one last-error code per thread, 0 until SetLastError stores another.
 */
#include "win32/base.h"

namespace {
thread_local DWORD t_lastError = 0;
}

DWORD GetLastError() { return t_lastError; }
void SetLastError(DWORD code) { t_lastError = code; }
