// Internal: realised fonts (a LOGFONT matched to a font file and scaled) with
// their glyph caches, shared by every font object that asks for the same font.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/font.h"

namespace pk::text {

// One rendered glyph. The bitmap's top-left lies at (left, top) from the pen
// position on the baseline, in device pixels with y growing downward.
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;  // along the baseline, whole pixels
  std::vector<uint8_t> coverage;  // width * height, 0 (none) .. 255 (full)
  // The coverage from `from` on as packed bits for 1-bit surfaces: rows of
  // bitsRowBytes(phase) bytes, the first pixel at bit `phase` (0 .. 7) from a
  // byte's high bit, so that drawn at an x of that phase the rows fall on the
  // surface's bytes. Made on first use and kept while the threshold stays.
  const uint8_t* bits(int from, int phase) const;
  int bitsRowBytes(int phase) const { return (phase + width + 7) / 8; }

 private:
  mutable std::vector<uint8_t> bits_[8];  // by phase
  mutable int bitsFrom_ = -1;
};

struct FontFileMatch {
  std::string path;  // UTF-8
  int index = 0;
  std::string family;  // UTF-8, as installed
  int weight = 400;    // of the file's face, OpenType scale
  bool italic = false;
  bool embolden = false;  // fontconfig asks for a synthetic bold
  bool slanted = false;   // fontconfig asks for a synthetic slant
};

// The font file fontconfig picks for a face name (UTF-8, without "@"); the
// program's CJK face names select the installed CJK font. False when
// fontconfig cannot answer (not started, no face).
bool matchFontFile(const std::string& faceUtf8, int weight, bool italic, FontFileMatch& out);
// The installed font that stands in for a face of vertical text that is not
// installed: a Japanese face with vertical forms of its own (turned 、。ー and
// small kana). False when none of them is installed.
bool matchVerticalFontFile(int weight, bool italic, FontFileMatch& out);
// Starts fontconfig (on the first match or listing) with the private fonts
// lent so far; false when it cannot start.
bool startFontconfig();
// True for the face names that stand for the CJK font ("宋体", "SimSun", ...).
bool isCjkAlias(const std::string& faceUtf8);

class FontInstance {
 public:
  ~FontInstance();

  // Cell metrics in pixels.
  int ascent = 0;
  int descent = 0;
  int internalLeading = 0;
  int externalLeading = 0;
  int aveCharWidth = 0;
  int maxCharWidth = 0;
  int emHeight = 0;  // character height
  int underlinePos = 0;  // pixels below the baseline of the underline's top row
  int underlineThickness = 1;
  int strikeoutPos = 0;  // pixels above the baseline of the strike-out's top row
  int strikeoutThickness = 1;
  bool fixedPitch = false;
  bool vertical = false;  // an "@" face
  int escapement = 0;     // tenths of a degree, 0..3599
  double cosA = 1, sinA = 0;  // of the escapement
  LOGFONTA logfont{};
  std::string faceAnsi;  // the face name GetTextFaceA reports

  int height() const { return ascent + descent; }
  // The glyph of a character; `upright` asks for the turned form of a
  // full-width character of an "@" face. The reference stays valid until the
  // next call that adds a glyph to a full cache; callers use it at once.
  const Glyph& glyph(uint32_t cp, bool upright);
  int advance(uint32_t cp, bool upright) { return glyph(cp, upright).advance; }

  struct Face;  // a FreeType face at this font's size, with its HarfBuzz font

 private:
  friend std::shared_ptr<FontInstance> realizeFont(const LOGFONTA& lf);
  Glyph render(uint32_t cp, bool upright);

  std::unique_ptr<Face> primary_;
  std::unique_ptr<Face> fallback_;  // the CJK font, for characters the primary face lacks
  // Of an "@" face that is not installed: an installed face with vertical
  // forms, for the characters whose form the face drawing them lacks.
  std::unique_ptr<Face> verticalForms_;
  bool mono_ = false;
  bool synthBold_ = false;
  bool synthItalic_ = false;
  double verticalDescent_ = 0;  // the ideographic em box's depth below the baseline, pixels
  std::unordered_map<uint64_t, Glyph> cache_;
};

// The realised font of a logical font; null when no font file can be found.
std::shared_ptr<FontInstance> realizeFont(const LOGFONTA& lf);

}  // namespace pk::text
