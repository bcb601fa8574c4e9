#pragma once
// The pool's record of one image block: where its content lives in the swap file (an extent
// it keeps from its first write to its release), its memory while resident, and its flags.
// Records are made and owned by KxSwap; the pool moves them between memory and the file.
#include <cstdint>

#include "KxBlockList.h"
#include "KxVMHandle.h"

class KxSwap;
class KxVirtualMemory;

class KxSwapBlock {
public:
  KxSwapBlock() = default;
  KxSwapBlock(uint64_t begin, uint64_t end, uint64_t size);
  KxSwapBlock(const KxSwapBlock&) = default;
  KxSwapBlock& operator=(const KxSwapBlock&) = default;

  // Writes an edited, non-temporary block to the swap file, then gives its memory back to
  // the pool unless it is absolutely protected. 1 when the block left memory; 0 when the
  // write failed (the edit flag stays set) or the block is protected.
  int Purge(KxSwap* swap, KxVirtualMemory* pool);
  // Gives the memory back to the pool without writing it.
  void FreeOnMemory(KxVirtualMemory* pool);

  void* Lock();   // sets the locked flag and locks the memory once; null without memory
  void Unlock();  // clears the locked flag and unlocks the memory once

  void SetTemporary(int on) { m_temporary = on; }
  int IsTemporary() const { return m_temporary; }
  void SetAbsoluteProtect(int on) { m_absoluteProtect = on; }
  int IsAbsoluteProtect() const { return m_absoluteProtect; }
  void SetEditFlag(int on) { m_edit = on; }
  int GetEditFlag() const { return m_edit; }
  void SetLockedFlag(int on) { m_locked = on; }
  int IsLocked() const { return m_locked; }

  int IsOnMemory() const { return m_memory.HasMemory() ? 1 : 0; }
  int IsSwapped() const { return m_begin != m_end ? 1 : 0; }
  int IsEnable() const { return (IsOnMemory() || IsSwapped()) ? 1 : 0; }

  // Sets the memory and clears the edit and locked flags.
  void SetMemory(const KxVMHandle& memory);
  const KxVMHandle& GetMemory() const { return m_memory; }

  uint64_t GetBeginPos() const { return m_begin; }
  uint64_t GetEndPos() const { return m_end; }
  uint64_t GetSize() const { return m_size; }
  void SetExtent(uint64_t begin, uint64_t end) { m_begin = begin; m_end = end; }
  void SetSize(uint64_t size) { m_size = size; }

  void SetSwapListItem(KxSwapListItem* item) { m_swapItem = item; }
  KxSwapListItem* GetSwapListItem() const { return m_swapItem; }
  void SetVMCacheListItem(KxVMCacheListItem* item) { m_cacheItem = item; }
  KxVMCacheListItem* GetVMCacheListItem() const { return m_cacheItem; }

private:
  uint64_t m_begin = 0;  // first byte of the extent in the swap file
  uint64_t m_end = 0;    // one past the last; begin == end: never written
  uint64_t m_size = 0;   // bytes, a multiple of the swap file's sector size
  int m_temporary = 0;
  int m_absoluteProtect = 0;
  KxVMHandle m_memory;
  int m_edit = 0;
  int m_locked = 0;
  KxSwapListItem* m_swapItem = nullptr;
  KxVMCacheListItem* m_cacheItem = nullptr;
};
