#include "kxCommitTempFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "KxFile.h"
#include "KxFilePath.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzFileFault.h"
#include "win32/base.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/shell.h"

namespace {

// "The directory or file cannot be created": no temporary file and no reason known.
constexpr int kErrorCannotMake = 82;

// Prefixes of the temporary files this program's savers make; the platform
// adds four hexadecimal digits and ".TMP".
constexpr const char* kTempPrefixes[] = {"kxd", "pkp", "tmp", "wps", "wdp", "kxj", "mfd", "fif", "BRP"};

// Windows error codes for the failures a save can meet.
int errnoToCode(int e) {
  switch (e) {
    case ENOENT: return 2;            // file not found
    case ENOTDIR: return 3;           // path not found
    case EACCES: case EPERM: case EROFS: return 5;  // access denied
    case ENOSPC: case EDQUOT: return 112;  // disk full
    case EXDEV: return 17;            // not the same device
    case ENOMEM: return KXERR_OUT_OF_MEMORY;
    case EIO: return 1117;            // I/O device error
    default: return 29;               // write fault
  }
}

// The process's file mode creation mask. umask() answers it only by setting
// another one, and for that moment every file another thread makes gets the
// mask set in between (0: world-writable), so the kernel's report of it is
// read instead. Where the report is missing, the strictest mask is assumed:
// a new file is then the user's own, never more open than wished.
mode_t currentMask() {
  constexpr mode_t kStrictest = 077;
  int fd = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return kStrictest;
  char text[4096];
  size_t used = 0;
  for (ssize_t n; used < sizeof text - 1 && (n = read(fd, text + used, sizeof text - 1 - used)) != 0;) {
    if (n < 0) {
      if (errno == EINTR) continue;
      break;
    }
    used += static_cast<size_t>(n);
  }
  close(fd);
  text[used] = 0;
  const char* line = std::strstr(text, "\nUmask:");
  if (!line) return kStrictest;
  char* end = nullptr;
  const unsigned long mask = std::strtoul(line + 7, &end, 8);
  if (end == line + 7 || mask > 0777) return kStrictest;
  return static_cast<mode_t>(mask);
}

[[noreturn]] void throwFor(int code, const std::string& nativeFile) {
  std::string shown = pkPathFromKernel(nativeFile.c_str());
  kxThrowError(code, KXALERT_FROM_CODE, shown.c_str(), "", "", "", "");
}

[[noreturn]] void throwErrno(int e, const std::string& nativeFile) { throwFor(errnoToCode(e), nativeFile); }

std::string nativePath(const KxFilePath& path) { return pkAnsiToUtf8(static_cast<const char*>(path)); }

std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool isTempName(const char* name) {
  if (std::strlen(name) != 11 || std::strcmp(name + 7, ".TMP") != 0) return false;
  for (int i = 3; i < 7; ++i) {
    char c = name[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  for (const char* prefix : kTempPrefixes)
    if (std::strncmp(name, prefix, 3) == 0) return true;
  return false;
}

// A save in progress holds an exclusive lock on its temporary file from its
// making until its commit or removal, so that a cleaner (in this process or
// another one saving beside it) can tell a live temporary from one a crashed
// save left: the kernel drops the lock when its holder dies.
class LiveTemps {
 public:
  // Takes over fd, the open and locked temporary at path.
  void Keep(const std::string& path, int fd) {
    std::lock_guard<std::mutex> g(m_lock);
    auto [it, fresh] = m_held.emplace(path, fd);
    if (!fresh) {
      close(it->second);
      it->second = fd;
    }
  }
  void Release(const std::string& path) {
    std::lock_guard<std::mutex> g(m_lock);
    auto it = m_held.find(path);
    if (it == m_held.end()) return;
    close(it->second);
    m_held.erase(it);
  }

 private:
  std::mutex m_lock;
  std::map<std::string, int> m_held;
};

LiveTemps& liveTemps() {
  // Never destroyed: saves may run during exit. Kept in static storage, not on
  // the heap, so that a plug-in module's copy, loaded and unloaded per call,
  // leaves nothing behind (an empty map holds no memory).
  alignas(LiveTemps) static unsigned char storage[sizeof(LiveTemps)];
  static LiveTemps* temps = new (storage) LiveTemps;
  return *temps;
}

// Folders found clean, with their modification time then. Making, renaming
// or removing an entry changes a folder's time, so a folder whose time is the
// same holds no new temporary: opening many files of one folder (a page's
// layers, a palette's tones) reads it once, not once a file. A folder is
// remembered only when its cleaning left no temporary behind (a running save
// of another process can crash later without changing the folder), and only
// when its time is some seconds old, as a change made in the same tick as an
// earlier one need not move a coarse time stamp. Fixed room and no heap, for
// the same reason as LiveTemps.
class CleanFolders {
 public:
  bool Unchanged(const struct stat& st) {
    std::lock_guard<std::mutex> g(m_lock);
    for (const Entry& e : m_entries)
      if (e.Same(st)) return true;
    return false;
  }
  void Remember(const struct stat& st) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    if (st.st_mtim.tv_sec > now.tv_sec - kSettledSeconds) return;
    std::lock_guard<std::mutex> g(m_lock);
    m_entries[m_next] = Entry{st.st_dev, st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
    m_next = (m_next + 1) % kRoom;
  }

 private:
  static constexpr int kRoom = 8;
  static constexpr time_t kSettledSeconds = 2;
  struct Entry {
    dev_t dev = 0;
    ino_t ino = 0;
    time_t seconds = -1;
    long nanoseconds = 0;
    bool Same(const struct stat& st) const {
      return seconds >= 0 && dev == st.st_dev && ino == st.st_ino && seconds == st.st_mtim.tv_sec &&
             nanoseconds == st.st_mtim.tv_nsec;
    }
  };
  std::mutex m_lock;
  Entry m_entries[kRoom];
  int m_next = 0;
};

CleanFolders& cleanFolders() {
  alignas(CleanFolders) static unsigned char storage[sizeof(CleanFolders)];
  static CleanFolders* folders = new (storage) CleanFolders;
  return *folders;
}

// Releases the temporary's lock when the commit returns or throws.
struct ReleaseOnExit {
  const std::string& path;
  ~ReleaseOnExit() { liveTemps().Release(path); }
};

}  // namespace

KxFilePath kxResolveSaveTarget(const KxFilePath& path) {
  std::string at = nativePath(path);
  if (at.empty()) return path;
  bool followed = false;
  // A chain longer than the kernel's own limit is left as it is; the save then
  // fails where the kernel refuses it.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4095) + 1, '\0');
    ssize_t n = readlink(at.c_str(), link.data(), link.size());
    if (n <= 0 || static_cast<size_t>(n) >= link.size()) break;
    link.resize(static_cast<size_t>(n));
    at = link[0] == '/' ? link : folderOf(at) + "/" + link;
    followed = true;
  }
  if (!followed) return path;
  return KxFilePath(pkPathFromKernel(at.c_str()).c_str());
}

bool kxIsTempPrefix(const char* prefix) noexcept {
  if (!prefix || std::strlen(prefix) < 3) return false;
  for (const char* known : kTempPrefixes)
    if (std::strncmp(prefix, known, 3) == 0) return true;
  return false;
}

void kxRethrowNamingFile(const KxException& e, const KxFilePath& file) {
  const KxAlert& alert = e.GetAlert();
  const char* text = static_cast<const char*>(file);
  if (alert.IsFromCode() && !*alert.GetText(0) && text && *text && e.GetErrorCode() != 0)
    kxThrowError(e.GetErrorCode(), KXALERT_FROM_CODE, text, "", "", "", "");
  throw;
}

void kxMakeTempFile(KxFilePath& temp, const KxFilePath& target, const char* prefix) {
  temp.Empty();
  if (!kxIsTempPrefix(prefix)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE, "", "", "", "", "");
  const std::string to = nativePath(target);
  if (to.empty()) throwFor(kErrorCannotMake, to);
  const std::string folder = folderOf(to);
  if (qzFileFault(kQzOpCreate, folder.c_str())) throwErrno(errno, to);
  // The savers' prefixes are plain letters; the name is the prefix, four
  // hexadecimal digits and ".TMP".
  const std::string pre = std::string(prefix).substr(0, 3);
  uint16_t start = 0;
  if (getrandom(&start, sizeof start, 0) != sizeof start) start = static_cast<uint16_t>(getpid());
  for (unsigned i = 0; i < 0x10000; ++i) {
    const unsigned n = (start + i) & 0xFFFFu;
    if (n == 0) continue;
    char name[16];
    std::snprintf(name, sizeof name, "%s%04X.TMP", pre.c_str(), n);
    const std::string path = folder + "/" + name;
    const std::string shown = pkPathFromKernel(path.c_str());
    if (shown.size() >= MAX_PATH) throwFor(ERROR_FILENAME_EXCED_RANGE, to);
    int fd = open(path.c_str(), O_RDONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      throwErrno(errno, to);
    }
    // Until it is locked, a cleaner (this process's or another's, opening a
    // file of this folder) takes the new file for a crashed save's and may
    // remove it. Once the lock is held no cleaner removes it, so the name
    // still naming this file means it is ours for good; otherwise the next
    // name is tried.
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat mine, named;
    if (fstat(fd, &mine) != 0 || lstat(path.c_str(), &named) != 0 || mine.st_ino != named.st_ino ||
        mine.st_dev != named.st_dev) {
      close(fd);
      continue;
    }
    // A file system without locks keeps the temporary unguarded, as before
    // locks were used: the save goes on.
    if (locked != 0) {
      close(fd);
    } else {
      liveTemps().Keep(path, fd);
    }
    temp = KxFilePath(shown.c_str());
    return;
  }
  throwFor(ERROR_FILE_EXISTS, to);
}

void kxCheckReplaceable(const KxFilePath& target) {
  std::string to = nativePath(target);
  struct stat st;
  if (stat(to.c_str(), &st) == 0 && !(st.st_mode & S_IWUSR)) throwErrno(EACCES, to);
  std::string folder = folderOf(to);
  if (access(folder.c_str(), F_OK) == 0 && access(folder.c_str(), W_OK | X_OK) != 0) throwErrno(errno, to);
}

void kxCommitTempFile(const KxFilePath& temp, const KxFilePath& target, bool* replaced) {
  if (replaced) *replaced = false;
  std::string from = nativePath(temp);
  std::string to = nativePath(target);
  ReleaseOnExit release{from};

  // A read-only target (no owner write bit) is not replaced, as it could not
  // be deleted or overwritten either.
  struct stat st;
  bool targetExists = stat(to.c_str(), &st) == 0;
  if (targetExists && !(st.st_mode & S_IWUSR)) throwErrno(EACCES, to);

  int fd = open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throwErrno(errno, to);
  // Temporary files are made private; the saved file gets the target's bits,
  // or for a new file what the user's umask allows.
  const mode_t mode = targetExists ? (st.st_mode & 07777) : (0666 & ~currentMask());
  if (qzFileFault(kQzOpFlush, from.c_str()) || fchmod(fd, mode) != 0 || fsync(fd) != 0) {
    int e = errno;
    close(fd);
    throwErrno(e, to);
  }
  close(fd);

  if (qzFileFault(kQzOpRename, to.c_str()) || rename(from.c_str(), to.c_str()) != 0) throwErrno(errno, to);
  if (replaced) *replaced = true;

  // Makes the rename itself durable. The target is the new file already, but
  // until the folder reaches the disk a power cut can bring the old one back:
  // that is reported, not passed over.
  std::string folder = folderOf(to);
  int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) throwErrno(errno, folder);
  if (qzFileFault(kQzOpFlushFolder, folder.c_str()) || fsync(dir) != 0) {
    int e = errno;
    close(dir);
    // Some file systems cannot flush a folder at all; that is no failure of this save.
    if (e != EINVAL && e != ENOTSUP) throwErrno(e, folder);
    return;
  }
  close(dir);
}

