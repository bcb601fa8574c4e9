// A positive number (1 to 9999 when parsed) with an optional suffix of up to
// three letters, as in 12, 12A, 3BC; ordered by number, then by suffix.
#pragma once

#include <cstdint>

#include "KxRecords.h"

class KxArchive;
class KxString;

class KxNumber : public _QZNUMBER {
 public:
  KxNumber() : _QZNUMBER{0, {0, 0, 0, 0}} {}
  KxNumber(int value) : _QZNUMBER{value, {0, 0, 0, 0}} {}
  KxNumber(const _QZNUMBER& record) : _QZNUMBER(record) { suffix[3] = 0; }
  KxNumber(const KxNumber& other) = default;

  KxNumber& operator=(const KxNumber& other) = default;
  KxNumber& operator=(int value) {
    SetNumber(value, nullptr);
    return *this;
  }

  void SetNumber(const _QZNUMBER& record);
  // The number, and the suffix replaced by at most the first 3 bytes of the text
  // (cleared when the text is null).
  void SetNumber(int value, const char* text);
  // Parses the text; on failure the object is unchanged.
  void SetNumber(const char* text);

  void GetNumber(_QZNUMBER& record) const { record = *this; }
  // The conversion to the record is the derived-to-base conversion.
  // The number printed with the printf-style format (null: "%d"), then the suffix.
  void GetNumber(KxString& out, const char* format) const;

  // Replaces the suffix by at most the first 3 bytes of the text, never
  // splitting a double-byte character.
  void AddSuffix(const char* text);
  void GetSuffix(KxString& out) const;
  bool IsEmptySuffix() const { return suffix[0] == 0; }
  bool IsEmpty() const { return number == 0 && IsEmptySuffix(); }
  void Empty() { *this = KxNumber(); }

  // Advances a suffix of one to three capital letters by 1 to 26 letters
  // (Z + 1 gives AA, AZ + 1 gives BA, ZZ + 1 gives AAA, AAZ + 1 gives ABA).
  // Anything else is left unchanged, as is ZZZ and beyond (no room to grow).
  void IncrementSuffix(int step);
  static void IncrementSuffix(KxString& text, int step);

  // Parses digits followed by up to three ASCII letters (capitalised); the
  // number must be 1 to 9999. On failure the record holds 0 and no suffix.
  static bool GetNumberFromString(_QZNUMBER& record, const char* text);
  static bool IsValid(const char* text);

  bool operator==(const KxNumber& other) const;
  bool operator!=(const KxNumber& other) const { return !(*this == other); }
  bool operator<(const KxNumber& other) const { return Compare(other) < 0; }
  bool operator<=(const KxNumber& other) const { return Compare(other) <= 0; }
  bool operator>(const KxNumber& other) const { return Compare(other) > 0; }
  bool operator>=(const KxNumber& other) const { return Compare(other) >= 0; }

  // The integer counts as that number without a suffix.
  bool operator==(int value) const { return number == value && IsEmptySuffix(); }
  bool operator!=(int value) const { return !(*this == value); }
  bool operator<(int value) const { return number < value; }
  bool operator<=(int value) const { return !(*this > value); }
  bool operator>(int value) const { return number > value || (number == value && !IsEmptySuffix()); }
  bool operator>=(int value) const { return !(*this < value); }

  _QZNUMBER operator+(int value) const;
  _QZNUMBER operator-(int value) const;

  // Archive form: the number (i32), then the 4 suffix bytes.
  void ReadArchive(KxArchive& ar);
  void WriteArchive(KxArchive& ar) const;

 private:
  int Compare(const KxNumber& other) const;
};

KxArchive& operator<<(KxArchive& ar, const KxNumber& value);
KxArchive& operator>>(KxArchive& ar, KxNumber& value);
KxArchive& operator<<(KxArchive& ar, const _QZNUMBER& value);
KxArchive& operator>>(KxArchive& ar, _QZNUMBER& value);
