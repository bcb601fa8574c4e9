// Text inside the network library is UCS-2 (16-bit units). PKiString is a
// small value that shares an immutable character store; copying shares,
// destroying releases. A string is set once: the setting operations fail with
// -1 when it already has a store, only Assign replaces it.
#pragma once

#include <cstdarg>
#include <string>

#include "PKiObject.h"

using PKiChar = char16_t;

class PKiByteBuffer;
class PKiList;
class PKiIterator;
class PKiStringUCS2Buffer;

class PKiString {
 public:
  PKiString() = default;
  PKiString(const PKiChar* text);  // NOLINT: texts convert implicitly
  PKiString(const PKiString& other);
  PKiString(PKiString&& other) noexcept;
  // Shares the store; an object that is not a character store gives the empty string.
  explicit PKiString(PKiObject* store);
  PKiString(const PKiString& source, int start, int count);  // Substring
  PKiString(const PKiString& first, const PKiString& second);  // Concat
  virtual ~PKiString();
  PKiString& operator=(const PKiString& other) {
    Assign(other);
    return *this;
  }

  // Builders for the common settings of a fresh string.
  static PKiString FromBytes(const void* data, uint32_t n, int encoding);
  static PKiString FromUtf8(const std::string& text);
  static PKiString Formatted(const PKiChar* format, ...);

  int Assign(const PKiString& other);
  int SetString(const PKiString& other);
  int SetChars(const PKiChar* p, int n);
  int SetText(const PKiChar* text);
  int SetBytes(const void* data, uint32_t n, int encoding);
  int SetBytesText(const char* text, int encoding);
  int DecodeBytes(const void* data, uint32_t n, int encoding);
  int SetByteBuffer(const PKiByteBuffer* buffer, int encoding);
  // printf-style: "%s" takes a wide text (const PKiChar*), "%d" "%u" "%x" 32-bit
  // integers ("%ld"/"%lld" and "%lu"/"%llu" longer ones), with flags '-' '0' and a width.
  int FormatV(const PKiChar* format, va_list args);
  int Format(const PKiChar* format, ...);

  PKiString Concat(const PKiString& other) const { return PKiString(*this, other); }
  PKiString Substring(int start, int count) const { return PKiString(*this, start, count); }
  // Autoreleased list of the pieces' stores (an empty piece is a NULL item);
  // NULL for the empty string.
  PKiList* Split(const PKiString& separator) const;
  PKiString Trim() const;

  int IndexOfChar(PKiChar ch) const { return IndexOfCharFrom(ch, 0); }
  int IndexOfCharFrom(PKiChar ch, int from) const;
  int LastIndexOfChar(PKiChar ch) const { return LastIndexOfCharFrom(ch, -1); }
  int LastIndexOfCharFrom(PKiChar ch, int from) const;
  int IndexOf(const PKiString& text) const { return IndexOfFrom(text, 0); }
  int IndexOfFrom(const PKiString& text, int from) const;
  int SuffixIndex(const PKiString& text) const { return SuffixIndexFrom(text, -1); }
  int SuffixIndexFrom(const PKiString& text, int from) const;

  bool Equals(const PKiString& other) const { return Compare(other) == 0; }
  bool Differs(const PKiString& other) const { return Compare(other) != 0; }
  bool EqualsText(const PKiChar* text) const { return CompareText(text) == 0; }
  bool IsEqual(const PKiString& other) const { return Equals(other); }
  bool DiffersText(const PKiChar* text) const { return CompareText(text) != 0; }
  bool IsDifferent(const PKiString& other) const { return Differs(other); }
  int CompareText(const PKiChar* text) const;
  int Compare(const PKiString& other) const { return CompareText(other.Chars()); }
  int CompareNoCaseText(const PKiChar* text) const;
  int CompareNoCase(const PKiString& other) const { return CompareNoCaseText(other.Chars()); }
  bool StartsWith(const PKiString& other) const { return IndexOf(other) == 0; }
  bool EndsWith(const PKiString& other) const;
  bool operator==(const PKiString& other) const { return Equals(other); }

  const PKiChar* Chars() const;
  const PKiChar* CStr() const { return Chars(); }
  PKiChar CharAt(int i) const;
  int Length() const;
  // Autoreleased encoded bytes without terminator; NULL for the empty string.
  PKiByteBuffer* ToBytes(int encoding) const;
  // The same followed by two zero bytes (not counted in the size).
  PKiByteBuffer* ToBytesZ(int encoding) const;
  bool IsEmpty() const;
  bool IsNull() const { return IsEmpty(); }
  PKiStringUCS2Buffer* Store() const { return m_pStore; }
  PKiStringUCS2Buffer* StoreOrEmpty() const;
  // Unsigned number of the radix after blanks and a sign; saturates at
  // 4294967295; no digits give 0.
  uint32_t ToInteger(int radix) const;

  // The text in UTF-8 (messages, tests, local file names).
  std::string ToUtf8() const;

 protected:
  PKiStringUCS2Buffer* m_pStore = nullptr;
};

// A string that grows in place. A builder starts from a copy (SetString),
// never from a shared store; its result is shared only after the last append.
class PKiMutableString : public PKiString {
 public:
  using PKiString::PKiString;
  PKiMutableString() = default;
  int Append(const PKiString& other);
  int AppendFormat(const PKiChar* format, ...);
};

// Strings as a list of their stores.
class PKiStringList : public PKiObject {
 public:
  PKiStringList();
  ~PKiStringList() override;
  virtual int Add(const PKiString& string);
  virtual int Remove(const PKiString& string);
  // A string sharing the store at index i; the empty string when there is none.
  virtual PKiString At(uint32_t i) const;
  virtual uint32_t Count() const;
  virtual PKiIterator* Iterate() const;

 private:
  PKiList* m_pList;
};

class PKiPathStringImpl;

// A path as a chain of components: a parent component and the last name.
// Repeated separators collapse and trailing ones vanish; a path that starts
// with the separator keeps it.
class PKiPathString : public PKiObject {
 public:
  PKiPathString(const PKiString& path, const PKiString& separator);
  PKiPathString(const PKiString& name, const PKiString& separator, PKiPathString* parent);
  ~PKiPathString() override;

  virtual PKiPathString* Parent() const { return m_pParent; }
  virtual PKiString Name() const { return m_name; }
  virtual int SetName(const PKiString& name);
  virtual PKiString ToString() const;

 private:
  PKiPathStringImpl* m_pImpl;
  PKiPathString* m_pParent = nullptr;  // retained
  PKiString m_name;
  PKiString m_separator;
};

class PKiPathStringImpl {
 public:
  virtual ~PKiPathStringImpl() = default;
  // Splits at the last run of separators: 0 with head and tail set; -1 when
  // the component has no parent (tail = the whole path) or the path is empty.
  virtual int Split(const PKiString& path, const PKiString& separator, PKiString* head, PKiString* tail) const;
  virtual PKiString Join(const PKiString& head, const PKiString& separator, const PKiString& name) const;
  static PKiPathStringImpl* Shared();
};
