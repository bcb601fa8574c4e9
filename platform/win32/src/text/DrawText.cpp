// DrawTextA: formatted text in a rectangle (lines, word breaks, alignment,
// mnemonic prefixes, end ellipsis, measuring).
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "FontObject.h"
#include "TextLayout.h"
#include "win32/codepage.h"

using pk::gdi::DC;
using pk::text::FontInstance;
using pk::text::TextLine;

namespace {

// One output line, prefixes already removed unless DT_NOPREFIX is set. The offset counts bytes in
// this text, not in the caller's string.
struct Line {
  std::string text;
  int mnemonic = -1;  // byte offset of the character to underline, -1 none
};

// Removes the '&' prefixes: "&&" stands for '&', "&x" underlines x.
std::string stripPrefixes(const std::string& in, int& mnemonic) {
  std::string out;
  mnemonic = -1;
  for (size_t i = 0; i < in.size(); ++i) {
    // An '&' at the very end has nothing to mark and is kept as text.
    if (in[i] == '&' && i + 1 < in.size()) {
      ++i;
      // Taken before the character is appended, so it is that character's own offset: "E&xit"
      // gives "Exit" and 1. The first marked character wins; later prefixes are removed without
      // effect.
      if (in[i] != '&' && mnemonic < 0) mnemonic = static_cast<int>(out.size());
    }
    out += in[i];
    // A trail byte is copied along with its lead, so the loop does not test it as a prefix.
    if (IsDBCSLeadByte(static_cast<BYTE>(in[i])) && i + 1 < in.size()) out += in[++i];
  }
  return out;
}

int measure(FontInstance& font, const std::string& s, int extra) {
  TextLine line;
  pk::text::layoutLine(font, s.data(), s.size(), nullptr, extra, line);
  return line.width;
}

// Byte index of each character start of `s`.
std::vector<size_t> charStarts(const std::string& s) {
  std::vector<size_t> out;
  // A one-byte character, a double-byte one and another single give 0, 1, 3. A lead byte at the
  // very end counts as one byte.
  for (size_t i = 0; i < s.size();) {
    out.push_back(i);
    i += (IsDBCSLeadByte(static_cast<BYTE>(s[i])) && i + 1 < s.size()) ? 2 : 1;
  }
  return out;
}

// Breaks one paragraph into lines no wider than `width`: after a space, or
// before/after a double-byte character; a single word wider than the line stays whole.
void wrap(FontInstance& font, const std::string& para, int width, int extra, std::vector<std::string>& out) {
  std::string rest = para;
  // Each pass removes at least one byte from rest, so the loop ends even when nothing fits. An
  // empty paragraph adds no line at all; the caller makes up for that. With 10-pixel characters
  // and width 60, "ab cd ef" gives "ab cd" and "ef".
  while (!rest.empty()) {
    if (measure(font, rest, extra) <= width) {
      out.push_back(rest);
      return;
    }
    std::vector<size_t> starts = charStarts(rest);
    size_t lastBreak = 0;  // bytes of the longest prefix that fits and ends at a break
    // Tries prefixes one character longer each time, remembering the last allowed break, and stops
    // at the first that is too wide.
    for (size_t k = 1; k <= starts.size(); ++k) {
      size_t end = k < starts.size() ? starts[k] : rest.size();
      if (measure(font, rest.substr(0, end), extra) > width) break;
      bool prevWide = end - starts[k - 1] == 2;
      // The next character's size is the distance to the start after it, or to the end of the text
      // for the last one.
      bool nextWide = k < starts.size() && (k + 1 < starts.size() ? starts[k + 1] : rest.size()) - starts[k] == 2;
      if (rest[end - 1] == ' ' || prevWide || nextWide) lastBreak = end;
    }
    if (lastBreak == 0) {
      // Nothing fits up to a break: the first word stays whole.
      size_t sp = rest.find(' ');
      lastBreak = sp == std::string::npos ? rest.size() : sp + 1;
    }
    // Spaces around the break belong to neither line: they are trimmed from this one's end and
    // from the start of the rest.
    std::string head = rest.substr(0, lastBreak);
    while (!head.empty() && head.back() == ' ') head.pop_back();
    out.push_back(head);
    rest.erase(0, lastBreak);
    while (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  }
}

// Cuts only at character starts, so a double-byte character is not split. The longest prefix that
// fits with the dots wins; when not even the dots fit, they are returned anyway.
std::string ellipsize(FontInstance& font, const std::string& s, int width, int extra) {
  if (measure(font, s, extra) <= width) return s;
  std::vector<size_t> starts = charStarts(s);
  for (size_t k = starts.size(); k-- > 0;) {
    std::string cand = s.substr(0, starts[k]) + "...";
    if (measure(font, cand, extra) <= width) return cand;
  }
  return "...";
}

// Per-byte advances with tabs expanded to the next stop of 8 average widths.
std::vector<INT> tabAdvances(FontInstance& font, const std::string& s, int extra) {
  TextLine line;
  pk::text::layoutLine(font, s.data(), s.size(), nullptr, extra, line);
  // Indexed by byte, as layoutLine receives it: a character's advance sits at its first byte, and
  // a trail byte keeps 0.
  std::vector<INT> dx(s.size(), 0);
  // At least 1, because the tab step divides by it.
  int stop = std::max(1, 8 * font.aveCharWidth);
  int pen = 0;
  for (size_t i = 0; i < line.chars.size(); ++i) {
    const auto& c = line.chars[i];
    int adv = (i + 1 < line.chars.size() ? line.pen[i + 1] : line.width) - line.pen[i];
    // With stops every 56 pixels, a tab at 20 advances 36. A tab already on a stop moves a full 56
    // to the next.
    if (c.cp == '\t') adv = (pen / stop + 1) * stop - pen;
    dx[c.offset] = adv;
    pen += adv;
  }
  return dx;
}

}  // namespace

// Works in stages: split into paragraphs, strip prefixes, wrap, shorten, then either measure or
// draw. Returns 0 on bad arguments or when no font can be had.
int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format) {
  DC* dc = pk::gdi::findDC(hdc);
  if (!dc || !rect || (!text && length != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  FontInstance* font = pk::text::selectedFont(*dc);
  if (!font) return 0;
  // A negative length means the text ends at its NUL. A null text is accepted only with length 0.
  std::string all = text ? (length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length))) : "";
  int extra = dc->charExtra;
  int width = rect->right - rect->left;
  int lineHeight = font->height() + ((format & DT_EXTERNALLEADING) ? font->externalLeading : 0);

  // Paragraphs, then lines.
  std::vector<std::string> paras;
  if (format & DT_SINGLELINE) {
    paras.push_back(all);
  } else {
    size_t start = 0;
    // Runs one step past the end so that the last paragraph is stored too. A CR, an LF or a CR LF
    // pair each count as one break.
    for (size_t i = 0; i <= all.size(); ++i) {
      if (i == all.size() || all[i] == '\n' || all[i] == '\r') {
        paras.push_back(all.substr(start, i - start));
        if (i < all.size() && all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
        start = i + 1;
      }
    }
    // A final line break does not start another line.
    if (paras.size() > 1 && paras.back().empty()) paras.pop_back();
  }
  std::vector<Line> lines;
  for (const std::string& p : paras) {
    int mnemonic = -1;
    std::string shown = (format & DT_NOPREFIX) ? p : stripPrefixes(p, mnemonic);
    // The '&' characters are still removed; only the underline is given up.
    if ((format & DT_HIDEPREFIX)) mnemonic = -1;
    if ((format & DT_WORDBREAK) && !(format & DT_SINGLELINE)) {
      std::vector<std::string> parts;
      wrap(*font, shown, width, extra, parts);
      // A blank paragraph must still take up the height of a line.
      if (parts.empty()) parts.push_back("");
      for (size_t k = 0; k < parts.size(); ++k) lines.push_back({parts[k], k == 0 ? mnemonic : -1});
    } else {
      lines.push_back({shown, mnemonic});
    }
  }
  if (format & DT_END_ELLIPSIS) {
    for (Line& l : lines) {
      std::string e = ellipsize(*font, l.text, width, extra);
      if (e != l.text) {
        // The dots fill the last three bytes, so an offset there or beyond pointed at a character
        // that was cut. For "Sav..." offsets from 3 up are dropped.
        if (l.mnemonic >= static_cast<int>(e.size()) - 3) l.mnemonic = -1;
        l.text = e;
      }
    }
  }

  int textHeight = lineHeight * static_cast<int>(lines.size());
  // Measuring changes only the right and bottom edges and returns before anything is drawn.
  if (format & DT_CALCRECT) {
    int widest = 0;
    for (const Line& l : lines) widest = std::max(widest, measure(*font, l.text, extra));
    rect->right = rect->left + widest;
    rect->bottom = rect->top + textHeight;
    return textHeight;
  }

  int top = rect->top;
  if (format & DT_SINGLELINE) {
    if (format & DT_VCENTER) {
      // For top 10, bottom 40 and line height 16 this gives 17.
      top = (rect->top + rect->bottom - lineHeight) / 2;
    } else if (format & DT_BOTTOM) {
      top = rect->bottom - lineHeight;
    }
  }
  const RECT* clip = (format & DT_NOCLIP) ? nullptr : rect;
  TextLine line;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    std::vector<INT> dx;
    // Without tabs dx stays empty, and layoutLine gets null in its place.
    if ((format & DT_EXPANDTABS) && l.text.find('\t') != std::string::npos) dx = tabAdvances(*font, l.text, extra);
    pk::text::layoutLine(*font, l.text.data(), l.text.size(), dx.empty() ? nullptr : dx.data(), extra, line);
    int x = rect->left;
    if (format & DT_CENTER) {
      // A line wider than the rectangle gives a negative shift and sticks out on both sides.
      x = rect->left + (width - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = rect->right - line.width;
    }
    int y = top + static_cast<int>(i) * lineHeight;
    double bx, by;
    pk::text::baselineOrigin(*font, line.width, TA_LEFT | TA_TOP, x, y, bx, by);
    if (dc->bkMode == OPAQUE) pk::text::fillLineBox(*dc, *font, line.width, bx, by, dc->bkColor, clip);
    pk::text::drawLine(*dc, *font, line, bx, by, dc->textColor, clip);
    // The underline is an upright rectangle, so it is drawn only for text that is not rotated.
    if (l.mnemonic >= 0 && font->escapement == 0) {
      for (size_t k = 0; k < line.chars.size(); ++k) {
        // Compared by byte offset, since the index k falls behind it after a double-byte
        // character.
        if (static_cast<int>(line.chars[k].offset) != l.mnemonic) continue;
        int x0 = x + line.pen[k];
        int x1 = x + (k + 1 < line.chars.size() ? line.pen[k + 1] : line.width);
        int uy = y + font->ascent + font->underlinePos;
        RECT u{x0, uy, x1, uy + font->underlineThickness};
        // blendCoverage is not given the clip rectangle, so the underline is cut to it here, and
        // skipped if nothing remains.
        if (clip) {
          u.left = std::max(u.left, clip->left);
          u.right = std::min(u.right, clip->right);
          u.top = std::max(u.top, clip->top);
          u.bottom = std::min(u.bottom, clip->bottom);
        }
        if (u.left < u.right && u.top < u.bottom) {
          std::vector<uint8_t> full(static_cast<size_t>(u.right - u.left), 255);
          pk::gdi::blendCoverage(*dc, u.left, u.top, full.data(), u.right - u.left, u.bottom - u.top, 0,
                                 dc->textColor);
        }
      }
    }
  }
  // Measured from the rectangle's top to the bottom of the text: with the centred example above, 7
  // + 16 = 23.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + textHeight;
  return textHeight;
}
