// Files that a model or a scene names are looked for only inside the folder
// of the file that names them: what a file from outside says must not make
// the program read anything else on the machine.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace PKTOOL {

// Whether the file stays inside the folder once every link on its way is
// followed (both as the kernel names them).
bool JM3DInsideFolder(const std::filesystem::path& file, const std::filesystem::path& folder);

// The places inside `folder` where a file named `written` (with '\' or '/')
// is looked for: as written when that is a relative path that stays below the
// folder, then by its last component there. `outside`, when given, is set
// when the name itself points out of the folder: a root, a drive ("C:") or a
// climb out with "..".
std::vector<std::filesystem::path> JM3DPlacesInFolder(const std::filesystem::path& folder, const std::string& written,
                                                      bool* outside);

}  // namespace PKTOOL
