/*
 * Hands out image blocks, keeps them resident within a byte budget and reads them back from the
 * swap file when they are locked again. A new block gets its swap record first, then room, then
 * memory, and is listed in the cache last; a failure on the way undoes the earlier steps. Memory
 * is a slot of a shared chunk when the size equals a slot size, and an allocation of its own
 * otherwise. Create opens the swap file and gives the pool and its cache the same budget.
 */
#include "KxVirtualMemory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <new>
#include <string>

#include "KxFilePath.h"
#include "KxSwap.h"
#include "KxSwapBlock.h"
#include "KxVMChunk.h"
#include "kxThrowError.h"
#include "qzw/qzMemory.h"
#include "qzw/qzSpare.h"
#include "win32/shell.h"

const uint32_t KxVirtualMemory::kSlotSizes[kSlotSizeCount] = {8192, 16384, 65536, 131072, 262144};

namespace {

// The program's private temporary folder (this user's only), or "" when it cannot be made.
std::string TemporaryFolder() {
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(sizeof buffer, buffer);
  // On success the length excludes the terminator; a value of the buffer size or more means the
  // path did not fit and the buffer holds no usable text.
  if (length == 0 || length >= sizeof buffer) return std::string();
  return std::string(buffer, length);
}

}  // namespace

KxVirtualMemory::KxVirtualMemory() : m_swap(new KxSwap()) { m_cache.SetOwnerVM(this); }

KxVirtualMemory::~KxVirtualMemory() {
  // The cache hands memory back through this pool, which may delete emptied chunks and unlist
  // them, so this must finish before the chunk lists are walked below.
  m_cache.Destroy();
  delete m_swap;
  for (auto& list : m_chunks) {
    for (KxVMChunk* chunk : list) delete chunk;
    list.RemoveAll();
  }
}

bool KxVirtualMemory::IsSwapFileName(const char* name) {
  // "SWP" + the six characters that mkstemp puts in + ".tmp".
  if (std::strlen(name) != 13 || std::strncmp(name, "SWP", 3) != 0 || std::strcmp(name + 9, ".tmp") != 0) {
    return false;
  }
  // Positions 3 to 8 hold the random part, as in "SWPa1B2c3.tmp" (3 + 6 + 4 = 13 characters).
  for (int i = 3; i < 9; ++i) {
    const char c = name[i];
    const bool alnum = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (!alnum) return false;
  }
  return true;
}

int KxVirtualMemory::RemoveOldSwapFiles(const char* folder) {
  DIR* dir = opendir(pkPathToKernel(folder).c_str());
  if (!dir) return 0;
  const int dirFd = dirfd(dir);
  const uid_t self = getuid();
  int removed = 0;
  while (const dirent* entry = readdir(dir)) {
    if (!IsSwapFileName(entry->d_name)) continue;
    struct stat info;
    // Looking up and unlinking relative to the open directory keeps both on the same folder even
    // if its path changes meanwhile. A symbolic link is examined itself, fails the regular-file
    // test and stays.
    if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != self) continue;
    if (unlinkat(dirFd, entry->d_name, 0) == 0) ++removed;
  }
  closedir(dir);
  return removed;
}

void KxVirtualMemory::Create(uint32_t budget, const char* folder) {
  // A pool holds one swap file for its whole life; a second creation would orphan it.
  if (m_swap->IsOpen()) kxThrowError(kErrorSwapFile);
  const std::string where = folder && *folder ? std::string(folder) : TemporaryFolder();
  if (where.empty()) kxThrowError(kErrorSwapName);
  // Old files go before the new one is made, because the new name matches the same pattern.
  RemoveOldSwapFiles(where.c_str());
  // Passed by address so the swap file can round it; the rounded figure, not the argument, becomes
  // the budget of both pool and cache.
  uint32_t size = budget;
  if (!m_swap->Create(&size, where.c_str(), 0)) {
    kxThrowError(m_swap->CreateFailedOnName() ? kErrorSwapName : kErrorSwapFile);
  }
  const long page = sysconf(_SC_PAGESIZE);
  m_unitSize1 = m_unitSize2 = page > 0 ? static_cast<uint32_t>(page) : 0x1000;
  m_budget = size;
  m_cache.Create(size);
  // Chunks a pool empties go back to the utility library, which keeps them for the next
  // chunk up to the largest pool's budget: a page or cache made after another was closed,
  // or a block paged in after another was paged out, reuses that memory instead of faulting
  // in fresh pages (the process never holds more than the pools' peak this way).
  if (size > qzGetSpareLimit()) qzSetSpareLimit(size);
}

void KxVirtualMemory::Create(uint32_t budget, const KxFilePath* folder) {
  Create(budget, folder ? static_cast<const char*>(*folder) : nullptr);
}

int KxVirtualMemory::SlotListIndex(uint32_t size) {
  for (int i = 0; i < kSlotSizeCount; ++i) {
    if (kSlotSizes[i] == size) return i;
  }
  return -1;
}

