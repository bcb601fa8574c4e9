#include "PKAppGeneralSettings.h"

#include <climits>

namespace PKTOOL {

PKAppGeneralSettings::PKAppGeneralSettings() : PropertyPositions(kPropertyPositions, POINT{INT32_MAX, INT32_MAX}) {
  // Folder 8 (3D data) lies beside the program; the folders object sets it.
  for (int i = 0; i < kFolderCount - 1; ++i) Folders[i].SetDefaultPath();
}

}  // namespace PKTOOL
