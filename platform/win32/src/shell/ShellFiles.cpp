/*
 * Carries out Win32 file, folder, temporary-path and disk-space calls with POSIX system calls. The
 * exported calls turn ANSI paths into kernel paths and lean on the pkshell helpers, whose DWORD
 * result is 0 for success or a Win32 code that is also set as the last error. File contents are
 * copied into a temporary file beside the target and renamed into place, and a move between file
 * systems is a copy followed by a removal. The temporary folder calls share one mutex-guarded
 * record, so a replacement folder, once chosen, is used again.
 */
#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "ShellInternal.h"
#include "win32/codepage.h"
#include "win32/shell.h"

namespace pkshell {

// Pass errno directly as the argument: it is read before anything here can change it. The code is
// both stored and returned, so a helper can end with "return fail(errno)".
DWORD fail(int error) {
  DWORD code = pkErrnoToWin32(error);
  SetLastError(code);
  return code;
}

// Needs the path because a plain ENOENT does not say whether the file or its folder is missing;
// pkPathErrnoToWin32 looks at the parent to decide.
DWORD failAt(int error, const std::string& kernelPath) {
  DWORD code = pkPathErrnoToWin32(error, kernelPath);
  SetLastError(code);
  return code;
}

// The last remaining character is kept, so "/a//" becomes "/a" while "/" stays the root instead of
// turning empty.
std::string stripTrailing(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// "/a/b/" gives "/a", "/a" gives "/" and a bare "a" gives ".". The results "/" and "." are their
// own parents, which volumeOf relies on to stop climbing.
std::string parentOf(const std::string& path) {
  std::string p = stripTrailing(path);
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

// "/a/b/" gives "b"; the root has no name, so "/" gives an empty string.
std::string baseOf(const std::string& path) {
  std::string p = stripTrailing(path);
  size_t slash = p.rfind('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

namespace {

// One write may take fewer bytes than asked, so the rest is offered again until nothing is left.
// After false, errno still holds the reason for the caller to read.
bool writeAll(int fd, const char* data, size_t n) {
  while (n > 0) {
    ssize_t w = write(fd, data, n);
    if (w < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += w;
    n -= static_cast<size_t>(w);
  }
  return true;
}

// Renames from onto to; with noReplace an existing target is an error (EEXIST).
int renameInto(const std::string& from, const std::string& to, bool noReplace) {
  if (!noReplace) return rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // Just these two codes mean that the flag is not supported; any other, such as EEXIST, is the
  // real answer and must not lead to a second try.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: link refuses an existing target.
  if (link(from.c_str(), to.c_str()) != 0) return errno;
  // After link both names stand for the same file, so dropping the old one completes the move.
  unlink(from.c_str());
  return 0;
}

}  // namespace

// Builds the copy under a temporary name and renames it last, so the target name shows either the
// old file or the finished one, and a failed copy leaves an existing target as it was. A link
// given as source is followed, since open does so.
DWORD copyRegularFile(const std::string& from, const std::string& to, bool failIfExists) {
  int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return failAt(errno, from);
  struct stat st;
  if (fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(in);
    return fail(e);
  }
  struct stat existing;
  // Spares the copying when the target is already there. The target may still appear during the
  // copy, so renameInto checks again at the end. With lstat a dangling link counts as existing
  // too.
  if (failIfExists && lstat(to.c_str(), &existing) == 0) {
    close(in);
    SetLastError(ERROR_FILE_EXISTS);
    return ERROR_FILE_EXISTS;
  }
  // The temporary file has to be in the target's own folder, because rename cannot cross file
  // systems.
  std::string tmp = parentOf(to) + "/.pkcopy-XXXXXX";
  int out = mkstemp(tmp.data());
  if (out < 0) {
    int e = errno;
    close(in);
    return fail(e);
  }
  int error = 0;
  char buffer[1 << 16];
  for (;;) {
    ssize_t r = read(in, buffer, sizeof buffer);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      error = errno;
      break;
    }
    if (r == 0) break;
    if (!writeAll(out, buffer, static_cast<size_t>(r))) {
      error = errno;
      break;
    }
  }
  // mkstemp creates the file with mode 0600, so the permissions of the source have to be put on it
  // by hand.
  if (!error && fchmod(out, st.st_mode & 07777) != 0) error = errno;
  // Set after the last write, which would otherwise move the modification time again. Times that
  // cannot be set do not fail the copy.
  struct timespec times[2] = {st.st_atim, st.st_mtim};
  if (!error) futimens(out, times);
  // The data is forced to disk before the rename, so the target name does not come to stand for
  // contents that were never written out.
  if (!error && fsync(out) != 0) error = errno;
  // close can report a delayed write error, which counts just as much; an earlier error is kept,
  // being the first cause.
  if (close(out) != 0 && !error) error = errno;
  close(in);
  if (!error) error = renameInto(tmp, to, failIfExists);
  if (error) {
    unlink(tmp.c_str());
    // fail would turn EEXIST into ERROR_ALREADY_EXISTS; here the answer must match the one of the
    // early check above.
    if (error == EEXIST && failIfExists) {
      SetLastError(ERROR_FILE_EXISTS);
      return ERROR_FILE_EXISTS;
    }
    return fail(error);
  }
  return 0;
}

// Copies recursively and stops at the first failure, leaving what was copied so far for the caller
// to clear. Links are copied as links, not followed, and an existing target folder is filled
// further rather than refused.
DWORD copyTree(const std::string& from, const std::string& to) {
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return fail(errno);
  if (S_ISLNK(st.st_mode)) {
    std::string target(4096, '\0');
    ssize_t n = readlink(from.c_str(), target.data(), target.size() - 1);
    if (n < 0) return fail(errno);
    // readlink adds no terminator and returns the length, so the string is cut to that: a target
    // of "../x" leaves 4 of the 4096 bytes.
    target.resize(static_cast<size_t>(n));
    // symlink refuses an existing name, so an old file or link is taken away first; usually there
    // is none, and the result does not matter.
    unlink(to.c_str());
    return symlink(target.c_str(), to.c_str()) == 0 ? 0 : fail(errno);
  }
  if (S_ISREG(st.st_mode)) return copyRegularFile(from, to, false);
  if (!S_ISDIR(st.st_mode)) return 0;  // devices, pipes and sockets are not copied
  struct stat dst;
  if (lstat(to.c_str(), &dst) == 0) {
    if (!S_ISDIR(dst.st_mode)) return fail(EEXIST);
  } else if (mkdir(to.c_str(), (st.st_mode & 07777) | S_IRWXU) != 0) {
    return fail(errno);
  }
  DIR* dir = opendir(from.c_str());
  if (!dir) return fail(errno);
  DWORD result = 0;
  while (dirent* e = readdir(dir)) {
    // Following these two would lead the recursion back into the same folder or up into its
    // parent.
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    result = copyTree(from + "/" + e->d_name, to + "/" + e->d_name);
    if (result) break;
  }
  closedir(dir);
  return result;
}

// Empties a folder before removing it, as rmdir demands. lstat keeps links from being followed:
// the link goes, its target stays.
DWORD removeTree(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return fail(errno);
  if (!S_ISDIR(st.st_mode)) return unlink(path.c_str()) == 0 ? 0 : fail(errno);
  DIR* dir = opendir(path.c_str());
  if (!dir) return fail(errno);
  DWORD result = 0;
  while (dirent* e = readdir(dir)) {
    if (!strcmp(e->d_name, ".") || !strcmp(e->d_name, "..")) continue;
    DWORD r = removeTree(path + "/" + e->d_name);
    // Goes on with the other entries after a failure, removing what it can, and returns the first
    // code met.
    if (r && !result) result = r;
  }
  closedir(dir);
  if (result) return result;
  return rmdir(path.c_str()) == 0 ? 0 : fail(errno);
}

}  // namespace pkshell

// The handle's value is taken as a file descriptor number. The creation time is filled from
// st_ctim, the time of the last status change, so a chmod moves it. Each of the three outputs may
// be null.
BOOL GetFileTime(HANDLE file, FILETIME* creation, FILETIME* lastAccess, FILETIME* lastWrite) {
  struct stat st;
  int fd = static_cast<int>(reinterpret_cast<intptr_t>(file));
  if (file == INVALID_HANDLE_VALUE || fstat(fd, &st) != 0) return pkshell::fail(EBADF), FALSE;
  if (creation) *creation = pkUnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  if (lastAccess) *lastAccess = pkUnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  if (lastWrite) *lastWrite = pkUnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  return TRUE;
}

BOOL CopyFileA(LPCSTR existing, LPCSTR newName, BOOL failIfExists) {
  if (!existing || !newName || !*existing || !*newName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return pkshell::copyRegularFile(pkPathToKernel(existing), pkPathToKernel(newName), failIfExists != 0) == 0;
}

// Tries a rename that refuses an existing target, then a plain rename where the flag is not
// supported, and at last a copy with removal of the source when the two paths are on different
// file systems.
BOOL MoveFileA(LPCSTR existing, LPCSTR newName) {
  if (!existing || !newName || !*existing || !*newName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from = pkPathToKernel(existing), to = pkPathToKernel(newName);
  struct stat st;
  // The plain rename below would replace an existing target and copyTree would write into it, so
  // one that is already there is turned away first.
  if (lstat(to.c_str(), &st) == 0) {
    SetLastError(ERROR_ALREADY_EXISTS);
    return FALSE;
  }
  if (lstat(from.c_str(), &st) != 0) return pkshell::fail(errno), FALSE;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
  int e = errno;
  if (e == EINVAL || e == ENOSYS) {
    if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
    e = errno;
  }
  if (e != EXDEV) return pkshell::fail(e), FALSE;
  // Another file system: copy, then remove the source.
  if (pkshell::copyTree(from, to) != 0) {
    // copyTree stops midway on a failure, so the half-made target is cleared away; the source has
    // not been touched yet.
    pkshell::removeTree(to);
    return FALSE;
  }
  return pkshell::removeTree(from) == 0;
}

// The flags choose between three ways. Without either flag it is a bare rename that refuses an
// existing target and fails across file systems; with only MOVEFILE_COPY_ALLOWED it is MoveFileA;
// with MOVEFILE_REPLACE_EXISTING the target is replaced, and a copy is made across file systems
// only if that is allowed as well.
BOOL MoveFileExA(LPCSTR existing, LPCSTR newName, DWORD flags) {
  if (!(flags & MOVEFILE_REPLACE_EXISTING)) {
    if (!(flags & MOVEFILE_COPY_ALLOWED)) {
      if (!existing || !newName) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
      std::string from = pkPathToKernel(existing), to = pkPathToKernel(newName);
      if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return TRUE;
      return pkshell::fail(errno == EEXIST ? EEXIST : errno), FALSE;
    }
    return MoveFileA(existing, newName);
  }
  if (!existing || !newName || !*existing || !*newName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string from = pkPathToKernel(existing), to = pkPathToKernel(newName);
  if (rename(from.c_str(), to.c_str()) == 0) return TRUE;
  if (errno != EXDEV || !(flags & MOVEFILE_COPY_ALLOWED)) return pkshell::fail(errno), FALSE;
  struct stat st;
  if (lstat(from.c_str(), &st) != 0) return pkshell::fail(errno), FALSE;
  // Replacing across file systems is done for regular files alone; a folder or link gets the "not
  // the same device" error.
  if (!S_ISREG(st.st_mode)) return pkshell::fail(EXDEV), FALSE;
  // The copy lands through a temporary file renamed over the target.
  if (pkshell::copyRegularFile(from, to, false) != 0) return FALSE;
  // By now the new file is in place, so FALSE here means that both files exist.
  return unlink(from.c_str()) == 0 ? TRUE : (pkshell::fail(errno), FALSE);
}

BOOL DeleteFileA(LPCSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string k = pkPathToKernel(path);
  // The kernel path is kept in a variable because failAt needs it to look at the parent. A folder
  // is refused by unlink with EISDIR, which becomes ERROR_ACCESS_DENIED.
  return unlink(k.c_str()) == 0 ? TRUE : (pkshell::failAt(errno, k), FALSE);
}

BOOL CreateDirectoryA(LPCSTR path, void*) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string k = pkPathToKernel(path);
  // The umask narrows 0777 to the user's usual rights. With "/a/b" and no "/a", failAt reports
  // ERROR_PATH_NOT_FOUND.
  return mkdir(k.c_str(), 0777) == 0 ? TRUE : (pkshell::failAt(errno, k), FALSE);
}

BOOL RemoveDirectoryA(LPCSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return rmdir(pkPathToKernel(path).c_str()) == 0 ? TRUE : (pkshell::fail(errno), FALSE);
}

BOOL PathFileExistsA(LPCSTR path) {
  if (!path || !*path) return FALSE;
  struct stat st;
  // stat follows links, so a link whose target is gone counts as not existing.
  return stat(pkPathToKernel(path).c_str(), &st) == 0;
}

BOOL PathIsDirectoryA(LPCSTR path) {
  if (!path || !*path) return FALSE;
  struct stat st;
  return stat(pkPathToKernel(path).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Cuts the caller's string in place: "/usr/lib" becomes "/" with TRUE, while a relative "usr/lib"
// becomes empty with FALSE.
BOOL PathStripToRootA(LPSTR path) {
  if (!path) return FALSE;
  if (path[0] == '/') {
    path[1] = 0;
    return TRUE;
  }
  path[0] = 0;
  return FALSE;
}

namespace {

// Makes sure path is a folder of this user only, creating it when missing.
bool privateFolder(const std::string& path) {
  // Creating comes before looking, so there is no gap between a check and the mkdir; a folder that
  // was there already has to pass the checks below.
  if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return pkshell::fail(errno), false;
  struct stat st;
  if (lstat(path.c_str(), &st) != 0) return pkshell::fail(errno), false;
  if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid()) {
    SetLastError(ERROR_ACCESS_DENIED);  // someone else's folder or a link: never used
    return false;
  }
  // A folder of our own that others can enter is narrowed, not refused: 0755 leaves 055 under the
  // mask and is set to 0700.
  if ((st.st_mode & 077) != 0 && chmod(path.c_str(), 0700) != 0) return pkshell::fail(errno), false;
  return true;
}

// Whether path is still a folder of this user only (not made again).
bool stillPrivate(const std::string& path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() && (st.st_mode & 077) == 0;
}

// The usual folder of the temporary path that could not be used, the fresh
// folder taken in its place for the life of the process, and, when no folder
// could be had at all, the one refused and why.
struct TempPlace {
  // GetTempPathA holds this while it also makes folders, so two threads cannot each create a
  // replacement.
  std::mutex lock;
  std::string usual, refused, fallback;
  DWORD why = 0;
};

TempPlace& tempPlace() {
  // Never deleted, because the exit handler registered in GetTempPathA still reads it while the
  // process ends.
  static auto* place = new TempPlace;
  return *place;
}

// A fresh private folder (mkdtemp: a new name, mode 0700) in the first of the
// runtime folder and the cache folder that takes one; "" when neither does.
std::string freshPrivateFolder() {
  std::vector<std::string> bases;
  // Relative values are passed over, since their meaning would change with the current folder.
  if (const char* runtime = getenv("XDG_RUNTIME_DIR"); runtime && *runtime == '/')
    bases.push_back(pkshell::stripTrailing(runtime));
  std::string cache;
  if (const char* named = getenv("XDG_CACHE_HOME"); named && *named == '/') cache = pkshell::stripTrailing(named);
  else if (const char* home = getenv("HOME"); home && *home == '/') cache = pkshell::stripTrailing(home) + "/.cache";
  if (!cache.empty()) {
    // The result is not needed: an existing folder is fine, and if there is none, mkdtemp fails
    // below and the base is skipped.
    mkdir(cache.c_str(), 0700);  // a cache folder not made yet
    bases.push_back(cache);
  }
  for (const std::string& base : bases) {
    std::string name = base + "/pkmax-XXXXXX";
    if (mkdtemp(name.data()) && stillPrivate(name)) return name;
  }
  return "";
}

}  // namespace

// Hands out a copy taken under the lock. An empty string means that the latest folder choice
// succeeded or that none was made yet; why may be null.
std::string pkTempPathRefused(DWORD* why) {
  TempPlace& place = tempPlace();
  std::lock_guard<std::mutex> hold(place.lock);
  if (why) *why = place.why;
  return place.refused;
}

// Returns the length without the terminator on success, the size needed with it when the buffer is
// null or too small, and 0 when no folder could be had. With TMPDIR unset and user id 1000 the
// path is "/tmp/pkmax-1000/": 16 is returned, and a buffer of 16 bytes gets 17.
DWORD GetTempPathA(DWORD size, LPSTR buffer) {
  const char* base = getenv("TMPDIR");
  std::string root = base && *base == '/' ? pkshell::stripTrailing(base) : "/tmp";
  std::string folder = root + "/pkmax-" + std::to_string(geteuid());
  {
    TempPlace& place = tempPlace();
    std::lock_guard<std::mutex> hold(place.lock);
    if (privateFolder(folder)) {
      place.refused.clear();
      place.why = 0;
    } else {
      // Another user's folder (or a link, or no folder at all) where ours
      // belongs: a fresh private folder of this process takes its place, the
      // same one for every later call while that stays so.
      const DWORD why = GetLastError();
      // The replacement is kept as long as it stands in for the same folder and is still private;
      // a changed TMPDIR or a removed folder calls for a new one.
      if (place.usual != folder || place.fallback.empty() || !stillPrivate(place.fallback)) {
        place.usual = folder;
        place.fallback = freshPrivateFolder();
        // Gone with the process when its files are (a crash leaves it, as it
        // leaves the usual folder).
        static const bool removedAtExit = std::atexit([] { rmdir(tempPlace().fallback.c_str()); }) == 0;
        (void)removedAtExit;
      }
      if (place.fallback.empty()) {
        place.refused = folder;
        place.why = why;
        // Reports why the usual folder was refused, noted before the replacement was tried.
        SetLastError(why);
        return 0;
      }
      place.refused.clear();
      place.why = 0;
      folder = place.fallback;
    }
  }
  std::string ansi = pkPathFromKernel(folder.c_str()) + "/";
  if (!buffer || ansi.size() + 1 > size) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return static_cast<DWORD>(ansi.size() + 1);
  }
  std::memcpy(buffer, ansi.c_str(), ansi.size() + 1);
  return static_cast<DWORD>(ansi.size());
}

// A nonzero unique only builds the name and touches no file. Zero looks for a free number and
// creates an empty file to hold the name. The number used is returned, 0 meaning failure.
UINT GetTempFileNameA(LPCSTR folder, LPCSTR prefix, UINT unique, LPSTR tempFileName) {
  if (!folder || !*folder || !tempFileName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string pre;
  // Counts bytes, not characters: at most three bytes of the prefix are used.
  for (int i = 0; prefix && prefix[i] && i < 3; ++i) {
    // A double-byte character that does not fit whole is left out.
    if (IsDBCSLeadByte(static_cast<BYTE>(prefix[i]))) {
      if (i + 1 >= 3 || !prefix[i + 1]) break;
      pre += prefix[i];
      ++i;
    }
    pre += prefix[i];
  }
  std::string dir = folder;
  if (dir.back() != '/') dir += '/';
  auto nameFor = [&](UINT n) {
    char digits[8];
    // Only the low 16 bits enter the name: 0x1A gives "001A" and 0x12345 gives "2345".
    snprintf(digits, sizeof digits, "%04X", n & 0xFFFFu);
    return dir + pre + digits + ".TMP";
  };
  auto store = [&](const std::string& name) {
    // The caller's buffer has no size argument and must hold MAX_PATH bytes, terminator included,
    // so the longest name is MAX_PATH - 1.
    if (name.size() >= MAX_PATH) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return false;
    }
    std::memcpy(tempFileName, name.c_str(), name.size() + 1);
    return true;
  };
  if (unique != 0) return store(nameFor(unique)) ? (unique & 0xFFFFu) : 0;
  uint16_t start = 0;
  // A random start keeps calls from walking through the same taken names; the process id stands in
  // when getrandom does not deliver both bytes.
  if (getrandom(&start, sizeof start, 0) != sizeof start) start = static_cast<uint16_t>(getpid());
  for (UINT i = 0; i < 0x10000; ++i) {
    UINT n = (start + i) & 0xFFFFu;
    // The count wraps, from 0xFFFF to 0, and 0 is skipped because as a return value it means
    // failure.
    if (n == 0) continue;
    std::string name = nameFor(n);
    // Tested before the open, so no file is created whose name could not be handed back; store
    // sets the error.
    if (name.size() >= MAX_PATH) return store(name), 0;
    // O_EXCL makes the test for a free name and its creation one step, so two callers cannot get
    // the same file.
    int fd = open(pkPathToKernel(name.c_str()).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      pkshell::fail(errno);
      return 0;
    }
    close(fd);
    store(name);
    return n;
  }
  SetLastError(ERROR_FILE_EXISTS);
  return 0;
}

namespace {
// statvfs of the path or its nearest existing parent.
bool volumeOf(LPCSTR path, struct statvfs* vfs) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
  }
  std::string k = pkshell::stripTrailing(pkPathToKernel(path));
  for (;;) {
    if (statvfs(k.c_str(), vfs) == 0) return true;
    // Climbs only while the path is missing: "/a/b/c" goes on to "/a/b", "/a" and "/". The root
    // and "." are their own parents and would loop forever.
    if (errno != ENOENT || k == "/" || k == ".") break;
    k = pkshell::parentOf(k);
  }
  pkshell::fail(errno);
  return false;
}
}  // namespace

BOOL GetDiskFreeSpaceExA(LPCSTR path, ULONGLONG* freeToCaller, ULONGLONG* totalBytes,
                         ULONGLONG* totalFree) {
  struct statvfs v;
  if (!volumeOf(path, &v)) return FALSE;
  // f_bavail leaves out the blocks reserved for the superuser, f_bfree includes them. Both count
  // units of f_frsize, and the cast makes the product 64 bits wide.
  if (freeToCaller) *freeToCaller = static_cast<ULONGLONG>(v.f_bavail) * v.f_frsize;
  if (totalBytes) *totalBytes = static_cast<ULONGLONG>(v.f_blocks) * v.f_frsize;
  if (totalFree) *totalFree = static_cast<ULONGLONG>(v.f_bfree) * v.f_frsize;
  return TRUE;
}

BOOL GetDiskFreeSpaceA(LPCSTR path, LPDWORD sectorsPerCluster, LPDWORD bytesPerSector,
                       LPDWORD freeClusters, LPDWORD totalClusters) {
  struct statvfs v;
  if (!volumeOf(path, &v)) return FALSE;
  // A "sector" is the file system's fragment, a "cluster" its preferred block.
  DWORD sector = v.f_frsize ? static_cast<DWORD>(v.f_frsize) : 512;
  // With f_bsize 1048576 and f_frsize 4096 a cluster has 256 sectors; equal sizes give 1. The
  // result is at least 1, so the divisions below cannot be by zero.
  DWORD perCluster = v.f_bsize > v.f_frsize && v.f_frsize ? static_cast<DWORD>(v.f_bsize / v.f_frsize) : 1;
  // A count beyond 32 bits is held at the largest DWORD instead of wrapping to a small number.
  auto clamp = [](uint64_t n) { return n > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(n); };
  if (sectorsPerCluster) *sectorsPerCluster = perCluster;
  if (bytesPerSector) *bytesPerSector = sector;
  if (freeClusters) *freeClusters = clamp(static_cast<uint64_t>(v.f_bavail) / perCluster);
  if (totalClusters) *totalClusters = clamp(static_cast<uint64_t>(v.f_blocks) / perCluster);
  return TRUE;
}
