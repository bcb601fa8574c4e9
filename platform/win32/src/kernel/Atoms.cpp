// Global atoms shared between the user's processes. Each string atom is a file
// named by its number (hex) in a private folder, holding "<count>\n<name>"; a
// lock file serialises changes across processes. The folder must belong to
// the user and be closed to others, or nothing is stored there.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "win32/kernel.h"

namespace {

constexpr size_t kMaxName = 255;

// Creates a missing folder with mode 0700, then reads its state again for the final checks. Using
// lstat makes a symbolic link in the folder's place fail S_ISDIR. Any group or other permission
// fails too: 0750 & 077 leaves 050.
bool privateFolder(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) {
    if (errno != ENOENT || mkdir(path.c_str(), 0700) != 0) return false;
    if (lstat(path.c_str(), &st) != 0) return false;
  }
  return S_ISDIR(st.st_mode) && st.st_uid == getuid() && (st.st_mode & 077) == 0;
}

// An empty result means no usable folder, and callers must test for it before building a path. The
// user number in the fallback name keeps users apart, since /tmp is shared.
std::string atomFolder() {
  const char* runtime = getenv("XDG_RUNTIME_DIR");
  std::string base;
  if (runtime && *runtime == '/') {
    base = std::string(runtime) + "/pkwin32-atoms";
  } else {
    base = "/tmp/pkwin32-atoms-" + std::to_string(getuid());
  }
  return privateFolder(base) ? base : std::string();
}

// Holds the folder's lock file locked for the scope.
struct FolderLock {
  // Stays -1 when the file cannot be opened or locked; callers check it before changing atom
  // files.
  int fd = -1;
  explicit FolderLock(const std::string& folder) {
    fd = open((folder + "/lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
      close(fd);
      fd = -1;
    }
  }
  ~FolderLock() {
    if (fd >= 0) close(fd);  // closing releases the lock
  }
};

std::string atomPath(const std::string& folder, ATOM atom) {
  char name[8];
  snprintf(name, sizeof name, "%04X", atom);
  return folder + "/" + name;
}

// A missing file, a malformed one, a zero count and an empty or overlong name all give false, so
// callers treat them alike as no atom.
bool readAtom(const std::string& path, unsigned& count, std::string& name) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  // The 32 spare bytes hold the count and newline. An overlong file still yields more than
  // kMaxName name bytes here and is rejected below.
  char buf[kMaxName + 32];
  ssize_t n = read(fd, buf, sizeof buf);
  close(fd);
  if (n <= 0) return false;
  std::string s(buf, static_cast<size_t>(n));
  size_t nl = s.find('\n');
  if (nl == std::string::npos) return false;
  count = static_cast<unsigned>(strtoul(s.substr(0, nl).c_str(), nullptr, 10));
  name = s.substr(nl + 1);
  return count > 0 && !name.empty() && name.size() <= kMaxName;
}

bool writeAtom(const std::string& path, unsigned count, const std::string& name, bool create) {
  // Creating fails if the number already has a file, so no atom is overwritten. Updating needs an
  // existing file and empties it first, because a count going from 10 to 9 shortens the text.
  int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW | (create ? O_CREAT | O_EXCL : O_TRUNC), 0600);
  if (fd < 0) return false;
  std::string body = std::to_string(count) + "\n" + name;
  bool ok = write(fd, body.data(), body.size()) == static_cast<ssize_t>(body.size());
  close(fd);
  return ok;
}

// An integer atom written as "#n"; 0 when the name is not one.
ATOM integerAtom(LPCSTR name, bool& isInteger) {
  isInteger = false;
  // Such a pointer is itself the number, so this test must come before name is dereferenced.
  if (IS_INTRESOURCE(name)) {
    isInteger = true;
    WORD v = LOWORD(reinterpret_cast<ULONG_PTR>(name));
    return v < MAXINTATOM ? v : 0;
  }
  // With isInteger still false, a lone "#" goes on to be handled as a string atom.
  if (name[0] != '#' || !name[1]) return 0;
  unsigned long v = 0;
  for (const char* p = name + 1; *p; ++p) {
    if (*p < '0' || *p > '9') return 0;
    v = v * 10 + static_cast<unsigned long>(*p - '0');
    // Stopping here keeps a long digit string from overflowing v. The result is then 0 with
    // isInteger true, which lookup reports as an error: "#49151" gives 0xBFFF, "#49152" gives 0.
    if (v >= MAXINTATOM) break;
  }
  isInteger = true;
  return v > 0 && v < MAXINTATOM ? static_cast<ATOM>(v) : 0;
}

