/*
 * Loads fontconfig once, in the initialiser of a function-local static, which concurrent first
 * callers wait for.
 */
#include "Fontconfig.h"

#include "PkLibraryOnFirstUse.h"

namespace pk::text {

const Fontconfig* fontconfig() {
  static const Fontconfig* const loaded = []() -> const Fontconfig* {
    // The soname of the library the build found.
    const PkLibraryOnFirstUse library(PK_FONTCONFIG_SONAME, "Fonts", "no font can be matched");
    if (!library.Opened()) return nullptr;
    static Fontconfig fc;
// Expands to a chain of && over the function list, so the first missing function ends it.
#define PK_FONTCONFIG_RESOLVE(name) &&library.Take(#name, fc.name)
    const bool complete = true PK_FONTCONFIG_FUNCTIONS(PK_FONTCONFIG_RESOLVE);
#undef PK_FONTCONFIG_RESOLVE
    return complete ? &fc : nullptr;
  }();
  return loaded;
}

}  // namespace pk::text
