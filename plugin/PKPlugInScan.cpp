#include "PKPlugInScan.h"

#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxString.h"

bool pkScanPlugInFolder(const KxFilePath& folder, const char* extension,
                        const std::function<bool(const KxFilePath&)>& take) {
  bool found = false;
  KxFindFile find;
  for (bool more = find.First(folder.GetPathString().GetStr()); more; more = find.Next()) {
    if (find.IsHidden() || find.IsParentFolder()) continue;
    const KxFilePath path = find.GetFilePath();
    if (find.IsFolder()) {
      if (pkScanPlugInFolder(path, extension, take)) found = true;
      continue;
    }
    if (path.IsExtensionFile(extension) && take(path)) found = true;
  }
  return found;
}
