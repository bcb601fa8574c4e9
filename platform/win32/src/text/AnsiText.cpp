#include "AnsiText.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

#include "win32/codepage.h"

namespace pk::text {
namespace {

// Code points of every single byte and every lead/trail pair of one code page;
// 0 marks a code without a character.
struct Table {
  std::array<uint32_t, 256> single{};
  std::unique_ptr<uint32_t[]> pairs;  // 65536 entries
};

uint32_t convertOne(iconv_t cd, const char* in, size_t n) {
  char buf[8];
  char* src = const_cast<char*>(in);
  char* dst = buf;
  size_t inLeft = n, outLeft = sizeof buf;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 || outLeft != 4) return 0;
  uint32_t cp;
  memcpy(&cp, buf, 4);  // UTF-32LE on a little-endian host
  return cp;
}

const Table& table(UINT codePage) {
  static std::mutex lock;
  static Table* tables[2] = {nullptr, nullptr};
  int slot = codePage == 932 ? 1 : 0;
  std::lock_guard<std::mutex> g(lock);
  if (tables[slot]) return *tables[slot];
  auto* t = new Table;
  t->pairs.reset(new uint32_t[65536]());
  iconv_t cd = iconv_open("UTF-32LE", codePage == 932 ? "CP932" : "GBK");
  if (cd != reinterpret_cast<iconv_t>(-1)) {
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      t->single[b] = b < 0x80 ? static_cast<uint32_t>(b) : convertOne(cd, &c, 1);
    }
    for (int lead = 0x81; lead < 256; ++lead) {
      if (!IsDBCSLeadByteEx(codePage, static_cast<BYTE>(lead))) continue;
      for (int trail = 0x40; trail < 256; ++trail) {
        char two[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        t->pairs[lead * 256 + trail] = convertOne(cd, two, 2);
      }
    }
    iconv_close(cd);
  } else {
    for (int b = 0; b < 0x80; ++b) t->single[b] = b;
  }
  tables[slot] = t;  // kept for the life of the process
  return *t;
}

}  // namespace

void decodeAnsi(const char* text, size_t length, std::vector<AnsiChar>& out) {
  out.clear();
  if (!text) return;
  UINT codePage = GetACP();
  const Table* t = nullptr;
  for (size_t i = 0; i < length;) {
    auto b = static_cast<unsigned char>(text[i]);
    if (b < 0x80) {
      out.push_back({b, static_cast<uint32_t>(i), 1});
      ++i;
      continue;
    }
    if (!t) t = &table(codePage);
    if (IsDBCSLeadByteEx(codePage, b)) {
      if (i + 1 >= length) {
        out.push_back({'?', static_cast<uint32_t>(i), 1});  // a lead byte without its trail
        break;
      }
      uint32_t cp = t->pairs[b * 256 + static_cast<unsigned char>(text[i + 1])];
      out.push_back({cp ? cp : '?', static_cast<uint32_t>(i), 2});
      i += 2;
      continue;
    }
    uint32_t cp = t->single[b];
    out.push_back({cp ? cp : '?', static_cast<uint32_t>(i), 1});
    ++i;
  }
}

uint32_t ansiCodeToUnicode(unsigned code) {
  if (code < 0x80) return code;
  const Table& t = table(GetACP());
  if (code < 0x100) return t.single[code];
  if (code > 0xFFFF) return 0;
  return t.pairs[code];
}

}  // namespace pk::text
