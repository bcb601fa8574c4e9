/*
 * Keeps a table of built-in modules, each with a page address as its handle, a load count, an
 * export list and a version record. The table is built on first use by registry(), and other parts
 * of the program can add modules or exports later. Lookups go from a name through moduleStem to a
 * handle, and from a handle through byHandle back to the entry. One mutex guards the table, and
 * the functions that walk it hold that mutex for the whole walk. Entries are never removed, so
 * handles stay valid even at a load count of 0.
 */
#include "SystemModules.h"

#include <sys/mman.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cstring>
#include <mutex>
#include <vector>

#include "VersionRecord.h"
#include "win32/codepage.h"
#include "win32/font.h"

// Functions of other areas of the layer that the stand-in modules export when
// they are part of the build. Weak references: a missing one stays null and its
// lookup fails, as on a system without it.
BOOL TransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) __attribute__((weak));
HRESULT SHGetFolderPathA(HWND, int, HANDLE, DWORD, LPSTR) __attribute__((weak));

namespace pkkernel {
namespace {

struct Export {
  std::string name;
  WORD ordinal;
  FARPROC proc;
};

// The address in page is the module's identity: it is what callers hold as HMODULE. loads decides
// whether the module counts as loaded unless alwaysLoaded is set.
struct SystemModule {
  const char* name;   // file name without ".dll"
  bool alwaysLoaded;  // loaded in every process, like the system's core modules
  WORD major, minor, build;
  void* page = nullptr;
  int loads = 0;
  std::vector<Export> exports;
  std::vector<unsigned char> version;
};

// Adding a module can move the elements of modules, so a SystemModule pointer must not be used
// after the lock is released.
struct Registry {
  std::mutex lock;
  std::vector<SystemModule> modules;
};

template <typename F>
FARPROC proc(F* f) {
  // Through void (*)(): the generic function pointer type that casts without warnings.
  return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(f));
}

Registry& registry() {
  // The static initializer runs once, even when several threads arrive together. The object is
  // never deleted, so it can still be used while other statics are destroyed at exit.
  static Registry* r = [] {
    auto* r = new Registry;
    // "uxtheme" and "shfolder" are deliberately absent: callers fall back to
    // their own drawing and to "shell32".
    r->modules = {
        {"kernel32", true, 5, 1, 2600},
        {"user32", true, 5, 1, 2600},
        {"gdi32", true, 5, 1, 2600},
        {"comctl32", true, 6, 0, 2600},
        {"shell32", false, 6, 0, 2600},
        {"msimg32", false, 5, 1, 2600},
        {"version", false, 5, 1, 2600},
        {"shlwapi", false, 6, 0, 2600},
    };
    long pageSize = sysconf(_SC_PAGESIZE);
    for (SystemModule& m : r->modules) {
      // A mapping of its own gives each module a distinct address. A failed mapping is stored as
      // null, and the lookups by handle, by address and by stem then pass over that module.
      m.page = mmap(nullptr, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
      if (m.page == MAP_FAILED) m.page = nullptr;
      m.version = buildVersionRecord(m.name, m.major, m.minor, m.build);
    }
    auto add = [r](const char* module, const char* name, WORD ordinal, FARPROC p) {
      // A null function is left out of the list, so looking up its name fails instead of returning
      // a null entry as if found.
      if (!p) return;
      for (SystemModule& m : r->modules)
        if (strcmp(m.name, module) == 0) m.exports.push_back({name, ordinal, p});
    };
    add("kernel32", "GlobalMemoryStatusEx", 0, proc(&GlobalMemoryStatusEx));
    add("kernel32", "GlobalMemoryStatus", 0, proc(&GlobalMemoryStatus));
    add("kernel32", "GetVersionExA", 0, proc(&GetVersionExA));
    add("kernel32", "GlobalAlloc", 0, proc(&GlobalAlloc));
    add("kernel32", "GlobalFree", 0, proc(&GlobalFree));
    add("kernel32", "LoadLibraryA", 0, proc(&LoadLibraryA));
    add("kernel32", "GetProcAddress", 0, proc(&GetProcAddress));
    add("kernel32", "FreeLibrary", 0, proc(&FreeLibrary));
    // The weak symbol's address has to be tested here, since it is null when no part of the build
    // defines the function.
    add("msimg32", "TransparentBlt", 0, TransparentBlt ? proc(&TransparentBlt) : nullptr);
    add("shell32", "SHGetFolderPathA", 0, SHGetFolderPathA ? proc(&SHGetFolderPathA) : nullptr);
    add("gdi32", "EnableEUDC", 0, proc(&EnableEUDC));
    add("version", "GetFileVersionInfoSizeA", 0, proc(&GetFileVersionInfoSizeA));
    add("version", "GetFileVersionInfoA", 0, proc(&GetFileVersionInfoA));
    add("version", "VerQueryValueA", 0, proc(&VerQueryValueA));
    return r;
  }();
  return *r;
}

}  // namespace
}  // namespace pkkernel

