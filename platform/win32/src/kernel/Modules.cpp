// Loading modules by name: the stand-in system modules first, then shared
// objects through dlopen. A relative name is looked up in the program's folder
// and then on the system's library path, never in the current folder, so that a
// file dropped into a document folder cannot be loaded in place of a library.
#include <dlfcn.h>
#include <link.h>

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "SystemModules.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/resources.h"

namespace {

struct Loaded {
  void* dl;
  int count;
};

struct Table {
  std::mutex lock;
  std::map<HMODULE, Loaded> modules;
};

Table& table() {
  static Table* t = new Table;
  return *t;
}

std::string programFolder() {
  char buf[4096];
  DWORD n = GetModuleFileNameA(nullptr, buf, sizeof buf);
  std::string path = pkAnsiToUtf8(std::string(buf, n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

bool endsWithDll(const std::string& s) {
  return s.size() > 4 && strcasecmp(s.c_str() + s.size() - 4, ".dll") == 0;
}

// File names to try for a module name, in order.
std::vector<std::string> candidates(const std::string& name) {
  std::vector<std::string> out;
  std::string base = endsWithDll(name) ? name.substr(0, name.size() - 4) : name;
  if (name.find('/') != std::string::npos) {
    out.push_back(name);
    if (base != name) {
      size_t slash = base.rfind('/');
      out.push_back(base + ".so");
      out.push_back(base.substr(0, slash + 1) + "lib" + base.substr(slash + 1) + ".so");
    }
    return out;
  }
  std::string folder = programFolder();
  std::vector<std::string> files = {name};
  if (base != name || name.find('.') == std::string::npos) {
    files.push_back(base + ".so");
    files.push_back("lib" + base + ".so");
  }
  if (!folder.empty())
    for (const std::string& f : files) out.push_back(folder + "/" + f);
  for (const std::string& f : files) out.push_back(f);  // the system's library path
  return out;
}

HMODULE baseOf(void* dl) {
  link_map* map = nullptr;
  if (dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return nullptr;
  Dl_info info{};
  if (!dladdr(map->l_ld, &info)) return nullptr;
  return static_cast<HMODULE>(info.dli_fbase);
}

// Belongs to root or to the program's user, and none but its owner may write
// it; a sticky folder (where no one can replace what is another's) may be
// writable by others when sticky is allowed.
bool ownedSafely(const struct stat& st, bool stickyAllowed) {
  if (st.st_uid != 0 && st.st_uid != geteuid()) return false;
  if (!(st.st_mode & (S_IWGRP | S_IWOTH))) return true;
  return stickyAllowed && S_ISDIR(st.st_mode) && (st.st_mode & S_ISVTX) && st.st_uid == 0;
}

std::string parentOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The first of path and the folders above it, up to and with last, that fails.
bool firstUnsafe(std::string path, const std::string& last, bool stickyAllowed, std::string& offending) {
  for (;;) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0 || !ownedSafely(st, stickyAllowed)) {
      offending = path;
      return true;
    }
    if (path == last || path == "/" || path == ".") return false;
    path = parentOf(path);
  }
}

}  // namespace

BOOL pkIsModuleFileTrusted(LPCSTR path, LPCSTR top, LPSTR offending, size_t size) {
  std::string bad;
  auto refuse = [&](const std::string& what) {
    if (offending && size) snprintf(offending, size, "%s", what.c_str());
    return FALSE;
  };
  if (!path || path[0] != '/') return refuse(path ? path : "");
  const std::string file(path);
  std::string last = top && *top ? std::string(top) : parentOf(file);
  while (last.size() > 1 && last.back() == '/') last.pop_back();
  // top must be one of the file's folders.
  if (last != "/" && file.compare(0, last.size() + 1, last + "/") != 0) return refuse(file);
  struct stat st;
  if (stat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return refuse(file);
  if (firstUnsafe(file, last, false, bad)) return refuse(bad);
  // The folders above: whoever can rename or replace one of them (the
  // installation's own folder above its PlugIn folder, a home, a shared
  // folder) can put other files in the file's place.
  if (last != "/" && firstUnsafe(parentOf(last), "/", true, bad)) return refuse(bad);
  // A link on the way: the file it leads to sits in other folders.
  char real[PATH_MAX];
  if (!realpath(file.c_str(), real)) return refuse(file);
  if (file != real && firstUnsafe(real, "/", true, bad)) return refuse(bad);
  return TRUE;
}

HMODULE LoadLibraryA(LPCSTR name) {
  if (!name || !*name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  std::string ansi(name);
  if (ansi.find('/') == std::string::npos) {
    const std::string stem = pkkernel::moduleStem(ansi);
    if (HMODULE m = pkkernel::systemModule(stem, false)) {
      pkkernel::addSystemModuleRef(m);
      return m;
    }
    // Not searched for: each file name tried is a failed search of the
    // library path (about half a millisecond for the theme library at start).
    if (pkkernel::isAbsentSystemModule(stem)) {
      SetLastError(ERROR_MOD_NOT_FOUND);
      return nullptr;
    }
  }
  std::string utf8 = pkAnsiToUtf8(ansi);
  for (const std::string& file : candidates(utf8)) {
    void* dl = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) continue;
    HMODULE base = baseOf(dl);
    if (!base) {
      dlclose(dl);
      continue;
    }
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    Loaded& l = t.modules[base];
    l.dl = dl;
    ++l.count;
    return base;
  }
  SetLastError(ERROR_MOD_NOT_FOUND);
  return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
  if (pkkernel::releaseSystemModule(module)) return TRUE;
  void* dl = nullptr;
  {
    Table& t = table();
    std::lock_guard<std::mutex> g(t.lock);
    auto it = t.modules.find(module);
    if (it == t.modules.end()) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    dl = it->second.dl;
    if (--it->second.count == 0) t.modules.erase(it);
  }
  dlclose(dl);  // one dlclose for each dlopen of LoadLibraryA
  return TRUE;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
  if (!name) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  bool byOrdinal = IS_INTRESOURCE(name);
  WORD ordinal = byOrdinal ? LOWORD(reinterpret_cast<ULONG_PTR>(name)) : 0;
  if (pkkernel::isSystemModule(module)) {
    FARPROC p = pkkernel::systemModuleExport(module, byOrdinal ? nullptr : name, ordinal);
    if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
    return p;
  }
  if (!module) module = GetModuleHandleA(nullptr);
  void* dl = nullptr;
  if (module == GetModuleHandleA(nullptr)) {
    dl = dlopen(nullptr, RTLD_NOW);
  } else {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<const void*>(module), &info) || info.dli_fbase != static_cast<void*>(module)) {
      SetLastError(ERROR_INVALID_HANDLE);
      return nullptr;
    }
    dl = dlopen(info.dli_fname, RTLD_NOW | RTLD_NOLOAD);
  }
  if (!dl) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  std::string symbol = byOrdinal ? "pk_ordinal_" + std::to_string(ordinal) : std::string(name);
  void* p = dlsym(dl, symbol.c_str());
  // dlsym also searches the module's dependencies; only the module's own exports count.
  Dl_info where{};
  if (p && (!dladdr(p, &where) || where.dli_fbase != static_cast<void*>(module))) p = nullptr;
  dlclose(dl);
  if (!p) SetLastError(ERROR_PROC_NOT_FOUND);
  return reinterpret_cast<FARPROC>(p);
}
