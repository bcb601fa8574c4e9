// The last check before the start-up reset moves setting folders aside: the
// user data folder comes from the preferences, so it is checked again, by
// whole path components, to be an ordinary folder of the user's and not the
// root, a system folder (/usr, /etc), the program's install folder, the home
// folder itself or a folder above one of them.
#pragma once

#include "KxFilePath.h"

namespace PKTOOL {

class PKDataFolderGuard {
public:
  static bool IsResettable(const KxFilePath& folder, const KxFilePath& installFolder, const KxFilePath& home);
  // The user's home folder ($HOME, else the password entry's).
  static KxFilePath GetHomeFolder();
};

}  // namespace PKTOOL
