/*
 * Keeps multibyte text in one heap block per string and swaps or resizes that block when the text
 * changes. Most changes end in Assign, which builds a new block before it frees the old one, or in
 * Append, which resizes the block; Replace and the case changes edit in place. The length is found
 * by scanning for the terminator, not read from the prefix byte. Code that looks at single
 * characters walks from the start of the text, because a trail byte can have the value of a lead
 * byte. Mid keeps its result in a second block and leaves the text alone.
 */
#include "KxString.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "kxThrowError.h"
#include "qzw/qzMemory.h"
#include "qzw/qzString.h"
#include "win32/codepage.h"
#include "win32/resources.h"

// The program's resource module; the window layer's definition replaces this
// one (the program binds its own module there at start-up).
__attribute__((weak)) HINSTANCE kxwGetInstanceHandle() { return GetModuleHandleA(nullptr); }

namespace {

// Stays far enough below INT32_MAX that a length plus the prefix byte and terminator does not
// overflow.
constexpr int kMaxLength = 0x7FFFFFF0;

// Judges the byte value alone, so the answer means something only at a character boundary.
bool isLead(char c) { return IsDBCSLeadByte(static_cast<BYTE>(c)); }

char asciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// A block holding the prefix byte, len bytes of text and the terminator.
char* newBuffer(const char* text, int len, int code = KXERR_OUT_OF_MEMORY) {
  int err = 0;
  auto* p = static_cast<char*>(qzAllocPtr(static_cast<uint32_t>(len) + 2, 0, &err));
  if (!p) kxThrowError(code);
  // With len 0 the source is not touched, so callers may pass a null text. The prefix byte p[0] is
  // not written here; GetPascal fills it in.
  if (len > 0) std::memcpy(p + 1, text, len);
  p[len + 1] = 0;
  return p;
}

// Compares n bytes ignoring ASCII case in single-byte characters; both bytes
// of a double-byte character compare as they are.
int compareNoCaseN(const char* a, const char* b, size_t n, bool stopAtZero) {
  for (size_t i = 0; i < n; ++i) {
    // isLead depends on the value alone, so if the bytes are equal both are leads and the trail
    // bytes are compared next.
    if (isLead(a[i]) || isLead(b[i])) {
      if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
      if (i + 1 < n) {
        ++i;
        if (a[i] != b[i]) return static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
      }
    } else {
      // Folding goes to lower case, which decides the order too: '_' (0x5F) sorts before 'A',
      // counted as 'a' (0x61).
      unsigned char ca = static_cast<unsigned char>(asciiLower(a[i]));
      unsigned char cb = static_cast<unsigned char>(asciiLower(b[i]));
      if (ca != cb) return ca - cb;
    }
    // i may have moved to the trail position, so a lead byte followed directly by the terminator
    // also stops here instead of reading on.
    if (stopAtZero && a[i] == 0) return 0;
  }
  return 0;
}

}  // namespace

void KxString::Initialize() {
  m_pBuffer = nullptr;
  // Must be null before the first Mid, which frees whatever this holds.
  m_pSubBuffer = nullptr;
}

KxString::KxString() {
  Initialize();
  m_pBuffer = newBuffer("", 0);
}

KxString::KxString(const char* text) {
  Initialize();
  int len = text ? static_cast<int>(strnlen(text, kMaxLength)) : 0;
  m_pBuffer = newBuffer(text, len);
}

KxString::KxString(const KxString& other) {
  Initialize();
  // The other string's Mid block is not taken over, since each string frees its own.
  m_pBuffer = newBuffer(other.GetStr(), other.GetLength());
}

KxString::~KxString() {
  qzFreePtr(m_pBuffer);
  qzFreePtr(m_pSubBuffer);
  m_pBuffer = nullptr;
  m_pSubBuffer = nullptr;
}

void KxString::Assign(const char* text, int len) {
  char* fresh = newBuffer(text, len);  // before freeing: text may point into this string
  qzFreePtr(m_pBuffer);
  m_pBuffer = fresh;
}

