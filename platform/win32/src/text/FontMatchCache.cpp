/*
 * Answers font match requests from a map read once from a text file, so that a repeated request
 * needs no new match from fontconfig. Find and Store both call Load on first use, and Load accepts
 * the file only as a whole: header, lines, environment and every file stamp must agree. After a
 * refused load Find misses, and the first Store starts a new set from the sources it is given.
 * Each successful Store rewrites the complete file through replaceCacheFile, which the start-up
 * glyph record shares.
 */
#include "FontMatchCache.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "../kernel/HexText.h"

namespace pk::text {
namespace {

using pkkernel::FromHexText;
using pkkernel::HexText;

// Load compares this line exactly. A change to the layout of the lines needs a new header, or
// older files would be parsed by the new rules.
constexpr const char* kHeader = "pkmax-font-matches 1";

// Makes a cache folder and its missing parents (private to the user).
bool makeCacheFolders(const std::string& folder) {
  // Starts at 1 to pass over a leading slash: "/a/b" makes "/a" at 2 and "/a/b" at 4. A folder
  // that is already there (EEXIST) counts as made.
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    std::string part = folder.substr(0, at);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

// Replaces the cache file with `text` at once (written beside it under a
// temporary name, then renamed over it); false when that failed.
bool replaceCacheFile(const std::string& file, const std::string& text) {
  const size_t slash = file.rfind('/');
  if (slash == std::string::npos || slash == 0 || slash + 1 == file.size()) return false;
  const std::string folder = file.substr(0, slash);
  if (!makeCacheFolders(folder)) return false;
  // The temporary file lies in the target's own folder because rename cannot cross file systems.
  // mkstemp replaces the X's within `temp`, so the later rename and unlink use the real name.
  std::string temp = folder + "/." + file.substr(slash + 1) + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) return false;
  // A short write counts as a failure, so a partial text is never renamed over the old file. close
  // comes first in the next condition so that the descriptor is released even after a failed
  // write.
  bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), file.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace

FontMatchCache::FontMatchCache(std::string file) : m_file(std::move(file)) {}

std::string FontMatchCache::DefaultFile() {
  const char* cache = getenv("XDG_CACHE_HOME");
  std::string base;
  if (cache && *cache == '/') {
    base = cache;
  } else {
    const char* home = getenv("HOME");
    // The empty result means no cache file: Load then finds nothing and Write returns false, while
    // matches still work in memory.
    if (!home || *home != '/') return std::string();
    base = std::string(home) + "/.cache";
  }
  return base + "/pkmax/font-matches";
}

// A path that cannot be read by stat keeps exists = false and zero times. Its later appearance
// therefore differs from the stamp and drops the kept matches.
FontMatchCache::Stamp FontMatchCache::StampOf(const std::string& path) {
  Stamp s;
  s.path = path;
  struct stat st {};
  if (stat(path.c_str(), &st) == 0) {
    s.exists = true;
    s.seconds = st.st_mtim.tv_sec;
    s.nanoseconds = st.st_mtim.tv_nsec;
  }
  return s;
}

// What outside the files changes fontconfig's answers: the locale it matches
// languages against and the variables that choose its configuration.
std::string FontMatchCache::Environment() {
  std::string env;
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE", "FONTCONFIG_FILE", "FONTCONFIG_PATH",
                           "FONTCONFIG_SYSROOT", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
    const char* v = getenv(name);
    env += name;
    env += '=';
    env += v ? v : "";
    env += '\n';
  }
  return env;
}

void FontMatchCache::Load() {
  // Set before anything can fail, so a missing or refused file is not read again at each Find.
  m_loaded = true;
  m_valid = false;
  m_stamps.clear();
  m_matches.clear();
  if (m_file.empty()) return;
  std::ifstream in(m_file);
  std::string line;
  if (!in || !std::getline(in, line) || line != kHeader) return;
  // Parsed into locals and moved to the members only at the end; an early return leaves the cache
  // empty and invalid, never half filled.
  std::string environment;
  std::vector<Stamp> stamps;
  std::map<std::string, FontFileMatch> matches;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "E") {
      std::string hex;
      if (!(words >> hex) || !FromHexText(hex, environment)) return;
    } else if (kind == "S") {
      std::string hex;
      Stamp s;
      int exists = 0;
      if (!(words >> hex >> exists >> s.seconds >> s.nanoseconds) || !FromHexText(hex, s.path)) return;
      s.exists = exists != 0;
      stamps.push_back(s);
    } else if (kind == "M") {
      std::string keyHex, pathHex, familyHex, key;
      FontFileMatch m;
      int italic = 0, embolden = 0, slanted = 0;
      if (!(words >> keyHex >> pathHex >> m.index >> familyHex >> m.weight >> italic >> embolden >> slanted) ||
          !FromHexText(keyHex, key) || !FromHexText(pathHex, m.path) || !FromHexText(familyHex, m.family))
        return;
      m.italic = italic != 0;
      m.embolden = embolden != 0;
      m.slanted = slanted != 0;
      matches[key] = m;
    } else {
      return;  // a damaged file: fontconfig answers again and it is written anew
    }
  }
  // Without stamps nothing could show that the matches are out of date, so such a file is refused.
  if (stamps.empty() || environment != Environment()) return;
  for (const Stamp& s : stamps) {
    Stamp now = StampOf(s.path);
    if (now.exists != s.exists || now.seconds != s.seconds || now.nanoseconds != s.nanoseconds) return;
  }
  m_stamps = std::move(stamps);
  m_matches = std::move(matches);
  m_valid = true;
}

bool FontMatchCache::Find(const std::string& key, FontFileMatch& out) {
  if (!m_loaded) Load();
  if (!m_valid) return false;
  auto it = m_matches.find(key);
  if (it == m_matches.end()) return false;
  out = it->second;
  return true;
}

void FontMatchCache::Store(const std::string& key, const FontFileMatch& match,
                           const std::vector<std::string>& sources) {
  if (!m_loaded) Load();
  // `sources` matter only here. While a valid set exists they are ignored and the stamps taken
  // earlier stay in force.
  if (!m_valid) {
    m_stamps.clear();
    m_matches.clear();
    for (const std::string& path : sources) m_stamps.push_back(StampOf(path));
    m_valid = !m_stamps.empty();
    if (!m_valid) return;
  }
  m_matches[key] = match;
  // The matched file itself too: replaced in place, it leaves its folder's time alone.
  if (std::none_of(m_stamps.begin(), m_stamps.end(), [&](const Stamp& s) { return s.path == match.path; }))
    m_stamps.push_back(StampOf(match.path));
  // The result is dropped: if the file cannot be written, the match still serves this run.
  Write();
}

bool FontMatchCache::Write() const {
  if (m_file.empty()) return false;
  // Texts are written in hex because Load splits lines at white space, and the environment itself
  // contains line breaks.
  std::ostringstream out;
  out << kHeader << '\n' << "E " << HexText(Environment()) << '\n';
  for (const Stamp& s : m_stamps)
    out << "S " << HexText(s.path) << ' ' << (s.exists ? 1 : 0) << ' ' << s.seconds << ' ' << s.nanoseconds << '\n';
  for (const auto& [key, m] : m_matches)
    out << "M " << HexText(key) << ' ' << HexText(m.path) << ' ' << m.index << ' ' << HexText(m.family) << ' '
        << m.weight << ' ' << (m.italic ? 1 : 0) << ' ' << (m.embolden ? 1 : 0) << ' ' << (m.slanted ? 1 : 0) << '\n';
  return replaceCacheFile(m_file, out.str());
}

}  // namespace pk::text
