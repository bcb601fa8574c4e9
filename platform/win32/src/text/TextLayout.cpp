/*
 * Places and draws one line of text along a baseline that may be rotated. layoutLine decodes the
 * bytes and gives each character a pen distance, baselineOrigin turns the reference point and
 * alignment into the baseline's start, and drawLine, pathLine and fillLineBox work from those two
 * results. Pen distances run along the baseline and become x and y only through the font's cosA
 * and sinA, with y growing downward.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace pk::text {

void layoutLine(FontInstance& font, const char* text, size_t length, const INT* dx, int extra, TextLine& out) {
  decodeAnsi(text, length, out.chars);
  out.pen.resize(out.chars.size());
  int pen = 0;
  for (size_t i = 0; i < out.chars.size(); ++i) {
    const AnsiChar& c = out.chars[i];
    // Stored before the advance is added, so pen[i] is where character i starts; the sum after the
    // last one is the line's width.
    out.pen[i] = pen;
    if (dx) {
      // `dx` has one entry per byte, not per character: a two-byte character at offset 3 advances
      // by dx[3] + dx[4]. `extra` is not added in this case.
      pen += dx[c.offset] + (c.bytes == 2 ? dx[c.offset + 1] : 0);
    } else {
      pen += font.advance(c.cp, isUpright(font, c)) + extra;
    }
  }
  out.width = pen;
}

void baselineOrigin(const FontInstance& font, int width, UINT align, double x, double y, double& bx, double& by) {
  double along = 0;
  // TA_CENTER contains the TA_RIGHT bit, and TA_BASELINE contains the TA_BOTTOM bit. The wider
  // value must be compared in full and first, or centred text would be taken for right-aligned.
  if ((align & TA_CENTER) == TA_CENTER) {
    along = width / 2.0;
  } else if (align & TA_RIGHT) {
    along = width;
  }
  double up;  // distance of the reference point above the baseline
  if ((align & TA_BASELINE) == TA_BASELINE) {
    up = 0;
  } else if (align & TA_BOTTOM) {
    up = -font.descent;
  } else {
    up = font.ascent;
  }
  // d = (cos, -sin) along the baseline, u = (-sin, -cos) upward.
  bx = x - along * font.cosA + up * font.sinA;
  by = y + along * font.sinA + up * font.cosA;
}

namespace {

// The device-aligned rectangle of a box given in the line's own frame
// (along [a0, a1), up [u0, u1)); false when the baseline is not at a right angle.
bool lineRect(const FontInstance& font, double bx, double by, double a0, double a1, double u0, double u1, RECT& r) {
  // The escapement is in tenths of a degree, so multiples of 900 are the right angles.
  if (font.escapement % 900 != 0) return false;
  double xs[4], ys[4];
  int k = 0;
  for (double a : {a0, a1})
    for (double u : {u0, u1}) {
      xs[k] = bx + a * font.cosA - u * font.sinA;
      ys[k] = by - a * font.sinA - u * font.cosA;
      ++k;
    }
  // Rotation changes which corner is leftmost or topmost, hence the search over all four. At 900,
  // a from 0 to 100 and u from 0 to 10 give x from bx - 10 to bx and y from by - 100 to by.
  r.left = static_cast<LONG>(std::lround(*std::min_element(xs, xs + 4)));
  r.right = static_cast<LONG>(std::lround(*std::max_element(xs, xs + 4)));
  r.top = static_cast<LONG>(std::lround(*std::min_element(ys, ys + 4)));
  r.bottom = static_cast<LONG>(std::lround(*std::max_element(ys, ys + 4)));
  return r.left < r.right && r.top < r.bottom;
}

bool clipTo(RECT& r, const RECT* clip) {
  // Without a clip the rectangle is not tested for being empty; callers pass ones that lineRect
  // has accepted.
  if (!clip) return true;
  r.left = std::max(r.left, clip->left);
  r.top = std::max(r.top, clip->top);
  r.right = std::min(r.right, clip->right);
  r.bottom = std::min(r.bottom, clip->bottom);
  return r.left < r.right && r.top < r.bottom;
}

void solidRect(pk::gdi::DC& dc, RECT r, COLORREF color, const RECT* clip) {
  if (!clipTo(r, clip)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  std::vector<uint8_t> full(static_cast<size_t>(w), 255);
  // One mask row reused for every row (stride 0).
  pk::gdi::blendCoverage(dc, r.left, r.top, full.data(), w, h, 0, color);
}

}  // namespace

void drawLine(pk::gdi::DC& dc, FontInstance& font, const TextLine& line, double bx, double by, COLORREF color,
              const RECT* clip) {
  // On a 1-bit surface the glyphs' packed bits, whole bytes at a time.
  const int from = pk::gdi::oneBitThreshold(dc, color);
  for (size_t i = 0; i < line.chars.size(); ++i) {
    const AnsiChar& c = line.chars[i];
    const Glyph& g = font.glyph(c.cp, isUpright(font, c));
    if (g.width == 0 || g.height == 0) continue;
    double px = bx + line.pen[i] * font.cosA;
    double py = by - line.pen[i] * font.sinA;
    // Each glyph is rounded from its own exact position, so rounding errors do not add up along a
    // rotated line.
    int x0 = static_cast<int>(std::lround(px)) + g.left;
    int y0 = static_cast<int>(std::lround(py)) + g.top;
    int sx = 0, sy = 0, w = g.width, h = g.height;
    if (clip) {
      int l = std::max<int>(x0, clip->left), t = std::max<int>(y0, clip->top);
      int r = std::min<int>(x0 + w, clip->right), b = std::min<int>(y0 + h, clip->bottom);
      if (l >= r || t >= b) continue;
      // The part of the glyph cut off at the left and top, used as an offset into its mask. With
      // x0 = 10, width 8 and a clip starting at 13, sx is 3 and 5 columns remain.
      sx = l - x0;
      sy = t - y0;
      w = r - l;
      h = b - t;
    }
    if (from >= 0) {
      // Rows shifted to the glyph's place in the surface's bytes (the same
      // when device and logical x differ by whole bytes, else only slower).
      const int phase = x0 & 7, rowBytes = g.bitsRowBytes(phase);
      // Skips sy whole rows, then starts at bit phase + sx: x0 = 13 gives phase 5, and with sx = 2
      // the first bit used is 7.
      pk::gdi::blendBits(dc, x0 + sx, y0 + sy, g.bits(from, phase) + static_cast<size_t>(sy) * rowBytes, phase + sx, w,
                         h, rowBytes, color);
    } else {
      pk::gdi::blendCoverage(dc, x0 + sx, y0 + sy, g.coverage.data() + static_cast<size_t>(sy) * g.width + sx, w, h,
                             g.width, color);
    }
  }
  RECT r;
  // underlinePos counts downward from the baseline: position 2 and thickness 1 fill y from by + 2
  // to by + 3. strikeoutPos counts upward, and the thickness extends down from it.
  if (font.logfont.lfUnderline &&
      lineRect(font, bx, by, 0, line.width, -font.underlinePos - font.underlineThickness, -font.underlinePos, r))
    solidRect(dc, r, color, clip);
  if (font.logfont.lfStrikeOut &&
      lineRect(font, bx, by, 0, line.width, font.strikeoutPos - font.strikeoutThickness, font.strikeoutPos, r))
    solidRect(dc, r, color, clip);
}

void pathLine(pk::gdi::DC& dc, FontInstance& font, const TextLine& line, double bx, double by) {
  for (size_t i = 0; i < line.chars.size(); ++i) {
    const AnsiChar& c = line.chars[i];
    const Glyph& g = font.glyph(c.cp, isUpright(font, c));
    const int x0 = static_cast<int>(std::lround(bx + line.pen[i] * font.cosA)) + g.left;
    const int y0 = static_cast<int>(std::lround(by - line.pen[i] * font.sinA)) + g.top;
    for (int y = 0; y < g.height; ++y) {
      const uint8_t* row = g.coverage.data() + static_cast<size_t>(y) * g.width;
      for (int x = 0; x < g.width;) {
        // Pixels of at least half coverage count as inside, and each unbroken run in a row becomes
        // one rectangle. A row of 0, 200, 255, 90 gives a single one from x0 + 1 to x0 + 3.
        if (row[x] < 128) {
          ++x;
          continue;
        }
        int end = x;
        while (end < g.width && row[end] >= 128) ++end;
        std::vector<POINT> rect = {dc.toDevice(x0 + x, y0 + y), dc.toDevice(x0 + end, y0 + y),
                                   dc.toDevice(x0 + end, y0 + y + 1), dc.toDevice(x0 + x, y0 + y + 1)};
        dc.path.figures.push_back(std::move(rect));
        // `closed` runs parallel to `figures`, so each figure needs its own entry.
        dc.path.closed.push_back(true);
        x = end;
      }
    }
  }
}

void fillLineBox(pk::gdi::DC& dc, const FontInstance& font, int width, double bx, double by, COLORREF color,
                 const RECT* clip) {
  RECT r;
  // The box reaches from the descent below the baseline to the ascent above it. lineRect must run
  // first, as it fills the rectangle that clipTo narrows.
  if (!lineRect(font, bx, by, 0, width, -font.descent, font.ascent, r) || !clipTo(r, clip)) return;
  pk::gdi::fillSolid(dc, r, color);
}

}  // namespace pk::text