void kxRemoveTempFile(const KxFilePath& temp) noexcept {
  const char* text = static_cast<const char*>(temp);
  if (!text || !*text) return;
  std::string path = pkAnsiToUtf8(text);
  std::remove(path.c_str());
  liveTemps().Release(path);
}

KxFolderHold::KxFolderHold(const KxFilePath& folder, Mode mode) noexcept : m_mode(mode) {
  const std::string at = nativePath(folder);
  if (at.empty()) return;
  m_fd = open(at.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (m_fd < 0) return;
  int locked;
  while ((locked = flock(m_fd, mode == kSaving ? LOCK_SH : LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  m_held = locked == 0;
}

KxFolderHold::~KxFolderHold() { Release(); }

void KxFolderHold::Release() noexcept {
  if (m_fd >= 0) close(m_fd);  // ends the hold
  m_fd = -1;
  m_held = false;
}

bool KxFolderHold::ToCleaning() noexcept {
  if (m_mode == kCleaning) return m_held;
  if (!m_held) return false;
  // The kernel gives up the shared hold before it tries the exclusive one.
  int locked;
  while ((locked = flock(m_fd, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
  }
  m_held = locked == 0;
  m_mode = kCleaning;
  return m_held;
}

KxFileStamp KxFileStamp::Of(const KxFilePath& path) noexcept {
  KxFileStamp stamp;
  struct stat st;
  const std::string at = nativePath(path);
  if (at.empty() || stat(at.c_str(), &st) != 0) return stamp;
  stamp.m_known = true;
  stamp.m_device = st.st_dev;
  stamp.m_inode = st.st_ino;
  stamp.m_size = st.st_size;
  stamp.m_changed = st.st_ctim.tv_sec;
  stamp.m_changedNs = st.st_ctim.tv_nsec;
  stamp.m_written = st.st_mtim.tv_sec;
  stamp.m_writtenNs = st.st_mtim.tv_nsec;
  return stamp;
}

bool KxFileStamp::operator==(const KxFileStamp& o) const noexcept {
  return m_known && o.m_known && m_device == o.m_device && m_inode == o.m_inode && m_size == o.m_size &&
         m_changed == o.m_changed && m_changedNs == o.m_changedNs && m_written == o.m_written &&
         m_writtenNs == o.m_writtenNs;
}

void kxRemoveStaleTempFiles(const KxFilePath& file) noexcept {
  const char* text = static_cast<const char*>(file);
  if (!text || !*text) return;
  std::string folder = folderOf(pkAnsiToUtf8(text));
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  struct stat before;
  if (fstat(dfd, &before) != 0 || cleanFolders().Unchanged(before)) {
    close(dfd);
    return;
  }
  bool left = false;  // a temporary of this program's form is still there
  DIR* dir = fdopendir(dfd);
  if (!dir) {
    close(dfd);
    return;
  }
  const uid_t me = geteuid();
  while (dirent* entry = readdir(dir)) {
    if (!isTempName(entry->d_name)) continue;
    struct stat st;
    // lstat of the entry itself: a link of that name is never followed.
    if (fstatat(dfd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    left = true;
    // A temporary whose save is still running (here or in another process)
    // holds its lock; only an unlocked one is left over.
    int fd = openat(dfd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || fstat(fd, &held) != 0 || held.st_ino != st.st_ino ||
        held.st_dev != st.st_dev) {
      close(fd);
      continue;
    }
    if (!qzFileFault(kQzOpDelete, entry->d_name)) unlinkat(dfd, entry->d_name, 0);
    close(fd);
  }
  if (!left) cleanFolders().Remember(before);
  closedir(dir);
}

KxSaveFile::KxSaveFile(const KxFilePath& path, const char* prefix) : m_target(kxResolveSaveTarget(path)) {
  kxCheckReplaceable(m_target);
  kxRemoveStaleTempFiles(m_target);
  kxMakeTempFile(m_temp, m_target, prefix);
}

KxSaveFile::~KxSaveFile() { Abandon(); }

void KxSaveFile::Commit(bool* replaced) {
  bool done = false;
  try {
    kxCommitTempFile(m_temp, m_target, &done);
  } catch (...) {
    if (replaced) *replaced = done;
    if (done) m_temp.Empty();  // it is the target now
    else Abandon();
    throw;
  }
  if (replaced) *replaced = true;
  m_temp.Empty();
}

void KxSaveFile::Abandon() noexcept {
  if (m_temp.IsEmpty()) return;
  kxRemoveTempFile(m_temp);
  m_temp.Empty();
}

void kxSaveCopy(const KxFilePath& source, const KxFilePath& target, const char* prefix) {
  KxSaveFile save(target, prefix);
  bool reading = true;  // a failure now is the source's
  try {
    KxFile in;
    in.Open(source);
    uint64_t left = in.GetLength();
    reading = false;
    KxFile out;
    out.Open(save.GetTemp(), KxFile::kWrite, 0, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL);
    std::vector<char> buffer(1 << 16);
    while (left > 0) {
      const uint32_t n = static_cast<uint32_t>(left < buffer.size() ? left : buffer.size());
      reading = true;
      in.Read(buffer.data(), n);
      reading = false;
      out.Write(buffer.data(), n);
      left -= n;
    }
    out.Close();
    in.Close();
  } catch (const KxException& e) {
    save.Abandon();
    kxRethrowNamingFile(e, reading ? source : save.GetTarget());
  }
  save.Commit();
}
