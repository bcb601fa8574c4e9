/*
 * Lists the places in a folder where a written name may be found, from its text alone, and
 * separately checks on disk that a file really lies in that folder once links are resolved.
 */
#include "JM3DFolderFiles.h"

#include <system_error>

namespace PKTOOL {

bool JM3DInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder) {
  std::error_code ec;
  const std::filesystem::path real = std::filesystem::canonical(file, ec);
  if (ec) return false;
  const std::filesystem::path base = std::filesystem::canonical(folder, ec);
  if (ec) return false;
  auto r = real.begin();
  // Whole components are compared, so "/a/bc" does not count as inside "/a/b". The folder itself
  // is not inside either.
  for (auto b = base.begin(); b != base.end(); ++b, ++r)
    if (r == real.end() || *r != *b) return false;
  return r != real.end();
}

std::vector<std::filesystem::path> JM3DPlacesInFolder(const std::filesystem::path& folder, const std::string& written,
                                                      bool* outside) {
  std::string name = written;
  for (char& c : name)
    if (c == '\\') c = '/';
  const std::filesystem::path given(name);
  // A drive ("C:") or a root makes the name absolute, whatever follows.
  const bool absolute = given.has_root_path() || name.find(':') != std::string::npos;
  const std::filesystem::path below = given.lexically_normal();
  const bool staysBelow = !absolute && !below.empty() && *below.begin() != "..";
  if (outside) *outside = !name.empty() && !staysBelow;
  std::vector<std::filesystem::path> places;
  if (staysBelow) places.push_back(folder / below);
  // "tex\wood.jpg" gives two places, "tex/wood.jpg" and then "wood.jpg"; "C:\maps\wood.jpg" gives
  // only the second.
  if (given.has_filename() && given.filename() != given) places.push_back(folder / given.filename());
  return places;
}

}  // namespace PKTOOL
