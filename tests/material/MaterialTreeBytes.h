// A material library folder tree as bytes, the form the library's fuzz target
// reads and its regression cases keep: entries until the end, each u8 what (0
// folder, 1 file, 2 "info.mfd", 3 link to a folder), u8 parent (a folder made
// before, 0 the root), u8 name length (up to 32) and the name (a separator or
// a dot name becomes "_"), then for a file or info file u16 length and the
// bytes, for a link u8 the folder it leads to (an absolute link).
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace pkmaterialtest {

enum TreeEntry : uint8_t { kTreeFolder, kTreeFile, kTreeInfo, kTreeLink };

// Makes the tree below root (an existing folder); the folders made, root first.
inline std::vector<std::string> BuildTree(const uint8_t* data, size_t size, const std::string& root) {
  std::vector<std::string> folders{root};
  auto take = [&](void* out, size_t n) {
    if (n > size) return false;
    if (n) std::memcpy(out, data, n);
    data += n, size -= n;
    return true;
  };
  uint8_t head[3];
  while (take(head, 3)) {
    const uint8_t what = head[0] % 4;
    const std::string parent = folders[head[1] % folders.size()];
    std::string name(head[2] % 33, '\0');
    if (!take(name.data(), name.size())) break;
    if (name.empty() || name == "." || name == "..") name = "_";
    for (char& c : name)
      if (c == '/' || c == '\0') c = '_';
    const std::string path = parent + "/" + (what == kTreeInfo ? std::string("info.mfd") : name);
    if (what == kTreeFolder) {
      if (mkdir(path.c_str(), 0700) == 0) folders.push_back(path);
    } else if (what == kTreeLink) {
      uint8_t to = 0;
      if (!take(&to, 1)) break;
      if (symlink(folders[to % folders.size()].c_str(), path.c_str()) != 0) continue;
    } else {
      uint8_t n[2];
      if (!take(n, 2)) break;
      std::vector<uint8_t> bytes(size_t(n[0] | n[1] << 8));
      if (!take(bytes.data(), bytes.size())) bytes.clear();
      if (FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
      }
    }
  }
  return folders;
}

}  // namespace pkmaterialtest
