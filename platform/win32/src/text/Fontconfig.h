// Internal: fontconfig's entry points, loaded when fonts are first matched or
// listed. A start whose matches are all kept (FontMatchCache) never needs
// fontconfig, so neither it nor expat is mapped by the program's start.
#pragma once

#include <fontconfig/fontconfig.h>

namespace pk::text {

// Every fontconfig function the text code calls, each once.
#define PK_FONTCONFIG_FUNCTIONS(X)                                                                    \
  X(FcInit) X(FcConfigAppFontAddFile) X(FcConfigAppFontClear) X(FcConfigGetConfigFiles)                  \
  X(FcConfigGetConfigDirs) X(FcConfigGetFontDirs) X(FcStrListNext) X(FcStrListDone) X(FcPatternCreate)   \
  X(FcPatternBuild) X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddInteger) X(FcPatternAddBool) \
  X(FcPatternAddLangSet) X(FcPatternGetString) X(FcPatternGetInteger) X(FcPatternGetBool)                \
  X(FcPatternGetMatrix) X(FcPatternGetLangSet) X(FcLangSetCreate) X(FcLangSetAdd) X(FcLangSetDestroy)    \
  X(FcLangSetHasLang) X(FcWeightFromOpenType) X(FcWeightToOpenType) X(FcConfigSubstitute)                \
  X(FcDefaultSubstitute) X(FcFontMatch) X(FcObjectSetBuild) X(FcObjectSetDestroy) X(FcFontList)          \
  X(FcFontSetDestroy)

// Pointers named like the functions they reach: fc.FcInit() calls FcInit.
struct Fontconfig {
#define PK_FONTCONFIG_POINTER(name) decltype(&::name) name = nullptr;
  PK_FONTCONFIG_FUNCTIONS(PK_FONTCONFIG_POINTER)
#undef PK_FONTCONFIG_POINTER
};

// The library, loaded on the first call and kept for the process; null when
// it or one of its functions is missing (said once on stderr). Without it no
// face is matched or listed, as when fontconfig cannot start.
const Fontconfig* fontconfig();

}  // namespace pk::text
