#include "qzw/qzMemory.h"
#include "qzw/qzSpare.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <vector>

#include "qzw/qzLastError.h"

namespace {

// Every block is preceded by this header; the caller sees the bytes after it.
// 16 bytes keep the caller's bytes aligned for any scalar type.
struct BlockHeader {
  uint32_t size;
  uint32_t magic;
  uint32_t locked;
  uint32_t resized;  // 1 once qzReAlloc changed the size: such a block is not kept when freed
};
static_assert(sizeof(BlockHeader) == 16);

constexpr uint32_t kMovableMagic = 0x514D4F56;  // 'QMOV'
constexpr uint32_t kFixedMagic = 0x51465849;    // 'QFXI'
constexpr int kOutOfMemory = 8;
constexpr int kInvalidParameter = 87;

int g_failAfter = -1;  // allocations left before an injected failure; -1 none

bool injectedFailure() {
  if (g_failAfter < 0) return false;
  if (g_failAfter-- > 0) return false;
  return true;  // g_failAfter is now -1: the injection fires once
}

void fail(int code, int* err) {
  if (err) *err = code;
  qzSetLastError(code);
}

BlockHeader* headerOf(const void* block, uint32_t magic) {
  if (!block) return nullptr;
  auto* h = reinterpret_cast<BlockHeader*>(const_cast<char*>(static_cast<const char*>(block)) -
                                           sizeof(BlockHeader));
  assert(h->magic == magic && "not a block of this kind");
  return h->magic == magic ? h : nullptr;
}

// Large movable blocks just freed, kept for the next allocation of the same
// size. The image memory pool frees a 1 MB chunk the moment its last slot
// empties and allocates a new one for the next block; handing such blocks
// back to the system and taking them again costs a page fault per page each
// time. A reused block is cleared like a new one, unless it was asked for
// uncleared (QZ_ALLOC_UNCLEARED). The limit is raised by the
// image memory pool to its budget (qzSetSpareLimit). A block whose size came
// from qzReAlloc (a growing image, say) goes back to the C heap instead: its
// size is seldom asked for again, and kept it would only push the next
// growth onto memory never touched before.
constexpr uint32_t kSpareSmallest = 256 * 1024;

struct Spares {
  std::mutex lock;
  std::vector<BlockHeader*> blocks;
  size_t bytes = 0;
  size_t limit = 64u * 1024 * 1024;
};

// Made once and never destroyed: blocks freed while the process exits (pools
// destroyed with the static objects) still find it, and the blocks kept at
// exit stay reachable rather than leaked.
Spares& spares() {
  static Spares* const kept = new Spares;
  return *kept;
}

BlockHeader* takeSpare(uint32_t size) {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  for (size_t i = s.blocks.size(); i-- > 0;) {
    BlockHeader* h = s.blocks[i];
    if (h->size != size) continue;
    s.blocks.erase(s.blocks.begin() + static_cast<std::ptrdiff_t>(i));
    s.bytes -= size;
    return h;
  }
  return nullptr;
}

bool keepSpare(BlockHeader* h) {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  if (s.bytes + h->size > s.limit) return false;
  try {
    s.blocks.push_back(h);
  } catch (const std::bad_alloc&) {
    return false;
  }
  s.bytes += h->size;
  return true;
}

void* allocate(uint32_t size, uint32_t magic, int* err, bool cleared = true) {
  if (injectedFailure()) {
    fail(kOutOfMemory, err);
    return nullptr;
  }
  if (magic == kMovableMagic && size >= kSpareSmallest) {
    if (BlockHeader* h = takeSpare(size)) {
      std::memset(h, 0, cleared ? sizeof(BlockHeader) + size : sizeof(BlockHeader));
      h->size = size;
      h->magic = magic;
      if (err) *err = 0;
      return h + 1;
    }
  }
  auto* h = static_cast<BlockHeader*>(cleared ? std::calloc(1, sizeof(BlockHeader) + size)
                                              : std::malloc(sizeof(BlockHeader) + size));
  if (h && !cleared) std::memset(h, 0, sizeof(BlockHeader));
  if (!h) {
    fail(kOutOfMemory, err);
    return nullptr;
  }
  h->size = size;
  h->magic = magic;
  if (err) *err = 0;
  return h + 1;
}

void* reallocate(void* block, uint32_t size, uint32_t magic, int* err) {
  if (!block) return allocate(size, magic, err);
  BlockHeader* old = headerOf(block, magic);
  if (!old) {
    fail(kInvalidParameter, err);
    return nullptr;
  }
  if (injectedFailure()) {
    fail(kOutOfMemory, err);
    return nullptr;
  }
  uint32_t oldSize = old->size;
  auto* h = static_cast<BlockHeader*>(std::realloc(old, sizeof(BlockHeader) + size));
  if (!h) {
    fail(kOutOfMemory, err);
    return nullptr;  // the old block is still valid
  }
  if (size > oldSize) std::memset(reinterpret_cast<char*>(h + 1) + oldSize, 0, size - oldSize);
  if (size != oldSize) h->resized = 1;
  h->size = size;
  if (err) *err = 0;
  return h + 1;
}

void release(void* block, uint32_t magic) {
  BlockHeader* h = headerOf(block, magic);
  if (!h) return;
  const uint32_t kind = h->magic;
  h->magic = 0;  // a second free trips the assertion instead of corrupting the heap
  h->locked = 0;
  if (kind == kMovableMagic && h->size >= kSpareSmallest && !h->resized && keepSpare(h)) return;
  std::free(h);
}

}  // namespace

