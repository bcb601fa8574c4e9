/*
 * Releases each handle and clears its holder even when the system call fails, which also answers
 * 0.
 */
#include "PKHeldHandles.h"

namespace PKTOOL {

int DeleteHeldDC(HDC* holder) {
  if (!holder || !*holder) return 0;
  const int result = ::DeleteDC(*holder) ? 1 : 0;
  *holder = nullptr;
  return result;
}

int LibraryHandle::Release() {
  if (!handle) return 0;
  const int result = ::FreeLibrary(handle) ? 1 : 0;
  handle = nullptr;
  return result;
}

}  // namespace PKTOOL
