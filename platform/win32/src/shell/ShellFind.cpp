/*
 * Answers Win32 folder searches from readdir and stat, and reads and sets file attributes through
 * the mode bits. A search handle is the address of a heap state listed in a mutex-guarded set:
 * FindFirstFileA enters it, FindNextFileA looks it up and reads on, and FindClose takes it out and
 * frees it. The lock covers the set and not the state, so calls on one handle must not overlap.
 */
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <cstring>
#include <mutex>
#include <set>

#include "ShellInternal.h"
#include "win32/shell.h"

namespace {

struct FindState {
  // Null for a search by exact name, which has nothing more to give.
  DIR* dir = nullptr;
  std::string folder;   // kernel path of the folder, no trailing '/'
  std::string pattern;  // UTF-8 fnmatch pattern of the name
};

std::mutex g_lock;
std::set<FindState*> g_live;  // open searches; a stale handle is refused

// The handle is only compared as an address and not followed before it is found in the set.
FindState* lookup(HANDLE h) {
  std::lock_guard<std::mutex> guard(g_lock);
  auto* s = static_cast<FindState*>(h);
  return g_live.count(s) ? s : nullptr;
}

bool hasWildcard(const std::string& s) { return s.find_first_of("*?") != std::string::npos; }

// Hidden comes from the name: ".profile" is hidden, "." and ".." are not. Read-only looks at the
// owner's write bit alone, and FILE_ATTRIBUTE_NORMAL appears only when no other attribute is set.
DWORD attributesOf(const struct stat& st, const std::string& name) {
  DWORD a = 0;
  if (S_ISDIR(st.st_mode)) a |= FILE_ATTRIBUTE_DIRECTORY;
  if (!(st.st_mode & S_IWUSR)) a |= FILE_ATTRIBUTE_READONLY;
  if (name.size() > 1 && name[0] == '.' && name != "..") a |= FILE_ATTRIBUTE_HIDDEN;
  return a ? a : FILE_ATTRIBUTE_NORMAL;
}

// Fills data for folder/name; false when the entry vanished or its name does
// not fit the record.
bool fill(const std::string& folder, const std::string& name, WIN32_FIND_DATAA* data) {
  std::string full = folder == "/" ? "/" + name : folder + "/" + name;
  struct stat st;
  // A link is described by its target; a dangling one falls back to lstat and is described as
  // itself.
  if (stat(full.c_str(), &st) != 0 && lstat(full.c_str(), &st) != 0) return false;
  std::string ansi = pkPathFromKernel(name.c_str());
  if (ansi.size() >= MAX_PATH) return false;
  std::memset(data, 0, sizeof *data);
  data->dwFileAttributes = attributesOf(st, name);
  data->ftCreationTime = pkUnixTimeToFileTime(st.st_ctim.tv_sec, st.st_ctim.tv_nsec);
  data->ftLastAccessTime = pkUnixTimeToFileTime(st.st_atim.tv_sec, st.st_atim.tv_nsec);
  data->ftLastWriteTime = pkUnixTimeToFileTime(st.st_mtim.tv_sec, st.st_mtim.tv_nsec);
  uint64_t size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint64_t>(st.st_size);
  // The size is split in two halves: 5 GiB, 0x140000000, gives high 1 and low 0x40000000.
  data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  data->nFileSizeLow = static_cast<DWORD>(size);
  std::memcpy(data->cFileName, ansi.c_str(), ansi.size() + 1);
  return true;
}

// Entries that fill cannot describe are passed over without ending the search. With flags 0
// fnmatch lets "*" match a leading dot, so "." and ".." are returned as well.
bool nextMatch(FindState* s, WIN32_FIND_DATAA* data) {
  while (dirent* e = readdir(s->dir)) {
    if (fnmatch(s->pattern.c_str(), e->d_name, 0) != 0) continue;
    if (fill(s->folder, e->d_name, data)) return true;
  }
  return false;
}

}  // namespace

HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data) {
  if (!pattern || !*pattern || !data) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_HANDLE_VALUE;
  }
  std::string path = pkPathToKernel(pattern);
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  // In Win32 "*.*" also finds names without a dot, which fnmatch would leave out.
  if (name == "*.*") name = "*";
  if (!hasWildcard(name)) {
    // One entry: answer it and keep no search open.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
      pkshell::failAt(errno, path);
      return INVALID_HANDLE_VALUE;
    }
    if (!fill(folder, name, data)) {
      SetLastError(ERROR_FILENAME_EXCED_RANGE);
      return INVALID_HANDLE_VALUE;
    }
    auto* s = new FindState;  // an exhausted search, so FindNextFileA answers "no more"
    s->folder = folder;
    std::lock_guard<std::mutex> guard(g_lock);
    g_live.insert(s);
    return s;
  }
  DIR* dir = opendir(folder.c_str());
  if (!dir) {
    // Here the missing thing is the folder and not a file in it, so ENOENT is passed on as ENOTDIR
    // to give ERROR_PATH_NOT_FOUND.
    pkshell::failAt(errno == ENOENT ? ENOTDIR : errno, folder);
    return INVALID_HANDLE_VALUE;
  }
  auto* s = new FindState{dir, folder, name};
  // The first match is read before the state is listed, so a handle is given out only together
  // with filled data.
  if (!nextMatch(s, data)) {
    closedir(dir);
    delete s;
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
  }
  std::lock_guard<std::mutex> guard(g_lock);
  g_live.insert(s);
  return s;
}

BOOL FindNextFileA(HANDLE find, WIN32_FIND_DATAA* data) {
  FindState* s = lookup(find);
  if (!s || !data) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!s->dir || !nextMatch(s, data)) {
    SetLastError(ERROR_NO_MORE_FILES);
    return FALSE;
  }
  return TRUE;
}

BOOL FindClose(HANDLE find) {
  FindState* s = nullptr;
  {
    std::lock_guard<std::mutex> guard(g_lock);
    auto it = g_live.find(static_cast<FindState*>(find));
    if (it == g_live.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    s = *it;
    // Taken out under the lock, so a second FindClose on the same handle is refused instead of
    // freeing the state twice.
    g_live.erase(it);
  }
  if (s->dir) closedir(s->dir);
  delete s;
  return TRUE;
}

DWORD GetFileAttributesA(LPCSTR path) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return INVALID_FILE_ATTRIBUTES;
  }
  std::string k = pkshell::stripTrailing(pkPathToKernel(path));
  struct stat st;
  if (stat(k.c_str(), &st) != 0) {
    pkshell::failAt(errno, k);
    return INVALID_FILE_ATTRIBUTES;
  }
  return attributesOf(st, pkshell::baseOf(k));
}

BOOL SetFileAttributesA(LPCSTR path, DWORD attributes) {
  if (!path || !*path) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::string k = pkPathToKernel(path);
  struct stat st;
  if (stat(k.c_str(), &st) != 0) return pkshell::fail(errno), FALSE;
  mode_t mode = st.st_mode & 07777;
  // Only the read-only attribute has an effect. Setting it turns 0644 into 0444; clearing gives
  // the write bit back to the owner alone, so 0466 becomes 0666 and 0444 becomes 0644.
  mode_t wanted = (attributes & FILE_ATTRIBUTE_READONLY) ? (mode & ~(S_IWUSR | S_IWGRP | S_IWOTH))
                                                         : (mode | S_IWUSR);
  // An unchanged mode skips chmod, so the call also succeeds on a file whose mode the user may not
  // change.
  if (wanted != mode && chmod(k.c_str(), wanted) != 0) return pkshell::fail(errno), FALSE;
  return TRUE;
}
