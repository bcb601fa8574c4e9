// The local files named by a text/uri-list (as file managers drag them): one
// URI a line, lines starting with '#' are comments. Only file: URIs of this
// machine count ("file:///path", "file://localhost/path", "file:/path");
// other schemes, other hosts, malformed escapes and paths holding a zero byte
// are left out.
#pragma once

#include <string>
#include <vector>

class PkUriList {
 public:
  // The paths in UTF-8, percent escapes decoded. `host` is this machine's name
  // (a URI naming it counts as local too); may be empty.
  static std::vector<std::string> FilePaths(const std::string& list, const std::string& host);
  // Decodes %XX escapes; false for a malformed escape.
  static bool PercentDecode(const std::string& in, std::string* out);
};
