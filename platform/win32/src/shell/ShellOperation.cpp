#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <vector>

#include "ShellInternal.h"
#include "win32/shell.h"

namespace {

std::string homeFolder() {
  const char* home = getenv("HOME");
  if (home && *home == '/') return pkshell::stripTrailing(home);
  if (passwd* pw = getpwuid(getuid())) return pw->pw_dir;
  return "/";
}

std::string xdgHome(const char* variable, const char* fallback) {
  const char* v = getenv(variable);
  if (v && *v == '/') return pkshell::stripTrailing(v);
  return homeFolder() + fallback;
}

// A folder named in user-dirs.dirs (e.g. XDG_DOCUMENTS_DIR="$HOME/Documents").
std::string userDir(const char* key, const char* fallbackName) {
  if (const char* v = getenv(key); v && *v == '/') return pkshell::stripTrailing(v);
  std::ifstream in(xdgHome("XDG_CONFIG_HOME", "/.config") + "/user-dirs.dirs");
  std::string line, prefix = std::string(key) + "=\"";
  while (std::getline(in, line)) {
    if (line.rfind(prefix, 0) != 0) continue;
    std::string value = line.substr(prefix.size());
    size_t end = value.find('"');
    if (end == std::string::npos) break;
    value.resize(end);
    if (value.rfind("$HOME", 0) == 0) value = homeFolder() + value.substr(5);
    if (!value.empty() && value[0] == '/') return pkshell::stripTrailing(value);
  }
  std::string guess = homeFolder() + "/" + fallbackName;
  struct stat st;
  return stat(guess.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? guess : homeFolder();
}

std::string programFolder() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "/";
  buf[n] = 0;
  return pkshell::parentOf(pkshell::parentOf(buf));
}

bool makeFolders(const std::string& path) {
  std::string p;
  size_t i = 0;
  while (i <= path.size()) {
    size_t slash = path.find('/', i);
    if (slash == std::string::npos) slash = path.size();
    p = path.substr(0, slash);
    if (!p.empty() && mkdir(p.c_str(), 0700) != 0 && errno != EEXIST) return false;
    i = slash + 1;
  }
  return true;
}

std::vector<std::string> pathList(LPCSTR list) {
  std::vector<std::string> out;
  if (!list) return out;
  for (const char* p = list; *p; p += strlen(p) + 1) out.push_back(pkshell::stripTrailing(pkPathToKernel(p)));
  return out;
}

bool isInside(const std::string& path, const std::string& folder) {
  char a[PATH_MAX], b[PATH_MAX];
  if (!realpath(folder.c_str(), b)) return false;
  std::string parent = pkshell::parentOf(path);
  if (!realpath(parent.c_str(), a)) return false;
  std::string inner = std::string(a) + "/" + pkshell::baseOf(path);
  std::string outer = b;
  return inner == outer || inner.rfind(outer + "/", 0) == 0;
}

std::string percentEncode(const std::string& s) {
  std::string out;
  for (unsigned char c : s) {
    if (isalnum(c) || strchr("/-_.~", c)) {
      out += static_cast<char>(c);
    } else {
      char b[4];
      snprintf(b, sizeof b, "%%%02X", c);
      out += b;
    }
  }
  return out;
}

// Moves the entry into the user's trash; false when the trash is not on the
// entry's file system or cannot be written.
bool moveToTrash(const std::string& path) {
  std::string trash = xdgHome("XDG_DATA_HOME", "/.local/share") + "/Trash";
  if (!makeFolders(trash + "/files") || !makeFolders(trash + "/info")) return false;
  struct stat a, b;
  if (lstat(path.c_str(), &a) != 0 || stat((trash + "/files").c_str(), &b) != 0 || a.st_dev != b.st_dev)
    return false;
  char absolute[PATH_MAX];
  if (!realpath(pkshell::parentOf(path).c_str(), absolute)) return false;
  std::string original = std::string(absolute) + "/" + pkshell::baseOf(path);
  std::string name = pkshell::baseOf(path);
  for (int n = 1; n < 10000; ++n) {
    std::string candidate = n == 1 ? name : name + "." + std::to_string(n);
    std::string info = trash + "/info/" + candidate + ".trashinfo";
    FILE* f = fopen(info.c_str(), "wx");  // exclusive: claims the name
    if (!f) {
      if (errno == EEXIST) continue;
      return false;
    }
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    char date[32];
    strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
    fprintf(f, "[Trash Info]\nPath=%s\nDeletionDate=%s\n", percentEncode(original).c_str(), date);
    bool written = fclose(f) == 0;
    if (written && rename(path.c_str(), (trash + "/files/" + candidate).c_str()) == 0) return true;
    unlink(info.c_str());
    return false;
  }
  return false;
}

// The name a copy of the entry takes beside an entry of its own name: "name (2)",
// "name (3)", ... for folders, "stem (2).ext" for files (a leading dot starts no
// extension). The name is claimed at once -- the folder made, or an empty file
// made exclusively -- so that no other writer takes it before the copy lands.
// Empty when no free name was found or the folder cannot be written.
std::string claimFreeName(const std::string& target, bool folder, mode_t mode) {
  const std::string parent = pkshell::parentOf(target), name = pkshell::baseOf(target);
  size_t dot = folder ? std::string::npos : name.rfind('.');
  if (dot == 0) dot = std::string::npos;
  const std::string stem = name.substr(0, dot), extension = dot == std::string::npos ? "" : name.substr(dot);
  for (int n = 2; n < 10000; ++n) {
    std::string candidate = parent + "/" + stem + " (" + std::to_string(n) + ")" + extension;
    if (folder) {
      if (mkdir(candidate.c_str(), mode) == 0) return candidate;
    } else if (int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600); fd >= 0) {
      close(fd);
      return candidate;
    }
    if (errno != EEXIST) {
      pkshell::fail(errno);
      return {};
    }
  }
  pkshell::fail(EEXIST);
  return {};
}

}  // namespace

HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (!path) return E_INVALIDARG;
  path[0] = 0;
  bool create = (folder & CSIDL_FLAG_CREATE) != 0;
  std::string result;
  switch (folder & 0xFF) {
    case CSIDL_PERSONAL: result = userDir("XDG_DOCUMENTS_DIR", "Documents"); break;
    case CSIDL_DESKTOP:
    case CSIDL_DESKTOPDIRECTORY: result = userDir("XDG_DESKTOP_DIR", "Desktop"); break;
    case CSIDL_MYPICTURES: result = userDir("XDG_PICTURES_DIR", "Pictures"); break;
    case CSIDL_APPDATA: result = xdgHome("XDG_CONFIG_HOME", "/.config"); break;
    case CSIDL_LOCAL_APPDATA: result = xdgHome("XDG_DATA_HOME", "/.local/share"); break;
    case CSIDL_COMMON_APPDATA: {
      const char* dirs = getenv("XDG_DATA_DIRS");
      std::string first = dirs && *dirs == '/' ? std::string(dirs).substr(0, std::string(dirs).find(':')) : "";
      result = first.empty() ? "/usr/local/share" : pkshell::stripTrailing(first);
      break;
    }
    case CSIDL_PROGRAM_FILES: result = programFolder(); break;
    default: return E_INVALIDARG;
  }
  if (create && !makeFolders(result)) return E_FAIL;
  std::string ansi = pkPathFromKernel(result.c_str());
  if (ansi.size() >= MAX_PATH) return E_FAIL;
  memcpy(path, ansi.c_str(), ansi.size() + 1);
  return S_OK;
}

int SHFileOperationA(LPSHFILEOPSTRUCTA op) {
  if (!op) return ERROR_INVALID_PARAMETER;
  op->fAnyOperationsAborted = FALSE;
  std::vector<std::string> sources = pathList(op->pFrom);
  if (sources.empty()) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return ERROR_INVALID_PARAMETER;
  }
  std::string dest = op->pTo ? pkshell::stripTrailing(pkPathToKernel(op->pTo)) : std::string();
  struct stat st;
  for (const std::string& src : sources) {
    if (lstat(src.c_str(), &st) != 0) return static_cast<int>(pkshell::fail(errno));
    DWORD r = 0;
    switch (op->wFunc) {
      case FO_DELETE:
        if ((op->fFlags & FOF_ALLOWUNDO) && moveToTrash(src)) break;
        r = pkshell::removeTree(src);
        break;
      case FO_COPY:
      case FO_MOVE: {
        if (dest.empty()) {
          r = ERROR_INVALID_PARAMETER;
          break;
        }
        struct stat d;
        std::string target = stat(dest.c_str(), &d) == 0 && S_ISDIR(d.st_mode) ? dest + "/" + pkshell::baseOf(src) : dest;
        // A taken name is replaced (files) or merged into (folders) unless the
        // caller asks for a free name; the claimed entry is this call's own.
        bool claimed = false;
        if ((op->fFlags & FOF_RENAMEONCOLLISION) && lstat(target.c_str(), &d) == 0) {
          target = claimFreeName(target, S_ISDIR(st.st_mode), (st.st_mode & 07777) | S_IRWXU);
          if (target.empty()) {
            r = GetLastError();
            break;
          }
          claimed = true;
        }
        if (S_ISDIR(st.st_mode) && isInside(target, src)) {
          if (claimed) pkshell::removeTree(target);
          r = ERROR_INVALID_PARAMETER;  // a folder cannot go inside itself
          break;
        }
        // A claimed folder is empty and a claimed file empty: renaming over them is safe.
        if (op->wFunc == FO_MOVE && (claimed || lstat(target.c_str(), &d) != 0) &&
            rename(src.c_str(), target.c_str()) == 0)
          break;
        r = pkshell::copyTree(src, target);
        // No half copy under a name the caller never saw, nor an empty file
        // for a source that is not copied (a device, pipe or socket).
        if (claimed && (r || !(S_ISDIR(st.st_mode) || S_ISREG(st.st_mode) || S_ISLNK(st.st_mode))))
          pkshell::removeTree(target);
        if (!r && op->wFunc == FO_MOVE) r = pkshell::removeTree(src);
        break;
      }
      case FO_RENAME:
        if (dest.empty() || rename(src.c_str(), dest.c_str()) != 0) r = dest.empty() ? ERROR_INVALID_PARAMETER : pkshell::fail(errno);
        break;
      default: r = ERROR_INVALID_PARAMETER;
    }
    if (r) {
      SetLastError(r);
      return static_cast<int>(r);
    }
  }
  return 0;
}
