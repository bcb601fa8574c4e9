// One-field holders of a memory device context and of a loaded module: the
// release deletes (or frees) what is held and clears the field, so a second
// release, or one of a holder that never got a handle, does nothing.
#pragma once

#include "win32/windows.h"

namespace PKTOOL {

// Deletes the device context held in *holder and clears it; 0 when it held none.
int DeleteHeldDC(HDC* holder);

// A loaded module (LoadLibraryA) that is freed when released.
struct LibraryHandle {
  HMODULE handle = nullptr;
  // Frees the module and clears the field; 0 when it held none.
  int Release();
};

}  // namespace PKTOOL