// Adds a stand-in module that another part of the program provides (a device
// driver's library, say), loaded by name like the layer's own modules.
BOOL pkRegisterSystemModule(LPCSTR name, const PkModuleExport* exports, int count) {
  using namespace pkkernel;
  // A null exports pointer is accepted only with a count of 0, which registers a module without
  // exports.
  if (!name || !*name || count < 0 || (count > 0 && !exports)) return FALSE;
  std::string stem = moduleStem(name);
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  // A name already in the table is refused, so two entries never share a stem. "KERNEL32.DLL" is
  // reduced to "kernel32" and fails here.
  for (SystemModule& m : r.modules)
    if (stem == m.name) return FALSE;
  // The entry stores a bare pointer, while stem ends with this call, so the name needs a copy that
  // lives as long as the table.
  SystemModule m{strdup(stem.c_str()), false, 1, 0, 0};
  long pageSize = sysconf(_SC_PAGESIZE);
  m.page = mmap(nullptr, pageSize, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (m.page == MAP_FAILED) return FALSE;
  m.version = buildVersionRecord(m.name, m.major, m.minor, m.build);
  for (int i = 0; i < count; ++i) m.exports.push_back({exports[i].name, exports[i].ordinal, exports[i].proc});
  // This may reallocate the table. The entries are moved, so the name and version data keep their
  // addresses, which systemModulePath and systemModuleVersion rely on after they unlock.
  r.modules.push_back(std::move(m));
  return TRUE;
}

namespace pkkernel {
namespace {

// The caller must hold r.lock, and keep holding it while it uses the result. The null test matters
// because an entry whose mapping failed has a null page and would match a null handle.
SystemModule* byHandle(Registry& r, HMODULE module) {
  if (!module) return nullptr;
  for (SystemModule& m : r.modules)
    if (m.page == static_cast<void*>(module)) return &m;
  return nullptr;
}

std::string systemFolder() {
  char buf[MAX_PATH];
  UINT n = GetSystemDirectoryA(buf, sizeof buf);
  return std::string(buf, n);
}

}  // namespace

// Both kinds of slash end the folder part, and only a final ".dll" is cut off: "C:\X\Foo.DLL"
// becomes "foo" and "a.b.dll" becomes "a.b", while "foo.drv" keeps its extension. The table's
// names are in this form, so names are converted before they are compared.
std::string moduleStem(const std::string& name) {
  size_t slash = name.find_last_of("/\\");
  std::string s = slash == std::string::npos ? name : name.substr(slash + 1);
  for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  size_t dot = s.rfind('.');
  if (dot != std::string::npos && (s.compare(dot, std::string::npos, ".dll") == 0)) s.resize(dot);
  return s;
}

// Finds a handle without changing the load count; addSystemModuleRef does the counting.
HMODULE systemModule(const std::string& stem, bool loadedOnly) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  for (SystemModule& m : r.modules) {
    if (stem != m.name || !m.page) continue;
    if (loadedOnly && !m.alwaysLoaded && m.loads == 0) return nullptr;
    return static_cast<HMODULE>(m.page);
  }
  return nullptr;
}

bool isAbsentSystemModule(const std::string& stem) { return stem == "uxtheme" || stem == "shfolder"; }

bool isSystemModule(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  return byHandle(r, module) != nullptr;
}

std::string systemModulePath(HMODULE module) {
  const char* name = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    // Just the name pointer leaves the locked block. The text it points to is never freed, so it
    // can be used after the unlock.
    if (SystemModule* m = byHandle(r, module)) name = m->name;
  }
  return name ? systemFolder() + "/" + name + ".dll" : std::string();
}

