/*
 * Supplies two lists of member declarations as macros, so they take effect only where a class body
 * expands them, under the access specifier in force there. The declarations carry no bodies: a
 * class that expands a list still has to define those functions for its own pixel format. Since
 * they are virtual overrides, code holding a KxVOffscreen pointer or reference, such as the seed
 * fill, can read and write pixels without knowing the depth. Changing a signature here means
 * changing KxVOffscreen and the definitions of the expanding classes together; override turns a
 * mismatch with the base into a compile error.
 */
#pragma once
// The pixel rules every depth class of the tiled image declares (KxVOffscreen1Bit to
// KxVOffscreen32Bit), written once: each depth class expands
// KX_VOFFSCREEN_DEPTH_OVERRIDES in its public part and
// KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES in its protected part, then declares only
// what is its own (the blended RectFill, depth-specific helpers). What each
// operation does is told in KxVOffscreen.h; the depth class's .cpp file defines it.
// Addressing and block clearing are not here: KxVOffscreenBytes holds them for the
// whole-byte depths, the packed depths declare their own.
#include "KxVOffscreen.h"

// The last declaration has no semicolon, so the class writes one after the macro name. Inner
// comments must use the block form, because the lines are spliced before comments are removed and
// a // comment would swallow the rest of the list. The using line is needed because declaring the
// three-argument RectFill hides the base's four-argument one; a class that declares its own
// blended version replaces the inherited one without conflict. Colour words are converted per
// depth: for a plain fill with 0x80112240, 8-bit stores 255 - 0x40 = 191, 24-bit stores 11 22 40
// and 32-bit stores 11 22 40 80 (hex).
#define KX_VOFFSCREEN_DEPTH_OVERRIDES                                                                            \
  void Initialize() override;                                                                                    \
                                                                                                                 \
  uint32_t GetColor() override;                                                                                  \
  uint8_t Get1BitColorFast() override;                                                                           \
  uint8_t Get1BitColor() override;                                                                               \
  uint8_t Get2BitColorFast() override;                                                                           \
  uint8_t Get2BitColor() override;                                                                               \
  uint8_t Get8BitColorFast() override;                                                                           \
  uint8_t Get8BitColor() override;                                                                               \
  uint32_t Get16BitColorFast() override;                                                                         \
  uint32_t Get16BitColor() override;                                                                             \
  uint32_t Get24BitColorFast() override;                                                                         \
  uint32_t Get24BitColor() override;                                                                             \
  uint32_t Get32BitColorFast() override;                                                                         \
  uint32_t Get32BitColor() override;                                                                             \
  void SetColor(uint32_t color) override;                                                                        \
  void Set1BitColor(uint8_t value) override;                                                                     \
  void Set2BitColor(uint8_t value) override;                                                                     \
  void Set8BitColor(uint8_t value) override;                                                                     \
  void Set16BitColor(uint32_t color) override;                                                                   \
  void Set24BitColor(uint32_t color) override;                                                                   \
  void Set32BitColor(uint32_t color) override;                                                                   \
  uint32_t MakeNativeColor(uint32_t color) override;                                                             \
  uint8_t Get8BitImageFast() override;                                                                           \
  uint8_t Get8BitImage() override;                                                                               \
  uint32_t Get24BitImageFast() override;                                                                         \
  uint32_t Get24BitImage() override;                                                                             \
  uint8_t Get8BitMaskFast() override;                                                                            \
  uint8_t Get8BitMask() override;                                                                                \
                                                                                                                 \
  /* Fills and copies (KxVOffscreenFill.cpp, KxVOffscreenCopy.cpp) */                                            \
  using KxVOffscreen::RectFill;                                                                                  \
  void RectFill(const KxRect& rect, int erase, uint32_t color) override;                                         \
  void Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int fill) override;                 \
                                                                                                                 \
  /* Shapes and resampling (KxVOffscreenRow.cpp, KxVOffscreenResample.cpp) */                                    \
  void FillLineRowForPolygon(int first, int last, uint32_t color, int mode, KxVOffscreen* mask, int maskOffset,  \
                             const uint8_t* pattern) override;                                                   \
  void FillLineRow(int first, int last, int y, uint32_t color, const RECT* clip) override;                       \
  int SearchLineRowForPolygon(int first, int last) override;                                                     \
  void DrawSimpleLine(int orientation, int position, uint32_t color) override;                                   \
  void DrawSimpleSegment(int orientation, int position, int start, int count, uint32_t color) override;          \
  void CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy, double weight,       \
                      unsigned long& value) override

// Kept apart from the public list because a macro takes the access of the place where it is
// expanded, and these two are meant for the class and its derived classes. The const on
// IsPieceEmpty is part of its signature: dropping it here or in a definition breaks the match with
// the base. That function is handed the memory and both rectangles, while HasContentAtCursor takes
// no argument and so depends on the state of the object it is called on. As in the public list,
// the closing semicolon comes from the class.
#define KX_VOFFSCREEN_DEPTH_PROTECTED_OVERRIDES                                                                  \
  bool IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const override;                 \
  int HasContentAtCursor() override
