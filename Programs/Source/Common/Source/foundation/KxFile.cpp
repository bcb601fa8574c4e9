#include "KxFile.h"

#include "KxTime.h"
#include "kxThrowError.h"
#include "qzw/qzFile.h"
#include "qzw/qzLastError.h"
#include "win32/shell.h"

namespace {
constexpr uint32_t kAnyCode = 0x41414141;  // 'AAAA'

[[noreturn]] void throwCode(int code) { kxThrowError(code ? code : 1117); }
}  // namespace

KxFile::KxFile() : m_hFile(INVALID_HANDLE_VALUE) {}

KxFile::~KxFile() {
  if (IsValid()) qzCloseFile(m_hFile);
}

void KxFile::Create(const char* path, uint32_t creator, uint32_t type, uint32_t access, int share,
                    int creation, int flags) {
  Close();
  m_path = path;
  int err = 0;
  HANDLE h = INVALID_HANDLE_VALUE;
  if (!qzOpenFile(m_path, &h, access, static_cast<DWORD>(share), static_cast<DWORD>(creation),
                  static_cast<DWORD>(flags), creator, type, &err))
    throwCode(err);
  m_hFile = h;
}

void KxFile::Open(const char* path, uint32_t access, int share, int creation, int flags) {
  if (creation == CREATE_NEW || creation == CREATE_ALWAYS) kxThrowError(KXERR_INVALID_PARAMETER);
  Create(path, kAnyCode, kAnyCode, access, share, creation, flags);
}

void KxFile::Read(void* buffer, uint32_t count, uint32_t* done) {
  DWORD scratch = 0;
  int err = 0;
  if (!qzReadFile(m_hFile, buffer, count, done ? reinterpret_cast<DWORD*>(done) : &scratch, &err))
    throwCode(err);
}

void KxFile::Write(const void* buffer, uint32_t count, uint32_t* done) {
  DWORD scratch = 0;
  int err = 0;
  if (!qzWriteFile(m_hFile, buffer, count, done ? reinterpret_cast<DWORD*>(done) : &scratch, &err))
    throwCode(err);
}

void KxFile::Seek(int64_t offset, uint32_t origin) {
  int err = 0;
  if (!qzSeekFile(m_hFile, offset, origin, &err)) throwCode(err);
}

void KxFile::SetEOF() {
  if (!qzSetEndOfFile(m_hFile)) throwCode(qzGetLastError());
}

void KxFile::Flush() {
  if (!qzFlushFile(m_hFile)) throwCode(qzGetLastError());
}

uint64_t KxFile::GetLength() {
  uint64_t size = qzGetFileSize(m_hFile);
  if (int code = qzGetLastError()) throwCode(code);
  return size;
}

int64_t KxFile::GetPosition() {
  int64_t at = qzGetFilePointer(m_hFile);
  if (int code = qzGetLastError()) throwCode(code);
  return at;
}

void KxFile::GetTime(KxTime& time) {
  FILETIME written;
  if (!GetFileTime(m_hFile, nullptr, nullptr, &written)) return;
  int64_t seconds = pkFileTimeToUnixTime(&written);
  if (seconds < INT32_MIN || seconds > INT32_MAX || seconds == -1) return;  // not a 32-bit time
  time.SetTimeValue(static_cast<int32_t>(seconds));
}

void KxFile::Close() {
  if (IsValid()) qzCloseFile(m_hFile);
  m_hFile = INVALID_HANDLE_VALUE;
  m_path.Empty();
}
