#pragma once
// The pool's list of resident blocks, oldest (earliest to become resident) first, and its
// byte budget. Locking a resident block does not move it in the list. A request for room
// pages blocks out oldest first: temporary blocks in a first pass, any block in a second;
// locked and absolutely protected blocks never leave, and a chunk whose slots hold such a
// block is skipped as a whole.
#include <cstdint>

#include "KxBlockList.h"

class KxSwap;
class KxSwapBlock;
class KxVirtualMemory;
struct KxVMHandle;

class KxVMCache {
public:
  KxVMCache() = default;
  virtual ~KxVMCache();
  KxVMCache(const KxVMCache&) = delete;
  KxVMCache& operator=(const KxVMCache&) = delete;

  void SetOwnerVM(KxVirtualMemory* pool) { m_owner = pool; }
  void Create(uint32_t budget);

  // Makes at least `size` bytes of free room by paging blocks out; 1 on success.
  int Request(KxSwap* swap, uint32_t size);
  // The block becomes resident with this memory (appended at the tail).
  void Add(KxSwapBlock* block, const KxVMHandle& memory);
  // The block leaves memory without being written.
  void Remove(KxSwapBlock* block);
  // Pages one block out (written first when edited and not temporary); 1 when it left.
  int Purge(KxSwap* swap, KxSwapBlock* block);
  // Gives the memory of every listed block back to the pool, oldest first.
  void Destroy();

  uint32_t GetCacheSize() const { return m_budget; }
  // Budget minus the sizes of all resident blocks, modulo 2^32 (it wraps while an
  // unconditional lock holds the resident blocks above the budget).
  uint32_t GetMarginSize() const { return m_margin; }
  // Resident blocks, oldest first (for queries and tests).
  int GetCount() const { return static_cast<int>(m_resident.Count()); }
  KxSwapBlock* GetOldest() const { return m_resident.Head() ? m_resident.Head()->block : nullptr; }

private:
  bool HasRoom(uint32_t size) const;
  bool IsPinned(const KxSwapBlock* block, bool firstPass) const;
  int PurgeListed(KxSwap* swap, KxSwapBlock* block);  // purge + unlink; 0 on failure
  void Unlink(KxVMCacheListItem* item);

  KxVirtualMemory* m_owner = nullptr;
  uint32_t m_budget = 0;
  uint32_t m_margin = 0;
  KxBlockList m_resident;  // oldest first
};
