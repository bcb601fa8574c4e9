// The system's ANSI code page and conversions at the edges.
//
// Program text is multibyte text of one ANSI code page (936, GBK, by default;
// 932 may be chosen instead). It is converted to UTF-8 only where it leaves the
// program: file names handed to the kernel, text handed to FreeType and X11,
// and text typed by the user. Resources are stored as UTF-8 and converted when
// they are loaded.
#pragma once

#include <string>
#include <string_view>

#include "win32/base.h"

#define CP_ACP 0
#define CP_UTF8 65001

UINT GetACP();
// Chooses the ANSI code page (936 or 932); anything else is refused (FALSE).
BOOL pkSetACP(UINT codePage);

BOOL IsDBCSLeadByte(BYTE ch);
BOOL IsDBCSLeadByteEx(UINT codePage, BYTE ch);

// The user-defined (end-user) characters of a code page and their places in
// Unicode's Private Use Area, as the system maps them. Code page 936: rows
// AA-AF and F8-FE with trails A1-FE from U+E000 and U+E234, rows A1-A7 with
// trails 40-7E and 80-A0 from U+E4C6 (to U+E765). Code page 932: rows F0-F9
// with trails 40-7E and 80-FC from U+E000 (to U+E757). 0 for any other pair,
// code point or code page.
uint32_t pkUserDefinedCodePoint(UINT codePage, BYTE lead, BYTE trail);
// The pair (lead * 256 + trail) of such a code point; 0 when it has none.
unsigned pkUserDefinedPair(UINT codePage, uint32_t codePoint);

// Conversions; characters that cannot be represented become '?'. The
// user-defined characters above convert to and from their code points.
std::string pkAnsiToUtf8(std::string_view ansi);
std::string pkUtf8ToAnsi(std::string_view utf8);
std::string pkConvert(std::string_view text, UINT fromCodePage, UINT toCodePage);
