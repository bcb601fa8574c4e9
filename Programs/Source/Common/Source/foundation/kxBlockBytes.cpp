/*
 * Both ranges of a move pass the same bounds test before any byte is touched, and failures leave
 * through kxThrowError.
 */
#include "kxBlockBytes.h"

#include <cstring>

#include "kxThrowError.h"
#include "qzw/qzLastError.h"

void kxThrowAllocationError(int err) {
  const int code = qzGetLastError();
  kxThrowError(code ? code : (err ? err : KXERR_OUT_OF_MEMORY));
}

bool kxInsideBlock(int offset, uint32_t size, uint64_t blockSize) {
  // Widening to 64 bits keeps the sum from wrapping: offset 16 with size 0xFFFFFFF8 would give 8
  // in 32 bits.
  return offset >= 0 && static_cast<uint64_t>(offset) + size <= blockSize;
}

void kxMoveBlockBytes(void* to, uint64_t toSize, int toOffset, const void* from, uint64_t fromSize, int fromOffset,
                      uint32_t size) {
  if (!from || !kxInsideBlock(fromOffset, size, fromSize) || !to || !kxInsideBlock(toOffset, size, toSize))
    kxThrowError(KXERR_INVALID_PARAMETER);
  if (size) std::memmove(static_cast<char*>(to) + toOffset, static_cast<const char*>(from) + fromOffset, size);
}
