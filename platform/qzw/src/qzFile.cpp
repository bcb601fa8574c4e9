/*
 * Carries out Windows-style file calls with POSIX system calls. qzOpenFile casts the new
 * descriptor into the HANDLE, and the calls that take a handle test it with valid and cast it back
 * with fdOf. The read and write position belongs to the open descriptor, so reading, writing,
 * seeking and qzSetEndOfFile all act on the same one. Failures leave through fail or failErrno,
 * which record a Windows error code.
 */
#include "qzw/qzFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "qzw/qzFileFault.h"
#include "qzw/qzLastError.h"
#include "win32/shell.h"

namespace {

int fdOf(HANDLE h) { return static_cast<int>(reinterpret_cast<intptr_t>(h)); }

// Records the code in *err, in the library's last error and in the platform's. The constant FALSE
// lets callers return the call itself.
BOOL fail(int code, int* err) {
  if (err) *err = code;
  qzSetLastError(code);
  SetLastError(static_cast<DWORD>(code));
  return FALSE;
}

// errno must still hold the failure here, so nothing that can change it may run between the failed
// call and this one.
BOOL failErrno(int* err) { return fail(static_cast<int>(pkErrnoToWin32(errno)), err); }

bool valid(HANDLE h) { return h != INVALID_HANDLE_VALUE && h != nullptr && fdOf(h) >= 0; }

}  // namespace

BOOL qzOpenFile(const char* path, HANDLE* handle, DWORD access, DWORD share, DWORD creation,
                DWORD flags, DWORD creator, DWORD type, int* err) {
  // Set before the checks, so a failed open leaves INVALID_HANDLE_VALUE behind.
  if (handle) *handle = INVALID_HANDLE_VALUE;
  if (!path || !*path || !handle) return fail(ERROR_INVALID_PARAMETER, err);
  int mode;
  bool read = access & GENERIC_READ, write = access & GENERIC_WRITE;
  if (read && write)
    mode = O_RDWR;
  else if (write)
    mode = O_WRONLY;
  else
    mode = O_RDONLY;
  switch (creation) {
    case CREATE_NEW: mode |= O_CREAT | O_EXCL; break;
    case CREATE_ALWAYS: mode |= O_CREAT | O_TRUNC; break;
    case OPEN_EXISTING: break;
    case OPEN_ALWAYS: mode |= O_CREAT; break;
    case TRUNCATE_EXISTING: mode |= O_TRUNC; break;
    default: return fail(ERROR_INVALID_PARAMETER, err);
  }
  // Truncation needs write access: CREATE_ALWAYS with only GENERIC_READ ends here with 87, before
  // the disk is touched.
  if ((mode & (O_TRUNC)) && !write) return fail(ERROR_INVALID_PARAMETER, err);
  if (write && qzFileFault(kQzOpCreate, path)) return failErrno(err);
  std::string kernelPath = pkPathToKernel(path);
  int fd = open(kernelPath.c_str(), mode | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (errno == EEXIST) return fail(ERROR_FILE_EXISTS, err);
    return fail(static_cast<int>(pkPathErrnoToWin32(errno, kernelPath)), err);
  }
  struct stat st;
  // open accepts a folder for reading, so the type has to be checked on the descriptor afterwards.
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    close(fd);
    return fail(ERROR_ACCESS_DENIED, err);  // folders are not files
  }
  // The data stays reachable through the descriptor after its name is gone; the system frees it
  // when the last descriptor closes.
  if ((flags & FILE_FLAG_DELETE_ON_CLOSE) && unlink(kernelPath.c_str()) != 0) {
    // close may overwrite errno, so the unlink failure is carried across it.
    int e = errno;
    close(fd);
    errno = e;
    return failErrno(err);
  }
  *handle = reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd));
  if (err) *err = 0;
  return TRUE;
}

BOOL qzCloseFile(HANDLE file) {
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, nullptr);
  return close(fdOf(file)) == 0 ? TRUE : failErrno(nullptr);
}

BOOL qzReadFile(HANDLE file, void* buffer, DWORD count, DWORD* done, int* err) {
  if (done) *done = 0;
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, err);
  if (!buffer && count) return fail(ERROR_INVALID_PARAMETER, err);
  DWORD total = 0;
  // read may deliver less than asked, so the rest is requested again: for count 100, answers of 60
  // and 40 take total from 0 to 60 to 100. EINTR means a signal came before any byte was read, and
  // the same piece is retried.
  while (total < count) {
    ssize_t r = read(fdOf(file), static_cast<char*>(buffer) + total, count - total);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      if (done) *done = total;
      return failErrno(err);
    }
    if (r == 0) break;
    total += static_cast<DWORD>(r);
  }
  if (done) *done = total;
  // A short read fails although its bytes are in the buffer: 100 asked with 30 left gives *done 30
  // and FALSE.
  if (total < count) return fail(ERROR_HANDLE_EOF, err);
  if (err) *err = 0;
  return TRUE;
}

