/*
 * Builds a font from a point size and style bits, borrowing the context's character set, and hands
 * the result to the owning base class.
 */
#include "KxFont.h"

#include <cstring>

#include "win32/font.h"
#include "win32/kernel.h"

void KxFont::Create(HDC dc, const char* face, int, int points, int style) {
  Destroy();
  HDC use = dc ? dc : GetDC(nullptr);
  LOGFONTA lf{};
  if (face) std::strncpy(lf.lfFaceName, face, 31);
  // A negative height asks for character height without internal leading: 12 points at 96 dots per
  // inch gives -16.
  lf.lfHeight = -MulDiv(points, GetDeviceCaps(use, LOGPIXELSY), 72);
  lf.lfWeight = (style & 1) ? 700 : 400;
  lf.lfItalic = (style & 2) ? 1 : 0;
  lf.lfUnderline = (style & 4) ? 1 : 0;
  lf.lfStrikeOut = (style & 8) ? 1 : 0;
  // The context's current character set; small ANSI text is made Shift-JIS.
  LOGFONTA current{};
  HGDIOBJ selected = GetCurrentObject(use, OBJ_FONT);
  BYTE charset = selected && GetObjectA(selected, sizeof current, &current) ? current.lfCharSet : ANSI_CHARSET;
  lf.lfCharSet = (charset == ANSI_CHARSET && points < 9) ? SHIFTJIS_CHARSET : charset;
  lf.lfOutPrecision = 3;
  lf.lfClipPrecision = 2;
  lf.lfQuality = 1;
  lf.lfPitchAndFamily = 0x32;
  HFONT font = CreateFontIndirectA(&lf);
  // Released before Own, which throws when the font is null.
  if (!dc) ReleaseDC(nullptr, use);
  Own(font);
}
