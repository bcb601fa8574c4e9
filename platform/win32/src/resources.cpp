#include "win32/resources.h"

#include <dlfcn.h>
#include <unistd.h>
#include <climits>
#include <cstdlib>
#include <link.h>

#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "kernel/SystemModules.h"
#include "win32/codepage.h"

namespace {

struct Registry {
  std::mutex lock;
  std::map<HMODULE, const PkResourceModule*> modules;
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
  r.modules[module] = resources;
}

void pkUnregisterResources(HMODULE module) {
  Registry& r = registry();
  std::lock_guard<std::mutex> g(r.lock);
  r.modules.erase(module);
}

LANGID pkGetUILanguage() { return g_uiLanguage; }
void pkSetUILanguage(LANGID lang) { g_uiLanguage = lang; }

const PkResourceEntry* pkFindResource(HMODULE module, WORD type, DWORD id, LANGID lang) {
  if (!module) module = GetModuleHandleA(nullptr);
  const PkResourceModule* res = nullptr;
  {
    Registry& r = registry();
    std::lock_guard<std::mutex> g(r.lock);
    auto it = r.modules.find(module);
    if (it != r.modules.end()) res = it->second;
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
