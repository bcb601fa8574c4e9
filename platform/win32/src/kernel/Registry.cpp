// The registry file: one line per key ("K <path>") and per value
// ("V <path> <name> <type> <data>"), each field hex-encoded so that any byte
// of a name or value survives. Unknown or damaged lines are skipped.
#include "win32/registry.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

#include "HexText.h"

namespace {

using pkkernel::FromHexText;
using pkkernel::HexText;

struct Value {
  DWORD type = REG_NONE;
  std::string data;
};
// Values by lower-cased name, keys by lower-cased full path ("HKCU\...").
struct Key {
  std::string path;  // as first spelled
  std::map<std::string, std::pair<std::string, Value>> values;
};
using Store = std::map<std::string, Key>;

struct OpenKey {
  std::string path;
  REGSAM access;
};

std::mutex& Lock() {
  static std::mutex m;
  return m;
}
std::map<uintptr_t, OpenKey>& Handles() {
  static std::map<uintptr_t, OpenKey> handles;
  return handles;
}
uintptr_t& NextHandle() {
  static uintptr_t next = 0x1000;
  return next;
}

std::string Folder() {
  const char* config = getenv("XDG_CONFIG_HOME");
  std::string base;
  if (config && *config == '/') {
    base = config;
  } else {
    const char* home = getenv("HOME");
    base = std::string(home && *home ? home : "/tmp") + "/.config";
  }
  return base + "/pkmax";
}

std::string Lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

Store Load() {
  Store store;
  std::ifstream in(Folder() + "/registry", std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string tag, path, name, type, data;
    fields >> tag >> path;
    std::string keyPath;
    if (!FromHexText(path, keyPath) || keyPath.empty()) continue;
    if (tag == "K") {
      store[Lower(keyPath)].path = keyPath;
    } else if (tag == "V" && (fields >> name >> type >> data)) {
      Value v;
      std::string valueName;
      if (!FromHexText(name, valueName) || !FromHexText(data, v.data)) continue;
      v.type = (DWORD)strtoul(type.c_str(), nullptr, 10);
      Key& key = store[Lower(keyPath)];
      if (key.path.empty()) key.path = keyPath;
      key.values[Lower(valueName)] = {valueName, v};
    }
  }
  return store;
}

// Temporaries of saves that were cut short ("registry." and six characters of
// mkstemp): regular files of this user that no running save holds. A save
// holds an exclusive lock on its temporary until the rename, so a save running
// beside in another process keeps its own; the kernel drops the lock of a
// process that died.
void RemoveStaleTemporaries(const std::string& folder) {
  int dfd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dfd < 0) return;
  DIR* dir = fdopendir(dfd);
  if (!dir) {
    close(dfd);
    return;
  }
  while (dirent* entry = readdir(dir)) {
    const char* name = entry->d_name;
    if (strncmp(name, "registry.", 9) != 0 || strlen(name) != 15) continue;
    bool mkstempName = true;
    for (int i = 9; i < 15; ++i) mkstempName &= isalnum((unsigned char)name[i]) != 0;
    if (!mkstempName) continue;
    struct stat st;
    if (fstatat(dfd, name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid())
      continue;
    int fd = openat(dfd, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held;
    if (flock(fd, LOCK_EX | LOCK_NB) == 0 && fstat(fd, &held) == 0 && held.st_ino == st.st_ino &&
        held.st_dev == st.st_dev)
      unlinkat(dfd, name, 0);
    close(fd);
  }
  closedir(dir);
}

LONG Save(const Store& store) {
  std::string text;
  for (const auto& [lower, key] : store) {
    text += "K " + HexText(key.path) + "\n";
    for (const auto& [n, value] : key.values)
      text += "V " + HexText(key.path) + " " + HexText(value.first) + " " + std::to_string(value.second.type) + " " +
              HexText(value.second.data) + "\n";
  }
  const std::string folder = Folder();
  const size_t slash = folder.rfind('/');
  if (slash != std::string::npos && slash > 0) mkdir(folder.substr(0, slash).c_str(), 0700);
  mkdir(folder.c_str(), 0700);
  RemoveStaleTemporaries(folder);
  const std::string temp = folder + "/registry.XXXXXX";
  std::vector<char> name;
  int fd = -1;
  // Held until the temporary is renamed or removed: see RemoveStaleTemporaries.
  // Another process's cleaning may take the new file before it is locked and
  // remove it; once locked, the name still naming it means it stays ours.
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    name.assign(temp.begin(), temp.end());
    name.push_back('\0');
    fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return ERROR_ACCESS_DENIED;
    int locked;
    while ((locked = flock(fd, LOCK_EX)) != 0 && errno == EINTR) {
    }
    struct stat mine, named;
    if (locked != 0) {
      unlink(name.data());
      close(fd);
      return ERROR_WRITE_FAULT;
    }
    if (fstat(fd, &mine) != 0 || lstat(name.data(), &named) != 0 || mine.st_ino != named.st_ino ||
        mine.st_dev != named.st_dev) {
      close(fd);
      fd = -1;
    }
  }
  if (fd < 0) return ERROR_WRITE_FAULT;
  bool ok = true;
  for (size_t done = 0; ok && done < text.size();) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) ok = false;
    else done += (size_t)n;
  }
  ok = ok && fsync(fd) == 0;
  ok = ok && rename(name.data(), (folder + "/registry").c_str()) == 0;
  if (!ok) {
    unlink(name.data());
    close(fd);
    return ERROR_WRITE_FAULT;
  }
  close(fd);
  // The rename reaches the disk only with the folder; some file systems
  // cannot flush a folder, which is no failure of the save.
  const int dir = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir < 0) return ERROR_WRITE_FAULT;
  const bool flushed = fsync(dir) == 0 || errno == EINVAL || errno == ENOTSUP;
  close(dir);
  return flushed ? ERROR_SUCCESS : ERROR_WRITE_FAULT;
}

