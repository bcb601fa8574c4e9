/*
 * Walks a folder tree depth first and offers the acceptable files with the wanted extension to a
 * callback. The public function strips the top folder's name once, and the recursive helper hands
 * it down unchanged, so that each file is judged against the same top.
 */
#include "PKPlugInScan.h"

#include <algorithm>
#include <string>

#include "KxFindFile.h"
#include "KxString.h"
#include "win32/kernel.h"
#include "win32/shell.h"

namespace {

std::string kernelName(const KxFilePath& path) { return pkPathToKernel(path.GetPathString().GetStr()); }

bool walk(const KxFilePath& folder, const std::string& top, const char* extension,
          const std::function<bool(const KxFilePath&)>& take, std::vector<KxFilePath>* refused) {
  bool found = false;
  KxFindFile find;
  for (bool more = find.First(folder.GetPathString().GetStr()); more; more = find.Next()) {
    if (find.IsHidden() || find.IsParentFolder()) continue;
    const KxFilePath path = find.GetFilePath();
    if (find.IsFolder()) {
      // The walk runs whatever found holds already; found = found || walk(...) would skip the
      // folders after the first hit.
      if (walk(path, top, extension, take, refused)) found = true;
      continue;
    }
    if (!path.IsExtensionFile(extension)) continue;
    char offending[4096] = "";
    if (!pkIsModuleFileTrusted(kernelName(path).c_str(), top.c_str(), offending, sizeof offending)) {
      const KxFilePath what(pkPathFromKernel(offending).c_str());
      // Ten files refused because of one folder give one entry.
      if (refused && std::find(refused->begin(), refused->end(), what) == refused->end()) refused->push_back(what);
      continue;
    }
    if (take(path)) found = true;
  }
  return found;
}

}  // namespace

bool pkScanPlugInFolder(const KxFilePath& folder, const char* extension,
                        const std::function<bool(const KxFilePath&)>& take, std::vector<KxFilePath>* refused) {
  // "/a/b//" becomes "/a/b", while "/" stays as it is.
  std::string top = kernelName(folder);
  while (top.size() > 1 && top.back() == '/') top.pop_back();
  return walk(folder, top, extension, take, refused);
}
