// What the utility library's block wrappers (KxHandle, KxPointer) share: the error of a
// failed allocation and the range-checked byte moves of their Copy and BlockMove.
#pragma once

#include <cstdint>

// Throws the utility library's last error, else `err` (what the allocator reported), else
// out of memory.
[[noreturn]] void kxThrowAllocationError(int err);
// Whether [offset, offset + size) lies inside a block of blockSize bytes.
bool kxInsideBlock(int offset, uint32_t size, uint64_t blockSize);
// Moves size bytes from `from` + fromOffset to `to` + toOffset; the ranges may overlap.
// Both blocks must exist and each range lie inside its block (fromSize, toSize bytes),
// else KXERR_INVALID_PARAMETER is thrown and nothing moves.
void kxMoveBlockBytes(void* to, uint64_t toSize, int toOffset, const void* from, uint64_t fromSize, int fromOffset,
                      uint32_t size);
