// The character store behind PKiString: a byte buffer of UCS-2 units followed
// by one zero unit (byte size = 2 x length + 2). Stores are shared by strings
// and never written once shared, except by a PKiMutableString that owns its copy.
#pragma once

#include <cstdarg>

#include "PKiObject.h"
#include "PKiString.h"

class PKiByteBuffer;

class PKiStringBuffer : public PKiObject {
 public:
  ~PKiStringBuffer() override;
  virtual int SetFrom(const PKiStringBuffer* other) = 0;
  virtual int SetChars(const PKiChar* p, int n) = 0;  // n -1: up to the NUL
  virtual int FormatV(const PKiChar* format, va_list args) = 0;
  virtual int AppendFrom(const PKiStringBuffer* other) = 0;
  virtual int AppendChars(const PKiChar* p, int n) = 0;
  virtual int AppendFormatV(const PKiChar* format, va_list args) = 0;
  virtual int IndexOfChar(PKiChar ch, int from) const = 0;
  virtual int LastIndexOfChar(PKiChar ch, int from) const = 0;
  virtual int IndexOf(const PKiChar* text, int from) const = 0;
  virtual int SuffixIndex(const PKiChar* text, int from) const = 0;
  virtual int Compare(const PKiChar* text) const = 0;
  virtual int CompareNoCase(const PKiChar* text) const = 0;
  // The units, or the empty text.
  virtual const PKiChar* Chars() const = 0;
  virtual int Length() const = 0;
  virtual int Encoding() const = 0;
  virtual PKiByteBuffer* ToBytes(int encoding) const = 0;
  // Makes the byte buffer when missing, grows it when smaller; -1 on failure.
  virtual int Reserve(uint32_t bytes) = 0;

 protected:
  PKiByteBuffer* m_pBytes = nullptr;
};

class PKiStringUCS2Buffer : public PKiStringBuffer {
 public:
  int SetFrom(const PKiStringBuffer* other) override;
  int SetChars(const PKiChar* p, int n) override;
  int FormatV(const PKiChar* format, va_list args) override;
  int AppendFrom(const PKiStringBuffer* other) override;
  int AppendChars(const PKiChar* p, int n) override;
  int AppendFormatV(const PKiChar* format, va_list args) override;
  int IndexOfChar(PKiChar ch, int from) const override;
  int LastIndexOfChar(PKiChar ch, int from) const override;
  int IndexOf(const PKiChar* text, int from) const override;
  int SuffixIndex(const PKiChar* text, int from) const override;
  int Compare(const PKiChar* text) const override;
  int CompareNoCase(const PKiChar* text) const override;
  const PKiChar* Chars() const override;
  int Length() const override;
  int Encoding() const override { return 1; }
  PKiByteBuffer* ToBytes(int encoding) const override;
  int Reserve(uint32_t bytes) override;
  // Reserve(2 n); -1 for n = 0.
  int ReserveChars(uint32_t n);

  // The one shared empty store: read only, never written.
  static PKiStringUCS2Buffer* Empty();
};

// Appends the formatted text to out. The format language of PKiString::FormatV.
void PKiFormatAppend(std::u16string& out, const PKiChar* format, va_list args);