// Finds (and with `add`, adds or counts) a string atom.
ATOM lookup(LPCSTR name, bool add) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  bool isInteger;
  ATOM a = integerAtom(name, isInteger);
  if (isInteger) {
    if (!a) SetLastError(ERROR_INVALID_PARAMETER);
    return a;
  }
  size_t len = strlen(name);
  if (len == 0 || len > kMaxName) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string folder = atomFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  FolderLock lock(folder);
  if (lock.fd < 0) {
    SetLastError(ERROR_ACCESS_DENIED);
    return 0;
  }
  ATOM freeAtom = 0;
  // The counter is wider than ATOM, which would wrap after 0xFFFF and never end the loop.
  for (unsigned v = MAXINTATOM; v <= 0xFFFF; ++v) {
    std::string path = atomPath(folder, static_cast<ATOM>(v));
    unsigned count;
    std::string existing;
    if (!readAtom(path, count, existing)) {
      // An unreadable file still occupies its number, so only a number with no file counts as
      // free.
      if (!freeAtom && access(path.c_str(), F_OK) != 0) freeAtom = static_cast<ATOM>(v);
      // Atoms are handed out from the bottom; a long run of free numbers ends the search.
      if (freeAtom && v - freeAtom > 256) break;
      continue;
    }
    // Case is ignored, and the spelling first stored is the one written back with the new count.
    if (existing.size() == len && strncasecmp(existing.c_str(), name, len) == 0) {
      if (add && !writeAtom(path, count + 1, existing, false)) {
        SetLastError(ERROR_WRITE_FAULT);
        return 0;
      }
      return static_cast<ATOM>(v);
    }
  }
  if (!add) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  // The folder lock is still held from the search, so another process using it cannot claim
  // freeAtom in between.
  if (!freeAtom || !writeAtom(atomPath(folder, freeAtom), 1, std::string(name, len), true)) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  return freeAtom;
}

}  // namespace

ATOM GlobalAddAtomA(LPCSTR name) { return lookup(name, true); }
ATOM GlobalFindAtomA(LPCSTR name) { return lookup(name, false); }

UINT GlobalGetAtomNameA(ATOM atom, LPSTR buffer, int size) {
  if (!buffer || size <= 0 || atom == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name;
  if (atom < MAXINTATOM) {
    name = "#" + std::to_string(atom);
  } else {
    std::string folder = atomFolder();
    unsigned count;
    if (folder.empty() || !readAtom(atomPath(folder, atom), count, name)) {
      SetLastError(ERROR_INVALID_HANDLE);
      buffer[0] = 0;
      return 0;
    }
  }
  // One byte is kept for the terminator: "Hello" with size 4 is cut to "Hel" and returns 3.
  size_t n = name.size() < static_cast<size_t>(size - 1) ? name.size() : static_cast<size_t>(size - 1);
  memcpy(buffer, name.data(), n);
  buffer[n] = 0;
  return static_cast<UINT>(n);
}

ATOM GlobalDeleteAtom(ATOM atom) {
  if (atom != 0 && atom < MAXINTATOM) return 0;  // integer atoms have nothing to delete
  std::string folder = atomFolder();
  if (folder.empty()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return atom;
  }
  // Reading and rewriting the count under one lock keeps two processes from both turning 2 into 1.
  FolderLock lock(folder);
  std::string path = atomPath(folder, atom);
  unsigned count;
  std::string name;
  if (lock.fd < 0 || !readAtom(path, count, name)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return atom;
  }
  // Removing the file with the last reference makes the number free for lookup to reuse.
  bool ok = count > 1 ? writeAtom(path, count - 1, name, false) : unlink(path.c_str()) == 0;
  return ok ? 0 : atom;
}
