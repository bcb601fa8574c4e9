/*
 * Frees the held block on replacement, but not when the same address is assigned again.
 */
#include "KxAutoPointer.h"

#include "qzw/qzMemory.h"

void* KxAutoPointer::operator=(void* block) {
  if (block != m_pBlock) Cleanup();
  m_pBlock = block;
  return m_pBlock;
}

void KxAutoPointer::Cleanup() {
  if (m_pBlock) qzFreePtr(m_pBlock);
  m_pBlock = nullptr;
}
