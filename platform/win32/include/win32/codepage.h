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

// Conversions; characters that cannot be represented become '?'.
std::string pkAnsiToUtf8(std::string_view ansi);
std::string pkUtf8ToAnsi(std::string_view utf8);
std::string pkConvert(std::string_view text, UINT fromCodePage, UINT toCodePage);
