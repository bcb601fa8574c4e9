#include "PKComponentFileOrder.h"

#include <cstring>

#include "KxFilePath.h"
#include "KxString.h"
#include "win32/codepage.h"

namespace PKTOOL {

namespace {

// The next character of the text at p: a double-byte character as its lead
// and trail byte (the 16-bit value), else the byte. Advances p.
unsigned NextCharacter(const unsigned char*& p) {
  if (IsDBCSLeadByte(p[0]) && p[1]) {
    const unsigned c = (unsigned(p[0]) << 8) | p[1];
    p += 2;
    return c;
  }
  return *p++;
}

unsigned FoldCase(unsigned c) { return c < 0x80 && c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }

// Whether the text begins with the prefix, character by character, case
// folded as the code page folds it (single-byte letters only).
bool StartsWithNoCase(const char* text, const char* prefix) {
  const auto* t = reinterpret_cast<const unsigned char*>(text);
  const auto* p = reinterpret_cast<const unsigned char*>(prefix);
  while (*p) {
    if (!*t) return false;
    if (FoldCase(NextCharacter(t)) != FoldCase(NextCharacter(p))) return false;
  }
  return true;
}

bool EqualsNoCase(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *q)
    if (FoldCase(NextCharacter(p)) != FoldCase(NextCharacter(q))) return false;
  return !*p && !*q;
}

// <0, 0 or >0 as a compares to b, with case, by character.
int CompareNames(const char* a, const char* b) {
  const auto* p = reinterpret_cast<const unsigned char*>(a);
  const auto* q = reinterpret_cast<const unsigned char*>(b);
  while (*p && *q) {
    const unsigned ca = NextCharacter(p), cb = NextCharacter(q);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  return (*p ? 1 : 0) - (*q ? 1 : 0);
}

bool HasPrefix(const char* name, const char* prefix) {
  if (StartsWithNoCase(name, prefix)) return true;
  // The system's prefix of shared libraries ("libpkwCmn.so").
  return std::strncmp(name, "lib", 3) == 0 && StartsWithNoCase(name + 3, prefix);
}

}  // namespace

int GetComponentFileRank(const KxFilePath& file) {
  if (file.IsExtensionFile("qsl")) return 3;
  if (file.IsExtensionFile("qfl")) return 4;
  KxString name;
  file.GetFileName(name);
  const char* text = name.GetStr();
  if (HasPrefix(text, "pkw")) return 0;
  if (HasPrefix(text, "qzw")) return 1;
  if (EqualsNoCase(text, "zlib.dll") || EqualsNoCase(text, "ijl15.dll")) return 2;
  return 5;
}

int CompareComponentFiles(const void* a, const void* b) {
  const KxFilePath& fa = **static_cast<const KxFilePath* const*>(a);
  const KxFilePath& fb = **static_cast<const KxFilePath* const*>(b);
  const int ra = GetComponentFileRank(fa), rb = GetComponentFileRank(fb);
  if (ra != rb) return ra < rb ? 1 : 0;
  KxString na, nb;
  fa.GetFileName(na);
  fb.GetFileName(nb);
  return CompareNames(na.GetStr(), nb.GetStr()) < 0 ? 1 : 0;
}

}  // namespace PKTOOL
