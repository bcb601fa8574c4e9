// TextOutA, ExtTextOutA, extents, metrics, character widths, the face name and
// the text attributes of a DC.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "FontObject.h"
#include "TextLayout.h"
#include "win32/codepage.h"

using pk::gdi::DC;
using pk::text::FontInstance;
using pk::text::TextLine;

namespace {

// Reused between calls on the UI thread, so that drawing allocates nothing.
thread_local TextLine t_line;

// Shared body of TextOutA and ExtTextOutA; TextOutA passes no options, rectangle or advances. A
// null text is accepted only with length 0. The shared t_line is overwritten by each layout, so
// nothing may rely on its contents across calls.
bool draw(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  DC* dc = pk::gdi::findDC(hdc);
  if (!dc || (!text && length > 0)) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  // Filled before the font and the length are looked at, so ExtTextOutA with empty text still
  // paints its rectangle.
  if ((options & ETO_OPAQUE) && rect) pk::gdi::fillSolid(*dc, *rect, dc->bkColor);
  FontInstance* font = pk::text::selectedFont(*dc);
  // Empty text succeeds even without a font, and returns before the layout, so the current
  // position stays put. Text without a font fails.
  if (!font || length == 0) return font != nullptr || length == 0;
  TextLine& line = t_line;
  // Advances given by the caller are final: the DC's character extra is added only when there are
  // none.
  pk::text::layoutLine(*font, text, length, dx, dx ? 0 : dc->charExtra, line);
  bool updateCp = dc->textAlign & TA_UPDATECP;
  // With TA_UPDATECP the x and y arguments are ignored and the DC's current position is the
  // reference point.
  double rx = updateCp ? dc->curPos.x : x, ry = updateCp ? dc->curPos.y : y;
  double bx, by;
  pk::text::baselineOrigin(*font, line.width, dc->textAlign, rx, ry, bx, by);
  if (dc->path.open) {
    // Between BeginPath and EndPath text adds its letters' shapes and paints nothing.
    pk::text::pathLine(*dc, *font, line, bx, by);
    return true;
  }
  const RECT* clip = (options & ETO_CLIPPED) && rect ? rect : nullptr;
  // The background goes down before the glyphs, otherwise it would cover them. Both get the same
  // clip rectangle.
  if (dc->bkMode == OPAQUE) pk::text::fillLineBox(*dc, *font, line.width, bx, by, dc->bkColor, clip);
  pk::text::drawLine(*dc, *font, line, bx, by, dc->textColor, clip);
  if (updateCp) {
    // The current position moves to the end the text grew toward.
    double sign = (dc->textAlign & TA_CENTER) == TA_CENTER ? 0 : (dc->textAlign & TA_RIGHT) ? -1 : 1;
    // TA_CENTER contains the TA_RIGHT bit, so the sign above tests for centre first. Y grows
    // downward, hence the minus for the sine: left-aligned text 40 pixels wide with cosA 0 and
    // sinA 1 leaves x alone and moves y by -40.
    dc->curPos.x = static_cast<LONG>(std::lround(rx + sign * line.width * font->cosA));
    dc->curPos.y = static_cast<LONG>(std::lround(ry - sign * line.width * font->sinA));
  }
  return true;
}

// Writes `out` even when the lookup fails. A non-null font implies a non-null DC, so callers check
// the font before they touch the DC.
FontInstance* fontOf(HDC hdc, DC** out = nullptr) {
  DC* dc = pk::gdi::findDC(hdc);
  if (out) *out = dc;
  if (!dc) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return pk::text::selectedFont(*dc);
}

}  // namespace

BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length) {
  if (length < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  return draw(hdc, x, y, 0, nullptr, text, static_cast<UINT>(length), nullptr);
}

BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx) {
  return draw(hdc, x, y, options, rect, text, length, dx);
}

// Uses the same layout and character extra as drawing without advances, so the width matches what
// TextOutA draws. The size is measured along the baseline and is not turned with the font; empty
// text still reports the font's height.
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  DC* dc;
  FontInstance* font = fontOf(hdc, &dc);
  if (!font || !size || length < 0 || (!text && length > 0)) return FALSE;
  TextLine& line = t_line;
  pk::text::layoutLine(*font, text, static_cast<size_t>(length), nullptr, dc->charExtra, line);
  size->cx = line.width;
  size->cy = font->height();
  return TRUE;
}

BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size) {
  return GetTextExtentPoint32A(hdc, text, length, size);
}

// Lays the line out once, then walks its characters to find the cumulative extents and how many
// bytes fit. `dx` is filled for the whole text, also beyond maxExtent, so it needs room for
// `length` entries.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size) {
  DC* dc;
  FontInstance* font = fontOf(hdc, &dc);
  if (!font || !size || length < 0 || (!text && length > 0)) return FALSE;
  TextLine& line = t_line;
  pk::text::layoutLine(*font, text, static_cast<size_t>(length), nullptr, dc->charExtra, line);
  int fitted = 0;
  for (size_t i = 0; i < line.chars.size(); ++i) {
    const auto& c = line.chars[i];
    // A character ends where the next one starts, and the last one at the line's width. Both bytes
    // of a double-byte character get that same end: a single byte 8 pixels wide followed by a
    // double-byte character of 16 gives 8, 24, 24.
    int end = i + 1 < line.chars.size() ? line.pen[i + 1] : line.width;
    if (dx)
      for (int b = 0; b < c.bytes; ++b) dx[c.offset + b] = end;
    // The second condition holds only while every earlier character has fitted, so the count is an
    // unbroken prefix even if a negative extra makes a later end smaller. It grows by whole
    // characters: with ends 8, 24, 24 and maxExtent 20, one byte fits.
    if (end <= maxExtent && fitted == static_cast<int>(c.offset)) fitted = static_cast<int>(c.offset + c.bytes);
  }
  if (fit) *fit = fitted;
  size->cx = line.width;
  size->cy = font->height();
  return TRUE;
}

