// Global and local memory blocks.
//
// Every block has a header in front of its bytes; the live blocks are kept in
// a table so that a stale or foreign handle fails cleanly instead of touching
// memory. A fixed block's handle is its data address. A movable block's handle
// is the address of its header, which GlobalLock turns into the data address;
// the header never moves, so the handle stays valid across GlobalReAlloc.
#include "win32/kernel.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <unordered_map>

namespace {

struct Block {
  void* data = nullptr;
  SIZE_T size = 0;
  UINT flags = 0;
  UINT locks = 0;
};

struct Table {
  std::mutex lock;
  std::unordered_map<void*, Block*> byHandle;
  std::unordered_map<void*, void*> handleByData;
};

Table& table() {
  static Table* t = new Table;  // outlives static destructors that free blocks
  return *t;
}

// The largest block handed out; a larger request fails like an exhausted heap.
constexpr SIZE_T kMaxBlock = SIZE_T(1) << 40;

void* allocData(SIZE_T bytes, bool zero) {
  // At least one byte, so that a zero-sized block still has a distinct address.
  void* p = zero ? calloc(bytes ? bytes : 1, 1) : malloc(bytes ? bytes : 1);
  return p;
}

Block* find(Table& t, HGLOBAL mem) {
  auto it = t.byHandle.find(mem);
  return it == t.byHandle.end() ? nullptr : it->second;
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes) {
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  void* data = allocData(bytes, flags & GMEM_ZEROINIT);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  auto* b = new (std::nothrow) Block{data, bytes, flags, 0};
  if (!b) {
    free(data);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  HGLOBAL handle = (flags & GMEM_MOVEABLE) ? static_cast<HGLOBAL>(b) : data;
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  t.byHandle[handle] = b;
  t.handleByData[data] = handle;
  return handle;
}

HGLOBAL GlobalReAlloc(HGLOBAL mem, SIZE_T bytes, UINT flags) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Block* b = find(t, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if (flags & GMEM_MODIFY) return mem;  // only attribute changes, none of which matter here
  if (bytes > kMaxBlock) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  bool movable = b->flags & GMEM_MOVEABLE;
  // A fixed block may move only when asked (GMEM_MOVEABLE); a locked movable
  // block must not move either. realloc may move, so both cases need room in place.
  bool mayMove = movable ? b->locks == 0 : (flags & GMEM_MOVEABLE) != 0;
  if (!mayMove && bytes > b->size) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if (!mayMove) {
    // Shrinking in place: keep the allocation and only the recorded size changes.
    b->size = bytes;
    return mem;
  }
  void* data = realloc(b->data, bytes ? bytes : 1);
  if (!data) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  if ((flags & GMEM_ZEROINIT) && bytes > b->size) memset(static_cast<char*>(data) + b->size, 0, bytes - b->size);
  t.handleByData.erase(b->data);
  b->data = data;
  b->size = bytes;
  HGLOBAL handle = movable ? mem : data;
  if (!movable && handle != mem) {
    t.byHandle.erase(mem);
    t.byHandle[handle] = b;
  }
  t.handleByData[data] = handle;
  return handle;
}

LPVOID GlobalLock(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Block* b = find(t, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  if ((b->flags & GMEM_MOVEABLE) && b->locks < GMEM_LOCKCOUNT) ++b->locks;
  return b->data;
}

BOOL GlobalUnlock(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Block* b = find(t, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!(b->flags & GMEM_MOVEABLE) || b->locks == 0) {
    SetLastError(b->locks == 0 && (b->flags & GMEM_MOVEABLE) ? ERROR_NOT_LOCKED : NO_ERROR);
    return FALSE;
  }
  --b->locks;
  if (b->locks == 0) SetLastError(NO_ERROR);
  return b->locks != 0;
}

HGLOBAL GlobalFree(HGLOBAL mem) {
  if (!mem) return nullptr;
  Block* b;
  {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    b = find(t, mem);
    if (!b) {
      SetLastError(ERROR_INVALID_HANDLE);
      return mem;
    }
    t.byHandle.erase(mem);
    t.handleByData.erase(b->data);
  }
  free(b->data);
  delete b;
  return nullptr;
}

SIZE_T GlobalSize(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Block* b = find(t, mem);
  if (!b) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return b->size;
}

UINT GlobalFlags(HGLOBAL mem) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  Block* b = find(t, mem);
  if (!b) return GMEM_INVALID_HANDLE;
  return b->locks & GMEM_LOCKCOUNT;
}

HGLOBAL GlobalHandle(LPCVOID address) {
  Table& t = table();
  std::lock_guard<std::mutex> g(t.lock);
  auto it = t.handleByData.find(const_cast<void*>(address));
  if (it == t.handleByData.end()) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return it->second;
}

HLOCAL LocalAlloc(UINT flags, SIZE_T bytes) { return GlobalAlloc(flags, bytes); }
HLOCAL LocalReAlloc(HLOCAL mem, SIZE_T bytes, UINT flags) { return GlobalReAlloc(mem, bytes, flags); }
LPVOID LocalLock(HLOCAL mem) { return GlobalLock(mem); }
BOOL LocalUnlock(HLOCAL mem) { return GlobalUnlock(mem); }
HLOCAL LocalFree(HLOCAL mem) { return GlobalFree(mem); }
SIZE_T LocalSize(HLOCAL mem) { return GlobalSize(mem); }
