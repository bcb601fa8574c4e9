// A text block: the content of one text layer. An ordered sequence of
// single-character words (PKTextWord) with line break words between lines, a
// gap before each line, ruby runs over ranges of words (PKTextRubi) and the
// block-wide settings: direction, alignment, colour mode, white edge and which
// punctuation is set at half width. The block owns its words and rubies.
//
// Text is multibyte text of the system's ANSI code page; a word holds one
// character (one byte, or two at a lead byte). Sizes and gaps are points, the
// white edge millimetres; layout results are pixels at the block's resolution.
// At most kMaxLines lines: edits and records that would make more are refused.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxTArray.h"
#include "win32/base.h"

class KxArchive;
class KxString;

namespace PKTOOL {

class PKTextRubi;
class PKTextWord;

class PKText {
public:
  enum : uint32_t {
    kVertical = 0x10,      // columns from right to left; clear: lines from top to bottom
    kCentred = 0x80,       // lines centred within the block's extent
    kAlignEnd = 0x100,     // lines aligned to the end (bottom, or right)
    kSubColour = 0x200,    // letters in the layer's sub colour
    kReversed = 0x400,     // rectangle in the main colour, letters empty
    kReversedSub = 0x800,  // reversed in the sub colour
    kWhiteEdge = 0x100000, // white edge around the letters (without the three above)
  };
  static constexpr int kMaxLines = 256;
  // The face and size SetText gives its words.
  static constexpr const char* kDefaultFace = "Quillpage-GA";
  static constexpr double kDefaultSize = 9.0;

  // An empty block: vertical, every punctuation class at half width, no
  // gaps, the page standard resolution, a 0.1 mm white edge.
  PKText();
  PKText(const PKText& other);
  PKText& operator=(const PKText& other);
  virtual ~PKText();
  // Settings, gaps and deep copies of the words and rubies of other; on a
  // failure the block is left empty and the failure passed on.
  void CopyFrom(const PKText& other);

  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  bool IsVertical() const { return (m_flags & kVertical) != 0; }
  uint32_t GetHalfWidthMask() const { return m_halfWidthMask; }
  void SetHalfWidthMask(uint32_t mask) { m_halfWidthMask = mask; }
  // Gap in points before line i (0 <= i < kMaxLines).
  double GetLineGap(int line) const { return m_lineGaps[line]; }
  void SetLineGap(int line, double points) { m_lineGaps[line] = points; }
  double GetResolution() const { return m_resolution; }
  void SetResolution(double dpi) { m_resolution = dpi; }
  double GetWhiteEdgeWidth() const { return m_whiteEdgeWidth; }
  void SetWhiteEdgeWidth(double mm) { m_whiteEdgeWidth = mm; }

  int GetWordCount() const { return m_words.GetCount(); }
  PKTextWord* GetWord(int index) const { return m_words[index]; }
  int GetRubyCount() const { return m_rubies.GetCount(); }
  PKTextRubi* GetRuby(int index) const { return m_rubies[index]; }

  // ---- Editing (word indexes) ----
  // Copies of count consecutive words inserted before at (-1 appends). The
  // lines the inserted breaks open get gap 0 and later lines keep theirs;
  // rubies at or after at move along.
  void InsertWords(const PKTextWord* words, int count, int at);
  // Deletes count words from at (-1: the last count words). Merged lines take
  // the later line's gap (a 0 the earlier line's); rubies starting in the
  // range are deleted, the others keep their characters.
  void DeleteWords(int count, int at);
  // Deletes every word and ruby; settings and gaps stay.
  void Clear();
  void AddRuby(const PKTextRubi& ruby);
  // -1 deletes the last.
  void DeleteRuby(int index);
  // By first word, ascending.
  void SortRubies();
  // Clears the block and makes one word per character (face kDefaultFace,
  // kDefaultSize points) and a line break word per CR LF pair.
  void SetText(const char* text);
  // As SetText with these flags on every word; a CR LF pair becomes an empty
  // word with the flags, not a line break.
  void SetTextWithFlags(const char* text, int32_t flags);
  void SetTextWithFont(const char* text, const char* face, double size);
  void SetTextWithFontAndFlags(const char* text, const char* face, double size, int32_t flags);

  // ---- Queries ----
  int GetLineCount() const;
  int CountLineBreaksBefore(int index) const;
  // As the input edit counts: a line break 2 (CR LF), another word its bytes.
  int GetCharacterLength() const;
  // The line a character offset (counted as GetCharacterLength does) lies on.
  int LineOfOffset(int offset) const;
  // How many leading words the offset covers: 0 for 0, the word count past the end.
  int WordOfOffset(int offset) const;
  // The words' text, "\r\n" per line break unless withoutLineBreaks; 0 with out
  // untouched for a block without words, else 1.
  int GetText(KxString& out, int withoutLineBreaks) const;
  void GetPlainText(KxString& out) const;
  // The first ruby whose words include the word, and its index; null when none.
  PKTextRubi* FindRubyAt(int word, int* rubyIndex) const;
  bool HasRubyOnLine(int line) const;

