/*
 * Manages one memory block through its handle, keeping the recorded size, the owner flag and a
 * lock count in step with it. Alloc, Attach and assignment let go of the old block through Release
 * before taking a new one, while ReAlloc replaces it only on success. The Copy overloads and
 * BlockMove all end in kxMoveBlockBytes, which receives real block sizes where they can be known.
 */
#include "KxHandle.h"

#include <cstring>

#include "KxPointer.h"
#include "kxBlockBytes.h"
#include "kxThrowError.h"

namespace {
// Ranges are checked against the block's real size, which a foreign block's recorded size
// may understate.
uint32_t realSize(QZHANDLE handle) { return handle ? qzGetHandleSize(handle) : 0; }
}  // namespace

KxHandle::KxHandle() : m_hMem(nullptr), m_nSize(0), m_bOwns(1), m_nLock(0), m_bKeepLock(0) {}

KxHandle::KxHandle(QZHANDLE handle, uint32_t size, int owns)
    : m_hMem(handle), m_nSize(size), m_bOwns(owns), m_nLock(0), m_bKeepLock(0) {}

KxHandle::KxHandle(const KxHandle& other) : KxHandle() { *this = other; }

// The copy is always an owned block of the recorded size, even when the source only borrows its
// own.
KxHandle& KxHandle::operator=(const KxHandle& other) {
  if (this == &other) return *this;
  if (other.IsEmpty()) {
    Release();
    return *this;
  }
  Alloc(other.m_nSize, QZ_ALLOC_COPY, 1);
  if (other.m_nSize) std::memcpy(m_hMem, other.m_hMem, other.m_nSize);
  return *this;
}

KxHandle::~KxHandle() { Release(); }

void KxHandle::Release() {
  if (m_hMem) {
    // An owned block is freed; a borrowed one is only unlocked, or not touched at all when
    // m_bKeepLock is set.
    if (m_bOwns)
      qzFree(m_hMem);
    else if (!m_bKeepLock)
      qzUnlock(m_hMem);
  }
  m_hMem = nullptr;
  m_nSize = 0;
  m_bOwns = 1;
  m_nLock = 0;
}

void KxHandle::Attach(QZHANDLE handle, uint32_t size, int owns) {
  // Attaching the handle already held must not release it, or an owned block would be freed and
  // then stored again. Only its size, owner flag and lock count change.
  if (handle != m_hMem) Release();
  m_hMem = handle;
  m_nSize = size;
  m_bOwns = owns;
  m_nLock = 0;
}

QZHANDLE KxHandle::Detach() {
  QZHANDLE h = m_hMem;
  if (h) qzUnlock(h);
  m_hMem = nullptr;
  m_nSize = 0;
  m_bOwns = 1;
  m_nLock = 0;
  return h;
}

void KxHandle::Alloc(uint32_t size, uint32_t flags, int owns) {
  // The old block goes first, so a failed allocation leaves the object empty.
  Release();
  int err = 0;
  QZHANDLE h = qzAlloc(size, flags, &err);
  if (!h) kxThrowAllocationError(err);
  m_hMem = h;
  m_nSize = size;
  m_bOwns = owns;
  m_nLock = 0;
}

void KxHandle::ReAlloc(uint32_t size, uint32_t flags) {
  if (IsEmpty()) {
    Alloc(size, flags, 1);
    return;
  }
  int err = 0;
  QZHANDLE h = qzReAlloc(m_hMem, size, flags, &err);
  if (!h) kxThrowAllocationError(err);  // the old block is kept
  m_hMem = h;
  m_nSize = size;
  m_nLock = 0;
}

void* KxHandle::Lock() const {
  if (!m_hMem) kxThrowError(KXERR_INVALID_PARAMETER);
  ++m_nLock;
  return qzLock(m_hMem);
}

void KxHandle::Unlock() const {
  if (!m_hMem) kxThrowError(KXERR_INVALID_PARAMETER);
  // After two Lock calls the first Unlock only lowers the count to 1; the second reaches 0 and
  // calls qzUnlock.
  if (m_nLock > 0) --m_nLock;
  if (m_nLock == 0) qzUnlock(m_hMem);
}

void KxHandle::Free() { Release(); }

void KxHandle::Copy(const KxPointer& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  // The whole size is taken without subtracting sourceOffset: for a 100-byte source, size 0 with
  // offset 10 asks for bytes 10 to 109, past its end.
  if (size == 0) size = source.GetSize();
  kxMoveBlockBytes(m_hMem, realSize(m_hMem), destOffset, source.GetPtr(), source.GetSize(), sourceOffset, size);
}

void KxHandle::Copy(const KxHandle& source, uint32_t size, int destOffset, int sourceOffset) {
  if (source.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER);
  if (size == 0) size = source.GetSize();
  kxMoveBlockBytes(m_hMem, realSize(m_hMem), destOffset, source.m_hMem, realSize(source.m_hMem), sourceOffset, size);
}

void KxHandle::Copy(QZHANDLE source, uint32_t size, int destOffset, int sourceOffset) {
  if (!source) kxThrowError(KXERR_INVALID_PARAMETER);
  // Borrowing the handle with its real size lets the KxHandle overload do the work, and size 0
  // then means the whole block.
  KxHandle wrapper(source, qzGetHandleSize(source), 0);
  wrapper.m_bKeepLock = 1;  // the caller's block is left exactly as it was
  Copy(wrapper, size, destOffset, sourceOffset);
}

void KxHandle::Copy(const void* source, uint32_t size, int destOffset, int sourceOffset) {
  // A plain address has no known size: only the destination's range is checked.
  kxMoveBlockBytes(m_hMem, realSize(m_hMem), destOffset, source, UINT64_MAX, sourceOffset, size);
}

void KxHandle::BlockMove(uint32_t size, int destOffset, int sourceOffset) {
  kxMoveBlockBytes(m_hMem, realSize(m_hMem), destOffset, m_hMem, realSize(m_hMem), sourceOffset, size);
}
