// An archive over a file, with one cache of (normally) 512000 bytes for both
// directions. Callers flush a saving archive with DoFlush before closing it:
// neither FileClose nor the destructor flushes, so a save that failed halfway
// never writes its tail.
#pragma once

#include "KxArchive.h"
#include "KxFile.h"

class KxFilePath;

class KxArchiveFile : public KxArchive {
public:
  KxArchiveFile();  // loading, big-endian, 512000-byte cache
  // A cache size of 0 turns the cache off.
  KxArchiveFile(uint32_t flags, uint32_t cacheSize);
  ~KxArchiveFile() override;

  // Create or open the file (the KxFile operations of the same name) and take
  // the file's size as the stream length.
  void FileCreate(const KxFilePath& path, uint32_t creator, uint32_t type, int access, int share,
                  int creation, int flags);
  void FileOpen(const KxFilePath& path, int access, int share, int creation, int flags);
  void FileClose();

  KxFile& GetFile() { return m_file; }

protected:
  uint32_t WriteSelf(const void* data, uint32_t count) override;
  uint32_t ReadSelf(void* data, uint32_t count) override;
  uint32_t SeekSelf(int offset, uint32_t origin) override;

private:
  void TakeLength();

  KxFile m_file;
};
