// An open file of the utility library.
//
// Every failure throws a KxException (alert id -1) with the file error's code.
// Sizes and offsets are 64-bit. A KxFile is not copied.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "win32/base.h"

class KxTime;

class KxFile {
 public:
  // Platform codes: access GENERIC_READ 0x80000000 / GENERIC_WRITE 0x40000000,
  // share FILE_SHARE_READ 1, creation CREATE_NEW 1 ... TRUNCATE_EXISTING 5.
  static constexpr uint32_t kRead = 0x80000000u;
  static constexpr uint32_t kWrite = 0x40000000u;

  KxFile();
  KxFile(const KxFile&) = delete;
  KxFile& operator=(const KxFile&) = delete;
  virtual ~KxFile();

  // Closes any open file and stores the path first; after a failure the file
  // stays closed with the new path stored.
  void Create(const char* path, uint32_t creator, uint32_t type, uint32_t access, int share,
              int creation, int flags);
  // Opens an existing file; creating modes (1 create new, 2 create always)
  // are refused with 0x20010008 without touching the disk.
  void Open(const char* path, uint32_t access = kRead, int share = 1, int creation = 3, int flags = 0x80);
  void Read(void* buffer, uint32_t count, uint32_t* done = nullptr);  // all count bytes, or throws
  void Write(const void* buffer, uint32_t count, uint32_t* done = nullptr);
  void Seek(int64_t offset, uint32_t origin);  // origin 0 start, 1 current, 2 end
  void SetEOF();                               // cuts the file at the position
  void Flush();                                // data through to the disk
  uint64_t GetLength();
  int64_t GetPosition();
  // The last-write time (local breakdown); nothing is reported on failure.
  void GetTime(KxTime& time);
  void Close();

  const KxFilePath& GetFilePath() const { return m_path; }
  bool IsValid() const { return m_hFile != INVALID_HANDLE_VALUE; }
  operator void*() const { return m_hFile; }

 private:
  HANDLE m_hFile;
  KxFilePath m_path;
};
