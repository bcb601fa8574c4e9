#include "CensusJudge.h"

#include <iconv.h>

#include <cctype>
#include <cstdint>
#include <set>

namespace census {

namespace {

// The allow-list: the Latin words a Chinese text of the program may hold.
const std::set<std::string, std::less<>>& AllowedWords() {
  static const std::set<std::string, std::less<>> words = {
      // The product's and the services' names.
      "Quillpage", "Max", "Fetchway", "Extranet", "Photoshop", "TWAIN",
      // Format names ("Ver2": a file format's version).
      "BMP", "PNG", "JPEG", "JPG", "TGA", "PSD", "PDF", "TIFF", "GIF", "DXF", "3DFACE", "LWO", "WBK", "SHD",
      "2DRX", "3DRX", "DIB", "DLL", "RGB", "CMYK", "FTP", "Ver",
      // Units.
      "mm", "cm", "dpi", "DPI", "pt", "pixel", "bit", "KB", "MB", "GB", "MHz", "GHz", "lpi", "inch",
      // Technical names: the processor, a user's login name, the key that stops a process,
      // the part the common library reports as not connected.
      "CPU", "ID", "ESC", "DDR"};
  return words;
}

bool IsAsciiAlpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
bool IsAsciiAlnum(char c) { return IsAsciiAlpha(c) || IsAsciiDigit(c); }

// Decodes one UTF-8 character at i (advancing i); U+FFFD for a bad sequence.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  const unsigned char c = static_cast<unsigned char>(s[i]);
  int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
  if (extra < 0 || i + extra >= s.size() + (extra == 0)) {
    ++i;
    return 0xFFFD;
  }
  char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    const unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (d & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Replaces every occurrence of a pattern matched by `match` (which answers the
// length of a match at a position, 0 for none) by `by`.
template <typename Match>
std::string Remove(std::string_view s, Match match, std::string_view by = " ") {
  std::string out;
  for (size_t i = 0; i < s.size();) {
    const size_t n = match(s, i);
    if (n) {
      out += by;
      i += n;
    } else {
      out += s[i++];
    }
  }
  return out;
}

// "(&X)" after a word.
size_t Accelerator(std::string_view s, size_t i) {
  return s.compare(i, 2, "(&") == 0 && i + 3 < s.size() && s[i + 3] == ')' ? 4 : 0;
}

// The "&" that marks a letter inside a word ("E&xtranet").
size_t Ampersand(std::string_view s, size_t i) { return s[i] == '&' ? 1 : 0; }

// A file name's extension: a dot after a name, then up to four letters or digits
// at the end of the word ("环境设置.pff").
size_t Extension(std::string_view s, size_t i) {
  if (s[i] != '.' || i == 0 || s[i - 1] == ' ' || s[i - 1] == '.') return 0;
  size_t j = i + 1;
  while (j < s.size() && j - i <= 4 && IsAsciiAlnum(s[j])) ++j;
  if (j == i + 1 || j - i > 5 || (j < s.size() && IsAsciiAlnum(s[j]))) return 0;
  return j - i;
}

// A printf conversion: %[flags][width][.precision][length]conversion.
size_t Conversion(std::string_view s, size_t i) {
  if (s[i] != '%') return 0;
  size_t j = i + 1;
  while (j < s.size() && std::string_view("-+ #0").find(s[j]) != std::string_view::npos) ++j;
  while (j < s.size() && (IsAsciiDigit(s[j]) || s[j] == '*')) ++j;
  if (j < s.size() && s[j] == '.') {
    ++j;
    while (j < s.size() && (IsAsciiDigit(s[j]) || s[j] == '*')) ++j;
  }
  while (j < s.size() && std::string_view("hlLzjtI").find(s[j]) != std::string_view::npos) ++j;
  if (j < s.size() && std::string_view("diouxXeEfgGcsp%").find(s[j]) != std::string_view::npos) return j + 1 - i;
  return 0;
}

// A web address, up to the next space or non-ASCII character.
size_t Address(std::string_view s, size_t i) {
  for (std::string_view scheme : {"https://", "http://", "ftp://"}) {
    if (s.compare(i, scheme.size(), scheme) != 0) continue;
    size_t j = i + scheme.size();
    while (j < s.size() && static_cast<unsigned char>(s[j]) > 0x20 && static_cast<unsigned char>(s[j]) < 0x80) ++j;
    return j - i;
  }
  return 0;
}

// A file pattern: "*" then a dot (or the full-width one) and the extension.
size_t Pattern(std::string_view s, size_t i) {
  if (s[i] != '*') return 0;
  size_t j = i + 1;
  if (s.compare(j, 1, ".") == 0) {
    j += 1;
  } else if (s.compare(j, 3, "\xEF\xBC\x8E") == 0) {  // "．"
    j += 3;
  } else {
    return 1;
  }
  while (j < s.size() && (IsAsciiAlnum(s[j]) || s[j] == '*' || s[j] == '?')) ++j;
  return j - i;
}

bool Allowed(std::string_view word) {
  const auto& words = AllowedWords();
  if (words.count(word)) return true;
  size_t b = 0, e = word.size();
  while (b < e && IsAsciiDigit(word[b])) ++b;
  if (words.count(word.substr(b, e - b))) return true;
  while (e > b && IsAsciiDigit(word[e - 1])) --e;
  return words.count(word.substr(b, e - b)) != 0;
}

// The words of Latin letters in s (runs of letters and digits holding at least two
// letters); formatNames: accepted when they start with a capital or a digit.
void JudgeWords(std::string_view s, bool formatNames, std::vector<std::string>& out) {
  for (size_t i = 0; i < s.size();) {
    if (!IsAsciiAlnum(s[i])) {
      ++i;
      continue;
    }
    size_t j = i;
    int letters = 0;
    while (j < s.size() && IsAsciiAlnum(s[j])) letters += IsAsciiAlpha(s[j++]);
    const std::string_view word = s.substr(i, j - i);
    i = j;
    if (letters <= 1 || Allowed(word)) continue;
    if (formatNames && !(word[0] >= 'a' && word[0] <= 'z')) continue;
    out.emplace_back(word);
  }
}

}  // namespace

std::string OutsideSimplifiedSet(std::string_view utf8) {
  std::string out;
  iconv_t to = iconv_open("GB2312", "UTF-8");
  if (to == reinterpret_cast<iconv_t>(-1)) return "<no GB2312 converter>";
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(utf8, i);
    if (cp < 0x80 || (cp >= 0x301D && cp <= 0x301F)) continue;
    std::string one(utf8.substr(start, i - start));
    char buffer[8];
    char* in = one.data();
    size_t inLeft = one.size();
    char* outPtr = buffer;
    size_t outLeft = sizeof buffer;
    iconv(to, nullptr, nullptr, nullptr, nullptr);
    if (cp == 0xFFFD || iconv(to, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
      out += one;
  }
  iconv_close(to);
  return out;
}

std::string KanaIn(std::string_view utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    const size_t start = i;
    const char32_t cp = NextCodePoint(utf8, i);
    const bool kana = (cp >= 0x3040 && cp <= 0x30FF && cp != 0x30FB) || (cp >= 0xFF66 && cp <= 0xFF9F);
    if (kana) out.append(utf8.substr(start, i - start));
  }
  return out;
}

std::vector<std::string> EnglishIn(std::string_view utf8) {
  std::string s(utf8.substr(0, utf8.find('\t')));
  s = Remove(s, Accelerator);
  s = Remove(s, Ampersand, "");
  s = Remove(s, Conversion);
  s = Remove(s, Address);
  std::vector<std::string> out;
  const bool typeList = s.find('|') != std::string::npos && s.find("*.") != std::string::npos;
  if (!typeList) {
    JudgeWords(Remove(Remove(s, Pattern), Extension), false, out);
    return out;
  }
  // A file-type list: names and patterns by turns.
  size_t start = 0;
  for (int field = 0; start <= s.size(); ++field) {
    size_t bar = s.find('|', start);
    if (bar == std::string::npos) bar = s.size();
    if (field % 2 == 0)
      JudgeWords(Remove(Remove(std::string_view(s).substr(start, bar - start), Pattern), Extension), true, out);
    start = bar + 1;
  }
  return out;
}

}  // namespace census
