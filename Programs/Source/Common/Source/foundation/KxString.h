// The program's string: growable multibyte text of the ANSI code page.
//
// Lengths and positions count bytes (a double-byte character counts 2). The
// text lives in a fixed block of the utility library laid out as one prefix
// byte (the length capped at 255, set when the length-prefixed form is asked
// for), the text and a terminating zero; every string has such a block.
// Out of memory throws error 8 and leaves the previous text.
#pragma once

#include <cstdint>
#include <type_traits>

#include "win32/base.h"

class KxString {
 public:
  KxString();
  KxString(const char* text);  // null gives the empty string
  KxString(const KxString& other);
  virtual ~KxString();

  KxString& operator=(const char* text);
  KxString& operator=(const KxString& other);
  KxString& operator=(char ch);
  KxString& operator+=(const char* text);
  KxString& operator+=(const KxString& other);
  KxString& operator+=(char ch);

  void Empty();
  // Room for n bytes; a longer text is cut to n bytes (never inside a
  // double-byte character: a lead byte left without its trail byte is dropped).
  void SetLength(int n);

  char* GetStr() { return m_pBuffer + 1; }
  const char* GetStr() const { return m_pBuffer + 1; }
  operator char*() { return m_pBuffer + 1; }
  operator const char*() const { return m_pBuffer + 1; }
  // Copies at most size bytes, stopping after the terminator: the copy is
  // unterminated when the text is size bytes or longer. Nothing is written to
  // a null buffer. Returns the bytes copied.
  int GetStr(char* buffer, int size) const;

  int GetLength() const;
  int GetCount() const { return GetLength(); }
  bool IsEmpty() const { return m_pBuffer[1] == 0; }

  // The byte at index; the terminator at index == length; 0x20010008 beyond
  // it or below 0.
  char& At(int index);
  // No bounds test: keeping the index inside the text is the caller's duty.
  template <typename I, typename = std::enable_if_t<std::is_integral_v<I>>>
  char& operator[](I index) {
    return m_pBuffer[1 + index];
  }
  template <typename I, typename = std::enable_if_t<std::is_integral_v<I>>>
  char operator[](I index) const {
    return m_pBuffer[1 + index];
  }
  BOOL IsDoubleByte(int index) const;

  // Ordinal comparisons (bytes as unsigned values); NoCase folds only the
  // ASCII letters of single-byte characters.
  int Compare(const char* text) const;
  int Compare(const KxString& other) const { return Compare(other.GetStr()); }
  int CompareNoCase(const char* text) const;
  int CompareNoCase(const KxString& other) const { return CompareNoCase(other.GetStr()); }
  bool operator==(const char* text) const { return Compare(text) == 0; }
  bool operator==(const KxString& other) const { return Compare(other) == 0; }
  bool operator!=(const char* text) const { return Compare(text) != 0; }
  bool operator!=(const KxString& other) const { return Compare(other) != 0; }
  bool operator<(const char* text) const { return Compare(text) < 0; }
  bool operator<=(const char* text) const { return Compare(text) <= 0; }
  bool operator>(const char* text) const { return Compare(text) > 0; }
  bool operator>=(const char* text) const { return Compare(text) >= 0; }

  // Byte index of the first occurrence of what at or after start, or -1.
  // Positions inside a double-byte character (its trail byte) never match.
  int Find(const char* what, int start = 0, int caseSensitive = 1) const;
  int ReverseFind(const char* what, int caseSensitive = 1) const;
  // Copy of count bytes from start, cut at the end of the text; valid until
  // the next Mid or the string's destruction. Out-of-range start or a negative
  // count give the empty text.
  const char* Mid(int start, int count);
  void Replace(char from, char to);  // single-byte characters only
  void MakeLower();                  // ASCII letters of single-byte characters only
  void MakeUpper();

  // Loads string resource id (table variant: see qzLoadString; callers pass 0)
  // of module, null meaning the program's resource module. Returns the length.
  int LoadStringA(uint32_t id, uint32_t variant = 0, HMODULE module = nullptr);
  int LoadString(uint32_t id, uint32_t variant = 0, HMODULE module = nullptr) {
    return LoadStringA(id, variant, module);
  }

  // The value printed with a printf format (at most 255 bytes of output).
  void SetNumber(int value, const char* format = "%d");
  void SetNumber(unsigned int value, const char* format = "%u");
  void SetNumber(float value, const char* format = "%f");
  void SetNumber(double value, const char* format = "%f");
  void AddNumber(int value, const char* format = "%d");
  void AddNumber(unsigned int value, const char* format = "%u");
  void AddNumber(float value, const char* format = "%f");
  void AddNumber(double value, const char* format = "%f");
  // printf-style, no length limit.
  void Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // "1023 byte", " 1.5 KB", " 1.0 MB", ... GB, TB; sets and returns the text.
  const char* ByteToString(int64_t bytes);

  int32_t GetINT32() const;
  double GetDOUBLE() const;
  float GetFLOAT() const;

  // Length-prefixed form: one length byte (capped at 255) then the text.
  unsigned char* GetPascal();
  void GetPascal(unsigned char* destination);
  void SetPascal(const unsigned char* source);

 private:
  void Initialize();
  // Replaces the text by len bytes of text (which may point into this string).
  void Assign(const char* text, int len);
  void Append(const char* text, int len);

  char* m_pBuffer;     // prefix byte, text, terminator
  char* m_pSubBuffer;  // the latest Mid, same layout; null until used
};
