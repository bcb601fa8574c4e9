// Holds a movable block locked for a scope and frees it at the end.
#pragma once

#include "qzw/qzMemory.h"

class KxAutoHandle {
 public:
  explicit KxAutoHandle(QZHANDLE handle = nullptr) : m_hMem(nullptr), m_pLocked(nullptr) { *this = handle; }
  KxAutoHandle(const KxAutoHandle&) = delete;
  KxAutoHandle& operator=(const KxAutoHandle&) = delete;
  ~KxAutoHandle() { Cleanup(); }

  // Unlocks and frees the held block, then holds and locks the new one
  // (null holds nothing); returns the locked address.
  void* operator=(QZHANDLE handle);
  void Cleanup();
  void* Get() const { return m_pLocked; }
  QZHANDLE GetHandle() const { return m_hMem; }

 private:
  QZHANDLE m_hMem;
  void* m_pLocked;
};
