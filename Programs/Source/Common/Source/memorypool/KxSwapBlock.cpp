/*
 * Takes a block out of memory, saving it first through KxSwap if it was edited, and gives the
 * memory back through the pool.
 */
#include "KxSwapBlock.h"

#include "KxSwap.h"
#include "KxVirtualMemory.h"

KxSwapBlock::KxSwapBlock(uint64_t begin, uint64_t end, uint64_t size) : m_begin(begin), m_end(end), m_size(size) {}

int KxSwapBlock::Purge(KxSwap* swap, KxVirtualMemory* pool) {
  if (m_edit && !m_temporary) {
    void* address = m_memory.Lock();
    const int written = address && swap ? swap->Write(address, this) : 0;
    m_memory.Unlock();
    if (!written) return 0;
  }
  m_edit = 0;
  // Checked after the write, so a protected block that was edited is still saved and its edit flag
  // cleared, though it stays resident.
  if (m_absoluteProtect == 1) return 0;
  FreeOnMemory(pool);
  return 1;
}

void KxSwapBlock::FreeOnMemory(KxVirtualMemory* pool) {
  if (!m_memory.HasMemory()) return;
  if (pool) pool->FreeHandle(m_memory, static_cast<uint32_t>(m_size));
  m_memory.Clear();
}

void* KxSwapBlock::Lock() {
  m_locked = 1;
  return m_memory.Lock();
}

void KxSwapBlock::Unlock() {
  m_locked = 0;
  m_memory.Unlock();
}

void KxSwapBlock::SetMemory(const KxVMHandle& memory) {
  m_memory = memory;
  m_edit = 0;
  m_locked = 0;
}
