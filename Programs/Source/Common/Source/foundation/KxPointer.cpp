#include "KxPointer.h"

#include <cstring>

#include "KxHandle.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzMemory.h"

namespace {
void throwLastError(int err) {
  int code = qzGetLastError();
  kxThrowError(code ? code : (err ? err : KXERR_OUT_OF_MEMORY));
}

bool inside(int offset, uint32_t size, uint32_t blockSize) {
  return offset >= 0 && static_cast<uint64_t>(offset) + size <= blockSize;
}
}  // namespace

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
  if (!p) throwLastError(err);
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
  if (!p) throwLastError(err);
  m_pMem = p;
  m_nSize = size;
}

void KxPointer::Free() { Release(); }

char* KxPointer::CheckedRange(int offset, uint32_t size) const {
  if (!m_pMem || !inside(offset, size, m_nSize)) kxThrowError(KXERR_INVALID_PARAMETER);
  return static_cast<char*>(m_pMem) + offset;
}

void KxPointer::Copy(const KxHandle& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (size == 0) size = source.GetSize();
  if (!inside(sourceOffset, size, qzGetHandleSize(source.GetHandle()))) kxThrowError(KXERR_INVALID_PARAMETER);
  char* dst = CheckedRange(destOffset, size);
  const char* src = static_cast<const char*>(source.Lock());  // locked while copying
  if (size) std::memmove(dst, src + sourceOffset, size);
  source.Unlock();
}

void KxPointer::Copy(const KxPointer& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (size == 0) size = source.GetSize();
  const char* src = source.CheckedRange(sourceOffset, size);
  char* dst = CheckedRange(destOffset, size);
  if (size) std::memmove(dst, src, size);
}

void KxPointer::Copy(const void* source, uint32_t size, int destOffset, int sourceOffset) {
  if (!source || sourceOffset < 0) kxThrowError(KXERR_INVALID_PARAMETER);
  char* dst = CheckedRange(destOffset, size);
  if (size) std::memmove(dst, static_cast<const char*>(source) + sourceOffset, size);
}

void KxPointer::BlockMove(uint32_t size, int destOffset, int sourceOffset) {
  const char* src = CheckedRange(sourceOffset, size);
  char* dst = CheckedRange(destOffset, size);
  if (size) std::memmove(dst, src, size);
}
