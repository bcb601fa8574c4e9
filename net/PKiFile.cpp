#include "PKiFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>

#include "PKiError.h"

PKiStream* PKiFile::OpenStream() {
  auto* fileStream = new (std::nothrow) PKiFileStream(this);
  if (!fileStream) return nullptr;
  PKiBufferedStream* buffered = PKiCreateBufferedStream(fileStream, kPKiStreamBufferSize);
  pkiAutorelease(fileStream);
  return pkiAutorelease(buffered);
}

PKiLocalFile::~PKiLocalFile() { Close(); }

int PKiLocalFile::OpenWith(const PKiString& name, int flags, uint32_t code) {
  if (name.IsEmpty()) return -1;
  Close();
  std::string path = name.ToUtf8();
  m_fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (m_fd < 0) {
    PKiSetLastError(code);
    return -1;
  }
  return 0;
}

int PKiLocalFile::Create(const PKiString& name) { return OpenWith(name, O_RDWR | O_CREAT | O_TRUNC, kPKiErrFileCreate); }
int PKiLocalFile::Open(const PKiString& name) { return OpenWith(name, O_RDWR, kPKiErrFileOpen); }
int PKiLocalFile::OpenRead(const PKiString& name) { return OpenWith(name, O_RDONLY, kPKiErrFileOpen); }
int PKiLocalFile::OpenAppend(const PKiString& name) {
  if (OpenWith(name, O_RDWR | O_CREAT, kPKiErrFileAppend) != 0) return -1;
  ::lseek(m_fd, 0, SEEK_END);
  return 0;
}

int PKiLocalFile::Close() {
  if (m_fd < 0) return -1;
  ::close(m_fd);
  m_fd = -1;
  return 0;
}

int PKiLocalFile::Read(void* dst, uint32_t n, uint32_t* count) {
  if (count) *count = 0;
  if (m_fd < 0 || !dst || n == 0) return -1;
  ssize_t got;
  do got = ::read(m_fd, dst, n); while (got < 0 && errno == EINTR);
  if (got < 0) return -1;
  if (count) *count = static_cast<uint32_t>(got);
  return got == 0 ? kPKiEnd : 0;
}

int PKiLocalFile::Write(const void* src, uint32_t n, uint32_t* count) {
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
  if (count) *count = static_cast<uint32_t>(put);
  return put == 0 ? kPKiEnd : 0;
}

uint64_t PKiLocalFile::Size() const {
  struct stat st;
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0) return 0;
  return static_cast<uint64_t>(st.st_size);
}

uint32_t PKiLocalFile::CreationTime() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_ctim.tv_sec) : 0;
}
uint32_t PKiLocalFile::AccessTime() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_atim.tv_sec) : 0;
}
uint32_t PKiLocalFile::WriteTime() const {
  struct stat st;
  return m_fd >= 0 && ::fstat(m_fd, &st) == 0 ? static_cast<uint32_t>(st.st_mtim.tv_sec) : 0;
}

int PKiFileStream::Read(void* dst, uint32_t n, uint32_t* count, int) {
  return m_file ? m_file->Read(dst, n, count) : -1;
}
int PKiFileStream::Write(const void* src, uint32_t n, uint32_t* count, int) {
  return m_file ? m_file->Write(src, n, count) : -1;
}
int PKiFileStream::Close() { return m_file ? m_file->Close() : -1; }