const char* RootName(HKEY key) {
  switch ((uintptr_t)key) {
    case 0x80000000u: return "HKCR";
    case 0x80000001u: return "HKCU";
    case 0x80000002u: return "HKLM";
    case 0x80000003u: return "HKU";
    default: return nullptr;
  }
}

// The full path of a sub-key below a root or an open key: ERROR_INVALID_HANDLE
// for an unknown handle, ERROR_INVALID_PARAMETER for an empty component.
LONG FullPath(HKEY key, LPCSTR subKey, std::string& out, REGSAM* access) {
  if (const char* root = RootName(key)) {
    out = root;
    if (access) *access = KEY_ALL_ACCESS;
  } else {
    auto it = Handles().find((uintptr_t)key);
    if (it == Handles().end()) return ERROR_INVALID_HANDLE;
    out = it->second.path;
    if (access) *access = it->second.access;
  }
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  std::string part;
  for (const char* p = subKey;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (part.empty()) return *p == '\0' ? ERROR_SUCCESS : ERROR_INVALID_PARAMETER;  // a trailing '\' is allowed
      out += "\\" + part;
      part.clear();
      if (*p == '\0') return ERROR_SUCCESS;
    } else {
      part += *p;
    }
  }
}

HKEY NewHandle(const std::string& path, REGSAM access) {
  const uintptr_t h = NextHandle()++;
  Handles()[h] = {path, access};
  return (HKEY)h;
}

// The values of the open key, read from the file into store, when the handle
// was opened with the access asked for (the caller holds the lock); null with
// the error otherwise (ERROR_FILE_NOT_FOUND when the key was deleted since).
Key* ValuesOf(HKEY key, REGSAM needed, Store& store, LONG* error) {
  std::string path;
  REGSAM access = 0;
  if ((*error = FullPath(key, nullptr, path, &access)) != ERROR_SUCCESS) return nullptr;
  if (!(access & needed)) {
    *error = ERROR_ACCESS_DENIED;
    return nullptr;
  }
  store = Load();
  auto it = store.find(Lower(path));
  if (it == store.end()) {
    *error = ERROR_FILE_NOT_FOUND;
    return nullptr;
  }
  return &it->second;
}

}  // namespace

LONG RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD, LPSTR, DWORD, REGSAM access, void*, PHKEY result,
                     LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(Lock());
  std::string path;
  REGSAM parentAccess = 0;
  if (LONG error = FullPath(key, subKey, path, &parentAccess)) return error;
  Store store = Load();
  // Every key on the way exists afterwards.
  bool created = false;
  for (size_t i = path.find('\\'); ; i = path.find('\\', i + 1)) {
    const std::string prefix = i == std::string::npos ? path : path.substr(0, i);
    if (prefix.find('\\') != std::string::npos && !store.count(Lower(prefix))) {
      if (!(parentAccess & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
      store[Lower(prefix)].path = prefix;
      created = true;
    }
    if (i == std::string::npos) break;
  }
  if (created) {
    if (LONG error = Save(store)) return error;
  }
  *result = NewHandle(path, access);
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(Lock());
  std::string path;
  if (LONG error = FullPath(key, subKey, path, nullptr)) return error;
  if (path.find('\\') != std::string::npos && !Load().count(Lower(path))) return ERROR_FILE_NOT_FOUND;
  *result = NewHandle(path, access);
  return ERROR_SUCCESS;
}

LONG RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> guard(Lock());
  if (RootName(key)) return ERROR_SUCCESS;
  return Handles().erase((uintptr_t)key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

LONG RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  if (size && !data) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(Lock());
  Store store;
  LONG error;
  Key* k = ValuesOf(key, KEY_SET_VALUE, store, &error);
  if (!k) return error;
  const std::string valueName = name ? name : "";
  const std::string bytes((const char*)data, size);
  auto& values = k->values;
  // A value set again as it is leaves the file alone (the program sets its
  // install values at every start).
  auto same = values.find(Lower(valueName));
  if (same != values.end() && same->second.first == valueName && same->second.second.type == type &&
      same->second.second.data == bytes)
    return ERROR_SUCCESS;
  values[Lower(valueName)] = {valueName, Value{type, bytes}};
  return Save(store);
}

LONG RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> guard(Lock());
  Store store;
  LONG error;
  Key* k = ValuesOf(key, KEY_QUERY_VALUE, store, &error);
  if (!k) return error;
  auto v = k->values.find(Lower(name ? name : ""));
  if (v == k->values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = v->second.second;
  if (type) *type = value.type;
  const DWORD needed = (DWORD)value.data.size();
  if (!data) {
    if (size) *size = needed;
    return ERROR_SUCCESS;
  }
  const DWORD room = *size;
  *size = needed;
  if (room < needed) return ERROR_MORE_DATA;
  value.data.copy((char*)data, needed);
  return ERROR_SUCCESS;
}

LONG RegDeleteValueA(HKEY key, LPCSTR name) {
  std::lock_guard<std::mutex> guard(Lock());
  Store store;
  LONG error;
  Key* k = ValuesOf(key, KEY_SET_VALUE, store, &error);
  if (!k) return error;
  if (!k->values.erase(Lower(name ? name : ""))) return ERROR_FILE_NOT_FOUND;
  return Save(store);
}
