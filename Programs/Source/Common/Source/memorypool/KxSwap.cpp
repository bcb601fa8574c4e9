/*
 * Stores image blocks in one unlinked temporary file. Create opens the file and makes the free
 * list; Allocate then makes records that hold no file space yet. The first Write of a record takes
 * an extent, growing the file if none fits, and Read uses that same extent. Deallocate returns the
 * extent to the free list and deletes the record, while Destroy drops all records, the free list
 * and the file together.
 */
#include "KxSwap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "KxFilePath.h"
#include "KxGarbage.h"
#include "KxSwapBlock.h"
#include "win32/shell.h"

namespace {

constexpr uint64_t kMaxCreateSize = 0x7FFFFFFF;

// Moves all size bytes through pread or pwrite, resuming after short transfers and
// interruptions; false on an error or end of file.
template <class Bytes, class Transfer>
bool TransferAll(int fd, Bytes* data, uint64_t size, uint64_t position, Transfer transfer) {
  while (size > 0) {
    const ssize_t done = transfer(fd, data, size, static_cast<off_t>(position));
    if (done < 0 && errno == EINTR) continue;
    // Zero counts as failure too: retrying a pread at end of file would loop forever.
    if (done <= 0) return false;
    data += done;
    size -= static_cast<uint64_t>(done);
    position += static_cast<uint64_t>(done);
  }
  return true;
}

bool WriteAll(int fd, const uint8_t* data, uint64_t size, uint64_t position) {
  return TransferAll(fd, data, size, position, pwrite);
}

bool ReadAll(int fd, uint8_t* data, uint64_t size, uint64_t position) {
  return TransferAll(fd, data, size, position, pread);
}

}  // namespace

KxSwap::KxSwap() = default;

KxSwap::~KxSwap() { Destroy(); }

uint64_t KxSwap::RoundCreateSize(uint64_t requested, uint32_t sectorSize) {
  if (sectorSize == 0) return 0;
  // With 512-byte sectors a request of 1000 gives 1024; a request of 0 stays 0 here and becomes
  // one sector at the end.
  uint64_t rounded = (requested + sectorSize - 1) / sectorSize * sectorSize;
  if (rounded > kMaxCreateSize) {
    const uint64_t sectors = requested / sectorSize;
    rounded = sectors > 1 ? (sectors - 1) * sectorSize : 0;
  }
  // An empty file could not hold a single block nor grow by its own size.
  return rounded == 0 ? sectorSize : rounded;
}

int KxSwap::Create(uint32_t* size, const char* folder, int /*buffered*/) {
  // Transfers go through the page cache: the file is private and unnamed, so nothing is
  // gained by bypassing it, and block memory need not be aligned for direct transfers.
  if (!folder) return 0;
  return CreateWithSectorSize(size, folder, KxFilePath::GetDiskSectorSize(folder));
}

int KxSwap::Create(uint32_t* size, const KxFilePath& folder, int buffered) {
  return Create(size, static_cast<const char*>(folder), buffered);
}

int KxSwap::CreateWithSectorSize(uint32_t* size, const char* folder, uint32_t sectorSize) {
  m_nameFailed = false;
  // An open file is refused, so Destroy must come before a second Create.
  if (!size || !folder || m_fd >= 0 || sectorSize == 0) return 0;
  const uint64_t rounded = RoundCreateSize(*size, sectorSize);
  if (rounded == 0) return 0;

  const uint64_t freeSpace = KxFilePath::GetDiskFreeSpaceA(folder);
  if (freeSpace == 0 || rounded > freeSpace) return 0;

  // A unique private file (mode 0600) that leaves the name space at once: the kernel frees
  // it when it is closed, also when the process ends abnormally.
  std::string path = pkPathToKernel(folder);
  if (path.empty() || path.back() != '/') path += '/';
  path += "SWPXXXXXX.tmp";
  // The 4 is the length of ".tmp", which follows the six X characters that mkostemps replaces in
  // place.
  int fd = mkostemps(path.data(), 4, O_CLOEXEC);
  if (fd < 0) {
    m_nameFailed = true;
    return 0;
  }
  unlink(path.c_str());
  // This sets the length without writing data, so disk blocks are taken only as blocks are
  // written.
  if (ftruncate(fd, static_cast<off_t>(rounded)) != 0) {
    close(fd);
    return 0;
  }
  // m_fd is set only after this succeeds, so a failed Create leaves the object closed and ready
  // for another try.
  try {
    m_garbage = new KxGarbage();
    m_garbage->Create(static_cast<uint32_t>(rounded));
  } catch (...) {
    delete m_garbage;
    m_garbage = nullptr;
    close(fd);
    return 0;
  }
  m_fd = fd;
  m_folder = folder;
  m_sectorSize = sectorSize;
  m_fileSize = rounded;
  // The initial size is also the step by which Write grows the file.
  m_growth = static_cast<uint32_t>(rounded);
  m_usedSize = 0;
  *size = static_cast<uint32_t>(rounded);
  return 1;
}

