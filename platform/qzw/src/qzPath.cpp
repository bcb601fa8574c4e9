/*
 * Takes paths apart at the last '/' and copies one piece to the caller's buffer, or replaces an
 * extension in place. The extracting functions run split, then extensionDot where needed, then
 * put. A result that does not fit with its terminator is refused rather than cut: put leaves an
 * empty string, while qzwChangeFileType leaves its buffer as it was.
 */
#include "qzw/qzPath.h"

#include <cstring>
#include <string>

namespace {

struct Parts {
  std::string folder, name;
};

// Trailing slashes go first, so "/a/b/" gives "/a" and "b". "/a" keeps "/" as its folder, and a
// null path counts as empty.
Parts split(const char* path) {
  std::string p = path ? path : "";
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p == "/") return {"/", ""};
  size_t slash = p.rfind('/');
  if (slash == std::string::npos) return {"", p};
  return {slash == 0 ? "/" : p.substr(0, slash), p.substr(slash + 1)};
}

// A leading dot starts no extension, so ".profile" has none; "a.tar.gz" splits before "gz".
size_t extensionDot(const std::string& name) {
  size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string::npos : dot;
}

BOOL put(const std::string& text, char* out, int size) {
  if (!out || size <= 0) return FALSE;
  if (text.size() >= static_cast<size_t>(size)) {
    out[0] = 0;
    return FALSE;
  }
  std::memcpy(out, text.c_str(), text.size() + 1);
  return TRUE;
}

}  // namespace

BOOL qzGetFileNamefromFullPath(const char* path, char* name, int size) { return put(split(path).name, name, size); }

BOOL qzGetFolderfromFullPath(const char* path, char* folder, int size) {
  return put(split(path).folder, folder, size);
}

BOOL qzGetFileNameDelExt(const char* path, char* name, int size) {
  std::string n = split(path).name;
  size_t dot = extensionDot(n);
  return put(dot == std::string::npos ? n : n.substr(0, dot), name, size);
}

BOOL qzCopyExtension(const char* path, char* extension, int size) {
  std::string n = split(path).name;
  size_t dot = extensionDot(n);
  return put(dot == std::string::npos ? "" : n.substr(dot + 1), extension, size);
}

BOOL qzwChangeFileType(char* path, int size, const char* extension) {
  if (!path || size <= 0) return FALSE;
  std::string p = path;
  size_t slash = p.rfind('/');
  size_t start = slash == std::string::npos ? 0 : slash + 1;
  // Only the part after the last slash is searched, so the dot in "dir.d/file" is left alone.
  size_t dot = extensionDot(p.substr(start));
  if (dot != std::string::npos) p.resize(start + dot);
  if (extension && *extension) {
    if (*extension != '.') p += '.';
    p += extension;
  }
  if (p.size() >= static_cast<size_t>(size)) return FALSE;  // the buffer keeps the old path
  std::memcpy(path, p.c_str(), p.size() + 1);
  return TRUE;
}