// Sizes come from the realised font, style flags from the LOGFONT it was made from. Fields not set
// below stay zero from the memset.
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA tm) {
  FontInstance* font = fontOf(hdc);
  if (!font || !tm) return FALSE;
  memset(tm, 0, sizeof *tm);
  const LOGFONTA& lf = font->logfont;
  tm->tmHeight = font->height();
  tm->tmAscent = font->ascent;
  tm->tmDescent = font->descent;
  tm->tmInternalLeading = font->internalLeading;
  tm->tmExternalLeading = font->externalLeading;
  tm->tmAveCharWidth = font->aveCharWidth;
  tm->tmMaxCharWidth = font->maxCharWidth;
  // A weight of zero means "don't care" in a LOGFONT, so a real weight is reported in its place.
  tm->tmWeight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  tm->tmDigitizedAspectX = 96;
  tm->tmDigitizedAspectY = 96;
  tm->tmFirstChar = 0x20;
  tm->tmLastChar = 0xFF;
  tm->tmDefaultChar = '?';
  tm->tmBreakChar = ' ';
  tm->tmItalic = lf.lfItalic ? 1 : 0;
  tm->tmUnderlined = lf.lfUnderline ? 1 : 0;
  tm->tmStruckOut = lf.lfStrikeOut ? 1 : 0;
  // The bit named "fixed pitch" is set for variable-pitch fonts.
  tm->tmPitchAndFamily = static_cast<BYTE>((font->fixedPitch ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR | TMPF_TRUETYPE |
                                           (lf.lfPitchAndFamily & 0xF0));
  tm->tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? GB2312_CHARSET : lf.lfCharSet;
  return TRUE;
}

// The range is inclusive: 'A' to 'C' writes three widths, the first at index 0. The DC's character
// extra is not included.
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths) {
  FontInstance* font = fontOf(hdc);
  if (!font || !widths || last < first || last - first > 0xFFFF) return FALSE;
  for (UINT code = first; code <= last; ++code) {
    uint32_t cp = pk::text::ansiCodeToUnicode(code);
    bool twoBytes = code > 0xFF;
    // Codes above 0xFF are measured as double-byte characters. A code without a Unicode
    // counterpart gets the width of '?', which is also the default character in GetTextMetricsA.
    widths[code - first] = cp ? font->advance(cp, twoBytes) : font->advance('?', false);
  }
  return TRUE;
}

BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths) { return GetCharWidth32A(hdc, first, last, widths); }

// The result counts the terminating null. A null buffer asks for the size needed, whatever `count`
// is.
int GetTextFaceA(HDC hdc, int count, LPSTR buffer) {
  FontInstance* font = fontOf(hdc);
  if (!font) return 0;
  const std::string& face = font->faceAnsi;
  if (!buffer) return static_cast<int>(face.size() + 1);
  if (count <= 0) return 0;
  size_t n = std::min(face.size(), static_cast<size_t>(count - 1));
  // Never leave half of a double-byte character.
  size_t i = 0;
  while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(face[i])) ? 2 : 1;
  // The walk steps over whole characters, so it passes n only when the cut falls inside one. With
  // two double-byte characters and count 4, n is 3 and i goes 0, 2, 4; n drops to 2 and the first
  // character stays whole.
  if (i > n) n -= 1;
  memcpy(buffer, face.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n + 1);
}

// Returns the previous alignment, so a caller can restore it.
UINT SetTextAlign(HDC hdc, UINT align) {
  DC* dc = pk::gdi::findDC(hdc);
  if (!dc) return GDI_ERROR;
  UINT old = dc->textAlign;
  // Keeps only the bits that draw and the layout work with; other flags are dropped and do not
  // come back from GetTextAlign.
  dc->textAlign = align & (TA_UPDATECP | TA_CENTER | TA_BASELINE);
  return old;
}

UINT GetTextAlign(HDC hdc) {
  DC* dc = pk::gdi::findDC(hdc);
  return dc ? dc->textAlign : GDI_ERROR;
}

// The extra may be negative, so failure is reported as 0x80000000 and not as -1. The value affects
// extents and text drawn without explicit advances.
int SetTextCharacterExtra(HDC hdc, int extra) {
  DC* dc = pk::gdi::findDC(hdc);
  if (!dc) return static_cast<int>(0x80000000);
  int old = dc->charExtra;
  dc->charExtra = extra;
  return old;
}

int GetTextCharacterExtra(HDC hdc) {
  DC* dc = pk::gdi::findDC(hdc);
  return dc ? dc->charExtra : static_cast<int>(0x80000000);
}
