// A growable block of bytes: size bytes in use out of capacity.
// Growth is exact; callers that grow step by step double the size themselves.
#pragma once

#include "PKiObject.h"

class PKiByteBuffer : public PKiObject {
 public:
  PKiByteBuffer() = default;
  ~PKiByteBuffer() override;

  // 0x10001 when a block exists; n = 0 succeeds with no block; -1 when memory runs out.
  virtual int Allocate(uint32_t n);
  virtual int Assign(const void* src, uint32_t n) { return CopyAt(0, src, n); }
  // Copies min(n, size - offset) bytes to data + offset (overlap allowed);
  // 0x80000002 without block, with NULL src or n = 0.
  virtual int CopyAt(uint32_t offset, const void* src, uint32_t n);
  // Grows by n and copies src behind the old size; 0x80000002 as CopyAt, -1
  // when the block cannot grow.
  virtual int Append(const void* src, uint32_t n);
  virtual uint8_t* Data() const { return m_pData; }
  // The block, which the caller then owns (PKiFree); the buffer becomes empty.
  virtual uint8_t* Detach();
  virtual uint32_t Size() const { return m_nSize; }
  // The size becomes n; a block smaller than n is reallocated to exactly n
  // (failure: -1, buffer unchanged).
  virtual int Resize(uint32_t n);
  uint32_t Capacity() const { return m_nCapacity; }

 private:
  uint8_t* m_pData = nullptr;
  uint32_t m_nSize = 0;
  uint32_t m_nCapacity = 0;
};

// A new buffer of n bytes (size = capacity = n), or NULL.
PKiByteBuffer* PKiCreateByteBuffer(uint32_t n);
