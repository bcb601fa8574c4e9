// A movable block of the utility library with its size, owner flag and locks.
//
// With the owns flag set the block is freed when the object lets go of it
// (Free, Alloc, Attach, assignment, destruction); with it clear the block
// belongs to someone else and is only unlocked. Detach hands the block over
// without freeing it. Copies between blocks check their ranges against the
// blocks' real sizes and throw 0x20010008 rather than overrun.
#pragma once

#include <cstdint>

#include "qzw/qzMemory.h"

class KxPointer;

class KxHandle {
 public:
  KxHandle();
  explicit KxHandle(QZHANDLE handle, uint32_t size = 0, int owns = 1);
  KxHandle(const KxHandle& other);  // deep copy
  KxHandle& operator=(const KxHandle& other);
  virtual ~KxHandle();

  virtual void Attach(QZHANDLE handle, uint32_t size, int owns);
  virtual QZHANDLE Detach();
  virtual void Alloc(uint32_t size, uint32_t flags = 0, int owns = 1);
  virtual void ReAlloc(uint32_t size, uint32_t flags = 0);
  // Copy size bytes from source + sourceOffset to this block + destOffset;
  // size 0 with a block source means the source's whole size.
  virtual void Copy(const KxPointer& source, uint32_t size = 0, int destOffset = 0, int sourceOffset = 0);
  virtual void Copy(const KxHandle& source, uint32_t size = 0, int destOffset = 0, int sourceOffset = 0);
  // The caller's handle is left alone (not freed).
  virtual void Copy(QZHANDLE source, uint32_t size = 0, int destOffset = 0, int sourceOffset = 0);
  virtual void Copy(const void* source, uint32_t size, int destOffset = 0, int sourceOffset = 0);
  // Moves bytes inside the block; the ranges may overlap.
  virtual void BlockMove(uint32_t size, int destOffset, int sourceOffset);

  // Count one lock and return the block's address; 0x20010008 when empty.
  void* Lock() const;
  void Unlock() const;
  void Free();

  QZHANDLE GetHandle() const { return m_hMem; }
  operator QZHANDLE() const { return m_hMem; }
  uint32_t GetSize() const { return m_nSize; }
  int IsOwner() const { return m_bOwns; }
  int GetLockCount() const { return m_nLock; }
  bool IsEmpty() const { return m_hMem == nullptr; }

 protected:
  // Frees (owned) or unlocks (foreign) the block and leaves the object empty, owns set.
  void Release();

  QZHANDLE m_hMem;
  uint32_t m_nSize;
  int m_bOwns;
  mutable int m_nLock;
  int m_bKeepLock;
};
