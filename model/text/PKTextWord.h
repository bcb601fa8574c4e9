// One character of a text block: its font, size and style bits, the gap set
// before it on its line, and where the last layout put it. A line break is a
// word with kLineBreak and no character. Sizes and gaps are points.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxString.h"
#include "win32/base.h"

class KxArchive;

namespace PKTOOL {

class PKTextWord {
public:
  enum : int32_t {
    kBold = 0x1,
    kItalic = 0x2,
    kUnderline = 0x4,  // horizontal text only
    kStrikeOut = 0x8,  // horizontal text only
    kLineBreak = 0x20,
    kOutline1 = 0x1000,  // outlined letter, 1 pixel
    kOutline2 = 0x2000,  // outlined letter, 2 pixels (wins over kOutline1)
    kUpright = 0x4000,   // vertical text: consecutive members share one cell
  };

  PKTextWord() = default;
  PKTextWord(const PKTextWord& other) = default;
  PKTextWord& operator=(const PKTextWord& other) = default;
  virtual ~PKTextWord();

  int32_t GetFlags() const { return m_flags; }
  void SetFlags(int32_t flags) { m_flags = flags; }
  bool IsLineBreak() const { return (m_flags & kLineBreak) != 0; }
  const KxString& GetFontName() const { return m_fontName; }
  void SetFontName(const char* face) { m_fontName = face; }
  double GetSize() const { return m_size; }
  void SetSize(double points) { m_size = points; }
  double GetGap() const { return m_gap; }
  void SetGap(double points) { m_gap = points; }
  const KxString& GetText() const { return m_text; }
  void SetText(const char* text) { m_text = text; }
  // In pixels of the block's resolution; valid after a layout until the next edit.
  const KxRect& GetBounds() const { return m_bounds; }
  void SetBounds(const KxRect& bounds) { m_bounds = bounds; }

  // One word as one archive section: flags (u32), text, face, the size and the
  // spacing truncated toward zero (i32 each), then both as doubles. The box is
  // not stored. Reading takes the doubles when the section holds them, else
  // the whole numbers; a section that does not hold its fields throws
  // KXERR_FILE_FORMAT. Both answer the archive.
  static KxArchive& Write(KxArchive& ar, const PKTextWord& word);
  static KxArchive& Read(KxArchive& ar, PKTextWord& word);

  // Draws the character at (x, y) under the DC's text alignment with the
  // selected font; an outlined word draws only its letter's outline, framed
  // with the black stock brush.
  void Draw(HDC dc, int x, int y) const;

private:
  int32_t m_flags = 0;
  KxString m_fontName;
  double m_size = 0.0;
  double m_gap = 0.0;
  KxString m_text;
  KxRect m_bounds;
};

}  // namespace PKTOOL
