#include "KxArchiveFile.h"

#include <algorithm>

#include "KxFilePath.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace {
constexpr uint32_t kDefaultCache = 512000;
}

KxArchiveFile::KxArchiveFile() { Init(KxArchive::kLoading, kDefaultCache); }

KxArchiveFile::KxArchiveFile(uint32_t flags, uint32_t cacheSize) {
  if (cacheSize == 0) m_cacheOn = 0;
  Init(flags, cacheSize);
}

KxArchiveFile::~KxArchiveFile() = default;  // KxFile closes without flushing

void KxArchiveFile::TakeLength() {
  int64_t size = m_file.GetLength();
  // Stream positions are 32-bit: a larger file is not one of ours.
  if (size < 0 || size > int64_t(UINT32_MAX)) {
    m_file.Close();
    kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE, "", "", "", "", "");
  }
  m_length = uint32_t(size);
  m_position = 0;
  m_cacheState = 0;
  m_cacheCursor = m_cacheFill = 0;
  m_sectionDepth = 0;
  m_sectionLengths.clear();
  m_sectionStarts.clear();
}

void KxArchiveFile::FileCreate(const KxFilePath& path, uint32_t creator, uint32_t type, int access,
                               int share, int creation, int flags) {
  m_file.Create(path, creator, type, access, share, creation, flags);
  TakeLength();
}

void KxArchiveFile::FileOpen(const KxFilePath& path, int access, int share, int creation, int flags) {
  m_file.Open(path, access, share, creation, flags);
  TakeLength();
}

void KxArchiveFile::FileClose() { m_file.Close(); }

uint32_t KxArchiveFile::WriteSelf(const void* data, uint32_t count) {
  uint32_t done = 0;
  m_file.Write(data, count, &done);
  return done;
}

uint32_t KxArchiveFile::ReadSelf(void* data, uint32_t count) {
  uint32_t done = 0;
  m_file.Read(data, count, &done);
  return done;
}

uint32_t KxArchiveFile::SeekSelf(int offset, uint32_t origin) {
  // From the start the offset counts as unsigned (stream positions are u32).
  int64_t target = origin == 1 ? int64_t(GetPosition()) + offset : origin == 0 ? int64_t(uint32_t(offset)) : 0;
  if (target < 0) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE, "", "", "", "", "");
  if (IsLoading() && target >= int64_t(m_length)) {
    m_file.Seek(m_length, 0);
    return uint32_t(target);
  }
  m_file.Seek(target, 0);
  return uint32_t(target);
}
