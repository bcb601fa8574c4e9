// Memory blocks of the utility library.
//
// Two kinds of block: movable blocks reached through a QZHANDLE and fixed
// blocks reached through their address. Neither kind ever moves while it
// lives, so a handle is also the address of the block's first byte; only
// qzReAlloc/qzReAllocPtr may hand back a different handle or address (as
// realloc does), the old one being invalid afterwards.
//
// Failing functions return null, store an error code in *err (err may be
// null) and set the utility library's last error (8: out of memory,
// 87: bad argument). New bytes are always 0.
#pragma once

#include <cstdint>

typedef struct QZHANDLE__* QZHANDLE;

// Allocation flags: 0, or QZ_ALLOC_COPY for block copies and preference loads
// (both behave the same here). A block is cleared to zeros unless
// QZ_ALLOC_UNCLEARED is given: the caller writes every byte before it reads
// it (the image memory pool's chunks), so a block reused from the spares is
// handed out as it is, with no pass over its bytes.
#define QZ_ALLOC_COPY 1u
#define QZ_ALLOC_UNCLEARED 2u

QZHANDLE qzAlloc(uint32_t size, uint32_t flags, int* err);
QZHANDLE qzReAlloc(QZHANDLE handle, uint32_t size, uint32_t flags, int* err);
void qzFree(QZHANDLE handle);
// Locks are not counted: one qzUnlock releases any number of qzLock calls.
void* qzLock(QZHANDLE handle);
void qzUnlock(QZHANDLE handle);
bool qzIsLocked(QZHANDLE handle);
uint32_t qzGetHandleSize(QZHANDLE handle);

void* qzAllocPtr(uint32_t size, uint32_t flags, int* err);
void* qzReAllocPtr(void* block, uint32_t size, uint32_t flags, int* err);
void qzFreePtr(void* block);
uint32_t qzGetPtrSize(const void* block);

// Failure injection for tests: after `skip` more successful allocations or
// resizings (of either kind), the next one fails with error 8; a negative
// value disarms it.
void qzFailAllocationAfter(int skip);
