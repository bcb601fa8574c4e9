// Text services of the utility library: string resources and double-byte tests.
//
// Text is multibyte text of the ANSI code page (see win32/codepage.h).
#pragma once

#include "win32/base.h"

// Table variants of qzLoadString: which language table of the module is asked.
#define QZ_STRTABLE_UI 0        // the user-interface language (pkGetUILanguage, English by default)
#define QZ_STRTABLE_ENGLISH 1   // always the English table (1033)
#define QZ_STRTABLE_JAPANESE 2  // always the Japanese table (1041)
// Any other variant is treated as QZ_STRTABLE_UI. A string missing from the
// wanted table falls back to English, then to any language.

// Loads string `id` of `module` (null: the executable) into buffer, converted
// to the ANSI code page. The copy is always terminated and never splits a
// double-byte character. Returns the length copied, 0 when there is no such
// string (buffer then holds the empty text).
int qzLoadString(HMODULE module, UINT id, UINT variant, char* buffer, int size);

// True when the byte at `index` belongs to a double-byte character (lead or
// trail byte) of the ANSI code page, scanning `text` from its start. An index
// at or beyond the terminator answers false.
BOOL qzIsDoubleByteCheckEx(const char* text, int index);

// True when the text is not empty and holds only the digits 0-9.
BOOL qzIsOnlyNumberString(const char* text);
