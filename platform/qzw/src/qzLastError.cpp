#include "qzw/qzLastError.h"

namespace {
int g_lastError = 0;  // per process, used from the user-interface thread
}

int qzGetLastError() { return g_lastError; }
void qzSetLastError(int code) { g_lastError = code; }
