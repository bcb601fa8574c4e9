// Drawing a laid-out text block: every word in its cell with the font and
// offsets its layout measured, upright runs side by side, then the rubies.
//
// Vertical text draws with the text aligned to the baseline: a rotated glyph's
// baseline runs down the cell at its font's descent from the cell's left (the
// letters lie to the right of it, turned with the line), an upright
// character's baseline runs across the cell at its descent above the cell's
// bottom. Horizontal text draws from the top left of each box.
#include "PKText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "KxLength.h"
#include "PKTextCharacters.h"
#include "PKTextFonts.h"
#include "PKTextRubi.h"
#include "PKTextWord.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace PKTOOL {

namespace {

// Puts a laid-out block on a device context in two passes: first the words, each in its cell, then
// the rubies, placed against the cells of the words they span. PKText::Draw sets the text
// alignment once, and the offsets computed later depend on it. In vertical text it hands runs of
// two or more upright characters to DrawUprightRun; other words go straight to PKTextWord::Draw.
// Extents and descents come from the font currently selected, so a font has to be selected before
// anything is measured or drawn.
int Descent(HDC dc) {
  TEXTMETRICA metrics{};
  GetTextMetricsA(dc, &metrics);
  return metrics.tmDescent;
}

}  // namespace

// The meaning of x and y depends on the alignment set in the DC: the baseline for vertical text,
// the top left for horizontal. The caller must have selected the font.
void PKTextWord::Draw(HDC dc, int x, int y) const {
  const int length = m_text.GetLength();
  if (!(m_flags & (kOutline1 | kOutline2))) {
    TextOutA(dc, x, y, m_text, length);
    return;
  }
  // The letter's shape as a region, framed: an outline with nothing inside.
  BeginPath(dc);
  TextOutA(dc, x, y, m_text, length);
  EndPath(dc);
  HRGN shape = PathToRegion(dc);
  // No region comes back when the path holds no shape, as for a blank, and then there is nothing
  // to frame or delete.
  if (!shape) return;
  const int width = (m_flags & kOutline2) ? 2 : 1;
  FrameRgn(dc, shape, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), width, width);
  DeleteObject(shape);
}

int PKTextRubi::GetCrossSize(HDC dc, int vertical, HFONT font) const {
  if (m_text.IsEmpty()) return 0;
  PKTextFontScope scope(dc);
  scope.Select(font);
  int size = 0;
  for (const std::string& c : SplitTextCharacters(m_text)) {
    SIZE one = TextExtent(dc, c.c_str());
    size = std::max<int>(size, vertical ? one.cy : one.cx);
  }
  return size;
}

// The ruby font must already be selected. The base goes in as the rectangle of the annotated
// words; with measureOnly it comes back as the ruby's own rectangle and nothing is drawn.
void PKTextRubi::Place(HDC dc, KxRect& base, double resolution, int vertical, int measureOnly) const {
  const std::vector<std::string> characters = SplitTextCharacters(m_text);
  const int n = static_cast<int>(characters.size());
  std::vector<SIZE> sizes;
  int total = 0, cross = 0;  // L: along the line; C: across it
  for (const std::string& c : characters) {
    SIZE one = TextExtent(dc, c.c_str());
    sizes.push_back(one);
    total += vertical ? one.cy : one.cx;
    cross = std::max<int>(cross, vertical ? one.cx : one.cy);
  }
  auto pixels = [&](double points) { return TextPointsToPixels(points, resolution); };
  const int baseLength = vertical ? base.Height() : base.Width();
  int gap = 0;
  // The first flag that matches wins. For a base of 100 and three characters totalling 60, the gap
  // is 40/2 = 20 at the edges, 40/4 = 10 around and 40/3 = 13 even. A ruby longer than its base
  // gets a negative gap. The test on n also keeps n - 1 from being a zero divisor.
  if (n > 1) {
    if (m_flags & kSpreadEdges)
      gap = (baseLength - total) / (n - 1);
    else if (m_flags & kSpreadAround)
      gap = (baseLength - total) / (n + 1);
    else if (m_flags & kSpreadEven)
      gap = (baseLength - total) / n;
    else if (m_flags & kFixedSpacing)
      gap = pixels(m_spacing);
  }
  // Only gaps between characters count. In the spread-around example the length is 60 + 2 * 10 =
  // 80, so centring leaves the missing 10 at either end.
  const int rubyLength = n < 2 ? total : total + (n - 1) * gap;
  const int start = vertical ? base.top : base.left;
  const int end = vertical ? base.bottom : base.right;
  int along = start;
  if (m_flags & kAtStart)
    along = start;
  else if (m_flags & kCentred)
    along = start + (baseLength - rubyLength) / 2;
  else if (m_flags & kAtEnd)
    along = end - rubyLength;
  along += pixels(m_shift);
  int across = vertical ? base.right + pixels(m_distance) : base.top - cross - pixels(m_distance);

  if (measureOnly) {
    base = vertical ? KxRect(across, along, across + cross, along + rubyLength)
                    : KxRect(along, across, along + rubyLength, across + cross);
    return;
  }
  for (int i = 0; i < n; ++i) {
    const std::string& c = characters[static_cast<size_t>(i)];
    if (vertical)
      TextOutA(dc, across, along, c.c_str(), static_cast<int>(c.size()));
    else
      TextOutA(dc, along, across, c.c_str(), static_cast<int>(c.size()));
    along += (vertical ? sizes[static_cast<size_t>(i)].cy : sizes[static_cast<size_t>(i)].cx) + gap;
  }
}

