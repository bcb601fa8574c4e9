#pragma once
// The memory of one resident image block: either one slot of a shared 1 MB chunk or a
// movable block of the utility library of its own. A handle with neither stands for no memory.
#include <cstdint>

class KxVMChunk;

struct KxVMHandle {
  KxVMChunk* chunk = nullptr;  // chunk holding the block; null for memory of its own
  int32_t slot = 0;            // slot index within the chunk
  void* ownBlock = nullptr;    // movable block (QZHANDLE) that holds the block alone
  uint32_t size = 0;           // bytes

  bool HasMemory() const { return chunk != nullptr || ownBlock != nullptr; }
  void Clear() { *this = KxVMHandle(); }
  // Locks the memory once more and answers its address; the chunk counts its own locks.
  void* Lock() const;
  void Unlock() const;
};