QZHANDLE qzAlloc(uint32_t size, uint32_t flags, int* err) {
  return static_cast<QZHANDLE>(allocate(size, kMovableMagic, err, !(flags & QZ_ALLOC_UNCLEARED)));
}

QZHANDLE qzReAlloc(QZHANDLE handle, uint32_t size, uint32_t flags, int* err) {
  return static_cast<QZHANDLE>(reallocate(handle, size, kMovableMagic, err));
}

void qzFree(QZHANDLE handle) { release(handle, kMovableMagic); }

void* qzLock(QZHANDLE handle) {
  BlockHeader* h = headerOf(handle, kMovableMagic);
  if (!h) {
    qzSetLastError(kInvalidParameter);
    return nullptr;
  }
  h->locked = 1;
  return handle;
}

void qzUnlock(QZHANDLE handle) {
  if (BlockHeader* h = headerOf(handle, kMovableMagic)) h->locked = 0;
}

bool qzIsLocked(QZHANDLE handle) {
  BlockHeader* h = headerOf(handle, kMovableMagic);
  return h && h->locked;
}

uint32_t qzGetHandleSize(QZHANDLE handle) {
  BlockHeader* h = headerOf(handle, kMovableMagic);
  return h ? h->size : 0;
}

void* qzAllocPtr(uint32_t size, uint32_t flags, int* err) { return allocate(size, kFixedMagic, err); }

void* qzReAllocPtr(void* block, uint32_t size, uint32_t flags, int* err) {
  return reallocate(block, size, kFixedMagic, err);
}

void qzFreePtr(void* block) { release(block, kFixedMagic); }

uint32_t qzGetPtrSize(const void* block) {
  BlockHeader* h = headerOf(block, kFixedMagic);
  return h ? h->size : 0;
}

void qzFailAllocationAfter(int skip) { g_failAfter = skip < 0 ? -1 : skip; }

void qzSetSpareLimit(size_t bytes) {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  s.limit = bytes;
  // The blocks kept longest go first.
  size_t drop = 0;
  for (; s.bytes > s.limit && drop < s.blocks.size(); ++drop) {
    s.bytes -= s.blocks[drop]->size;
    std::free(s.blocks[drop]);
  }
  s.blocks.erase(s.blocks.begin(), s.blocks.begin() + static_cast<std::ptrdiff_t>(drop));
}

size_t qzGetSpareLimit() {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.limit;
}

size_t qzGetSpareBytes() {
  Spares& s = spares();
  std::lock_guard<std::mutex> hold(s.lock);
  return s.bytes;
}