void KxString::Append(const char* text, int len) {
  if (len <= 0) return;
  int old = GetLength();
  // Subtracting from the limit avoids the overflow that old + len could cause.
  if (len > kMaxLength - old) kxThrowError(KXERR_OUT_OF_MEMORY);
  int err = 0;
  uint32_t size = static_cast<uint32_t>(old + len) + 2;
  // Addresses are compared as integers because ordering pointers into unrelated blocks has no
  // defined result.
  auto at = reinterpret_cast<uintptr_t>(text), base = reinterpret_cast<uintptr_t>(m_pBuffer);
  bool inside = at >= base && at < base + static_cast<uintptr_t>(old) + 2;
  // Resizing may move the block and leave text dangling, so only outside text takes this path.
  // Appending "ab" to itself goes below instead: a fresh block of 2 + 2 + 2 = 6 bytes receives
  // "ab" twice.
  if (!inside) {
    // Resizing keeps the old block when it fails, so the text survives.
    auto* grown = static_cast<char*>(qzReAllocPtr(m_pBuffer, size, 0, &err));
    if (!grown) kxThrowError(KXERR_OUT_OF_MEMORY);
    m_pBuffer = grown;
    std::memcpy(m_pBuffer + 1 + old, text, len);
    m_pBuffer[old + len + 1] = 0;
    return;
  }
  auto* fresh = static_cast<char*>(qzAllocPtr(size, 0, &err));
  if (!fresh) kxThrowError(KXERR_OUT_OF_MEMORY);
  // text points into this string: both copies come from the old buffer.
  std::memcpy(fresh + 1, GetStr(), old);
  std::memcpy(fresh + 1 + old, text, len);
  fresh[old + len + 1] = 0;
  qzFreePtr(m_pBuffer);
  m_pBuffer = fresh;
}

KxString& KxString::operator=(const char* text) {
  Assign(text, text ? static_cast<int>(strnlen(text, kMaxLength)) : 0);
  return *this;
}

KxString& KxString::operator=(const KxString& other) {
  if (this != &other) Assign(other.GetStr(), other.GetLength());
  return *this;
}

KxString& KxString::operator=(char ch) {
  // A zero character counts as no text, so assigning it empties the string.
  Assign(&ch, ch ? 1 : 0);
  return *this;
}

KxString& KxString::operator+=(const char* text) {
  Append(text, text ? static_cast<int>(strnlen(text, kMaxLength)) : 0);
  return *this;
}

KxString& KxString::operator+=(const KxString& other) {
  Append(other.GetStr(), other.GetLength());
  return *this;
}

KxString& KxString::operator+=(char ch) {
  Append(&ch, ch ? 1 : 0);
  return *this;
}

void KxString::Empty() { Assign("", 0); }

void KxString::SetLength(int n) {
  if (n < 0) n = 0;
  int len = GetLength();
  // The block gets room for n bytes, but the text keeps its own length. That room lasts only until
  // the next Assign or Append, which sizes the block to the text again.
  int keep = len < n ? len : n;
  if (keep < len) {
    // Do not keep half of a double-byte character.
    int i = 0;
    while (i < keep) i += (isLead(GetStr()[i]) && GetStr()[i + 1]) ? 2 : 1;
    // The walk overshoots keep only when the cut falls between the two bytes of a character. For
    // 'a' plus one double-byte character and n = 2, i goes 0, 1, 3, so keep drops to 1.
    if (i > keep) --keep;
  }
  int err = 0;
  auto* fresh = static_cast<char*>(qzAllocPtr(static_cast<uint32_t>(n) + 2, 0, &err));
  if (!fresh) kxThrowError(KXERR_OUT_OF_MEMORY);
  std::memcpy(fresh + 1, GetStr(), keep);
  fresh[keep + 1] = 0;
  qzFreePtr(m_pBuffer);
  m_pBuffer = fresh;
}

int KxString::GetStr(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  // The terminator is included in the count, so "abc" returns 4 when the buffer is large enough.
  int n = GetLength() + 1;
  if (n > size) n = size;
  std::memcpy(buffer, GetStr(), n);
  return n;
}

int KxString::GetLength() const { return static_cast<int>(std::strlen(GetStr())); }

