/*
 * Translates between the kernel's terms and Win32's: errno values become Win32 error codes, and
 * path strings pass between the ANSI code page and UTF-8. The functions only return their result;
 * setting the last error is left to the caller.
 */
#include <sys/stat.h>

#include <cerrno>

#include "win32/codepage.h"
#include "win32/shell.h"

DWORD pkErrnoToWin32(int error) {
  switch (error) {
    case 0: return ERROR_SUCCESS;
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case EEXIST: return ERROR_ALREADY_EXISTS;
    case ENOTEMPTY: return ERROR_DIR_NOT_EMPTY;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return ERROR_DISK_FULL;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EBADF: return ERROR_INVALID_HANDLE;
    case EINVAL: return ERROR_INVALID_PARAMETER;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EROFS: return 19;   // the media is write protected
    case EBUSY:
    case ETXTBSY: return ERROR_SHARING_VIOLATION;
    case EXDEV: return 17;   // not the same device
    case ELOOP: return ERROR_INVALID_NAME;
    case ENOTSUP: return 50; // not supported
    default: return 1117;    // I/O device error
  }
}

// Pure ASCII skips the code page conversion; one byte of 0x80 or above sends the whole string
// through it. Null gives an empty string.
std::string pkPathToKernel(LPCSTR path) {
  if (!path) return {};
  bool ascii = true;
  for (const char* p = path; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) ascii = false;
  return ascii ? std::string(path) : pkAnsiToUtf8(path);
}

std::string pkPathFromKernel(const char* path) {
  if (!path) return {};
  bool ascii = true;
  for (const char* p = path; *p; ++p)
    if (static_cast<unsigned char>(*p) >= 0x80) ascii = false;
  return ascii ? std::string(path) : pkUtf8ToAnsi(path);
}

// ENOENT covers a missing name as well as a missing folder on the way, which Win32 tells apart, so
// the parent is probed. For "/a/b/" the parent is "/a": if that is a folder the answer is
// ERROR_FILE_NOT_FOUND, otherwise ERROR_PATH_NOT_FOUND.
DWORD pkPathErrnoToWin32(int error, const std::string& kernelPath) {
  if (error != ENOENT) return pkErrnoToWin32(error);
  std::string p = kernelPath;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  size_t slash = p.rfind('/');
  std::string parent = slash == std::string::npos ? "." : (slash == 0 ? "/" : p.substr(0, slash));
  struct stat st;
  return stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND;
}
