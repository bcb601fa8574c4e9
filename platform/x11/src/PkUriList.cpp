#include "x11/PkUriList.h"

#include <cctype>
#include <strings.h>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool PkUriList::PercentDecode(const std::string& in, std::string* out) {
  out->clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      *out += in[i];
      continue;
    }
    if (i + 2 >= in.size()) return false;
    int hi = hexValue(in[i + 1]), lo = hexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += (char)(hi * 16 + lo);
    i += 2;
  }
  return true;
}

std::vector<std::string> PkUriList::FilePaths(const std::string& list, const std::string& host) {
  std::vector<std::string> paths;
  size_t at = 0;
  while (at < list.size()) {
    size_t end = list.find('\n', at);
    if (end == std::string::npos) end = list.size();
    std::string line = list.substr(at, end - at);
    at = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.size() < 6 || strncasecmp(line.c_str(), "file:", 5) != 0) continue;  // another scheme
    std::string rest = line.substr(5), encoded;
    if (rest.compare(0, 2, "//") == 0) {
      size_t slash = rest.find('/', 2);
      if (slash == std::string::npos) continue;
      std::string authority = rest.substr(2, slash - 2);
      bool local = authority.empty() || strcasecmp(authority.c_str(), "localhost") == 0 ||
                   (!host.empty() && strcasecmp(authority.c_str(), host.c_str()) == 0);
      if (!local) continue;
      encoded = rest.substr(slash);
    } else if (!rest.empty() && rest[0] == '/') {
      encoded = rest;
    } else {
      continue;
    }
    // A query or fragment is not part of a file's name.
    size_t cut = encoded.find_first_of("?#");
    if (cut != std::string::npos) encoded.resize(cut);
    std::string path;
    if (!PercentDecode(encoded, &path) || path.find('\0') != std::string::npos) continue;
    paths.push_back(path);
  }
  return paths;
}