char& KxString::At(int index) {
  if (index < 0 || index > GetLength()) kxThrowError(KXERR_INVALID_PARAMETER);
  return m_pBuffer[1 + index];
}

BOOL KxString::IsDoubleByte(int index) const { return qzIsDoubleByteCheckEx(GetStr(), index); }

int KxString::Compare(const char* text) const { return std::strcmp(GetStr(), text ? text : ""); }

int KxString::CompareNoCase(const char* text) const {
  const char* a = GetStr();
  const char* b = text ? text : "";
  // Counting the terminator of a lets a shorter text differ from a longer one at its end, so
  // neither is read past its terminator.
  size_t n = std::strlen(a) + 1;
  return compareNoCaseN(a, b, n, true);
}

int KxString::Find(const char* what, int start, int caseSensitive) const {
  if (!what || start < 0) return -1;
  int len = GetLength();
  int wlen = static_cast<int>(std::strlen(what));
  if (len == 0 || wlen == 0) return -1;
  const char* s = GetStr();
  // Walk character by character so that a trail byte is never a candidate.
  int i = 0;
  // When what is longer than the text the bound is negative and the loop does not run. The walk
  // begins at 0 even for a later start, so a start on a trail byte takes effect at the next
  // character.
  while (i <= len - wlen) {
    bool lead = isLead(s[i]) && s[i + 1];
    if (i >= start) {
      bool hit = caseSensitive ? std::memcmp(s + i, what, wlen) == 0
                               : compareNoCaseN(s + i, what, wlen, false) == 0;
      if (hit) return i;
    }
    i += lead ? 2 : 1;
  }
  return -1;
}

int KxString::ReverseFind(const char* what, int caseSensitive) const {
  int found = -1;
  // Restarting one byte after each hit also finds overlapping matches: "aa" in "aaa" hits at 0 and
  // 1, giving 1. Each round walks the text from its beginning again.
  for (int at = Find(what, 0, caseSensitive); at >= 0; at = Find(what, at + 1, caseSensitive)) found = at;
  return found;
}

const char* KxString::Mid(int start, int count) {
  int len = GetLength();
  int n = 0;
  // "hello" with start 3 and count 10 gives n = 2, "lo". The cut counts bytes, so it can split a
  // double-byte character.
  if (start >= 0 && start < len && count > 0) n = count < len - start ? count : len - start;
  // Allocated before the earlier result is freed, so a failure leaves that result valid.
  char* fresh = newBuffer(n ? GetStr() + start : "", n);
  qzFreePtr(m_pSubBuffer);
  m_pSubBuffer = fresh;
  return m_pSubBuffer + 1;
}

void KxString::Replace(char from, char to) {
  for (char* p = GetStr(); *p; ++p) {
    if (isLead(*p) && p[1]) {
      ++p;
      continue;
    }
    if (*p == from) *p = to;
  }
}

void KxString::MakeLower() {
  for (char* p = GetStr(); *p; ++p) {
    if (isLead(*p) && p[1]) {
      ++p;
      continue;
    }
    *p = asciiLower(*p);
  }
}

void KxString::MakeUpper() {
  for (char* p = GetStr(); *p; ++p) {
    if (isLead(*p) && p[1]) {
      ++p;
      continue;
    }
    *p = asciiUpper(*p);
  }
}

int KxString::LoadStringA(uint32_t id, uint32_t variant, HMODULE module) {
  char buffer[1024];
  if (!module) module = kxwGetInstanceHandle();
  int n = qzLoadString(module, id, variant, buffer, sizeof buffer);
  // The copied length is the count from qzLoadString, not a scan of buffer; newBuffer adds the
  // terminator.
  Assign(buffer, n);
  return n;
}

namespace {
// printf into a 256-byte buffer; the result is always terminated.
template <typename T>
int printNumber(char (&buffer)[256], const char* format, T value) {
  int n = std::snprintf(buffer, sizeof buffer, format ? format : "", value);
  if (n < 0) n = 0, buffer[0] = 0;
  // snprintf returns the length it wanted, not what it wrote. 1e300 with "%f" wants 308 bytes, and
  // only 255 are in the buffer.
  if (n > 255) n = 255;
  return n;
}
}  // namespace

