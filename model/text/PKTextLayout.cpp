// Laying a text block out: horizontal lines from top to bottom or vertical
// columns from right to left, measured in pixels of the block's resolution with
// a font per word. Columns are set from the left first and mirrored at the end.
//
// Along the line is y in vertical text and x in horizontal text; a line's
// length runs along it and its thickness across it. Every line ends at a line
// break word or after the last word; before it come its gap and the band of
// the rubies starting on it.
#include "PKText.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "KxLength.h"
#include "PKAppHost.h"
#include "PKTextCharacters.h"
#include "PKTextFonts.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "win32/font.h"

namespace PKTOOL {

namespace {

// The largest extent of a laid-out block in either direction.
constexpr int kMaxExtent = 8192;

// Characters vertical text draws with the vertical font: spaces, long marks,
// dashes, brackets, punctuation and small kana, turned with the line.
constexpr uint32_t kRotatedGlyphs[] = {
    0x0020, 0x3000, 0x30FC, 0x2025, 0x2026, 0xFF5E, 0x2500, 0x2501, 0xFF1D, 0xFF0D, 0x3001, 0x3002,
    0xFF0C, 0xFF0E, 0x201C, 0x201D, 0x2018, 0x2019, 0x003D, 0x002D, 0x002B, 0x0028, 0x0029, 0x002F,
    0xFF08, 0xFF09, 0x300C, 0x300D, 0xFF1C, 0xFF1E, 0x3014, 0x3015, 0x300A, 0x300B, 0xFF3B, 0xFF3D,
    0x300E, 0x300F, 0x3010, 0x3011, 0x226A, 0x226B, 0xFF5B, 0xFF5D, 0x3041, 0x3043, 0x3045, 0x3047,
    0x3049, 0x3063, 0x3083, 0x3085, 0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
    0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6};
static_assert(std::size(kRotatedGlyphs) == 66);

}  // namespace

bool PKText::IsRotatedGlyph(const char* text) {
  const uint32_t code = TextCharacterCode(text);
  return code && std::find(std::begin(kRotatedGlyphs), std::end(kRotatedGlyphs), code) != std::end(kRotatedGlyphs);
}

int PKText::PointsToPixels(double points) const { return TextPointsToPixels(points, m_resolution); }

void PKText::CreateWordFont(const PKTextWord& word, HFONT& horizontal, HFONT& vertical) const {
  const PKAppHost* app = pkGetAppHost();
  const int32_t f = word.GetFlags();
  const bool v = IsVertical();
  const double resolution = static_cast<int>(m_resolution);
  horizontal = app->CreateTextFont(word.GetFontName(), word.GetSize(), f & PKTextWord::kBold, f & PKTextWord::kItalic,
                                   !v && (f & PKTextWord::kUnderline), !v && (f & PKTextWord::kStrikeOut), 0,
                                   resolution);
  vertical = v ? app->CreateTextFont(word.GetFontName(), word.GetSize(), f & PKTextWord::kBold, 0, 0, 0, 1, resolution)
               : nullptr;
}

HFONT PKText::CreateRubyFont(const PKTextRubi& ruby) const {
  return pkGetAppHost()->CreateTextFont(ruby.GetFace(), ruby.GetSize(), 1, 0, 0, 0, IsVertical() ? 1 : 0,
                                        static_cast<int>(m_resolution));
}

void PKText::MeasureRun(HDC dc, const char* text, SIZE& size, HFONT font) {
  size = SIZE{0, 0};
  const std::vector<std::string> characters = SplitTextCharacters(text);
  if (characters.size() < 2) return;
  PKTextFontScope scope(dc);
  scope.Select(font);
  for (const std::string& c : characters) {
    SIZE one = TextExtent(dc, c.c_str());
    size.cx += one.cx;
    size.cy = std::max(size.cy, one.cy);
  }
}

int PKText::UprightRunEnd(int first) const {
  int end = first + 1;
  if (!(m_words[first]->GetFlags() & PKTextWord::kUpright)) return end;
  while (end < m_words.GetCount() && (m_words[end]->GetFlags() & PKTextWord::kUpright)) ++end;
  return end;
}

SIZE PKText::MeasureUprightRun(HDC dc, int first, int end, HFONT font) const {
  std::string joined;
  for (int k = first; k < end; ++k) joined += m_words[k]->GetText().GetStr();
  SIZE size;
  MeasureRun(dc, joined.c_str(), size, font);
  for (int k = first + 1; k < end; ++k) size.cx += PointsToPixels(m_words[k]->GetGap());
  return size;
}

SIZE PKText::MeasureVerticalWord(HDC dc, const PKTextWord& word, HFONT horizontal, HFONT vertical,
                                 bool& rotated) const {
  rotated = vertical && IsRotatedGlyph(word.GetText());
  bool exchange = false;
  PKTextFontScope scope(dc);
  if (rotated) {
    scope.Select(vertical);
    // A font that runs sideways measures a line of letters lower than it is wide.
    SIZE probe = TextExtent(dc, "aaaaaaaa");
    exchange = probe.cy < probe.cx;
  } else {
    scope.Select(horizontal);
  }
  SIZE size = TextExtent(dc, word.GetText());
  if (exchange) std::swap(size.cx, size.cy);
  return size;
}

int PKText::AdjustHalfWidthPunctuation(const char* text, SIZE& size, int& dx, int& dy, int vertical) const {
  // The rows of the narrowing, tested in this order; the first match decides.
  enum Rule { kHalve, kHalveBack, kHalveBackAcross, kHalveBackAlong, kDot, kColon };
  static const struct {
    Rule rule;
    int ids[12];
    int count;
  } kRows[] = {
      {kHalve, {50, 51, 52, 53, 55, 57, 59, 61, 63, 65, 67, 69}, 12},  // closing marks
      {kHalveBack, {58, 60, 62, 64, 66, 68}, 6},                       // opening brackets
      {kHalveBackAcross, {54, 56, 71}, 3},                             // opening quotes
      {kHalveBackAlong, {70}, 1},
      {kDot, {72}, 1},
      {kColon, {73, 74}, 2},
  };
  const uint32_t code = TextCharacterCode(text);
  if (!code) return 0;
  for (const auto& row : kRows) {
    const int id = FindPunctuation(code, row.ids, row.count);
    if (!id) continue;
    if (!(m_halfWidthMask & PunctuationClassBit(id))) return 0;
    LONG& advance = vertical ? size.cy : size.cx;
    int& shift = vertical ? dy : dx;
    const LONG old = advance;
    switch (row.rule) {
      case kHalve:
        advance = old / 2;
        break;
      case kHalveBack:
        advance = old / 2;
        shift -= old - advance;
        break;
      case kHalveBackAcross:  // shifted back in horizontal text only
        advance = old / 2;
        if (!vertical) shift -= old - advance;
        break;
      case kHalveBackAlong:  // shifted back in vertical text only
        advance = old / 2;
        if (vertical) shift -= old - advance;
        break;
      case kDot:
        shift -= old / 3;
        advance = old / 2;
        break;
      case kColon:
        shift -= old / 3;
        advance = old * 2 / 3;
        break;
    }
    return advance != old;
  }
  return 0;
}

int PKText::Layout(HDC dc, KxRect& extent) {
  const bool vertical = IsVertical();
  SetTextAlign(dc, vertical ? TA_BASELINE : TA_TOP | TA_LEFT);
  extent.SetRectEmpty();
  const int count = m_words.GetCount();
  if (count == 0) return 0;

  // A line break word belongs to the line it ends.
  std::vector<int> lineOfWord(static_cast<size_t>(count));
  for (int i = 0, l = 0; i < count; ++i) {
    lineOfWord[static_cast<size_t>(i)] = l;
    l += m_words[i]->IsLineBreak();
  }
  std::vector<int> lineLengths;
  int running = 0;  // across the lines: x of the next column, or y of the next line
  int right = 0, bottom = 0;
  int line = 0, lineFirst = 0;
  int length = 0, thickness = 0, extra = 0;
  bool content = false;
  int lastLength = 0, lastThickness = 0;

  // Words lineFirst .. end-1 make the line.
  auto endLine = [&](int end) {
    if (content) {
      lastLength = length;
      lastThickness = thickness;
    } else {
      length = lastLength;
      thickness = lastThickness;
    }
    running += PointsToPixels(m_lineGaps[line]);
    if (vertical) {
      running += extra;
      running += RubyBand(dc, line, lineOfWord);
      for (int i = lineFirst; i < end; ++i) {
        PKTextWord& word = *m_words[i];
        if (word.IsLineBreak()) continue;
        KxRect cell = word.GetBounds();
        const int left = running + thickness / 2 - cell.Width() / 2;
        word.SetBounds(KxRect(left, cell.top, left + cell.Width(), cell.bottom));
      }
      bottom = std::max(bottom, length);
    } else {
      running += RubyBand(dc, line, lineOfWord);
      for (int i = lineFirst; i < end; ++i) {
        PKTextWord& word = *m_words[i];
        if (word.IsLineBreak()) continue;
        KxRect box = word.GetBounds();
        const int base = running + thickness;
        word.SetBounds(KxRect(box.left, base - box.Height(), box.right, base));
      }
      right = std::max(right, length + extra);
    }
    running += thickness;
    lineLengths.push_back(length);
    ++line;
    lineFirst = end + 1;
    length = thickness = extra = 0;
    content = false;
  };

  PKTextWordFonts fonts;
  const auto make = [this](const PKTextWord& w, HFONT& h, HFONT& v) { CreateWordFont(w, h, v); };
  for (int i = 0; i < count;) {
    PKTextWord& word = *m_words[i];
    if (word.IsLineBreak()) {
      word.SetBounds(KxRect());
      endLine(i);
      ++i;
      continue;
    }
    const int end = vertical ? UprightRunEnd(i) : i + 1;
    fonts.Take(word, make);
    const SIZE cell = MeasureCell(dc, i, end, fonts.Horizontal(), fonts.Vertical());
    const int start = length + (content ? PointsToPixels(word.GetGap()) : 0);
    const bool italic = (word.GetFlags() & PKTextWord::kItalic) != 0;
    if (vertical) {
      for (int k = i; k < end; ++k) m_words[k]->SetBounds(KxRect(0, start, cell.cx, start + cell.cy));
      length = start + cell.cy;
      thickness = std::max<int>(thickness, cell.cx);
      if (italic) extra = std::max<int>(extra, cell.cy / 2);
    } else {
      word.SetBounds(KxRect(start, 0, start + cell.cx, cell.cy));
      length = start + cell.cx;
      thickness = std::max<int>(thickness, cell.cy);
      extra = italic ? cell.cy / 2 : 0;
    }
    content = true;
    i = end;
  }
  endLine(count);
  if (vertical)
    right = running;
  else
    bottom = running;
  if (right <= 0 || bottom <= 0) return 0;

  extent = KxRect(0, 0, std::min(right, kMaxExtent), std::min(bottom, kMaxExtent));
  if (vertical) MirrorColumns(extent.right);
  AlignLines(extent, lineLengths, lineOfWord);
  PlaceRubies(dc, extent);
  return 1;
}

int PKText::RubyBand(HDC dc, int line, const std::vector<int>& lineOfWord) const {
  const bool vertical = IsVertical();
  const int count = m_words.GetCount();
  int band = 0;
  for (const PKTextRubi* ruby : m_rubies) {
    if (ruby->GetText().IsEmpty() || ruby->GetFirstWord() < 0 || ruby->GetFirstWord() >= count ||
        lineOfWord[static_cast<size_t>(ruby->GetFirstWord())] != line)
      continue;
    PKTextFontHandle font(CreateRubyFont(*ruby));
    band = std::max(band, ruby->GetCrossSize(dc, vertical, font.Get()) + PointsToPixels(ruby->GetDistance()));
  }
  return band;
}

SIZE PKText::MeasureCell(HDC dc, int first, int end, HFONT horizontal, HFONT vertical) const {
  if (end - first >= 2) return MeasureUprightRun(dc, first, end, horizontal);
  const PKTextWord& word = *m_words[first];
  SIZE cell;
  int dx = 0, dy = 0;
  if (IsVertical()) {
    bool rotated = false;
    cell = MeasureVerticalWord(dc, word, horizontal, vertical, rotated);
    AdjustHalfWidthPunctuation(word.GetText(), cell, dx, dy, 1);
  } else {
    PKTextFontScope scope(dc);
    scope.Select(horizontal);
    cell = TextExtent(dc, word.GetText());
    AdjustHalfWidthPunctuation(word.GetText(), cell, dx, dy, 0);
  }
  return cell;
}

void PKText::MirrorColumns(int right) {
  for (PKTextWord* word : m_words) {
    const KxRect& b = word->GetBounds();
    word->SetBounds(KxRect(right - b.right, b.top, right - b.left, b.bottom));
  }
}

void PKText::PlaceRubies(HDC dc, KxRect& extent) {
  const bool vertical = IsVertical();
  const int count = m_words.GetCount();
  bool anyRuby = false;
  KxRect rubies;
  for (const PKTextRubi* ruby : m_rubies) {
    if (ruby->GetText().IsEmpty()) continue;
    const int first = ruby->GetFirstWord(), last = ruby->GetLastWord();
    if (first < 0 || last < first || last >= count) continue;
    KxRect place = m_words[first]->GetBounds();
    const KxRect& lastBounds = m_words[last]->GetBounds();
    place = KxRect(std::min(place.left, lastBounds.left), std::min(place.top, lastBounds.top),
                   std::max(place.right, lastBounds.right), std::max(place.bottom, lastBounds.bottom));
    PKTextFontHandle font(CreateRubyFont(*ruby));
    PKTextFontScope scope(dc);
    scope.Select(font.Get());
    ruby->Place(dc, place, m_resolution, vertical, 1);
    rubies = anyRuby ? KxRect(std::min(rubies.left, place.left), std::min(rubies.top, place.top),
                              std::max(rubies.right, place.right), std::max(rubies.bottom, place.bottom))
                     : place;
    anyRuby = true;
  }
  if (!anyRuby) return;
  const int overhang = vertical ? -rubies.top : -rubies.left;
  if (overhang > 0) {
    for (PKTextWord* word : m_words) {
      KxRect b = word->GetBounds();
      if (vertical)
        b.OffsetRect(0, overhang);
      else
        b.OffsetRect(overhang, 0);
      word->SetBounds(b);
    }
    if (vertical) {
      extent.bottom += overhang;
      rubies.OffsetRect(0, overhang);
    } else {
      extent.right += overhang;
      rubies.OffsetRect(overhang, 0);
    }
  }
  if (vertical)
    extent.bottom = std::max(extent.bottom, rubies.bottom);
  else
    extent.right = std::max(extent.right, rubies.right);
}

void PKText::AlignLines(const KxRect& extent, const std::vector<int>& lineLengths,
                        const std::vector<int>& lineOfWord) {
  if (!(m_flags & (kCentred | kAlignEnd))) return;
  const bool vertical = IsVertical();
  const int along = vertical ? extent.Height() : extent.Width();
  for (int i = 0; i < m_words.GetCount(); ++i) {
    const int line = lineOfWord[static_cast<size_t>(i)];
    const int lineLength = line < static_cast<int>(lineLengths.size()) ? lineLengths[static_cast<size_t>(line)] : 0;
    int move = 0;
    if (m_flags & kCentred) move += (along - lineLength) / 2;
    if (m_flags & kAlignEnd) move += along - lineLength;
    KxRect b = m_words[i]->GetBounds();
    if (vertical)
      b.OffsetRect(0, move);
    else
      b.OffsetRect(move, 0);
    m_words[i]->SetBounds(b);
  }
}

}  // namespace PKTOOL
