#include "FreeType.h"

#include "PkLibraryOnFirstUse.h"

namespace pk::text {

const FreeType* freeType() {
  // A function-local static: the helper thread and the drawing thread may ask
  // at once, and the library is loaded by one of them only.
  static const FreeType* const loaded = []() -> const FreeType* {
    // The soname of the library the build found. fontconfig and HarfBuzz need
    // the same soname, so when either is loaded it shares this copy.
    const PkLibraryOnFirstUse library(PK_FREETYPE_SONAME, "Fonts", "no text can be drawn");
    if (!library.Opened()) return nullptr;
    static FreeType ft;
#define PK_FREETYPE_RESOLVE(name) &&library.Take(#name, ft.name)
    const bool complete = true PK_FREETYPE_FUNCTIONS(PK_FREETYPE_RESOLVE);
#undef PK_FREETYPE_RESOLVE
    return complete ? &ft : nullptr;
  }();
  return loaded;
}

}  // namespace pk::text
