#include "PKiString.h"

#include <new>

#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiList.h"
#include "PKiStringBuffer.h"

namespace {

PKiStringUCS2Buffer* newStore(const PKiChar* p, int n) {
  auto* store = new (std::nothrow) PKiStringUCS2Buffer;
  if (store && store->SetChars(p, n) != 0) {
    store->Release();
    return nullptr;
  }
  return store;
}

bool isBlank(PKiChar c) { return c == u' ' || c == u'\t'; }
bool isLineBlank(PKiChar c) { return isBlank(c) || c == u'\r' || c == u'\n'; }

}  // namespace

PKiString::PKiString(const PKiChar* text) { SetText(text); }
PKiString::PKiString(const PKiString& other) : m_pStore(pkiRetain(other.m_pStore)) {}
PKiString::PKiString(PKiString&& other) noexcept : m_pStore(other.m_pStore) { other.m_pStore = nullptr; }

PKiString::PKiString(PKiObject* store) {
  if (auto* ucs2 = dynamic_cast<PKiStringUCS2Buffer*>(store)) m_pStore = pkiRetain(ucs2);
}

PKiString::PKiString(const PKiString& source, int start, int count) {
  int length = source.Length();
  if (start < 0 || start > length) return;
  if (count < 0 || count > length - start) count = length - start;
  SetChars(source.Chars() + start, count);
}

PKiString::PKiString(const PKiString& first, const PKiString& second) {
  std::u16string text(first.Chars(), first.Length());
  text.append(second.Chars(), second.Length());
  SetChars(text.data(), static_cast<int>(text.size()));
}

PKiString::~PKiString() { pkiRelease(m_pStore); }

PKiString PKiString::FromBytes(const void* data, uint32_t n, int encoding) {
  PKiString s;
  s.SetBytes(data, n, encoding);
  return s;
}

PKiString PKiString::FromUtf8(const std::string& text) {
  return FromBytes(text.data(), static_cast<uint32_t>(text.size()), kPKiEncodingUTF8);
}

PKiString PKiString::Formatted(const PKiChar* format, ...) {
  PKiString s;
  va_list args;
  va_start(args, format);
  s.FormatV(format, args);
  va_end(args);
  return s;
}

int PKiString::Assign(const PKiString& other) {
  if (other.m_pStore == m_pStore) return 0;
  PKiStringUCS2Buffer* old = m_pStore;
  m_pStore = pkiRetain(other.m_pStore);
  pkiRelease(old);
  return 0;
}

int PKiString::SetString(const PKiString& other) { return SetChars(other.Chars(), other.Length()); }

int PKiString::SetChars(const PKiChar* p, int n) {
  if (m_pStore || !p || n <= 0) return -1;
  m_pStore = newStore(p, n);
  return m_pStore ? 0 : -1;
}

int PKiString::SetText(const PKiChar* text) {
  if (!text) return -1;
  int n = 0;
  while (text[n]) ++n;
  return SetChars(text, n);
}

int PKiString::SetBytes(const void* data, uint32_t n, int encoding) {
  if (!data || n == 0) return -1;
  return DecodeBytes(data, n, encoding);
}

int PKiString::SetBytesText(const char* text, int encoding) {
  if (!text) return -1;
  uint32_t n = 0;
  if (encoding == kPKiEncodingUCS2) {
    const auto* units = reinterpret_cast<const PKiChar*>(text);
    while (units[n]) ++n;
    n *= 2;
  } else {
    while (text[n]) ++n;
  }
  return SetBytes(text, n, encoding);
}

int PKiString::DecodeBytes(const void* data, uint32_t n, int encoding) {
  if (!data || n == 0 || m_pStore) return -1;
  PKiByteBuffer* units = nullptr;
  if (PKiConvertText(encoding, data, n, kPKiEncodingUCS2, &units) != 0 || !units) return -1;
  // A text that converts to nothing stays the empty string.
  if (units->Size() < 2) return 0;
  m_pStore = newStore(reinterpret_cast<const PKiChar*>(units->Data()), static_cast<int>(units->Size() / 2));
  return m_pStore ? 0 : -1;
}

int PKiString::SetByteBuffer(const PKiByteBuffer* buffer, int encoding) {
  if (!buffer) return -1;
  return DecodeBytes(buffer->Data(), buffer->Size(), encoding);
}

int PKiString::FormatV(const PKiChar* format, va_list args) {
  if (m_pStore || !format) return -1;
  std::u16string text;
  PKiFormatAppend(text, format, args);
  // An empty result is the empty string.
  if (text.empty()) return 0;
  return SetChars(text.data(), static_cast<int>(text.size()));
}

int PKiString::Format(const PKiChar* format, ...) {
  va_list args;
  va_start(args, format);
  int result = FormatV(format, args);
  va_end(args);
  return result;
}

