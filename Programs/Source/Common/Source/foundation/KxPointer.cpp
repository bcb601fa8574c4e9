#include "KxPointer.h"

#include <cstring>

#include "KxHandle.h"
#include "kxBlockBytes.h"
#include "kxThrowError.h"
#include "qzw/qzMemory.h"

KxPointer::KxPointer() : m_pMem(nullptr), m_nSize(0), m_bOwns(1) {}

KxPointer::KxPointer(void* address, uint32_t size, int owns) : m_pMem(nullptr), m_nSize(0), m_bOwns(1) {
  Attach(address, size, owns);
}

KxPointer::KxPointer(const KxPointer& other) : KxPointer() { *this = other; }

KxPointer& KxPointer::operator=(const KxPointer& other) {
  if (this == &other) return *this;
  if (other.IsEmpty()) {
    Release();
    return *this;
  }
  Alloc(other.m_nSize, QZ_ALLOC_COPY, 1);
  if (other.m_nSize) std::memcpy(m_pMem, other.m_pMem, other.m_nSize);
  return *this;
}

KxPointer::~KxPointer() { Release(); }

void KxPointer::Release() {
  if (m_pMem && m_bOwns) qzFreePtr(m_pMem);
  m_pMem = nullptr;
  m_nSize = 0;
  m_bOwns = 1;
}

void KxPointer::Attach(void* address, uint32_t size, int owns) {
  if (address != m_pMem) Release();
  if (address && size == 0) size = qzGetPtrSize(address);
  m_pMem = address;
  m_nSize = address ? size : 0;
  m_bOwns = owns;
}

void* KxPointer::Detach() {
  void* p = m_pMem;
  m_pMem = nullptr;
  m_nSize = 0;
  m_bOwns = 1;
  return p;
}

void KxPointer::Alloc(uint32_t size, uint32_t flags, int owns) {
  Release();
  int err = 0;
  void* p = qzAllocPtr(size, flags, &err);
  if (!p) kxThrowAllocationError(err);
  m_pMem = p;
  m_nSize = size;
  m_bOwns = owns;
}

void KxPointer::ReAlloc(uint32_t size, uint32_t flags) {
  if (IsEmpty()) {
    Alloc(size, flags, 1);
    return;
  }
  int err = 0;
  void* p = qzReAllocPtr(m_pMem, size, flags, &err);
  if (!p) kxThrowAllocationError(err);
  m_pMem = p;
  m_nSize = size;
}

void KxPointer::Free() { Release(); }

char* KxPointer::CheckedRange(int offset, uint32_t size) const {
  if (!m_pMem || !kxInsideBlock(offset, size, m_nSize)) kxThrowError(KXERR_INVALID_PARAMETER);
  return static_cast<char*>(m_pMem) + offset;
}

void KxPointer::Copy(const KxHandle& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (size == 0) size = source.GetSize();
  if (!kxInsideBlock(sourceOffset, size, qzGetHandleSize(source.GetHandle()))) kxThrowError(KXERR_INVALID_PARAMETER);
  char* dst = CheckedRange(destOffset, size);
  const char* src = static_cast<const char*>(source.Lock());  // locked while copying
  if (size) std::memmove(dst, src + sourceOffset, size);
  source.Unlock();
}

void KxPointer::Copy(const KxPointer& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (size == 0) size = source.GetSize();
  kxMoveBlockBytes(m_pMem, m_nSize, destOffset, source.m_pMem, source.m_nSize, sourceOffset, size);
}

void KxPointer::Copy(const void* source, uint32_t size, int destOffset, int sourceOffset) {
  // A plain address has no known size: only the destination's range is checked.
  kxMoveBlockBytes(m_pMem, m_nSize, destOffset, source, UINT64_MAX, sourceOffset, size);
}

void KxPointer::BlockMove(uint32_t size, int destOffset, int sourceOffset) {
  kxMoveBlockBytes(m_pMem, m_nSize, destOffset, m_pMem, m_nSize, sourceOffset, size);
}
