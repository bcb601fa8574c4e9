/*
 * Decides whether a folder may be reset by a chain of refusals that ends in acceptance, and finds
 * the home folder that one of them compares with.
 */
#include "PKDataFolderGuard.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <initializer_list>

#include "PKAppFolders.h"
#include "win32/shell.h"

namespace PKTOOL {

bool PKDataFolderGuard::IsResettable(const KxFilePath& folder, const KxFilePath& installFolder,
                                     const KxFilePath& home) {
  const char* text = folder;
  if (folder.IsEmpty() || text[0] != '/') return false;
  for (const char* system : {"/usr", "/etc"})
    if (PKAppFolders::IsPathInside(folder, KxFilePath(system))) return false;
  // The root is above every home folder; with no home known only it is refused.
  if (PKAppFolders::IsPathInside(home.IsEmpty() ? KxFilePath("/") : home, folder)) return false;
  // Both directions count: a folder within the install folder is refused, and so is one that
  // contains it.
  if (!installFolder.IsEmpty() && (PKAppFolders::IsPathInside(folder, installFolder) ||
                                   PKAppFolders::IsPathInside(installFolder, folder)))
    return false;
  return true;
}

KxFilePath PKDataFolderGuard::GetHomeFolder() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. When the password entry gives nothing either, the result is an
  // empty path.
  if (!home || !*home) {
    const passwd* entry = getpwuid(getuid());
    home = entry ? entry->pw_dir : nullptr;
  }
  return home && *home ? KxFilePath(pkPathFromKernel(home).c_str()) : KxFilePath();
}

}  // namespace PKTOOL
