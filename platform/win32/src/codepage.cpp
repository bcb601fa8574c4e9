#include "win32/codepage.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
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

}  // namespace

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
    // An unconvertible or incomplete sequence: write '?' and skip one input
    // character (a lead byte and its trail byte together in a double-byte code page).
    if (outLeft == 0) {
      size_t used = dst - out.data();
      out.resize(out.size() * 2);
      dst = out.data() + used;
      outLeft = out.size() - used;
    }
    *dst++ = '?';
    --outLeft;
    size_t skip = 1;
    if (fromCodePage == CP_UTF8) {
      unsigned char c = static_cast<unsigned char>(*in);
      skip = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    } else if (IsDBCSLeadByteEx(fromCodePage, static_cast<BYTE>(*in))) {
      skip = 2;
    }
    if (skip > inLeft) skip = inLeft;
    in += skip;
    inLeft -= skip;
  }
  out.resize(dst - out.data());
  return out;
}

std::string pkAnsiToUtf8(std::string_view ansi) { return pkConvert(ansi, CP_ACP, CP_UTF8); }
std::string pkUtf8ToAnsi(std::string_view utf8) { return pkConvert(utf8, CP_UTF8, CP_ACP); }
