#include "AnsiText.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <mutex>

#include "win32/codepage.h"

namespace pk::text {
namespace {

// Code points of every single byte and every lead/trail pair of one code page;
// 0 marks a code without a character. The pairs are converted a lead byte's
// row at a time when text first uses one: converting all of them (24,000
// calls to iconv) cost the first line of text several milliseconds.
struct Table {
  UINT codePage = 0;
  iconv_t cd = reinterpret_cast<iconv_t>(-1);  // kept open for the rows still to convert
  std::array<uint32_t, 256> single{};
  std::unique_ptr<uint32_t[]> pairs;  // 65536 entries, a row written (and read) once it is done
  std::array<std::atomic<bool>, 256> rowDone{};
};

std::mutex& tableLock() {
  static std::mutex lock;
  return lock;
}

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

// The code points of the pairs of one lead byte (trails 0x40 to 0xFF) into
// row[trail], 0 where a pair has no character. The row goes through iconv in
// one pass, resumed after each pair without a character: a call per pair made
// the rows the first text uses cost most of a millisecond.
void convertRow(iconv_t cd, unsigned lead, uint32_t* row) {
  constexpr unsigned kFirst = 0x40, kCount = 256 - kFirst;
  char in[2 * kCount];
  for (unsigned i = 0; i < kCount; ++i) {
    in[2 * i] = static_cast<char>(lead);
    in[2 * i + 1] = static_cast<char>(kFirst + i);
  }
  uint32_t out[kCount];
  unsigned done = 0;
  while (done < kCount) {
    char* src = in + 2 * done;
    char* dst = reinterpret_cast<char*>(out + done);
    size_t inLeft = 2 * (kCount - done), outLeft = 4 * (kCount - done);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const bool stopped = iconv(cd, &src, &inLeft, &dst, &outLeft) == static_cast<size_t>(-1);
    const size_t pairsRead = (static_cast<size_t>(src - in) - 2 * done) / 2;
    const size_t charsWritten = static_cast<size_t>(dst - reinterpret_cast<char*>(out + done)) / 4;
    if ((src - in) % 2 != 0 || pairsRead != charsWritten) {
      // Not one character a pair: each pair on its own, as the slow way does.
      for (unsigned i = done; i < kCount; ++i) out[i] = convertOne(cd, in + 2 * i, 2);
      break;
    }
    done += static_cast<unsigned>(pairsRead);
    if (!stopped) break;
    if (done < kCount) out[done] = convertOne(cd, in + 2 * done, 2), ++done;  // the pair it stopped at
  }
  for (unsigned i = 0; i < kCount; ++i) row[kFirst + i] = out[i];
}

const Table& table(UINT codePage) {
  static Table* tables[2] = {nullptr, nullptr};
  int slot = codePage == 932 ? 1 : 0;
  std::lock_guard<std::mutex> g(tableLock());
  if (tables[slot]) return *tables[slot];
  auto* t = new Table;
  t->codePage = codePage;
  t->pairs.reset(new uint32_t[65536]);  // cleared a row at a time: a line of text touches few pages
  t->cd = iconv_open("UTF-32LE", codePage == 932 ? "CP932" : "GBK");
  if (t->cd != reinterpret_cast<iconv_t>(-1)) {
    for (int b = 0; b < 256; ++b) {
      char c = static_cast<char>(b);
      t->single[b] = b < 0x80 ? static_cast<uint32_t>(b) : convertOne(t->cd, &c, 1);
    }
  } else {
    for (int b = 0; b < 0x80; ++b) t->single[b] = b;
  }
  tables[slot] = t;  // kept for the life of the process
  return *t;
}

// The code point of a lead/trail pair, converting the lead byte's row first
// when no text has used it yet.
uint32_t pairOf(const Table& table, unsigned lead, unsigned trail) {
  Table& t = const_cast<Table&>(table);
  if (!t.rowDone[lead].load(std::memory_order_acquire)) {
    std::lock_guard<std::mutex> g(tableLock());
    if (!t.rowDone[lead].load(std::memory_order_relaxed)) {
      std::fill_n(&t.pairs[lead * 256], 256, 0u);
      if (t.cd != reinterpret_cast<iconv_t>(-1) && IsDBCSLeadByteEx(t.codePage, static_cast<BYTE>(lead)))
        convertRow(t.cd, lead, &t.pairs[lead * 256]);
      // The user-defined characters iconv does not know, by their code points.
      if (IsDBCSLeadByteEx(t.codePage, static_cast<BYTE>(lead)))
        for (unsigned trail = 0x40; trail < 0x100; ++trail)
          if (!t.pairs[lead * 256 + trail])
            t.pairs[lead * 256 + trail] =
                pkUserDefinedCodePoint(t.codePage, static_cast<BYTE>(lead), static_cast<BYTE>(trail));
      t.rowDone[lead].store(true, std::memory_order_release);
    }
  }
  return t.pairs[lead * 256 + trail];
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
      uint32_t cp = pairOf(*t, b, static_cast<unsigned char>(text[i + 1]));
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
  return pairOf(t, code >> 8, code & 0xFF);
}

}  // namespace pk::text
