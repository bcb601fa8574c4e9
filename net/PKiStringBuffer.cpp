#include "PKiStringBuffer.h"

#include <algorithm>
#include <new>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"

namespace {

const PKiChar kEmptyText[1] = {0};

int textLength(const PKiChar* text) {
  if (!text) return 0;
  int n = 0;
  while (text[n]) ++n;
  return n;
}

int sign(int v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

PKiChar fold(PKiChar c) { return c >= u'a' && c <= u'z' ? static_cast<PKiChar>(c - 32) : c; }

}  // namespace

PKiStringBuffer::~PKiStringBuffer() { pkiRelease(m_pBytes); }

const PKiChar* PKiStringUCS2Buffer::Chars() const {
  return m_pBytes && m_pBytes->Data() ? reinterpret_cast<const PKiChar*>(m_pBytes->Data()) : kEmptyText;
}

int PKiStringUCS2Buffer::Reserve(uint32_t bytes) {
  if (!m_pBytes) {
    m_pBytes = PKiCreateByteBuffer(bytes);
    return m_pBytes ? 0 : -1;
  }
  if (m_pBytes->Size() < bytes) return m_pBytes->Resize(bytes);
  return 0;
}

int PKiStringUCS2Buffer::ReserveChars(uint32_t n) {
  if (n == 0 || n > UINT32_MAX / 2) return -1;
  return Reserve(2 * n);
}

int PKiStringUCS2Buffer::SetFrom(const PKiStringBuffer* other) {
  if (!other) return -1;
  return SetChars(other->Chars(), other->Length());
}

int PKiStringUCS2Buffer::SetChars(const PKiChar* p, int n) {
  if (!p) return -1;
  if (n < 0) n = textLength(p);
  // Replacing: the store's bytes become exactly the new text.
  if (m_pBytes) m_pBytes->Resize(0);
  if (ReserveChars(static_cast<uint32_t>(n) + 1) != 0) return -1;
  PKiChar* units = reinterpret_cast<PKiChar*>(m_pBytes->Data());
  if (n) PKiCopyMemory(units, p, 2u * n);
  units[n] = 0;
  return 0;
}

int PKiStringUCS2Buffer::AppendChars(const PKiChar* p, int n) {
  if (!p) return -1;
  if (n < 0) n = textLength(p);
  if (n == 0) return 0;
  if (!m_pBytes || !m_pBytes->Data()) return SetChars(p, n);
  int length = Length();
  // p may point into this store: keep a copy while the block moves.
  std::u16string copy(p, n);
  uint32_t need = 2u * (length + n + 1);
  // Doubles, so that a builder appending piece by piece grows in O(n).
  if (m_pBytes->Capacity() < need) {
    uint32_t grown = std::max(need, m_pBytes->Capacity() * 2);
    uint32_t old = m_pBytes->Size();
    if (m_pBytes->Resize(grown) != 0) return -1;
    m_pBytes->Resize(old);
  }
  if (m_pBytes->Resize(need) != 0) return -1;
  PKiChar* units = reinterpret_cast<PKiChar*>(m_pBytes->Data());
  PKiCopyMemory(units + length, copy.data(), 2u * n);
  units[length + n] = 0;
  return 0;
}

int PKiStringUCS2Buffer::AppendFrom(const PKiStringBuffer* other) {
  if (!other) return -1;
  return AppendChars(other->Chars(), other->Length());
}

int PKiStringUCS2Buffer::FormatV(const PKiChar* format, va_list args) {
  if (!format) return -1;
  std::u16string text;
  PKiFormatAppend(text, format, args);
  return SetChars(text.c_str(), static_cast<int>(text.size()));
}

int PKiStringUCS2Buffer::AppendFormatV(const PKiChar* format, va_list args) {
  if (!format) return -1;
  std::u16string text;
  PKiFormatAppend(text, format, args);
  if (!m_pBytes || !m_pBytes->Data()) return SetChars(text.c_str(), static_cast<int>(text.size()));
  return AppendChars(text.c_str(), static_cast<int>(text.size()));
}

int PKiStringUCS2Buffer::Length() const {
  if (!m_pBytes || !m_pBytes->Data()) return 0;
  const PKiChar* units = Chars();
  int limit = static_cast<int>(m_pBytes->Size() / 2);
  int n = 0;
  while (n < limit && units[n]) ++n;
  return n;
}

int PKiStringUCS2Buffer::IndexOfChar(PKiChar ch, int from) const {
  if (!m_pBytes) return -1;
  const PKiChar* units = Chars();
  int length = Length();
  for (int i = std::max(from, 0); i < length; ++i)
    if (units[i] == ch) return i;
  return -1;
}

int PKiStringUCS2Buffer::LastIndexOfChar(PKiChar ch, int from) const {
  if (!m_pBytes) return -1;
  const PKiChar* units = Chars();
  int length = Length();
  int start = from < 0 || from >= length ? length - 1 : from;
  for (int i = start; i >= 0; --i)
    if (units[i] == ch) return i;
  return -1;
}

int PKiStringUCS2Buffer::IndexOf(const PKiChar* text, int from) const {
  if (!m_pBytes) return -1;
  std::u16string_view hay(Chars(), Length());
  std::u16string_view needle(text ? text : kEmptyText, textLength(text));
  if (from < 0) from = 0;
  if (static_cast<size_t>(from) > hay.size()) return -1;
  size_t at = hay.find(needle, from);
  return at == std::u16string_view::npos ? -1 : static_cast<int>(at);
}

int PKiStringUCS2Buffer::SuffixIndex(const PKiChar* text, int from) const {
  if (!m_pBytes) return -1;
  std::u16string_view hay(Chars(), Length());
  std::u16string_view needle(text ? text : kEmptyText, textLength(text));
  if (needle.size() > hay.size() || hay.substr(hay.size() - needle.size()) != needle) return -1;
  int at = static_cast<int>(hay.size() - needle.size());
  return from < 0 || at <= from ? at : -1;
}

int PKiStringUCS2Buffer::Compare(const PKiChar* text) const {
  std::u16string_view a(Chars(), Length());
  std::u16string_view b(text ? text : kEmptyText, textLength(text));
  return sign(a.compare(b));
}

int PKiStringUCS2Buffer::CompareNoCase(const PKiChar* text) const {
  const PKiChar* a = Chars();
  const PKiChar* b = text ? text : kEmptyText;
  int na = Length(), nb = textLength(b);
  for (int i = 0; i < na && i < nb; ++i) {
    PKiChar x = fold(a[i]), y = fold(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return na == nb ? 0 : na < nb ? -1 : 1;
}

PKiByteBuffer* PKiStringUCS2Buffer::ToBytes(int encoding) const {
  if (!m_pBytes || Length() == 0) return nullptr;
  PKiByteBuffer* out = nullptr;
  // The terminator is left out: the bytes are the text alone.
  PKiConvertText(1, m_pBytes->Data(), 2u * Length(), encoding, &out);
  return out;
}

PKiStringUCS2Buffer* PKiStringUCS2Buffer::Empty() {
  // Made before any thread of the library runs and never freed: its count is
  // never used up by the strings that hand it out for reading.
  static PKiStringUCS2Buffer* const empty = new PKiStringUCS2Buffer;
  return empty;
}

void PKiFormatAppend(std::u16string& out, const PKiChar* format, va_list args) {
  va_list ap;
  va_copy(ap, args);
  for (const PKiChar* p = format; *p; ++p) {
    if (*p != u'%') {
      out.push_back(*p);
      continue;
    }
    ++p;
    if (*p == u'%') {
      out.push_back(u'%');
      continue;
    }
    bool left = false, zero = false;
    for (;; ++p) {
      if (*p == u'-') left = true;
      else if (*p == u'0') zero = true;
      else break;
    }
    int width = 0;
    while (*p >= u'0' && *p <= u'9') width = width * 10 + (*p++ - u'0');
    int longs = 0;
    while (*p == u'l') {
      ++longs;
      ++p;
    }
    std::u16string field;
    bool numeric = true;
    switch (*p) {
      case u's': {
        numeric = false;
        const PKiChar* s = va_arg(ap, const PKiChar*);
        field = s ? s : u"";
        break;
      }
      case u'c':
        numeric = false;
        field.push_back(static_cast<PKiChar>(va_arg(ap, int)));
        break;
      case u'd':
      case u'i': {
        long long v = longs >= 2 ? va_arg(ap, long long) : longs == 1 ? va_arg(ap, long) : va_arg(ap, int);
        unsigned long long m = v < 0 ? 0ull - static_cast<unsigned long long>(v) : static_cast<unsigned long long>(v);
        do field.insert(field.begin(), static_cast<PKiChar>(u'0' + m % 10)); while (m /= 10);
        if (v < 0) field.insert(field.begin(), u'-');
        break;
      }
      case u'u':
      case u'x':
      case u'X': {
        unsigned long long v = longs >= 2 ? va_arg(ap, unsigned long long)
                               : longs == 1 ? va_arg(ap, unsigned long)
                                            : va_arg(ap, unsigned int);
        unsigned base = *p == u'u' ? 10 : 16;
        const char* digits = *p == u'X' ? "0123456789ABCDEF" : "0123456789abcdef";
        do field.insert(field.begin(), static_cast<PKiChar>(digits[v % base])); while (v /= base);
        break;
      }
      case 0:
        --p;  // a lone '%' at the end
        continue;
      default:
        out.push_back(u'%');
        out.push_back(*p);
        continue;
    }
    if (static_cast<int>(field.size()) < width) {
      size_t pad = width - field.size();
      if (left) field.append(pad, u' ');
      else if (zero && numeric) field.insert(field[0] == u'-' ? 1 : 0, pad, u'0');
      else field.insert(0, pad, u' ');
    }
    out += field;
  }
  va_end(ap);
}
