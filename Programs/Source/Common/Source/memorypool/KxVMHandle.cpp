/*
 * Forwards each lock or unlock to the shared chunk when there is one, otherwise to the block's own
 * memory.
 */
#include "KxVMHandle.h"

#include "KxVMChunk.h"
#include "qzw/qzMemory.h"

void* KxVMHandle::Lock() const {
  if (chunk) return chunk->LockSlot(slot);
  if (ownBlock) return qzLock(static_cast<QZHANDLE>(ownBlock));
  return nullptr;
}

void KxVMHandle::Unlock() const {
  if (chunk) {
    chunk->UnlockSlot();
  } else if (ownBlock) {
    qzUnlock(static_cast<QZHANDLE>(ownBlock));
  }
}
