#include "win32/resources.h"

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <link.h>

#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "kernel/SystemModules.h"
#include "win32/codepage.h"

namespace {

// A table registered under a handle. A library's own table (made by rescomp.py)
// is registered under its own address, so that several libraries linked into
// one object keep their tables apart; `object` is then the object holding it.
struct Table {
  HMODULE handle;
  const PkResourceModule* resources;
  HMODULE object;  // null for a table registered under a handle given by the caller
};

struct Registry {
  std::mutex lock;
  std::vector<Table> tables;

  // The table of a handle: one registered under it, else the only library table
  // of the object whose load address it is (an object holding several has no
  // table of its own: each library names its table).
  const Table* find(HMODULE h) const {
    const Table* inObject = nullptr;
    int count = 0;
    for (const Table& t : tables) {
      if (t.handle == h) return &t;
      if (t.object == h) inObject = &t, ++count;
    }
    return count == 1 ? inObject : nullptr;
  }

  void put(const Table& table) {
    for (Table& t : tables)
      if (t.handle == table.handle) {
        t = table;
        return;
      }
    tables.push_back(table);
  }
};

Registry& registry() {
  static Registry* r = new Registry;  // never destroyed: modules unregister at exit
  return *r;
}

LANGID g_uiLanguage = PK_LANG_EN_US;

// Load base of an object from its program headers: the address dladdr calls dli_fbase.
uintptr_t loadBase(const dl_phdr_info* info) {
  uintptr_t lowest = UINTPTR_MAX;
  for (int i = 0; i < info->dlpi_phnum; ++i) {
    if (info->dlpi_phdr[i].p_type == PT_LOAD && info->dlpi_phdr[i].p_vaddr < lowest)
      lowest = info->dlpi_phdr[i].p_vaddr;
  }
  if (lowest == UINTPTR_MAX) lowest = 0;
  return info->dlpi_addr + (lowest & ~(uintptr_t)0xFFF);
}

struct ModuleQuery {
  std::string wanted;  // empty: the executable
  bool executable = false;
  uintptr_t found = 0;
  std::string path;
};

std::string baseName(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string stem(const std::string& name) {
  std::string s = baseName(name);
  size_t dot = s.find('.');
  if (s.rfind("lib", 0) == 0) s = s.substr(3), dot = s.find('.');
  return dot == std::string::npos ? s : s.substr(0, dot);
}

std::string executablePath() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  buf[n] = 0;
  return buf;
}

}  // namespace

HMODULE pkModuleFromAddress(const void* address) {
  Dl_info info{};
  if (!dladdr(address, &info)) return nullptr;
  return reinterpret_cast<HMODULE>(info.dli_fbase);
}

void pkRegisterResources(HMODULE module, const PkResourceModule* resources) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.put({module, resources, nullptr});
}

void pkRegisterLibraryResources(const PkResourceModule* resources) {
  const HMODULE object = pkModuleFromAddress(resources);
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.put({pkResourceModule(resources), resources, object});
}

void pkUnregisterResources(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  std::erase_if(r.tables, [module](const Table& t) { return t.handle == module; });
}

HMODULE pkResourceObject(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  for (const Table& t : r.tables)
    if (t.handle == module && t.object) return t.object;
  return module;
}

LANGID pkGetUILanguage() { return g_uiLanguage; }
void pkSetUILanguage(LANGID lang) { g_uiLanguage = lang; }

const PkResourceEntry* pkFindResource(HMODULE module, WORD type, DWORD id, LANGID lang) {
  if (!module) module = GetModuleHandleA(nullptr);
  const PkResourceModule* res = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    if (const Table* t = r.find(module)) res = t->resources;
  }
  if (!res) {
    SetLastError(ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
  }
  if (lang == 0) lang = g_uiLanguage;
  const PkResourceEntry* english = nullptr;
  const PkResourceEntry* any = nullptr;
  for (size_t i = 0; i < res->count; ++i) {
    const PkResourceEntry& e = res->entries[i];
    if (e.type != type || e.id != id) continue;
    if (e.lang == lang) return &e;
    if (e.lang == PK_LANG_EN_US && !english) english = &e;
    if (!any) any = &e;
  }
  if (english) return english;
  if (any) return any;
  SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
  return nullptr;
}

HMODULE GetModuleHandleA(LPCSTR name) {
  ModuleQuery q;
  if (name && !strchr(name, '/')) {
    if (HMODULE m = pkkernel::systemModule(pkkernel::moduleStem(name), true)) return m;
  }
  if (name) {
    q.wanted = stem(name);
  } else {
    q.executable = true;
  }
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) -> int {
        auto* q = static_cast<ModuleQuery*>(data);
        std::string objName = info->dlpi_name ? info->dlpi_name : "";
        if (q->executable) {
          // The first object reported is the executable itself (empty name).
          q->found = loadBase(info);
          return 1;
        }
        if (!objName.empty() && stem(objName) == q->wanted) {
          q->found = loadBase(info);
          return 1;
        }
        return 0;
      },
      &q);
  if (!q.found) SetLastError(ERROR_MOD_NOT_FOUND);
  return reinterpret_cast<HMODULE>(q.found);
}

DWORD GetModuleFileNameA(HMODULE module, LPSTR buffer, DWORD size) {
  if (!buffer || size == 0) return 0;
  module = pkResourceObject(module);  // a library's resource handle names the object holding it
  std::string path;
  if (!module || module == GetModuleHandleA(nullptr)) {
    path = executablePath();
  } else if (pkkernel::isSystemModule(module)) {
    path = pkkernel::systemModulePath(module);
  } else {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(module), &info) && info.dli_fname) {
      char resolved[4096];
      path = realpath(info.dli_fname, resolved) ? resolved : info.dli_fname;
    }
  }
  if (!pkkernel::isSystemModule(module)) path = pkUtf8ToAnsi(path);  // file names arrive as UTF-8
  if (path.empty()) {
    SetLastError(ERROR_MOD_NOT_FOUND);
    buffer[0] = 0;
    return 0;
  }
  size_t n = path.size() < size - 1 ? path.size() : size - 1;
  memcpy(buffer, path.data(), n);
  buffer[n] = 0;
  if (n < path.size()) SetLastError(ERROR_INSUFFICIENT_BUFFER);
  return static_cast<DWORD>(n);
}

int LoadStringA(HINSTANCE module, UINT id, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  const PkResourceEntry* e = pkFindResource(module, PK_RT_STRING, id);
  if (!e) return 0;
  std::string text = pkUtf8ToAnsi(static_cast<const char*>(e->data));
  size_t n = text.size() < static_cast<size_t>(size - 1) ? text.size() : size - 1;
  // Never cut a double-byte character in half.
  if (n < text.size()) {
    size_t i = 0;
    while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) ? 2 : 1;
    if (i > n) n -= 1;
  }
  memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}
