#include <dlfcn.h>

#include <cstdio>
#include <string>

#include "PKPlugInModuleT.h"
#include "win32/kernel.h"
#include "win32/shell.h"

namespace {

// The kernel's name of a program path (the code page's text in UTF-8).
std::string KernelName(const KxFilePath& path) {
  return pkPathToKernel(path.GetPathString().GetStr());
}

}  // namespace

void* pkOpenPlugInLibrary(const KxFilePath& path) {
  const std::string name = KernelName(path);
  // A name without a folder would be looked up along the library search path.
  if (name.empty() || name[0] != '/') return nullptr;
  // The scan judged the whole plug-in tree; this judges the file again at the
  // moment it is loaded, which may be long after.
  char offending[4096] = "";
  if (!pkIsModuleFileTrusted(name.c_str(), nullptr, offending, sizeof offending)) {
    std::fprintf(stderr, "plug-in %s not loaded: %s can be changed by another user\n", name.c_str(), offending);
    return nullptr;
  }
  void* library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!library) std::fprintf(stderr, "plug-in %s not loaded: %s\n", name.c_str(), dlerror());
  return library;
}

void* pkFindPlugInSymbol(void* library, const char* name) {
  return library ? dlsym(library, name) : nullptr;
}

int pkClosePlugInLibrary(void* library) {
  return library && dlclose(library) == 0 ? 1 : 0;
}