PKiList* PKiString::Split(const PKiString& separator) const {
  if (IsEmpty()) return nullptr;
  PKiList* list = PKiCreateList();
  if (!list) return nullptr;
  int sepLength = separator.Length();
  int from = 0;
  if (sepLength > 0) {
    for (int at = IndexOfFrom(separator, 0); at >= 0; at = IndexOfFrom(separator, from)) {
      PKiString piece = Substring(from, at - from);
      list->Add(piece.Store());
      from = at + sepLength;
    }
  }
  PKiString rest = Substring(from, -1);
  list->Add(rest.Store());
  return pkiAutorelease(list);
}

PKiString PKiString::Trim() const {
  const PKiChar* units = Chars();
  int begin = 0, end = Length();
  while (begin < end && isBlank(units[begin])) ++begin;
  while (end > begin && isLineBlank(units[end - 1])) --end;
  if (begin == 0 && end == Length()) return *this;
  return Substring(begin, end - begin);
}

int PKiString::IndexOfCharFrom(PKiChar ch, int from) const { return m_pStore ? m_pStore->IndexOfChar(ch, from) : -1; }
int PKiString::LastIndexOfCharFrom(PKiChar ch, int from) const {
  return m_pStore ? m_pStore->LastIndexOfChar(ch, from) : -1;
}
int PKiString::IndexOfFrom(const PKiString& text, int from) const {
  if (!m_pStore) return text.IsEmpty() && from == 0 ? 0 : -1;
  return m_pStore->IndexOf(text.Chars(), from);
}
int PKiString::SuffixIndexFrom(const PKiString& text, int from) const {
  if (!m_pStore) return text.IsEmpty() ? 0 : -1;
  return m_pStore->SuffixIndex(text.Chars(), from);
}

int PKiString::CompareText(const PKiChar* text) const { return StoreOrEmpty()->Compare(text); }
int PKiString::CompareNoCaseText(const PKiChar* text) const { return StoreOrEmpty()->CompareNoCase(text); }

bool PKiString::EndsWith(const PKiString& other) const {
  return SuffixIndex(other) == Length() - other.Length();
}

const PKiChar* PKiString::Chars() const { return StoreOrEmpty()->Chars(); }

PKiChar PKiString::CharAt(int i) const { return i >= 0 && i < Length() ? Chars()[i] : 0; }

int PKiString::Length() const { return m_pStore ? m_pStore->Length() : 0; }

PKiByteBuffer* PKiString::ToBytes(int encoding) const { return m_pStore ? m_pStore->ToBytes(encoding) : nullptr; }

PKiByteBuffer* PKiString::ToBytesZ(int encoding) const {
  // Conversion results are followed by two zero bytes already (PKiConvertText).
  return ToBytes(encoding);
}

bool PKiString::IsEmpty() const { return !m_pStore || Chars()[0] == 0; }

PKiStringUCS2Buffer* PKiString::StoreOrEmpty() const { return m_pStore ? m_pStore : PKiStringUCS2Buffer::Empty(); }

uint32_t PKiString::ToInteger(int radix) const {
  const PKiChar* p = Chars();
  while (isLineBlank(*p)) ++p;
  bool negative = false;
  if (*p == u'+' || *p == u'-') negative = *p++ == u'-';
  uint64_t value = 0;
  for (;; ++p) {
    int digit;
    if (*p >= u'0' && *p <= u'9') digit = *p - u'0';
    else if (*p >= u'a' && *p <= u'z') digit = *p - u'a' + 10;
    else if (*p >= u'A' && *p <= u'Z') digit = *p - u'A' + 10;
    else break;
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > UINT32_MAX) value = UINT32_MAX + 1ull;  // saturated; keeps reading the digits
  }
  if (value > UINT32_MAX) return UINT32_MAX;
  return negative ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
}

std::string PKiString::ToUtf8() const {
  PKiByteBuffer* bytes = ToBytes(kPKiEncodingUTF8);
  return bytes ? std::string(reinterpret_cast<const char*>(bytes->Data()), bytes->Size()) : std::string();
}

int PKiMutableString::Append(const PKiString& other) {
  if (!m_pStore) return other.IsEmpty() ? 0 : SetString(other);
  return m_pStore->AppendChars(other.Chars(), other.Length());
}

int PKiMutableString::AppendFormat(const PKiChar* format, ...) {
  va_list args;
  va_start(args, format);
  int result = m_pStore ? m_pStore->AppendFormatV(format, args) : FormatV(format, args);
  va_end(args);
  return result;
}

PKiStringList::PKiStringList() : m_pList(PKiCreateList()) {}
PKiStringList::~PKiStringList() { pkiRelease(m_pList); }
int PKiStringList::Add(const PKiString& string) { return m_pList ? m_pList->Add(string.Store()) : -1; }
int PKiStringList::Remove(const PKiString& string) { return m_pList ? m_pList->Remove(string.Store()) : -1; }
PKiString PKiStringList::At(uint32_t i) const { return PKiString(m_pList ? m_pList->At(i) : nullptr); }
uint32_t PKiStringList::Count() const { return m_pList ? m_pList->Count() : 0; }
PKiIterator* PKiStringList::Iterate() const { return m_pList ? m_pList->Iterate() : nullptr; }
