// Fonts and text of the Windows stand-in.
//
// Face names are matched to installed fonts through fontconfig; the program's
// Chinese UI faces ("宋体", "黑体", given in the ANSI code page) and their
// English names map to the installed CJK font. A face name with a leading "@"
// is the vertical form of the face: full-width characters are turned 90 degrees
// counter-clockwise, so that with an escapement of 2700 the line advances
// downward and those characters stand upright. Text arrives in the ANSI code
// page and is rasterised by FreeType; like the system's text output there is no
// kerning. Sizes are device pixels (MM_TEXT). UI thread only.
#pragma once

#include "win32/base.h"
#include "win32/gdi_types.h"  // GDI_ERROR

#define LF_FACESIZE 32
#define LF_FULLFACESIZE 64

#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_BOLD 700
#define FW_HEAVY 900

#define ANSI_CHARSET 0
#define DEFAULT_CHARSET 1
#define SYMBOL_CHARSET 2
#define SHIFTJIS_CHARSET 128
#define HANGUL_CHARSET 129
#define GB2312_CHARSET 134
#define CHINESEBIG5_CHARSET 136
#define OEM_CHARSET 255

#define OUT_DEFAULT_PRECIS 0
#define OUT_TT_PRECIS 4
#define OUT_TT_ONLY_PRECIS 7
#define CLIP_DEFAULT_PRECIS 0
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3  // glyphs are drawn without grey edges
#define ANTIALIASED_QUALITY 4
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// Font types reported by the enumeration.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// TEXTMETRIC tmPitchAndFamily bits (TMPF_FIXED_PITCH set means variable pitch).
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04

// Text alignment (SetTextAlign).
#define TA_NOUPDATECP 0
#define TA_UPDATECP 1
#define TA_LEFT 0
#define TA_RIGHT 2
#define TA_CENTER 6
#define TA_TOP 0
#define TA_BOTTOM 8
#define TA_BASELINE 24

// ExtTextOut options.
#define ETO_OPAQUE 0x0002
#define ETO_CLIPPED 0x0004

// DrawText formats.
#define DT_TOP 0x00000000
#define DT_LEFT 0x00000000
#define DT_CENTER 0x00000001
#define DT_RIGHT 0x00000002
#define DT_VCENTER 0x00000004
#define DT_BOTTOM 0x00000008
#define DT_WORDBREAK 0x00000010
#define DT_SINGLELINE 0x00000020
#define DT_EXPANDTABS 0x00000040
#define DT_TABSTOP 0x00000080
#define DT_NOCLIP 0x00000100
#define DT_EXTERNALLEADING 0x00000200
#define DT_CALCRECT 0x00000400
#define DT_NOPREFIX 0x00000800
#define DT_INTERNAL 0x00001000
#define DT_EDITCONTROL 0x00002000
#define DT_PATH_ELLIPSIS 0x00004000
#define DT_END_ELLIPSIS 0x00008000
#define DT_MODIFYSTRING 0x00010000
#define DT_WORD_ELLIPSIS 0x00040000
#define DT_HIDEPREFIX 0x00100000

struct LOGFONTA {
  LONG lfHeight;  // < 0: character height in pixels; > 0: cell height; 0: default
  LONG lfWidth;   // average character width; 0: the face's own proportions
  LONG lfEscapement;   // angle of the baseline, tenths of a degree counter-clockwise
  LONG lfOrientation;  // angle of each character (follows the escapement here)
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  CHAR lfFaceName[LF_FACESIZE];  // ANSI code page
};
typedef LOGFONTA LOGFONT;
typedef LOGFONTA* LPLOGFONTA;

struct TEXTMETRICA {
  LONG tmHeight;  // ascent + descent
  LONG tmAscent;
  LONG tmDescent;
  LONG tmInternalLeading;  // tmHeight - character height
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
};
typedef TEXTMETRICA TEXTMETRIC;
typedef TEXTMETRICA* LPTEXTMETRICA;