void KxString::SetNumber(int value, const char* format) {
  char b[256];
  Assign(b, printNumber(b, format, value));
}
void KxString::SetNumber(unsigned int value, const char* format) {
  char b[256];
  Assign(b, printNumber(b, format, value));
}
void KxString::SetNumber(float value, const char* format) { SetNumber(static_cast<double>(value), format); }
void KxString::SetNumber(double value, const char* format) {
  char b[256];
  Assign(b, printNumber(b, format, value));
}
void KxString::AddNumber(int value, const char* format) {
  char b[256];
  Append(b, printNumber(b, format, value));
}
void KxString::AddNumber(unsigned int value, const char* format) {
  char b[256];
  Append(b, printNumber(b, format, value));
}
void KxString::AddNumber(float value, const char* format) { AddNumber(static_cast<double>(value), format); }
void KxString::AddNumber(double value, const char* format) {
  char b[256];
  Append(b, printNumber(b, format, value));
}

void KxString::Format(const char* format, ...) {
  if (!format) format = "";
  va_list args;
  va_start(args, format);
  va_list measure;
  // The measuring pass uses up its argument list, so the printing pass needs one of its own.
  va_copy(measure, args);
  int n = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (n < 0) {
    va_end(args);
    kxThrowError(KXERR_INVALID_PARAMETER);
  }
  int err = 0;
  // Printing goes to a separate block, so an argument may point into this string's present text.
  auto* block = static_cast<char*>(qzAllocPtr(static_cast<uint32_t>(n) + 1, 0, &err));
  if (!block) {
    va_end(args);
    kxThrowError(err ? err : KXERR_OUT_OF_MEMORY);
  }
  std::vsnprintf(block, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  // Assign can throw when memory runs out, and the temporary block must be freed then as well.
  try {
    Assign(block, n);
  } catch (...) {
    qzFreePtr(block);
    throw;
  }
  qzFreePtr(block);
}

const char* KxString::ByteToString(int64_t bytes) {
  constexpr double kKB = 1024.0, kMB = kKB * 1024, kGB = kMB * 1024, kTB = kGB * 1024;
  // The unit is chosen before rounding, so 1048575 is still below kMB and prints as "1024.0 KB".
  double n = static_cast<double>(bytes);
  if (bytes < 1024)
    Format("%d byte", static_cast<int>(bytes));
  else if (n < kMB)
    Format("%4.1f KB", n / kKB);
  else if (n < kGB)
    Format("%4.1f MB", n / kMB);
  else if (n < kTB)
    Format("%4.1f GB", n / kGB);
  else
    Format("%4.1f TB", n / kTB);
  return GetStr();
}

int32_t KxString::GetINT32() const {
  // Leading blanks are skipped and reading stops at the first non-digit: "12px" gives 12, and text
  // without a number gives 0.
  long long v = std::strtoll(GetStr(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;  // out-of-range texts saturate
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(v);
}
double KxString::GetDOUBLE() const { return std::strtod(GetStr(), nullptr); }
float KxString::GetFLOAT() const { return static_cast<float>(GetDOUBLE()); }

unsigned char* KxString::GetPascal() {
  int len = GetLength();
  // A text of 300 bytes gets prefix 255, though all of it still follows. Later edits do not update
  // the prefix, so ask again after a change.
  m_pBuffer[0] = static_cast<char>(len > 255 ? 255 : len);
  return reinterpret_cast<unsigned char*>(m_pBuffer);
}

void KxString::GetPascal(unsigned char* destination) {
  if (!destination) return;
  const unsigned char* p = GetPascal();
  // Copies the prefix and at most 255 bytes without a terminator; the destination needs up to 256
  // bytes.
  std::memcpy(destination, p, 1 + p[0]);
}

void KxString::SetPascal(const unsigned char* source) {
  if (!source) {
    Empty();
    return;
  }
  int len = source[0];
  // The text ends at an embedded zero like any C text.
  len = static_cast<int>(strnlen(reinterpret_cast<const char*>(source + 1), len));
  Assign(reinterpret_cast<const char*>(source + 1), len);
}
