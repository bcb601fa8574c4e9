#include "Fontconfig.h"

#include <dlfcn.h>

#include <cstdio>

namespace pk::text {
namespace {

template <class F>
bool resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  if (!out) fprintf(stderr, "Fonts: %s lacks %s; no font can be matched\n", PK_FONTCONFIG_SONAME, name);
  return out != nullptr;
}

}  // namespace

const Fontconfig* fontconfig() {
  static const Fontconfig* const loaded = []() -> const Fontconfig* {
    // The soname of the library the build found; never closed, so the pointers stay valid.
    void* library = dlopen(PK_FONTCONFIG_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      fprintf(stderr, "Fonts: %s; no font can be matched\n", dlerror());
      return nullptr;
    }
    static Fontconfig fc;
#define PK_FONTCONFIG_RESOLVE(name) &&resolve(library, #name, fc.name)
    const bool complete = true PK_FONTCONFIG_FUNCTIONS(PK_FONTCONFIG_RESOLVE);
#undef PK_FONTCONFIG_RESOLVE
    return complete ? &fc : nullptr;
  }();
  return loaded;
}

}  // namespace pk::text
