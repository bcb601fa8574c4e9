// Internal: FreeType's entry points, loaded when a font is first opened or a
// private font counted. A start of the program needs neither FreeType nor the
// libraries it brings (Brotli among them); the first text drawn loads them,
// often on the start-up glyphs' helper thread.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace pk::text {

// Every FreeType function the text code calls, each once.
#define PK_FREETYPE_FUNCTIONS(X)                                                                    \
  X(FT_Init_FreeType) X(FT_New_Face) X(FT_New_Memory_Face) X(FT_Done_Face) X(FT_Select_Charmap)      \
  X(FT_Set_Char_Size) X(FT_Get_Sfnt_Table) X(FT_Load_Sfnt_Table) X(FT_Get_Char_Index) X(FT_Set_Transform) \
  X(FT_Load_Glyph) X(FT_MulFix) X(FT_Outline_Embolden) X(FT_Render_Glyph)

// Pointers named like the functions they reach: ft.FT_Load_Glyph() calls FT_Load_Glyph.
struct FreeType {
#define PK_FREETYPE_POINTER(name) decltype(&::name) name = nullptr;
  PK_FREETYPE_FUNCTIONS(PK_FREETYPE_POINTER)
#undef PK_FREETYPE_POINTER
};

// The library, loaded on the first call (from any thread) and kept for the
// process; null when it or one of its functions is missing (said once on
// stderr). Without it no face is opened: text draws nothing and fails.
const FreeType* freeType();

}  // namespace pk::text