void KxSwap::Destroy() {
  // Must precede m_records.Release, which frees the items this walk follows. Extents are not
  // returned one by one, since the whole free list goes next.
  DeleteAllRecords();
  delete m_garbage;
  m_garbage = nullptr;
  m_records.Release();
  if (m_fd >= 0) close(m_fd);
  m_fd = -1;
  m_fileSize = 0;
  m_usedSize = 0;
  m_growth = 0;
}

void KxSwap::DeleteAllRecords() {
  // Deleting the block leaves its list item intact, so item->next can still be read.
  for (KxSwapListItem* item = m_records.Head(); item; item = item->next) delete item->block;
  m_records.Clear();
}

KxSwapBlock* KxSwap::Allocate(uint32_t size) {
  if (m_fd < 0 || m_sectorSize == 0) return nullptr;
  const uint64_t rounded = (static_cast<uint64_t>(size) + m_sectorSize - 1) / m_sectorSize * m_sectorSize;
  // Equal begin and end mark the record as never written; Write fills in the real extent.
  KxSwapBlock* block = new KxSwapBlock(0, 0, rounded);
  KxSwapListItem* item = nullptr;
  try {
    item = m_records.Append(block);
  } catch (const std::bad_alloc&) {
    delete block;
    return nullptr;
  }
  block->SetSwapListItem(item);
  return block;
}

void KxSwap::Deallocate(KxSwapBlock* block) {
  if (!block) return;
  // Only a record that was written owns an extent and counts in m_usedSize.
  if (block->IsSwapped()) {
    try {
      if (m_garbage) m_garbage->Add(block->GetBeginPos(), block->GetEndPos(), block->GetSize());
    } catch (...) {
      // Without memory for the list the extent stays unused; the record still goes.
    }
    m_usedSize -= block->GetSize();
  }
  KxSwapListItem* item = block->GetSwapListItem();
  if (item) m_records.Remove(item);
  delete block;
}

// Changes only the length of the file; the caller must then update the free list and m_fileSize.
int KxSwap::Enlarge(uint32_t bytes) {
  const uint64_t freeSpace = KxFilePath::GetDiskFreeSpaceA(m_folder.c_str());
  if (freeSpace == 0 || bytes > freeSpace) return 0;
  if (ftruncate(m_fd, static_cast<off_t>(m_fileSize + bytes)) != 0) return 0;
  return 1;
}

int KxSwap::Write(const void* address, KxSwapBlock* block) {
  if (m_fd < 0 || !address || !block || !m_garbage) return 0;
  try {
    if (!block->IsSwapped()) {
      const uint64_t size = block->GetSize();
      uint64_t position = 0;
      if (!m_garbage->Request(&position, size)) {
        uint64_t growth = m_growth;
        // Rounds up to whole steps: with a step of 4096, a block of 10240 bytes grows the file by
        // 12288.
        if (growth < size) growth = (size + m_growth - 1) / m_growth * m_growth;
        if (growth > 0xFFFFFFFFu || !Enlarge(static_cast<uint32_t>(growth))) return 0;
        // Needs the old file size, so it runs before m_fileSize changes. With a 4096-byte file
        // whose last 1024 bytes are free, growing by 4096 gives the free extent [3072, 8192), and
        // a 2048-byte block then gets [3072, 5120).
        m_garbage->Enlarge(static_cast<uint32_t>(growth), m_fileSize);
        m_fileSize += growth;
        if (!m_garbage->Request(&position, size)) return 0;
      }
      // Set before the transfer, so a repeated Write of this record goes to the same place instead
      // of taking a second extent.
      block->SetExtent(position, position + size);
      m_usedSize += size;
    }
    return WriteAll(m_fd, static_cast<const uint8_t*>(address), block->GetSize(), block->GetBeginPos()) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

// A record without an extent is refused; address must have room for the full rounded GetSize
// bytes.
int KxSwap::Read(void* address, KxSwapBlock* block) {
  if (m_fd < 0 || !address || !block || !block->IsSwapped()) return 0;
  return ReadAll(m_fd, static_cast<uint8_t*>(address), block->GetSize(), block->GetBeginPos()) ? 1 : 0;
}
