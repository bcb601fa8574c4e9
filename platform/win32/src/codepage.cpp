#include "win32/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

UINT g_acp = 936;

const char* iconvName(UINT codePage) {
  switch (codePage) {
    case 936: return "GBK";
    case 932: return "CP932";
    case CP_UTF8: return "UTF-8";
    default: return nullptr;
  }
}

UINT resolve(UINT codePage) { return codePage == CP_ACP ? g_acp : codePage; }

// One block of user-defined characters: rows firstLead..lastLead, each the
// trails firstTrail..lastTrail without 0x7F, numbered from firstCode on.
struct UserBlock {
  unsigned firstLead, lastLead, firstTrail, lastTrail;
  uint32_t firstCode;
  unsigned TrailsPerRow() const { return lastTrail - firstTrail + 1 - (firstTrail <= 0x7F && lastTrail >= 0x7F); }
  uint32_t Count() const { return (lastLead - firstLead + 1) * TrailsPerRow(); }
};
constexpr UserBlock kGbkUser[] = {
    {0xAA, 0xAF, 0xA1, 0xFE, 0xE000},
    {0xF8, 0xFE, 0xA1, 0xFE, 0xE234},
    {0xA1, 0xA7, 0x40, 0xA0, 0xE4C6},
};
constexpr UserBlock kShiftJisUser[] = {{0xF0, 0xF9, 0x40, 0xFC, 0xE000}};

template <size_t N>
uint32_t userCodePoint(const UserBlock (&blocks)[N], unsigned lead, unsigned trail) {
  for (const UserBlock& b : blocks) {
    if (lead < b.firstLead || lead > b.lastLead || trail < b.firstTrail || trail > b.lastTrail || trail == 0x7F)
      continue;
    const unsigned column = trail - b.firstTrail - (b.firstTrail < 0x7F && trail > 0x7F);
    return b.firstCode + (lead - b.firstLead) * b.TrailsPerRow() + column;
  }
  return 0;
}

template <size_t N>
unsigned userPair(const UserBlock (&blocks)[N], uint32_t code) {
  for (const UserBlock& b : blocks) {
    if (code < b.firstCode || code >= b.firstCode + b.Count()) continue;
    const unsigned index = code - b.firstCode, row = index / b.TrailsPerRow();
    unsigned trail = b.firstTrail + index % b.TrailsPerRow();
    if (b.firstTrail < 0x7F && trail >= 0x7F) ++trail;
    return (b.firstLead + row) << 8 | trail;
  }
  return 0;
}

// The first character of the text in the code page, where iconv had none:
// its code point and byte count, or 0 when it is none the program knows.
uint32_t decodeUnconverted(UINT codePage, const char* in, size_t left, size_t* used) {
  const auto* s = reinterpret_cast<const unsigned char*>(in);
  *used = 1;
  if (codePage == CP_UTF8) {
    const int extra = s[0] >= 0xF0 ? 3 : s[0] >= 0xE0 ? 2 : s[0] >= 0xC0 ? 1 : 0;
    *used = std::min<size_t>(left, size_t(extra) + 1);
    if (extra == 0 || left < size_t(extra) + 1) return 0;
    uint32_t code = s[0] & (0x3F >> extra);
    for (int i = 1; i <= extra; ++i) {
      if ((s[i] & 0xC0) != 0x80) return 0;
      code = code << 6 | (s[i] & 0x3F);
    }
    return code;
  }
  if (!IsDBCSLeadByteEx(codePage, s[0])) return 0;
  if (left < 2) return 0;
  *used = 2;
  return pkUserDefinedCodePoint(codePage, s[0], s[1]);
}

// A code point in the code page, appended to out; false when it has none
// the program knows (iconv had none either).
bool encodeUnconverted(UINT codePage, uint32_t code, std::string& out) {
  if (codePage == CP_UTF8) {
    if (code >= 0x110000 || (code >= 0xD800 && code < 0xE000)) return false;
    if (code < 0x80) {
      out += char(code);
    } else if (code < 0x800) {
      out += char(0xC0 | code >> 6);
      out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += char(0xE0 | code >> 12);
      out += char(0x80 | (code >> 6 & 0x3F));
      out += char(0x80 | (code & 0x3F));
    } else {
      out += char(0xF0 | code >> 18);
      out += char(0x80 | (code >> 12 & 0x3F));
      out += char(0x80 | (code >> 6 & 0x3F));
      out += char(0x80 | (code & 0x3F));
    }
    return true;
  }
  const unsigned pair = pkUserDefinedPair(codePage, code);
  if (!pair) return false;
  out += char(pair >> 8);
  out += char(pair & 0xFF);
  return true;
}

}  // namespace

