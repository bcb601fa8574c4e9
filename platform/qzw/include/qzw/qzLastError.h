// The utility library's per-process last error. Successful size and position
// queries leave it 0; failing functions set it as well as their err out-value.
#pragma once

int qzGetLastError();
void qzSetLastError(int code);