const void* systemModuleVersion(const std::string& path, size_t* size) {
  std::string folder = systemFolder();
  size_t slash = path.find_last_of('/');
  // Only a path directly in the system folder qualifies, compared without regard to case. A bare
  // "version.dll" has no slash and gives null.
  if (slash == std::string::npos || strcasecmp(path.substr(0, slash).c_str(), folder.c_str()) != 0) return nullptr;
  std::string stem = moduleStem(path);
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  for (SystemModule& m : r.modules) {
    if (stem == m.name) {
      *size = m.version.size();
      return m.version.data();
    }
  }
  return nullptr;
}

bool systemModuleRange(const void* address, const void** base, size_t* size) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  size_t pageSize = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  for (SystemModule& m : r.modules) {
    auto* p = static_cast<const char*>(m.page);
    // The range is half open: the first byte of the page belongs to the module, the byte just past
    // it does not.
    if (p && address >= p && static_cast<const char*>(address) < p + pageSize) {
      *base = p;
      *size = pageSize;
      return true;
    }
  }
  return false;
}

std::vector<const void*> systemModulePages() {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  std::vector<const void*> out;
  for (SystemModule& m : r.modules)
    if (m.page) out.push_back(m.page);
  return out;
}

bool addSystemModuleRef(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  SystemModule* m = byHandle(r, module);
  if (!m) return false;
  ++m->loads;
  return true;
}

bool releaseSystemModule(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  SystemModule* m = byHandle(r, module);
  if (!m) return false;
  // The count stops at 0, so surplus releases don't make it negative and cancel a later load. The
  // release still reports success, as the handle is known.
  if (m->loads > 0) --m->loads;
  return true;
}

FARPROC systemModuleExport(HMODULE module, const char* name, WORD ordinal) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  SystemModule* m = byHandle(r, module);
  if (!m) return nullptr;
  for (const Export& e : m->exports) {
    // A name takes precedence and is compared with case; the ordinal is used when name is null.
    // Ordinal 0 marks an export without an ordinal, so it never matches.
    if (name ? e.name == name : (ordinal != 0 && e.ordinal == ordinal)) return e.proc;
  }
  return nullptr;
}

}  // namespace pkkernel

// Replaces the function of a matching export, or appends a new export when none matches. Function
// pointers handed out earlier stay as they were. An unknown module name changes nothing.
void pkRegisterSystemExport(LPCSTR module, LPCSTR name, WORD ordinal, FARPROC proc) {
  if (!module || !proc) return;
  std::string stem = pkkernel::moduleStem(module);
  auto& r = pkkernel::registry();
  std::lock_guard<std::mutex> g(r.lock);
  for (auto& m : r.modules) {
    if (stem != m.name) continue;
    for (auto& e : m.exports) {
      if ((name && e.name == name) || (!name && ordinal && e.ordinal == ordinal)) {
        e.proc = proc;
        return;
      }
    }
    m.exports.push_back({name ? name : "", ordinal, proc});
  }
}

UINT GetSystemDirectoryA(LPSTR buffer, UINT size) {
  // A folder of its own that holds no files: nothing of the program lives there.
  static const char kFolder[] = "/usr/lib/pkwin32/system32";
  UINT n = sizeof kFolder - 1;
  // Too small a buffer is left untouched and the return value is the size needed with the
  // terminator, here 26. On success the return value is the length without it, 25.
  if (!buffer || size <= n) return n + 1;
  memcpy(buffer, kFolder, n + 1);
  return n;
}

UINT GetWindowsDirectoryA(LPSTR buffer, UINT size) {
  static const char kFolder[] = "/usr/lib/pkwin32";
  UINT n = sizeof kFolder - 1;
  // Same convention as GetSystemDirectoryA: 17 for a buffer that is too small, 16 on success.
  if (!buffer || size <= n) return n + 1;
  memcpy(buffer, kFolder, n + 1);
  return n;
}
