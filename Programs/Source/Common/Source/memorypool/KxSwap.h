#pragma once
// The swap file of the memory pool and the owner of every image-block record. The file is
// private (mode 0600), has no name in the file system while it is open (so nothing of it
// survives the process), is sparse and is addressed with 64-bit positions. A record gets an
// extent at its first write and keeps it until it is released, so later page-outs of the
// same block overwrite the same bytes. The file grows in steps of its initial size and
// never shrinks. No operation throws; failures answer 0.
#include <cstdint>
#include <string>

#include "KxBlockList.h"

class KxGarbage;
class KxSwapBlock;
class KxFilePath;

class KxSwap {
public:
  // Error code for a volume without room for the file or its growth.
  static constexpr int kErrorDiskFull = 39;

  KxSwap();
  virtual ~KxSwap();
  KxSwap(const KxSwap&) = delete;
  KxSwap& operator=(const KxSwap&) = delete;

  // Makes the file in `folder` with *size bytes, rounded up to the volume's sector size
  // (and kept at or below 0x7FFFFFFF); the size used is written back. 1 on success.
  // `folder` is program text (the ANSI code page), as every path inside the program.
  int Create(uint32_t* size, const char* folder, int buffered);
  int Create(uint32_t* size, const KxFilePath& folder, int buffered);
  // The same with a given sector size (0 fails as a volume without one would).
  int CreateWithSectorSize(uint32_t* size, const char* folder, uint32_t sectorSize);
  void Destroy();
  // The file size that a request gives: rounded up to the sector size; a result above
  // 0x7FFFFFFF becomes (requested / sector - 1) whole sectors instead.
  static uint64_t RoundCreateSize(uint64_t requested, uint32_t sectorSize);
  bool IsOpen() const { return m_fd >= 0; }
  // True when the last Create failed because no unique file could be made in the folder.
  bool CreateFailedOnName() const { return m_nameFailed; }

  // A new record of `size` bytes rounded up to the sector size: no extent, not resident,
  // all flags 0, appended to the list of records. Null only when the file was never made.
  KxSwapBlock* Allocate(uint32_t size);
  // Gives the record's extent back, removes and deletes the record. The caller has already
  // taken the block out of memory.
  void Deallocate(KxSwapBlock* block);

  int Write(const void* address, KxSwapBlock* block);
  int Read(void* address, KxSwapBlock* block);

  uint64_t GetSwapSize() const { return m_fileSize; }
  uint64_t GetUsedTotalSize() const { return m_usedSize; }
  uint32_t GetUsedBlockCount() const { return m_records.Count(); }
  uint32_t GetSectorSize() const { return m_sectorSize; }
  const KxGarbage* GetGarbage() const { return m_garbage; }
  const std::string& GetFolder() const { return m_folder; }

private:
  int Enlarge(uint32_t bytes);
  void DeleteAllRecords();

  int m_fd = -1;
  bool m_nameFailed = false;
  std::string m_folder;
  uint32_t m_sectorSize = 0;
  KxGarbage* m_garbage = nullptr;
  KxBlockList m_records;  // every record, in order of allocation
  uint64_t m_fileSize = 0;
  uint64_t m_usedSize = 0;
  uint32_t m_growth = 0;
};