uint32_t pkUserDefinedCodePoint(UINT codePage, BYTE lead, BYTE trail) {
  switch (resolve(codePage)) {
    case 936: return userCodePoint(kGbkUser, lead, trail);
    case 932: return userCodePoint(kShiftJisUser, lead, trail);
    default: return 0;
  }
}

unsigned pkUserDefinedPair(UINT codePage, uint32_t codePoint) {
  switch (resolve(codePage)) {
    case 936: return userPair(kGbkUser, codePoint);
    case 932: return userPair(kShiftJisUser, codePoint);
    default: return 0;
  }
}

UINT GetACP() { return g_acp; }

BOOL pkSetACP(UINT codePage) {
  if (codePage != 936 && codePage != 932) return FALSE;
  g_acp = codePage;
  return TRUE;
}

BOOL IsDBCSLeadByteEx(UINT codePage, BYTE ch) {
  switch (resolve(codePage)) {
    case 936: return ch >= 0x81 && ch <= 0xFE;
    case 932: return (ch >= 0x81 && ch <= 0x9F) || (ch >= 0xE0 && ch <= 0xFC);
    default: return FALSE;
  }
}

BOOL IsDBCSLeadByte(BYTE ch) { return IsDBCSLeadByteEx(CP_ACP, ch); }

std::string pkConvert(std::string_view text, UINT fromCodePage, UINT toCodePage) {
  fromCodePage = resolve(fromCodePage);
  toCodePage = resolve(toCodePage);
  if (fromCodePage == toCodePage || text.empty()) return std::string(text);
  const char* from = iconvName(fromCodePage);
  const char* to = iconvName(toCodePage);
  if (!from || !to) return std::string(text);
  // ASCII is the same bytes in every code page here: most of the program's
  // texts (names, keys, paths) need no conversion at all.
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return std::string(text);
  // One converter a direction, kept open (opening one looks up iconv's
  // modules each time); the lock keeps it to one conversion at a time.
  struct Converter {
    UINT from = 0, to = 0;
    iconv_t cd = (iconv_t)-1;
  };
  static std::mutex lock;
  static Converter converters[6];
  std::lock_guard<std::mutex> hold(lock);
  Converter* slot = nullptr;
  for (Converter& c : converters)
    if ((c.from == fromCodePage && c.to == toCodePage) || (!slot && c.cd == (iconv_t)-1 && !c.from)) slot = &c;
  if (!slot) return std::string(text);
  if (slot->cd == (iconv_t)-1) {
    slot->cd = iconv_open(to, from);
    if (slot->cd == (iconv_t)-1) return std::string(text);
    slot->from = fromCodePage;
    slot->to = toCodePage;
  }
  iconv_t cd = slot->cd;
  iconv(cd, nullptr, nullptr, nullptr, nullptr);  // a fresh shift state for each text
  std::string out;
  out.resize(text.size() * 4 + 16);
  char* in = const_cast<char*>(text.data());
  size_t inLeft = text.size();
  char* dst = out.data();
  size_t outLeft = out.size();
  while (inLeft > 0) {
    size_t r = iconv(cd, &in, &inLeft, &dst, &outLeft);
    if (r != (size_t)-1) break;
    if (errno == E2BIG) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
      continue;
    }
    // A sequence iconv cannot convert: a user-defined character goes over by
    // its code point; anything else (or an incomplete sequence) becomes '?',
    // skipping one input character (a lead byte and its trail byte together
    // in a double-byte code page).
    size_t skip = 1;
    std::string piece;
    const uint32_t code = decodeUnconverted(fromCodePage, in, inLeft, &skip);
    if (!code || !encodeUnconverted(toCodePage, code, piece)) piece = "?";
    if (outLeft < piece.size()) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2 + piece.size());
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    memcpy(dst, piece.data(), piece.size());
    dst += piece.size();
    outLeft -= piece.size();
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  out.resize(dst - out.data());
  return out;
}

std::string pkAnsiToUtf8(std::string_view ansi) { return pkConvert(ansi, CP_ACP, CP_UTF8); }
std::string pkUtf8ToAnsi(std::string_view utf8) { return pkConvert(utf8, CP_UTF8, CP_ACP); }