struct NEWTEXTMETRICA : TEXTMETRICA {
  DWORD ntmFlags;
  UINT ntmSizeEM;
  UINT ntmCellHeight;
  UINT ntmAvgWidth;
};
struct FONTSIGNATURE {
  DWORD fsUsb[4];
  DWORD fsCsb[2];
};
struct NEWTEXTMETRICEXA {
  NEWTEXTMETRICA ntmTm;
  FONTSIGNATURE ntmFontSig;
};
struct ENUMLOGFONTEXA {
  LOGFONTA elfLogFont;
  BYTE elfFullName[LF_FULLFACESIZE];
  BYTE elfStyle[LF_FACESIZE];
  BYTE elfScript[LF_FACESIZE];
};

// Called once per face (EnumFontFamiliesA) or per face and character set
// (EnumFontFamiliesExA); returning 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD fontType,
                                     LPARAM data);

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face);

// Text output at the reference point given by the DC's text alignment, in the
// DC's text colour; the background of the text cells is filled with the
// background colour in OPAQUE mode.
BOOL TextOutA(HDC hdc, int x, int y, LPCSTR text, int length);
// `dx` (optional) holds one advance per byte of `text`; a double-byte character
// advances by the sum of its two entries.
BOOL ExtTextOutA(HDC hdc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT length, const INT* dx);
// Returns the height of the text drawn (with DT_VCENTER/DT_BOTTOM: the offset
// from rect.top to its bottom); 0 on failure. Length -1: up to the terminator.
int DrawTextA(HDC hdc, LPCSTR text, int length, LPRECT rect, UINT format);
BOOL GetTextExtentPoint32A(HDC hdc, LPCSTR text, int length, LPSIZE size);
BOOL GetTextExtentPointA(HDC hdc, LPCSTR text, int length, LPSIZE size);
// Fits as many characters as `maxExtent` allows (fit = characters, in bytes of
// the text); `dx` (optional) receives the extent after each byte.
BOOL GetTextExtentExPointA(HDC hdc, LPCSTR text, int length, int maxExtent, LPINT fit, LPINT dx, LPSIZE size);
BOOL GetTextMetricsA(HDC hdc, LPTEXTMETRICA metrics);
// Advance widths of the characters first..last of the ANSI code page (single
// bytes, or double-byte codes lead * 256 + trail).
BOOL GetCharWidthA(HDC hdc, UINT first, UINT last, LPINT widths);
BOOL GetCharWidth32A(HDC hdc, UINT first, UINT last, LPINT widths);
// Copies the face name of the selected font; returns the number of bytes copied
// with the terminator (the size needed when `buffer` is null), 0 on failure.
int GetTextFaceA(HDC hdc, int count, LPSTR buffer);
UINT SetTextAlign(HDC hdc, UINT align);  // returns the previous alignment, GDI_ERROR on failure
UINT GetTextAlign(HDC hdc);
int SetTextCharacterExtra(HDC hdc, int extra);  // pixels added after each character
int GetTextCharacterExtra(HDC hdc);

// Enumerates the installed faces (and the "@" vertical forms of the CJK ones),
// in name order. With a face name, only that face. Returns the callback's last
// answer, 0 when no face was enumerated.
int EnumFontFamiliesA(HDC hdc, LPCSTR face, FONTENUMPROCA proc, LPARAM data);
// `filter` selects by lfFaceName (empty: all faces) and lfCharSet
// (DEFAULT_CHARSET: all character sets).
int EnumFontFamiliesExA(HDC hdc, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD flags);

// End-user-defined characters: accepted and ignored (there is no such font here).
BOOL EnableEUDC(BOOL enable);

// The file and face index that a face name resolves to (for tests and the
// font list); false when fontconfig finds nothing.
bool pkResolveFontFile(LPCSTR face, LONG weight, BOOL italic, char* path, size_t pathSize, int* index);
