/*
 * Puts a file object over a POSIX descriptor and offers it as a stream. Calls on the outer file
 * pass through its implementation object to system calls, and the file stream passes its own calls
 * back to the file it holds. The descriptor is the shared state: the file, its position and a
 * close are common to the file and to streams opened from it. Reads, writes and queries need a
 * successful open first; without one they give -1 or 0.
 */
#include "PKiFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "PKiError.h"

PKiStream* PKiFile::OpenStream() {
  // The new stream takes a reference to this file through its constructor.
  auto* fileStream = new (std::nothrow) PKiFileStream(this);
  if (!fileStream) return nullptr;
  PKiBufferedStream* buffered = PKiCreateBufferedStream(fileStream, kPKiStreamBufferSize);
  pkiAutorelease(fileStream);
  return pkiAutorelease(buffered);
}

// ---- the file over its implementation

PKiLocalFile::PKiLocalFile() : m_pImpl(new (std::nothrow) PKiLocalFileWinImpl) {}
PKiLocalFile::~PKiLocalFile() { pkiRelease(m_pImpl); }

int PKiLocalFile::Create(const PKiString& name) { return m_pImpl ? m_pImpl->Create(name) : -1; }
int PKiLocalFile::OpenAppend(const PKiString& name) { return m_pImpl ? m_pImpl->OpenAppend(name) : -1; }
int PKiLocalFile::Open(const PKiString& name) { return m_pImpl ? m_pImpl->Open(name) : -1; }
int PKiLocalFile::OpenRead(const PKiString& name) { return m_pImpl ? m_pImpl->OpenRead(name) : -1; }
int PKiLocalFile::Close() { return m_pImpl ? m_pImpl->Close() : -1; }
int PKiLocalFile::Read(void* dst, uint32_t n, uint32_t* count) {
  // Cleared here too, so that the count is defined even when there is no implementation to set it.
  if (count) *count = 0;
  return m_pImpl ? m_pImpl->Read(dst, n, count) : -1;
}
int PKiLocalFile::Write(const void* src, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  return m_pImpl ? m_pImpl->Write(src, n, count) : -1;
}
uint64_t PKiLocalFile::Size() const { return m_pImpl ? m_pImpl->Size() : 0; }
uint32_t PKiLocalFile::CreationTime() const { return m_pImpl ? m_pImpl->CreationTime() : 0; }
uint32_t PKiLocalFile::AccessTime() const { return m_pImpl ? m_pImpl->AccessTime() : 0; }
uint32_t PKiLocalFile::WriteTime() const { return m_pImpl ? m_pImpl->WriteTime() : 0; }

// ---- POSIX

PKiLocalFileWinImpl::~PKiLocalFileWinImpl() { Close(); }

// An empty name is refused before the close, so a file already open stays open. With another name
// the old descriptor goes first, and a failed open leaves the object closed.
int PKiLocalFileWinImpl::OpenWith(const PKiString& name, int flags, uint32_t code) {
  if (name.IsEmpty()) return -1;
  Close();
  std::string path = name.ToUtf8();
  // The mode 0644 counts only when O_CREAT makes a new file, and the process umask still narrows
  // it.
  m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    PKiSetLastError(code);
    return -1;
  }
  return 0;
}

int PKiLocalFileWinImpl::Create(const PKiString& name) {
  return OpenWith(name, O_RDWR | O_CREAT | O_TRUNC, kPKiErrFileCreate);
}
int PKiLocalFileWinImpl::Open(const PKiString& name) { return OpenWith(name, O_RDWR, kPKiErrFileOpen); }
int PKiLocalFileWinImpl::OpenRead(const PKiString& name) { return OpenWith(name, O_RDONLY, kPKiErrFileOpen); }
int PKiLocalFileWinImpl::OpenAppend(const PKiString& name) {
  if (OpenWith(name, O_RDWR | O_CREAT, kPKiErrFileAppend) != 0) return -1;
  ::lseek(m_fd, 0, SEEK_END);
  return 0;
}

int PKiLocalFileWinImpl::Close() {
  if (m_fd < 0) return -1;
  ::close(m_fd);
  // Marks the object closed; a second close of the old number could hit a descriptor the system
  // has since given to another file.
  m_fd = -1;
  return 0;
}

int PKiLocalFileWinImpl::Read(void* dst, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  if (m_fd < 0 || !dst || n == 0) return -1;
  ssize_t got;
  do got = ::read(m_fd, dst, n); while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  if (count) *count = static_cast<uint32_t>(got);
  // A short read is a success: reading 10 bytes with n = 4 gives counts 4, 4 and 2 with result 0,
  // then count 0 with kPKiEnd.
  return got == 0 ? kPKiEnd : 0;
}

int PKiLocalFileWinImpl::Write(const void* src, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  if (m_fd < 0 || !src || n == 0) {
    PKiSetLastError(kPKiErrBadArgument);
    return -1;
  }
  ssize_t put;
  do put = ::write(m_fd, src, n); while (put < 0 && errno == EINTR);
  if (put < 0) {
    PKiSetLastError(kPKiErrFileWrite);
    return -1;
  }
  // May be less than n although the result is 0; the caller has to send the rest.
  if (count) *count = static_cast<uint32_t>(put);
  return put == 0 ? kPKiEnd : 0;
}

uint64_t PKiLocalFileWinImpl::Size() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint32_t PKiLocalFileWinImpl::CreationTime() const {
  if (m_fd < 0) return 0;
  struct statx sx;
  // With AT_EMPTY_PATH the empty path means the descriptor itself. The returned mask tells whether
  // a birth time was filled in.
  if (::statx(m_fd, "", AT_EMPTY_PATH, STATX_BTIME | STATX_CTIME, &sx) == 0)
    return static_cast<uint32_t>((sx.stx_mask & STATX_BTIME) ? sx.stx_btime.tv_sec : sx.stx_ctime.tv_sec);
  return 0;
}
uint32_t PKiLocalFileWinImpl::AccessTime() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_atim.tv_sec) : 0;
}
uint32_t PKiLocalFileWinImpl::WriteTime() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_mtim.tv_sec) : 0;
}

int PKiFileStream::Read(void* dst, uint32_t n, uint32_t* count, int) {
  return m_file ? m_file->Read(dst, n, count) : -1;
}
int PKiFileStream::Write(const void* src, uint32_t n, uint32_t* count, int) {
  return m_file ? m_file->Write(src, n, count) : -1;
}
// Closes the shared file itself, not just this stream's use of it.
int PKiFileStream::Close() { return m_file ? m_file->Close() : -1; }
