/*
 * Unlocks a block before freeing it, and nulls both members so that a repeated Cleanup does
 * nothing.
 */
#include "KxAutoHandle.h"

void* KxAutoHandle::operator=(QZHANDLE handle) {
  if (handle != m_hMem) Cleanup();
  m_hMem = handle;
  m_pLocked = handle ? qzLock(handle) : nullptr;
  return m_pLocked;
}

void KxAutoHandle::Cleanup() {
  if (m_hMem) {
    qzUnlock(m_hMem);
    qzFree(m_hMem);
  }
  m_hMem = nullptr;
  m_pLocked = nullptr;
}