  // ---- Record (the text block record of the text layer files) ----
  void WriteRecord(KxArchive& ar) const;
  // Appends the record's words and rubies (callers read into an empty block);
  // its settings replace the block's. A record that does not fit its sections,
  // holds more than kMaxLines lines or a ruby outside the words is refused with
  // KXERR_FILE_FORMAT and the block is left as it was.
  void ReadRecord(KxArchive& ar);
  // Appends the text of a record of the program's earlier generation (the
  // tagged form from version 1000, the flat form below it) with its line gaps,
  // ruby and block flags. A record that does not fit its chunks or breaks the
  // earlier program's field limits is refused with KXERR_FILE_FORMAT and the
  // block is left as it was.
  void ReadOlderRecord(KxArchive& ar);
  // For text of the layer format version 512: each punctuation class a word
  // uses is set at full width (the 0x8000 class excepted).
  void ClearHalfWidthOfUsedMarks();

  // ---- Layout and drawing ----
  // Lays the block out on the DC with a font per word from the application's
  // font list (PKAppHost::CreateTextFont) and writes every word's bounds; 1 and
  // the extent (0, 0, width, height, at most 8192 each) with content, else 0
  // and an empty rectangle.
  int Layout(HDC dc, KxRect& extent);
  // Draws the laid-out block in the DC's text colour and background mode; 0
  // without words. Follows a Layout of the block on the same kind of DC.
  int Draw(HDC dc);
  // Narrows one character by its half-width class when the class is set in
  // the mask: the size along the line and the shift it is drawn at (dy in
  // vertical text, dx in horizontal text). 1 when the size changed.
  int AdjustHalfWidthPunctuation(const char* text, SIZE& size, int& dx, int& dy, int vertical) const;
  // Width: the characters' widths summed; height: the tallest. A single
  // character measures 0 by 0. The font is selected for the measure only.
  static void MeasureRun(HDC dc, const char* text, SIZE& size, HFONT font);
  // Whether vertical text draws the character with the vertical font.
  static bool IsRotatedGlyph(const char* text);
  // Loads the punctuation class strings once (the first block does it).
  static void LoadPunctuationStrings();

private:
  // The word's horizontal font and, in vertical text, its vertical font
  // (either null when it cannot be made); owned by the caller.
  void CreateWordFont(const PKTextWord& word, HFONT& horizontal, HFONT& vertical) const;
  HFONT CreateRubyFont(const PKTextRubi& ruby) const;
  // Moves every word along its line by the lines' alignment.
  void AlignLines(const KxRect& extent, const std::vector<int>& lineLengths, const std::vector<int>& lineOfWord);
  // The ruby band before a line: the widest ruby starting on it, with its distance.
  int RubyBand(HDC dc, int line, const std::vector<int>& lineOfWord) const;
  // Cell of word first, or of the upright run first .. end-1, as laid out
  // (half-width punctuation narrowed).
  SIZE MeasureCell(HDC dc, int first, int end, HFONT horizontal, HFONT vertical) const;
  // Vertical text: mirrors the bounds so the first column goes to the right edge.
  void MirrorColumns(int right);
  // Places the rubies beside their words; rubies reaching out before the
  // first line move the whole text, and the extent grows to take them.
  void PlaceRubies(HDC dc, KxRect& extent);
  // Draws words first .. first+count-1 side by side from (x, y), the cell's top.
  void DrawUprightRun(HDC dc, int first, int count, int x, int y) const;
  // The end (exclusive) of the upright run starting at first: first + 1 when
  // the word does not start a run of two or more.
  int UprightRunEnd(int first) const;
  int PointsToPixels(double points) const;
  // Cell size of a word of vertical text measured as drawn: with the vertical
  // font when rotated (width and height exchanged when that font runs sideways).
  SIZE MeasureVerticalWord(HDC dc, const PKTextWord& word, HFONT horizontal, HFONT vertical, bool& rotated) const;
  // The joined text of an upright run and its width with the gaps between its words.
  SIZE MeasureUprightRun(HDC dc, int first, int end, HFONT font) const;
  void SetTextWith(const char* text, const char* face, double size, int32_t flags, bool breaks);

  uint32_t m_flags = kVertical;
  uint32_t m_halfWidthMask = 0xFFFF;
  double m_lineGaps[kMaxLines] = {};
  double m_resolution = 600.0;
  double m_whiteEdgeWidth = 0.1;
  KxTArray<PKTextWord*> m_words;
  KxTArray<PKTextRubi*> m_rubies;
};

// Characters of a string: a CR LF pair and a double-byte character count once.
int CountTextCharacters(const char* text);

}  // namespace PKTOOL
