/*
 * Loads string resources as ANSI text and answers questions about such text, treating a
 * double-byte character as one unit. qzLoadString returns the bytes stored without the terminator,
 * and 0 with an empty buffer when the resource is not found. The other two functions only scan
 * their argument.
 */
#include "qzw/qzString.h"

#include <cstring>
#include <string>

#include "win32/codepage.h"
#include "win32/resources.h"

int qzLoadString(HMODULE module, UINT id, UINT variant, char* buffer, int size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = 0;
  LANGID lang = 0;  // the user-interface language
  if (variant == QZ_STRTABLE_ENGLISH) lang = PK_LANG_EN_US;
  if (variant == QZ_STRTABLE_JAPANESE) lang = PK_LANG_JA_JP;
  const PkResourceEntry* e = pkFindResource(module, PK_RT_STRING, id, lang);
  if (!e) return 0;
  std::string text = pkUtf8ToAnsi(static_cast<const char*>(e->data));
  size_t n = text.size();
  if (n > static_cast<size_t>(size - 1)) {
    n = static_cast<size_t>(size - 1);
    // The walk passes n only if the cut splits a character: with two double-byte characters and
    // size 4, n is 3, i goes 2, 4, and n drops to 2.
    size_t i = 0;  // never cut a double-byte character in half
    while (i < n) i += IsDBCSLeadByte(static_cast<BYTE>(text[i])) && i + 1 < text.size() ? 2 : 1;
    if (i > n) --n;
  }
  std::memcpy(buffer, text.data(), n);
  buffer[n] = 0;
  return static_cast<int>(n);
}

// The scan starts at the beginning because a trail byte can look like a lead byte or a plain
// character when seen alone. Both halves of a pair give TRUE.
BOOL qzIsDoubleByteCheckEx(const char* text, int index) {
  if (!text || index < 0) return FALSE;
  int i = 0;
  while (text[i]) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[i])) && text[i + 1]) {
      if (index == i || index == i + 1) return TRUE;
      i += 2;
    } else {
      if (index == i) return FALSE;
      ++i;
    }
    if (i > index) return FALSE;
  }
  return FALSE;
}

BOOL qzIsOnlyNumberString(const char* text) {
  if (!text || !*text) return FALSE;
  for (; *text; ++text)
    if (*text < '0' || *text > '9') return FALSE;
  return TRUE;
}
