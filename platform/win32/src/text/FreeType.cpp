#include "FreeType.h"

#include <dlfcn.h>

#include <cstdio>

namespace pk::text {
namespace {

template <class F>
bool resolve(void* library, const char* name, F& out) {
  out = reinterpret_cast<F>(dlsym(library, name));
  if (!out) fprintf(stderr, "Fonts: %s lacks %s; no text can be drawn\n", PK_FREETYPE_SONAME, name);
  return out != nullptr;
}

}  // namespace

const FreeType* freeType() {
  // A function-local static: the helper thread and the drawing thread may ask
  // at once, and the library is loaded by one of them only.
  static const FreeType* const loaded = []() -> const FreeType* {
    // The soname of the library the build found; never closed, so the pointers
    // stay valid. fontconfig and HarfBuzz need the same soname, so when either
    // is loaded it shares this copy.
    void* library = dlopen(PK_FREETYPE_SONAME, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      fprintf(stderr, "Fonts: %s; no text can be drawn\n", dlerror());
      return nullptr;
    }
    static FreeType ft;
#define PK_FREETYPE_RESOLVE(name) &&resolve(library, #name, ft.name)
    const bool complete = true PK_FREETYPE_FUNCTIONS(PK_FREETYPE_RESOLVE);
#undef PK_FREETYPE_RESOLVE
    return complete ? &ft : nullptr;
  }();
  return loaded;
}

}  // namespace pk::text