BOOL qzWriteFile(HANDLE file, const void* buffer, DWORD count, DWORD* done, int* err) {
  if (done) *done = 0;
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, err);
  if (!buffer && count) return fail(ERROR_INVALID_PARAMETER, err);
  // A write of 0 bytes changes nothing, so the hook is not asked. The path is null because only
  // the handle is known here.
  if (count && qzFileFault(kQzOpWrite, nullptr)) return failErrno(err);
  DWORD total = 0;
  while (total < count) {
    ssize_t w = write(fdOf(file), static_cast<const char*>(buffer) + total, count - total);
    if (w < 0 && errno == EINTR) continue;
    // Zero bytes written without an error would repeat for ever, so it ends as a full disk; *done
    // keeps what earlier turns wrote.
    if (w <= 0) {
      if (done) *done = total;
      return w == 0 ? fail(ERROR_DISK_FULL, err) : failErrno(err);
    }
    total += static_cast<DWORD>(w);
  }
  if (done) *done = total;
  if (err) *err = 0;
  return TRUE;
}

BOOL qzSeekFile(HANDLE file, int64_t offset, DWORD origin, int* err) {
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, err);
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return fail(ERROR_INVALID_PARAMETER, err);
  if (lseek(fdOf(file), static_cast<off_t>(offset), whence) < 0) {
    // lseek answers EINVAL for a position below 0: moving by -10 from position 4 is refused and
    // the position stays 4.
    return errno == EINVAL ? fail(ERROR_INVALID_PARAMETER, err) : failErrno(err);
  }
  if (err) *err = 0;
  return TRUE;
}

uint64_t qzGetFileSize(HANDLE file) {
  struct stat st;
  // The comma drops fail's FALSE and returns 0. An empty file gives 0 too, so only the last error
  // tells the two apart.
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, nullptr), 0;
  if (fstat(fdOf(file), &st) != 0) return failErrno(nullptr), 0;
  qzSetLastError(0);
  return static_cast<uint64_t>(st.st_size);
}

int64_t qzGetFilePointer(HANDLE file) {
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, nullptr), -1;
  off_t at = lseek(fdOf(file), 0, SEEK_CUR);
  if (at < 0) return failErrno(nullptr), -1;
  qzSetLastError(0);
  return static_cast<int64_t>(at);
}

BOOL qzSetEndOfFile(HANDLE file) {
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, nullptr);
  // Moving by 0 only reads the position. If it lies past the end, ftruncate lengthens the file
  // with zeros.
  off_t at = lseek(fdOf(file), 0, SEEK_CUR);
  if (at < 0 || ftruncate(fdOf(file), at) != 0) return failErrno(nullptr);
  return TRUE;
}

BOOL qzFlushFile(HANDLE file) {
  if (!valid(file)) return fail(ERROR_INVALID_HANDLE, nullptr);
  if (qzFileFault(kQzOpFlush, nullptr)) return failErrno(nullptr);
  return fsync(fdOf(file)) == 0 ? TRUE : failErrno(nullptr);
}

BOOL qzDeleteFile(const char* path, int* err) {
  if (!path || !*path) return fail(ERROR_INVALID_PARAMETER, err);
  if (qzFileFault(kQzOpDelete, path)) return failErrno(err);
  std::string k = pkPathToKernel(path);
  if (unlink(k.c_str()) != 0) return fail(static_cast<int>(pkPathErrnoToWin32(errno, k)), err);
  if (err) *err = 0;
  return TRUE;
}

BOOL qzChangeFileName(const char* newPath, const char* oldPath, int* err) {
  if (!newPath || !oldPath || !*newPath || !*oldPath) return fail(ERROR_INVALID_PARAMETER, err);
  // Never replaces an existing entry of the new name.
  if (qzFileFault(kQzOpRename, newPath)) return failErrno(err);
  std::string from = pkPathToKernel(oldPath), to = pkPathToKernel(newPath);
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
    // EINVAL and ENOSYS are taken to mean that the no-replace rename is not supported here, which
    // leads to the separate check below; other errors are final.
    if (errno != EINVAL && errno != ENOSYS)
      return errno == EEXIST ? fail(ERROR_ALREADY_EXISTS, err) : fail(static_cast<int>(pkPathErrnoToWin32(errno, from)), err);
    struct stat st;
    // lstat does not follow links, so a symbolic link with a missing target still counts as an
    // existing entry.
    if (lstat(to.c_str(), &st) == 0) return fail(ERROR_ALREADY_EXISTS, err);
    if (rename(from.c_str(), to.c_str()) != 0) return failErrno(err);
  }
  if (err) *err = 0;
  return TRUE;
}

BOOL qzCreateFolder(const char* path, int* err) {
  if (!path || !*path) return fail(ERROR_INVALID_PARAMETER, err);
  if (qzFileFault(kQzOpMakeFolder, path)) return failErrno(err);
  std::string k = pkPathToKernel(path);
  if (mkdir(k.c_str(), 0777) != 0) return fail(static_cast<int>(pkPathErrnoToWin32(errno, k)), err);
  if (err) *err = 0;
  return TRUE;
}
