// The user's abort request, polled by long operations.
#pragma once

typedef int (*QZABORTPROC)();

// 0: go on; non-zero: the user asked to stop. Until a test is installed (the
// window layer installs one that watches the Escape key) the answer is 0.
int qzAbort();
int qzAbortEx();
// Installs the test behind qzAbort/qzAbortEx (null restores "never abort");
// returns the previous one.
QZABORTPROC qzSetAbortProc(QZABORTPROC proc);
