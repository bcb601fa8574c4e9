/*
 * Implements reference counting, raw memory helpers and one autorelease pool per thread. The pool
 * is a PKiList made by the first autorelease, and draining it releases the list and with it the
 * references it holds. The slot is emptied before the list goes, so objects that destructors
 * autorelease start a new pool.
 */
#include "PKiObject.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "PKiList.h"

PKiObject::~PKiObject() = default;

PKiObject* PKiObject::Retain() {
  m_nRefCount.fetch_add(1, std::memory_order_relaxed);
  return this;
}

PKiObject* PKiObject::Release() {
  // Acquire and release order lets the thread that destroys the object see what others wrote
  // before they gave up their references.
  if (m_nRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1 <= 0) {
    delete this;
    return nullptr;
  }
  return this;
}

PKiObject* PKiObject::Autorelease() {
  // The pool adds its count before the caller's goes: 1 becomes 2, then 1 again.
  PKiAddToAutoreleasePool(this);
  return Release();
}

void* PKiAlloc(size_t n) { return n ? std::malloc(n) : nullptr; }
// One byte is asked for instead of 0, since realloc with 0 may free the block.
void* PKiRealloc(void* p, size_t n) { return std::realloc(p, n ? n : 1); }
void PKiFree(void* p) { std::free(p); }

int PKiCopyMemory(void* dst, const void* src, size_t n) {
  if (!dst || !src || n == 0) return -1;
  std::memmove(dst, src, n);
  return 0;
}

int PKiFillMemory(void* dst, int value, size_t n) {
  if (!dst || n == 0) return -1;
  std::memset(dst, value & 0xFF, n);
  return 0;
}

PKiMemoryAutoReleaser::~PKiMemoryAutoReleaser() { PKiFree(m_p); }

// Ownership of p passes in every case: both failure paths free it, so the caller must not free it
// after -1.
int PKiAutoreleaseMemory(void* p) {
  auto* holder = new (std::nothrow) PKiMemoryAutoReleaser(p);
  if (!holder) {
    PKiFree(p);
    return -1;
  }
  return holder->Autorelease() ? 0 : -1;
}

namespace {

// The slot itself. Releasing an object may autorelease another into a new
// pool, so the end of a thread drains until no pool is left.
struct PoolSlot {
  PKiList* pool = nullptr;
  ~PoolSlot() {
    while (PKiList* list = pool) {
      pool = nullptr;
      list->Release();
    }
  }
};
thread_local PoolSlot t_pool;

PKiObjectAllocator g_allocator;

}  // namespace

PKiObjectAllocator& PKiObjectAllocator::Instance() { return g_allocator; }
PKiList* PKiObjectAllocator::Pool() const { return t_pool.pool; }
PKiList* PKiObjectAllocator::ExchangePool(PKiList* pool) {
  PKiList* old = t_pool.pool;
  t_pool.pool = pool;
  return old;
}

PKiList* PKiGetAutoreleasePool() {
  PKiObjectAllocator& allocator = PKiObjectAllocator::Instance();
  if (!allocator.Pool()) allocator.ExchangePool(PKiCreateList());
  return allocator.Pool();
}

int PKiAddToAutoreleasePool(PKiObject* object) {
  PKiList* pool = PKiGetAutoreleasePool();
  if (!pool || !object) return -1;
  return pool->Add(object);
}

int PKiDrainAutoreleasePool() {
  if (PKiList* list = PKiObjectAllocator::Instance().ExchangePool(nullptr)) list->Release();
  return 0;
}
