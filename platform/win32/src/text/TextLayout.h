// Internal: a line of text laid out along the baseline of a realised font,
// and drawing it into a DC. Coordinates are logical (MM_TEXT: device pixels
// shifted by the DC's origins).
#pragma once

#include <vector>

#include "../gdi/GdiInternal.h"
#include "AnsiText.h"
#include "FontEngine.h"

namespace pk::text {

struct TextLine {
  std::vector<AnsiChar> chars;
  std::vector<int> pen;  // start of each character along the baseline, pixels
  int width = 0;         // whole advance of the line
};

// `dx` (optional) gives one advance per byte; `extra` is added after each character.
void layoutLine(FontInstance& font, const char* text, size_t length, const INT* dx, int extra, TextLine& out);
inline bool isUpright(const FontInstance& font, const AnsiChar& c) { return font.vertical && c.bytes == 2; }

// The baseline origin for a reference point and a text alignment (TA_*), for a
// line `width` pixels long.
void baselineOrigin(const FontInstance& font, int width, UINT align, double x, double y, double& bx, double& by);

// Draws the glyphs (and underline and strike-out) in `color`, clipped to `clip`
// (logical, right/bottom exclusive) when given, on top of the DC's own clip.
void drawLine(pk::gdi::DC& dc, FontInstance& font, const TextLine& line, double bx, double by, COLORREF color,
              const RECT* clip);
// Adds the line's letters to the DC's open path: each row of a glyph's inked
// pixels (coverage of at least one half) becomes a closed rectangle, so that
// the path's region is the letters' shape as drawn.
void pathLine(pk::gdi::DC& dc, FontInstance& font, const TextLine& line, double bx, double by);
// Fills the line's cell box (the text's background) when the baseline runs at a
// right angle; other angles have no background.
void fillLineBox(pk::gdi::DC& dc, const FontInstance& font, int width, double bx, double by, COLORREF color,
                 const RECT* clip);

}  // namespace pk::text
