// The object model of the network library: every library object is a
// reference-counted PKiObject that its last owner destroys. Objects handed to
// a caller for short use are autoreleased into the calling thread's pool and
// live until that pool drains. The count is atomic, so an object may be
// retained on one thread and released on another.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

class PKiObject {
 public:
  PKiObject() : m_nRefCount(1) {}
  PKiObject(const PKiObject&) = delete;
  PKiObject& operator=(const PKiObject&) = delete;

  virtual ~PKiObject();
  // Count + 1; returns this.
  virtual PKiObject* Retain();
  // Count - 1; destroys the object when the count reaches 0 or less and then
  // returns NULL, else returns this.
  virtual PKiObject* Release();
  // Hands the one reference of the caller to the thread's pool: the object
  // lives until the pool drains. NULL when there was no pool (the object is
  // then destroyed by the release).
  virtual PKiObject* Autorelease();

  int RefCount() const { return m_nRefCount.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> m_nRefCount;
};

// Retains the object when there is one and returns it typed.
template <class T>
T* pkiRetain(T* object) {
  if (object) object->Retain();
  return object;
}
template <class T>
T* pkiAutorelease(T* object) {
  return object ? static_cast<T*>(object->Autorelease()) : nullptr;
}
inline void pkiRelease(PKiObject* object) {
  if (object) object->Release();
}

// An owned reference: holds one count of its object and gives it back when it
// is reset or destroyed. Fields of the library that the design calls
// "retained" are of this kind.
template <class T>
class PKiRef {
 public:
  PKiRef() = default;
  // Takes over a reference the caller owns (a creating function's result).
  static PKiRef Adopt(T* object) {
    PKiRef r;
    r.m_p = object;
    return r;
  }
  // Retains an object somebody else owns (an autoreleased result).
  static PKiRef Share(T* object) { return Adopt(pkiRetain(object)); }
  PKiRef(const PKiRef& other) : m_p(pkiRetain(other.m_p)) {}
  PKiRef(PKiRef&& other) noexcept : m_p(other.m_p) { other.m_p = nullptr; }
  PKiRef& operator=(PKiRef other) noexcept {
    T* old = m_p;
    m_p = other.m_p;
    other.m_p = old;
    return *this;
  }
  ~PKiRef() { pkiRelease(m_p); }

  void Reset() { *this = PKiRef(); }
  // Gives up the reference without releasing it.
  T* Detach() {
    T* p = m_p;
    m_p = nullptr;
    return p;
  }
  T* Get() const { return m_p; }
  T* operator->() const { return m_p; }
  T& operator*() const { return *m_p; }
  explicit operator bool() const { return m_p != nullptr; }

 private:
  T* m_p = nullptr;
};

// Raw memory over the process heap. PKiFree releases what PKiAlloc and
// PKiRealloc gave.
void* PKiAlloc(size_t n);            // NULL for 0 or when memory runs out
void* PKiRealloc(void* p, size_t n);  // p NULL allocates
void PKiFree(void* p);
int PKiCopyMemory(void* dst, const void* src, size_t n);  // overlap allowed; -1 for NULL or 0
int PKiFillMemory(void* dst, int value, size_t n);        // -1 for NULL or 0
// Frees p when the calling thread's pool drains.
int PKiAutoreleaseMemory(void* p);

class PKiList;

// Owner of the slot that holds each thread's autorelease pool: one static
// instance, made when the library loads. A thread that ends with objects in
// its pool releases them then, so nothing a worker autoreleased outlives it.
class PKiObjectAllocator {
 public:
  virtual ~PKiObjectAllocator() = default;
  static PKiObjectAllocator& Instance();
  // The calling thread's pool; NULL before its first autorelease.
  PKiList* Pool() const;
  // Hands the calling thread's pool over (NULL forgets it) and returns the old one.
  PKiList* ExchangePool(PKiList* pool);
};

// The calling thread's pool, made on first use; NULL when it cannot be made.
PKiList* PKiGetAutoreleasePool();
// Appends (and retains) the object; -1 without pool or object.
int PKiAddToAutoreleasePool(PKiObject* object);
// Releases every object of the calling thread's pool once and forgets the
// pool; the next autorelease starts a new one. Always 0.
int PKiDrainAutoreleasePool();

// Holds one raw block and frees it when destroyed.
class PKiMemoryAutoReleaser : public PKiObject {
 public:
  explicit PKiMemoryAutoReleaser(void* p) : m_p(p) {}
  ~PKiMemoryAutoReleaser() override;

 private:
  void* m_p;
};

// Drains the calling thread's pool when the scope ends: the loop of a worker
// thread or a test case uses one per step.
class PKiAutoreleaseScope {
 public:
  PKiAutoreleaseScope() = default;
  PKiAutoreleaseScope(const PKiAutoreleaseScope&) = delete;
  PKiAutoreleaseScope& operator=(const PKiAutoreleaseScope&) = delete;
  ~PKiAutoreleaseScope() { PKiDrainAutoreleasePool(); }
};
