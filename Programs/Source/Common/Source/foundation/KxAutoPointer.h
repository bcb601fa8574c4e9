// Frees a fixed block of the utility library at the end of a scope.
#pragma once

#include "win32/base.h"

class KxAutoPointer {
 public:
  explicit KxAutoPointer(void* block = nullptr, HANDLE heap = nullptr) : m_hHeap(heap), m_pBlock(block) {}
  KxAutoPointer(const KxAutoPointer&) = delete;
  KxAutoPointer& operator=(const KxAutoPointer&) = delete;
  ~KxAutoPointer() { Cleanup(); }

  // Frees the held block first; returns the new address.
  void* operator=(void* block);
  void Cleanup();
  void* Get() const { return m_pBlock; }
  operator void*() const { return m_pBlock; }
  HANDLE GetHeap() const { return m_hHeap; }

 private:
  HANDLE m_hHeap;  // where the block came from; not consulted when freeing
  void* m_pBlock;
};
