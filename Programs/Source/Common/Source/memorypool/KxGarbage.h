#pragma once
// The free extents of the swap file: first fit in list order (the list is kept in insertion
// order, not by position), taken from the low end of an extent; freed extents are merged with
// the neighbours that touch them. Extent objects come from pages of 256.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "KxGarbageBlock.h"
#include "KxTArray.h"

class KxGarbage {
public:
  KxGarbage() = default;
  KxGarbage(const KxGarbage& other);
  KxGarbage& operator=(const KxGarbage& other);
  virtual ~KxGarbage();

  void Create(uint32_t size);                              // one free extent [0, size)
  int Request(uint64_t* position, uint64_t size);          // 0 when no extent is large enough
  void Add(uint64_t begin, uint64_t end, uint64_t size);   // a freed extent
  void Enlarge(uint32_t bytes, uint64_t oldEnd);           // the file grew at its end
  void Destroy();

  // The free extents in list order (for queries and tests).
  int GetCount() const { return m_list.GetSize(); }
  const KxGarbageBlock& GetAt(int i) const { return *m_list[i]; }

protected:
  KxGarbageBlock* CreateBlock();
  void ReleaseBlock(KxGarbageBlock* block);
  void RemoveAt(int index);

private:
  static constexpr int kPageEntries = 256;
  void CopyFrom(const KxGarbage& other);

  std::vector<KxGarbageBlock*> m_pages;  // each an array of kPageEntries extents
  std::vector<KxGarbageBlock*> m_spare;  // stack of unused extent objects
  KxTArray<KxGarbageBlock*> m_list;      // free extents in insertion order
};
