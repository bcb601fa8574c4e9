#pragma once
// One movable block of exactly 1 MB cut into equal slots of one image-block size. Slot
// indices are handed out from a stack: a new chunk hands out its highest slot first and a
// freed slot is the next one handed out.
#include <cstdint>

class KxSwapBlock;

class KxVMChunk {
public:
  static constexpr uint32_t kChunkBytes = 0x100000;
  static constexpr int kMaxSlots = 256;

  // Allocates the 1 MB block; throws the utility library's error when that fails.
  explicit KxVMChunk(uint32_t slotSize);
  ~KxVMChunk();
  KxVMChunk(const KxVMChunk&) = delete;
  KxVMChunk& operator=(const KxVMChunk&) = delete;

  uint32_t GetSlotSize() const { return m_slotSize; }
  int GetSlotCount() const { return m_slotCount; }
  int GetFreeCount() const { return m_depth; }
  bool HasFreeSlot() const { return m_depth > 0; }
  bool IsAllFree() const { return m_depth == m_slotCount; }

  int PopSlot();              // -1 when no slot is free
  void PushSlot(int slot);    // the slot's block pointer is cleared too

  KxSwapBlock* GetSlotBlock(int slot) const { return m_blocks[slot]; }
  void SetSlotBlock(int slot, KxSwapBlock* block) { m_blocks[slot] = block; }

  // Counted locks of the whole chunk; the address of a slot is valid while locked.
  void* LockSlot(int slot);
  void UnlockSlot();
  int GetLockCount() const { return m_lockCount; }

private:
  void* m_handle = nullptr;  // QZHANDLE of the 1 MB block
  uint32_t m_slotSize;
  int m_slotCount;
  int m_freeStack[kMaxSlots];
  int m_depth = 0;
  KxSwapBlock* m_blocks[kMaxSlots];
  int m_lockCount = 0;
  uint8_t* m_address = nullptr;
};
