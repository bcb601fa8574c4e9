#pragma once
// The process-wide memory pool of all tiled images. It keeps the memory of resident image
// blocks within a byte budget and pages blocks out to its swap file when room is needed.
// Block memory of the common sizes (8, 16, 64, 128 and 256 KB) comes from 1 MB chunks of
// the utility library; other sizes (192 KB blocks of 24-bit images) get a block of their
// own. Used from the user-interface thread only; nothing is locked.
#include <cstdint>

#include "KxTArray.h"
#include "KxVMCache.h"
#include "KxVMHandle.h"

class KxFilePath;
class KxSwap;
class KxSwapBlock;
class KxVMChunk;

// Creation record of kxCreateVirtualMemory.
struct _CREATEVMPARAM {
  uint32_t dwSize;          // size of the record
  KxFilePath* pSwapFolder;  // folder of the swap file; null: the system's temporary folder
  int32_t nMode;            // 0: half of the physical memory; 1: a percentage of it
  int32_t nPercentage;      // mode 1 only, clamped to 20..80
};

class KxVirtualMemory {
public:
  static constexpr int kSlotSizeCount = 5;
  static const uint32_t kSlotSizes[kSlotSizeCount];  // 8, 16, 64, 128, 256 KB
  static constexpr int kErrorSwapFile = 0x200132C8;  // the swap file cannot be made or used
  static constexpr int kErrorSwapName = 0x200132C9;  // no unique swap-file name
  static constexpr int kErrorOutOfMemory = 8;

  KxVirtualMemory();
  virtual ~KxVirtualMemory();
  KxVirtualMemory(const KxVirtualMemory&) = delete;
  KxVirtualMemory& operator=(const KxVirtualMemory&) = delete;

  // Makes the swap file in `folder` (null: the temporary folder) and sets the budget,
  // rounded to the swap file's sector size. Throws kErrorSwapName or kErrorSwapFile.
  void Create(uint32_t budget, const KxFilePath* folder);
  void Create(uint32_t budget, const char* folder);

  // A new resident, unlocked, unedited block record; its content is undefined.
  // Throws kErrorSwapFile when no record can be made and 8 when no room can be made.
  KxSwapBlock* Allocate(uint32_t size);
  // The block's memory, brought in (and read back from the swap file) when needed; sets
  // *loaded to 1 only when the content was just read back. Null on failure; never throws.
  void* Lock(KxSwapBlock* block, int write, int* loaded);
  void Unlock(KxSwapBlock* block);
  // Removes the block from memory (unwritten) and from the swap file; deletes the record.
  void Free(KxSwapBlock* block);
  int Purge(KxSwapBlock* block);

  int AllocHandle(uint32_t size, KxVMHandle& handle);
  void FreeHandle(KxVMHandle& handle, uint32_t size);

  uint32_t GetPhysicalMemorySize() const { return m_budget; }
  uint32_t GetUsedPhysicalMemorySize() const;
  uint32_t GetFreePhysicalMemorySize() const;
  uint32_t GetUsedBlockCount() const;
  uint64_t GetSwapFileSize() const;
  uint64_t GetUsedDiskSize() const;
  uint32_t GetMinimumUnitSize() const { return m_unitSize2; }

  // Why the last Lock answered null: kErrorOutOfMemory or kErrorSwapFile (0 after success).
  int GetLastLockError() const { return m_lastLockError; }
  // Chunks in the list of one slot size (for queries and tests); -1 for other sizes.
  int GetChunkCount(uint32_t slotSize) const;
  KxVMChunk* GetChunk(uint32_t slotSize, int index) const;
  KxSwap* GetSwap() const { return m_swap; }
  KxVMCache& GetCache() { return m_cache; }

private:
  static int SlotListIndex(uint32_t size);
public:
  // Removes swap files that earlier runs of the program left in `folder`: regular files of
  // this user named as the swap file is made ("SWP", six letters or digits, ".tmp").
  // Nothing else is touched. Answers the number removed.
  static int RemoveOldSwapFiles(const char* folder);
  static bool IsSwapFileName(const char* name);

private:

  KxSwap* m_swap;
  uint32_t m_budget = 0;
  uint32_t m_unitSize1 = 0x8000;
  uint32_t m_unitSize2 = 0x8000;
  KxVMCache m_cache;
  KxTArray<KxVMChunk*> m_chunks[kSlotSizeCount];  // per slot size, in order of making
  int m_lastLockError = 0;
};

// The budget that a memory setting gives for the given physical memory figures (bytes).
uint64_t kxComputeAllocateMemorySize(uint64_t totalPhysical, uint64_t availablePhysical, int mode, int percentage);
// The budget that a memory setting gives, at most 0x7FFFFFFF; changes nothing.
uint64_t kxGetAllocateMemorySize(int mode, int percentage);
// Creates the process-wide pool on the first successful call; later calls do nothing.
void kxCreateVirtualMemory(const _CREATEVMPARAM* param);
// Creates the process-wide pool from a memory setting with its swap file in `folder` (null:
// the temporary folder) on the first successful call; later calls do nothing. A failed
// creation throws (kErrorSwapName, kErrorSwapFile) and a later call tries again.
void kxCreateVirtualMemoryInFolder(int mode, int percentage, const char* folder);
// The process-wide pool, also before it was created.
KxVirtualMemory* kxGetVirtualMemory();
