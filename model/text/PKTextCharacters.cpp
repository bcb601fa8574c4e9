#include "PKTextCharacters.h"

#include <string>
#include <unordered_map>

#include "win32/codepage.h"
#include "win32/resources.h"

PK_DECLARE_RESOURCES(pkText);

namespace PKTOOL {

namespace {

uint32_t g_punctuation[kLastPunctuationId - kFirstPunctuationId + 1];
bool g_loaded = false;

// The first code point of UTF-8 text and its byte length; 0 for malformed text.
uint32_t DecodeUtf8(const unsigned char* s, size_t size, size_t& used) {
  used = 0;
  if (size == 0) return 0;
  unsigned char c = s[0];
  int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
  if (extra < 0 || size < static_cast<size_t>(extra) + 1) return 0;
  uint32_t code = extra == 0 ? c : c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((s[i] & 0xC0) != 0x80) return 0;
    code = code << 6 | (s[i] & 0x3F);
  }
  used = static_cast<size_t>(extra) + 1;
  return code;
}

uint32_t SingleCode(const std::string& utf8) {
  size_t used = 0;
  uint32_t code = DecodeUtf8(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size(), used);
  return used == utf8.size() ? code : 0;
}

}  // namespace

uint32_t TextCharacterCode(const char* text) {
  if (!text || !*text) return 0;
  // One character is one byte, or two at a lead byte.
  size_t length = IsDBCSLeadByte(static_cast<unsigned char>(text[0])) && text[1] ? 2 : 1;
  if (text[length] != 0) return 0;
  if (length == 1 && static_cast<unsigned char>(text[0]) < 0x80) return static_cast<unsigned char>(text[0]);
  // Layout asks this for every word several times: each code of the code
  // page is converted once.
  static thread_local std::unordered_map<uint64_t, uint32_t> known;
  const uint64_t key = (uint64_t(GetACP()) << 16) | (uint64_t(static_cast<unsigned char>(text[0])) << 8) |
                       (length == 2 ? static_cast<unsigned char>(text[1]) : 0u) | (uint64_t(length) << 48);
  if (auto it = known.find(key); it != known.end()) return it->second;
  const uint32_t code = SingleCode(pkAnsiToUtf8(std::string_view(text, length)));
  known.emplace(key, code);
  return code;
}

std::vector<std::string> SplitTextCharacters(const char* text) {
  std::vector<std::string> out;
  for (size_t i = 0; text && text[i];) {
    size_t length = IsDBCSLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] ? 2 : 1;
    out.emplace_back(text + i, length);
    i += length;
  }
  return out;
}

void LoadPunctuationCodes() {
  if (g_loaded) return;
  // Read as stored (UTF-8): a mark the ANSI code page cannot hold keeps its
  // code point and simply never matches a word.
  HMODULE module = pkResourceModule(pk_resources_pkText());
  for (int id = kFirstPunctuationId; id <= kLastPunctuationId; ++id) {
    const PkResourceEntry* entry = pkFindResource(module, PK_RT_STRING, static_cast<DWORD>(id));
    uint32_t code = 0;
    if (entry && entry->size > 0) {
      const char* data = static_cast<const char*>(entry->data);
      std::string utf8(data, entry->size);
      if (!utf8.empty() && utf8.back() == '\0') utf8.pop_back();
      code = SingleCode(utf8);
    }
    g_punctuation[id - kFirstPunctuationId] = code;
  }
  g_loaded = true;
}

uint32_t PunctuationCode(int id) {
  if (id < kFirstPunctuationId || id > kLastPunctuationId) return 0;
  return g_punctuation[id - kFirstPunctuationId];
}

uint32_t PunctuationClassBit(int id) {
  // 50-53 and 72-74 are classes of one mark; 54-71 pairs of an opening and a closing mark.
  if (id >= 50 && id <= 53) return 1u << (id - 50);
  if (id >= 72 && id <= 74) return 0x10u << (id - 72);
  if (id >= 54 && id <= 71) return 0x80u << ((id - 54) / 2);
  return 0;
}

int FindPunctuation(uint32_t code, const int* ids, int count) {
  if (code == 0) return 0;
  for (int i = 0; i < count; ++i)
    if (PunctuationCode(ids[i]) == code) return ids[i];
  return 0;
}

}  // namespace PKTOOL
