// Font matches kept between runs of the program.
//
// Starting fontconfig (reading its configuration, some fifty files on a usual
// system) costs more than everything else the first line of text needs, and
// the program asks for the same few faces at every start. A kept match is
// used while the files and folders fontconfig's answer came from are as they
// were (same modification times, none added or removed) and the locale and
// fontconfig's environment are the same; otherwise every kept match is
// dropped and fontconfig answers again.
#pragma once

#include <ctime>
#include <map>
#include <string>
#include <vector>

#include "FontEngine.h"

namespace pk::text {

class FontMatchCache {
 public:
  // Kept in `file` (read on the first Find).
  explicit FontMatchCache(std::string file);

  // The kept match for `key`, when the kept matches are still valid.
  bool Find(const std::string& key, FontFileMatch& out);
  // Keeps a match fontconfig made and writes the file. `sources` are the
  // files and folders fontconfig's answers come from (its configuration
  // files, configured font folders and font folders); they are taken when no
  // valid matches were kept.
  void Store(const std::string& key, const FontFileMatch& match, const std::vector<std::string>& sources);

  // The file under $XDG_CACHE_HOME (or ~/.cache).
  static std::string DefaultFile();

 private:
  struct Stamp {
    std::string path;
    bool exists = false;
    long long seconds = 0, nanoseconds = 0;
  };
  static Stamp StampOf(const std::string& path);
  static std::string Environment();
  void Load();
  bool Write() const;

  std::string m_file;
  bool m_loaded = false;
  bool m_valid = false;
  std::vector<Stamp> m_stamps;
  std::map<std::string, FontFileMatch> m_matches;
};

}  // namespace pk::text