int KxVirtualMemory::AllocHandle(uint32_t size, KxVMHandle& handle) {
  const int list = SlotListIndex(size);
  // Only an exact match uses a chunk: 65536 selects list 2, while 196608 matches nothing and falls
  // through to an allocation of its own.
  if (list >= 0) {
    for (KxVMChunk* chunk : m_chunks[list]) {
      if (chunk->HasFreeSlot()) {
        handle = KxVMHandle{chunk, chunk->PopSlot(), nullptr, size};
        return 1;
      }
    }
    KxVMChunk* chunk = nullptr;
    try {
      chunk = new KxVMChunk(size);
      // Listing happens inside the try so that a chunk the list could not take is deleted again.
      // If the constructor throws, the pointer is still null and the delete does nothing.
      m_chunks[list].Add(chunk);
    } catch (const std::bad_alloc&) {
      delete chunk;
      kxThrowError(kErrorOutOfMemory);
    } catch (...) {
      delete chunk;
      throw;
    }
    // A new chunk cannot be full: even the largest slot size, 256 KB, gives four slots, so PopSlot
    // does not answer -1 here.
    handle = KxVMHandle{chunk, chunk->PopSlot(), nullptr, size};
    return 1;
  }
  int err = 0;
  QZHANDLE block = qzAlloc(size, 0, &err);
  if (!block) kxThrowError(err ? err : kErrorOutOfMemory);
  handle = KxVMHandle{nullptr, 0, block, size};
  return 1;
}

// Empties the handle as it frees, so a second call with the same handle, or a call with one that
// never got memory, does nothing.
void KxVirtualMemory::FreeHandle(KxVMHandle& handle, uint32_t /*size*/) {
  if (handle.ownBlock) {
    qzFree(static_cast<QZHANDLE>(handle.ownBlock));
    handle.ownBlock = nullptr;
    return;
  }
  KxVMChunk* chunk = handle.chunk;
  if (!chunk) return;
  chunk->PushSlot(handle.slot);
  handle.chunk = nullptr;
  if (!chunk->IsAllFree()) return;
  // The chunk's own slot size names its list, so a wrong size cannot leave it behind.
  const int list = SlotListIndex(chunk->GetSlotSize());
  if (list < 0) return;
  KxTArray<KxVMChunk*>& chunks = m_chunks[list];
  for (int i = 0; i < chunks.GetSize(); ++i) {
    if (chunks[i] == chunk) {
      // Unlisted before it is deleted, so AllocHandle cannot meet a dead chunk in the list.
      chunks.RemoveAt(i);
      delete chunk;
      return;
    }
  }
}

KxSwapBlock* KxVirtualMemory::Allocate(uint32_t size) {
  KxSwapBlock* block = m_swap->Allocate(size);
  if (!block) kxThrowError(kErrorSwapFile);
  const uint32_t bytes = static_cast<uint32_t>(block->GetSize());
  // A new block is refused when no room can be made, unlike in Lock, which goes over the budget
  // for a block that already exists.
  if (!m_cache.Request(m_swap, bytes)) {
    m_swap->Deallocate(block);
    kxThrowError(kErrorOutOfMemory);
  }
  KxVMHandle handle;
  try {
    AllocHandle(bytes, handle);
    m_cache.Add(block, handle);
  } catch (const std::bad_alloc&) {
    // The handle is still empty if AllocHandle failed and filled if Add failed; FreeHandle copes
    // with both, so one cleanup serves either case.
    FreeHandle(handle, bytes);
    m_swap->Deallocate(block);
    kxThrowError(kErrorOutOfMemory);
  } catch (...) {
    FreeHandle(handle, bytes);
    m_swap->Deallocate(block);
    throw;
  }
  return block;
}

void* KxVirtualMemory::Lock(KxSwapBlock* block, int write, int* loaded) {
  m_lastLockError = 0;
  if (!block) return nullptr;
  if (block->IsOnMemory()) {
    // The edit flag makes a later purge write the block out before its memory is given up.
    if (write) block->SetEditFlag(1);
    return block->Lock();
  }
  const uint32_t bytes = static_cast<uint32_t>(block->GetSize());
  // When nothing can be paged out the block comes in anyway, over the budget.
  m_cache.Request(m_swap, bytes);
  KxVMHandle handle;
  try {
    AllocHandle(bytes, handle);
    // A temporary block, or one never written to the swap file, has nothing to read back: it comes
    // in with undefined content and *loaded keeps the caller's value.
    if (!block->IsTemporary() && block->IsSwapped()) {
      void* address = handle.Lock();
      const int read = address ? m_swap->Read(address, block) : 0;
      // Runs even after a null address, because a chunk counts the lock before it knows whether
      // the address was obtained.
      handle.Unlock();
      if (!read) {
        FreeHandle(handle, bytes);
        m_lastLockError = kErrorSwapFile;
        return nullptr;
      }
      if (loaded) *loaded = 1;
    }
    // Listed only after a successful read, so a block whose content could not be restored never
    // counts as resident.
    m_cache.Add(block, handle);
  } catch (...) {
    FreeHandle(handle, bytes);
    m_lastLockError = kErrorOutOfMemory;
    return nullptr;
  }
  if (write) block->SetEditFlag(1);
  return block->Lock();
}

