#include "KxVMChunk.h"

#include "kxThrowError.h"
#include "qzw/qzMemory.h"

KxVMChunk::KxVMChunk(uint32_t slotSize)
    : m_slotSize(slotSize), m_slotCount(static_cast<int>(kChunkBytes / slotSize)) {
  int err = 0;
  // Block memory is undefined until written (the images clear a new block themselves).
  QZHANDLE handle = qzAlloc(kChunkBytes, QZ_ALLOC_UNCLEARED, &err);
  if (!handle) kxThrowError(err ? err : 8);
  m_handle = handle;
  // The highest index ends on top, so a new chunk hands out its last slot first.
  for (int i = 0; i < m_slotCount; ++i) m_freeStack[i] = i;
  m_depth = m_slotCount;
  for (auto& block : m_blocks) block = nullptr;
}

KxVMChunk::~KxVMChunk() {
  if (m_handle) {
    if (m_lockCount > 0) qzUnlock(static_cast<QZHANDLE>(m_handle));
    qzFree(static_cast<QZHANDLE>(m_handle));
  }
}

int KxVMChunk::PopSlot() {
  if (m_depth == 0) return -1;
  return m_freeStack[--m_depth];
}

void KxVMChunk::PushSlot(int slot) {
  if (slot < 0 || slot >= m_slotCount || m_depth >= m_slotCount) return;
  m_freeStack[m_depth++] = slot;
  m_blocks[slot] = nullptr;
}

void* KxVMChunk::LockSlot(int slot) {
  if (m_lockCount++ == 0) m_address = static_cast<uint8_t*>(qzLock(static_cast<QZHANDLE>(m_handle)));
  if (!m_address) return nullptr;
  return m_address + static_cast<size_t>(slot) * m_slotSize;
}

void KxVMChunk::UnlockSlot() {
  // Unbalanced unlocks (a block locked twice through its flag, unlocked once more) must not
  // drive the count below zero.
  if (m_lockCount == 0) return;
  if (--m_lockCount == 0) {
    qzUnlock(static_cast<QZHANDLE>(m_handle));
    m_address = nullptr;
  }
}