// The whole run uses the font of its first word. A word's gap lies before it, so the first word's
// gap is not applied here.
void PKText::DrawUprightRun(HDC dc, int first, int count, int x, int y) const {
  HFONT h = nullptr, v = nullptr;
  CreateWordFont(*m_words[first], h, v);
  PKTextFontHandle horizontal(h), vertical(v);
  // Declared after the font handles so that it ends before them: the DC gets its old font back
  // before these are deleted.
  PKTextFontScope scope(dc);
  scope.Select(horizontal.Get());
  const int descent = Descent(dc);
  for (int k = first; k < first + count; ++k) {
    const PKTextWord& word = *m_words[k];
    const SIZE size = TextExtent(dc, word.GetText());
    // With a height of 20 and a descent of 4, a top of 100 puts the baseline at 116.
    word.Draw(dc, x, y + size.cy - descent);
    x += size.cx;
    if (k + 1 < first + count) x += PointsToPixels(m_words[k + 1]->GetGap());
  }
}

int PKText::Draw(HDC dc) {
  const int count = m_words.GetCount();
  if (count == 0) return 0;
  const bool vertical = IsVertical();
  SetTextAlign(dc, vertical ? TA_BASELINE : TA_TOP | TA_LEFT);
  PKTextWordFonts fonts;
  const auto make = [this](const PKTextWord& w, HFONT& h, HFONT& v) { CreateWordFont(w, h, v); };
  for (int i = 0; i < count;) {
    const PKTextWord& word = *m_words[i];
    if (word.GetText().IsEmpty()) {
      ++i;
      continue;
    }
    const KxRect& cell = word.GetBounds();
    const int end = vertical ? UprightRunEnd(i) : i + 1;
    fonts.Take(word, make);
    if (end - i >= 2) {
      const SIZE run = MeasureUprightRun(dc, i, end, fonts.Horizontal());
      // The run is centred on the first word's cell: left 40, width 30 and a run 20 wide start at
      // 40 + 15 - 10 = 45.
      DrawUprightRun(dc, i, end - i, cell.left + cell.Width() / 2 - run.cx / 2, cell.top);
      i = end;
      continue;
    }
    // Ends with each pass, so the word's font is no longer selected when the next Take replaces
    // and deletes it.
    PKTextFontScope scope(dc);
    int dx = 0, dy = 0;
    if (vertical) {
      bool rotated = false;
      SIZE size = MeasureVerticalWord(dc, word, fonts.Horizontal(), fonts.Vertical(), rotated);
      scope.Select(rotated ? fonts.Vertical() : fonts.Horizontal());
      const int descent = Descent(dc);
      if (rotated) {
        // For a cell 30 wide, a glyph extent of 20 and a descent of 4, the baseline lies 4 + 15 -
        // 10 = 9 from the cell's left; dy stays 0.
        dx = descent + cell.Width() / 2 - size.cx / 2;
      } else {
        dx = cell.Width() / 2 - size.cx / 2;
        dy = size.cy - descent;
      }
      AdjustHalfWidthPunctuation(word.GetText(), size, dx, dy, 1);
    } else {
      scope.Select(fonts.Horizontal());
      SIZE size = TextExtent(dc, word.GetText());
      AdjustHalfWidthPunctuation(word.GetText(), size, dx, dy, 0);
    }
    word.Draw(dc, cell.left + dx, cell.top + dy);
    ++i;
  }
  for (const PKTextRubi* ruby : m_rubies) {
    const int first = ruby->GetFirstWord(), last = ruby->GetLastWord();
    // A ruby's word indexes may not fit the words present; such a ruby is skipped before they are
    // used as subscripts.
    if (ruby->GetText().IsEmpty() || first < 0 || last < first || last >= count) continue;
    const KxRect& a = m_words[first]->GetBounds();
    const KxRect& b = m_words[last]->GetBounds();
    // Only the first and last cells form the base; the cells between them are not looked at.
    KxRect base(std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom));
    PKTextFontHandle font(CreateRubyFont(*ruby));
    PKTextFontScope scope(dc);
    scope.Select(font.Get());
    ruby->Place(dc, base, m_resolution, vertical, 0);
  }
  return 1;
}

}  // namespace PKTOOL
