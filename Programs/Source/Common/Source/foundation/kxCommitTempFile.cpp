#include "kxCommitTempFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>

#include "KxFilePath.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/codepage.h"

namespace {

// Windows error codes for the failures a save can meet.
int errnoToCode(int e) {
  switch (e) {
    case ENOENT: return 2;            // file not found
    case ENOTDIR: return 3;           // path not found
    case EACCES: case EPERM: case EROFS: return 5;  // access denied
    case ENOSPC: case EDQUOT: return 112;  // disk full
    case EXDEV: return 17;            // not the same device
    case ENOMEM: return KXERR_OUT_OF_MEMORY;
    default: return 29;               // write fault
  }
}

[[noreturn]] void throwErrno(int e) { kxThrowError(errnoToCode(e), KXALERT_FROM_CODE, "", "", "", "", ""); }

std::string nativePath(const KxFilePath& path) { return pkAnsiToUtf8(static_cast<const char*>(path)); }

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

void kxCommitTempFile(const KxFilePath& temp, const KxFilePath& target) {
  std::string from = nativePath(temp);
  std::string to = nativePath(target);

  // A read-only target (no owner write bit) is not replaced, as it could not
  // be deleted or overwritten either.
  struct stat st;
  bool targetExists = stat(to.c_str(), &st) == 0;
  if (targetExists && !(st.st_mode & S_IWUSR)) throwErrno(EACCES);

  int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno);
  // Temporary files are made private; the saved file gets the target's bits,
  // or for a new file what the user's umask allows.
  mode_t mode;
  if (targetExists) {
    mode = st.st_mode & 07777;
  } else {
    mode_t mask = umask(0);
    umask(mask);
    mode = 0666 & ~mask;
  }
  if (fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int e = errno;
    close(fd);
    throwErrno(e);
  }
  close(fd);

  if (rename(from.c_str(), to.c_str()) != 0) throwErrno(errno);

  // Make the rename itself durable; a failure here no longer affects the result.
  int dir = open(folderOf(to).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
}

void kxRemoveTempFile(const KxFilePath& temp) noexcept {
  const char* text = static_cast<const char*>(temp);
  if (!text || !*text) return;
  std::string path = pkAnsiToUtf8(text);
  std::remove(path.c_str());
}
