#include "PKTextImportLines.h"

#include <string>

#include "win32/codepage.h"

namespace PKTOOL {

std::vector<KxString> PKTextImportLines::Split(const char* data, size_t size) {
  std::vector<KxString> lines;
  std::string line;
  auto flush = [&] {
    if (!line.empty()) lines.emplace_back(line.c_str());
    line.clear();
  };
  for (size_t i = 0; i < size;) {
    const unsigned char c = static_cast<unsigned char>(data[i]);
    if (IsDBCSLeadByte(c) && i + 1 < size) {
      line.append(data + i, 2);
      i += 2;
    } else if (c == '\r' && i + 1 < size && data[i + 1] == '\n') {
      flush();
      i += 2;
    } else if (c == '\n') {
      flush();
      i += 1;
    } else if (c == 0) {
      i += 1;  // a NUL would end the text early; it is not text
    } else {
      line.push_back(static_cast<char>(c));
      i += 1;
    }
  }
  flush();
  return lines;
}

// Walks whole characters from the start, so the cut always falls on a
// character boundary: 64 bytes, or 63 when a double-byte character would
// straddle the limit.
KxString PKTextImportLines::MakeLayerName(const KxString& line) {
  const char* s = line.GetStr();
  const int length = static_cast<int>(std::char_traits<char>::length(s));
  if (length <= kNameBytes) return line;
  int i = 0;
  int cut = kNameBytes;
  while (i < kNameBytes) {
    const bool lead = IsDBCSLeadByte(static_cast<unsigned char>(s[i])) && i + 1 < length;
    if (lead && i + 2 > kNameBytes) {
      cut = i;
      break;
    }
    i += lead ? 2 : 1;
  }
  return KxString(std::string(s, static_cast<size_t>(cut)).c_str());
}

}  // namespace PKTOOL
