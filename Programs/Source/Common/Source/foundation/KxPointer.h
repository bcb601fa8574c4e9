// A fixed block of the utility library with its size and owner flag.
//
// The same ownership rules as KxHandle, without locks.
#pragma once

#include <cstdint>

class KxHandle;

class KxPointer {
 public:
  KxPointer();
  KxPointer(void* address, uint32_t size, int owns);
  KxPointer(const KxPointer& other);  // deep copy
  KxPointer& operator=(const KxPointer& other);
  virtual ~KxPointer();

  // A non-null address with size 0 takes the block's real size.
  virtual void Attach(void* address, uint32_t size, int owns);
  virtual void* Detach();
  virtual void Alloc(uint32_t size, uint32_t flags = 0, int owns = 1);
  virtual void ReAlloc(uint32_t size, uint32_t flags = 0);
  virtual void Copy(const KxHandle& source, uint32_t size = 0, int destOffset = 0, int sourceOffset = 0);
  virtual void Copy(const KxPointer& source, uint32_t size = 0, int destOffset = 0, int sourceOffset = 0);
  virtual void Copy(const void* source, uint32_t size, int destOffset = 0, int sourceOffset = 0);
  virtual void BlockMove(uint32_t size, int destOffset, int sourceOffset);

  void Free();

  void* GetPtr() const { return m_pMem; }
  operator void*() const { return m_pMem; }
  uint32_t GetSize() const { return m_nSize; }
  int IsOwner() const { return m_bOwns; }
  bool IsEmpty() const { return m_pMem == nullptr; }

 protected:
  void Release();
  char* CheckedRange(int offset, uint32_t size) const;

  void* m_pMem;
  uint32_t m_nSize;
  int m_bOwns;
};