void KxVirtualMemory::Unlock(KxSwapBlock* block) {
  if (block && block->IsOnMemory()) block->Unlock();
}

void KxVirtualMemory::Free(KxSwapBlock* block) {
  if (!block) return;
  // A block paged out by its own Purge (outside a request for room) may still be listed.
  if (block->IsOnMemory() || block->GetVMCacheListItem()) m_cache.Remove(block);
  m_swap->Deallocate(block);
}

int KxVirtualMemory::Purge(KxSwapBlock* block) { return m_cache.Purge(m_swap, block); }

// The subtraction is modulo 2^32 and so undoes a wrapped margin: with a budget of 100 and 130
// bytes resident the margin is -30 modulo 2^32, and the result is 130.
uint32_t KxVirtualMemory::GetUsedPhysicalMemorySize() const { return m_cache.GetCacheSize() - m_cache.GetMarginSize(); }

uint32_t KxVirtualMemory::GetFreePhysicalMemorySize() const {
  const uint32_t used = GetUsedPhysicalMemorySize();
  // Use above the budget answers 0 rather than a huge wrapped number.
  return used < m_budget ? m_budget - used : 0;
}

uint32_t KxVirtualMemory::GetUsedBlockCount() const { return m_swap->GetUsedBlockCount(); }
uint64_t KxVirtualMemory::GetSwapFileSize() const { return m_swap->GetSwapSize(); }
uint64_t KxVirtualMemory::GetUsedDiskSize() const { return m_swap->GetUsedTotalSize(); }

int KxVirtualMemory::GetChunkCount(uint32_t slotSize) const {
  const int list = SlotListIndex(slotSize);
  return list < 0 ? -1 : m_chunks[list].GetSize();
}

KxVMChunk* KxVirtualMemory::GetChunk(uint32_t slotSize, int index) const {
  const int list = SlotListIndex(slotSize);
  if (list < 0 || index < 0 || index >= m_chunks[list].GetSize()) return nullptr;
  return m_chunks[list][index];
}

// Modes other than 0 and 1 give 0. Mode 1 divides before multiplying, so up to 99 bytes of the
// total are dropped first: 1,000,000,050 bytes at 50 percent give 500,000,000. The cap keeps the
// result within a signed 32-bit integer, so half of 8 GB becomes 0x7FFFFFFF.
uint64_t kxComputeAllocateMemorySize(uint64_t totalPhysical, uint64_t availablePhysical, int mode, int percentage) {
  uint64_t result = 0;
  if (mode == 0) {
    result = totalPhysical / 2 > availablePhysical / 2 ? totalPhysical / 2 : availablePhysical / 2;
  } else if (mode == 1) {
    if (percentage < 20) percentage = 20;
    if (percentage > 80) percentage = 80;
    result = totalPhysical / 100 * static_cast<uint64_t>(percentage);
  }
  return result > 0x7FFFFFFF ? 0x7FFFFFFF : result;
}

uint64_t kxGetAllocateMemorySize(int mode, int percentage) {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long available = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  // sysconf answers -1 for a figure it cannot give, which counts as 0 here; widening before the
  // multiplication avoids overflow where long has 32 bits.
  const uint64_t total = pages > 0 && pageSize > 0 ? static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize) : 0;
  const uint64_t avail =
      available > 0 && pageSize > 0 ? static_cast<uint64_t>(available) * static_cast<uint64_t>(pageSize) : 0;
  return kxComputeAllocateMemorySize(total, avail, mode, percentage);
}

namespace {
bool g_poolCreated = false;
}

void kxCreateVirtualMemory(const _CREATEVMPARAM* param) {
  if (!param) return;
  kxCreateVirtualMemoryInFolder(param->nMode, param->nPercentage,
                                param->pSwapFolder ? static_cast<const char*>(*param->pSwapFolder) : nullptr);
}

void kxCreateVirtualMemoryInFolder(int mode, int percentage, const char* folder) {
  // A pool made directly (with a budget of the caller's own) counts as made.
  if (g_poolCreated || kxGetVirtualMemory()->GetSwap()->IsOpen()) return;
  const uint64_t budget = kxGetAllocateMemorySize(mode, percentage);
  kxGetVirtualMemory()->Create(static_cast<uint32_t>(budget), folder);
  // Set only once Create has returned, so a creation that threw leaves the way open for another
  // try.
  g_poolCreated = true;
}

KxVirtualMemory* kxGetVirtualMemory() {
  // Built on the first call and destroyed at normal program exit, where the destructor releases
  // the remaining chunks.
  static KxVirtualMemory pool;
  return &pool;
}
