#include "KxNumber.h"

#include <cstring>
#include <string>

#include "KxArchive.h"
#include "KxString.h"
#include "qzw/qzString.h"
#include "win32/codepage.h"

namespace {

constexpr int kMaxNumber = 9999;
constexpr int kSuffixBytes = 3;

// Copies at most 3 bytes of text into a zero-filled suffix; a lead byte whose
// trail byte would not fit is dropped rather than leaving half a character.
void CopySuffix(char (&suffix)[4], const char* text) {
  std::memset(suffix, 0, sizeof suffix);
  if (!text) return;
  int n = 0;
  while (n < kSuffixBytes && text[n] != 0) {
    if (IsDBCSLeadByte(static_cast<BYTE>(text[n]))) {
      if (n + 1 >= kSuffixBytes || text[n + 1] == 0) break;
      suffix[n] = text[n];
      suffix[n + 1] = text[n + 1];
      n += 2;
    } else {
      suffix[n] = text[n];
      ++n;
    }
  }
}

bool IsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsCapital(char c) { return c >= 'A' && c <= 'Z'; }

// Advances letters[0..len) in place; false when the suffix cannot advance.
bool Advance(char* letters, int len, int step) {
  if (step < 1 || step > 26 || len < 1 || len > kSuffixBytes) return false;
  for (int i = 0; i < len; ++i)
    if (!IsCapital(letters[i])) return false;
  int last = letters[len - 1] + step;
  if (last <= 'Z') {
    letters[len - 1] = static_cast<char>(last);
    return true;
  }
  last -= 26;
  if (len == 1) {
    letters[0] = 'A';
    letters[1] = static_cast<char>(last);
    return true;
  }
  // Carry into the letters before the last one.
  for (int i = len - 2; i >= 0; --i) {
    if (letters[i] < 'Z') {
      ++letters[i];
      for (int j = i + 1; j < len - 1; ++j) letters[j] = 'A';
      letters[len - 1] = static_cast<char>(last);
      return true;
    }
  }
  // Every letter before the last is Z: two letters grow to AAA; three have no room.
  if (len == 2) {
    letters[0] = letters[1] = letters[2] = 'A';
    return true;
  }
  return false;
}

}  // namespace

void KxNumber::SetNumber(const _QZNUMBER& record) {
  static_cast<_QZNUMBER&>(*this) = record;
  suffix[3] = 0;
}

void KxNumber::SetNumber(int value, const char* text) {
  number = value;
  CopySuffix(suffix, text);
}

void KxNumber::SetNumber(const char* text) {
  _QZNUMBER parsed;
  if (GetNumberFromString(parsed, text)) SetNumber(parsed);
}

void KxNumber::GetNumber(KxString& out, const char* format) const {
  KxString digits;
  digits.SetNumber(static_cast<int>(number), format ? format : "%d");
  std::string text(digits.GetStr());
  text += suffix;
  out = text.c_str();
}

void KxNumber::AddSuffix(const char* text) { CopySuffix(suffix, text); }

void KxNumber::GetSuffix(KxString& out) const { out = suffix; }

void KxNumber::IncrementSuffix(int step) {
  char letters[4] = {suffix[0], suffix[1], suffix[2], 0};
  if (Advance(letters, static_cast<int>(std::strlen(letters)), step)) std::memcpy(suffix, letters, 4);
}

void KxNumber::IncrementSuffix(KxString& text, int step) {
  const int len = text.GetLength();
  if (len < 1 || len > kSuffixBytes) return;
  char letters[4] = {0, 0, 0, 0};
  std::memcpy(letters, text.GetStr(), len);
  if (Advance(letters, len, step)) text = letters;
}

bool KxNumber::GetNumberFromString(_QZNUMBER& record, const char* text) {
  record.number = 0;
  std::memset(record.suffix, 0, sizeof record.suffix);
  if (!text) return false;

  // Digits are accumulated with a cap so that a long run cannot overflow.
  int value = 0;
  int i = 0;
  for (; text[i] >= '0' && text[i] <= '9'; ++i) {
    if (value <= kMaxNumber) value = value * 10 + (text[i] - '0');
  }
  if (qzIsOnlyNumberString(text)) {
    if (value <= 0 || value > kMaxNumber) return false;
    record.number = value;
    return true;
  }

  char letters[4] = {0, 0, 0, 0};
  int count = 0;
  for (; text[i] != 0; ++i) {
    if (!IsAsciiLetter(text[i]) || count == kSuffixBytes) return false;
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    letters[count++] = c;
  }
  if (value <= 0 || value > kMaxNumber) return false;
  record.number = value;
  std::memcpy(record.suffix, letters, sizeof letters);
  return true;
}

bool KxNumber::IsValid(const char* text) {
  _QZNUMBER ignored;
  return GetNumberFromString(ignored, text);
}

bool KxNumber::operator==(const KxNumber& other) const {
  return number == other.number && std::strncmp(suffix, other.suffix, 4) == 0;
}

// Suffixes compare as unsigned bytes, so an empty suffix comes first and a
// double-byte character orders by its lead byte, then its trail byte.
int KxNumber::Compare(const KxNumber& other) const {
  if (number != other.number) return number < other.number ? -1 : 1;
  return std::strncmp(suffix, other.suffix, 4);
}

_QZNUMBER KxNumber::operator+(int value) const {
  _QZNUMBER result = *this;
  result.number = static_cast<int32_t>(static_cast<uint32_t>(number) + static_cast<uint32_t>(value));
  return result;
}

_QZNUMBER KxNumber::operator-(int value) const {
  _QZNUMBER result = *this;
  result.number = static_cast<int32_t>(static_cast<uint32_t>(number) - static_cast<uint32_t>(value));
  return result;
}

KxArchive& operator<<(KxArchive& ar, const _QZNUMBER& value) {
  ar << static_cast<int>(value.number);
  ar.Write(value.suffix, sizeof value.suffix);
  return ar;
}

// The record is filled only once all 8 bytes were read. The suffix's last
// byte is forced to zero so that a stored suffix without a terminator cannot
// make later readers run past the record.
KxArchive& operator>>(KxArchive& ar, _QZNUMBER& value) {
  _QZNUMBER read;
  int number = 0;
  ar >> number;
  ar.Read(read.suffix, sizeof read.suffix);
  read.number = number;
  read.suffix[3] = 0;
  value = read;
  return ar;
}

void KxNumber::WriteArchive(KxArchive& ar) const { ar << static_cast<const _QZNUMBER&>(*this); }

void KxNumber::ReadArchive(KxArchive& ar) { ar >> static_cast<_QZNUMBER&>(*this); }

KxArchive& operator<<(KxArchive& ar, const KxNumber& value) {
  value.WriteArchive(ar);
  return ar;
}

KxArchive& operator>>(KxArchive& ar, KxNumber& value) {
  value.ReadArchive(ar);
  return ar;
}
