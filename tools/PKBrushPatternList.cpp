/*
 * Builds a sorted list of brush pattern files from a folder tree. Sub-folders are scanned by the
 * same recursive function into one shared list, and a level that ends without an exception sorts
 * that whole list again. Each pattern file is opened just to learn its name, so an entry shows the
 * stored name while the order follows the file name.
 */
#include "PKBrushPatternList.h"

#include "KxFindFile.h"
#include "PKToolAppHost.h"

namespace PKTOOL {

namespace {

constexpr int kBrushPatternFolderKind = 22;
constexpr int kMaxFolderDepth = 32;

KxString FileNameOf(const KxFilePath& path) {
  KxString name;
  path.GetFileName(name);
  return name;
}

// Entries appended before an exception stay in the list; a parent level that finishes sorts them
// in with its own.
bool ScanFolder(const KxFilePath& folder, PKBrushPatternList& list, int depth) {
  try {
    KxFindFile find;
    for (bool more = find.First(folder); more; more = find.Next()) {
      if (find.IsParentFolder()) continue;
      const KxFilePath path = find.GetFilePath();
      if (find.IsFolder()) {
        // The top folder has depth 0, so a folder at depth 32 is still read but its sub-folders
        // are not. The nested result is dropped, which lets this level go on after a failure
        // below.
        if (depth < kMaxFolderDepth) ScanFolder(path, list, depth + 1);
        continue;
      }
      if (!path.IsExtensionFile("brp")) continue;
      PKBrushPattern pattern;
      KxFilePath open = path;
      pattern.OnOpenDocument(open);
      list.push_back(PKBrushPattern::PATTERNFILEINFO{pattern.GetName(), path});
    }
  } catch (...) {
    return false;
  }
  SortPatternList(list);
  return true;
}

}  // namespace

void SetPatternListEntry(PKBrushPatternList& list, int index, const PKBrushPattern::PATTERNFILEINFO& entry) {
  if (index < 0 || index >= static_cast<int>(list.size())) return;
  list[static_cast<size_t>(index)] = entry;
}

void SortPatternList(PKBrushPatternList& list) {
  const size_t n = list.size();
  if (n < 2) return;
  for (size_t i = 0; i + 1 < n; ++i) {
    size_t best = i;
    KxString bestName = FileNameOf(list[i].path);
    for (size_t j = i + 1; j < n; ++j) {
      KxString name = FileNameOf(list[j].path);
      if (name.CompareNoCase(bestName) < 0) {
        best = j;
        bestName = name;
      }
    }
    if (best != i) std::swap(list[i], list[best]);
  }
}

bool ScanBrushPatternFolder(const KxFilePath& folder, PKBrushPatternList& list) { return ScanFolder(folder, list, 0); }

bool ScanBrushPatternDataFolder(PKBrushPatternList& list) {
  // Without an application there is no data folder to scan.
  KxFilePath folder;
  pkGetToolAppHost()->GetDataFolderPath(folder, kBrushPatternFolderKind);
  return !folder.IsEmpty() && ScanBrushPatternFolder(folder, list);
}

}  // namespace PKTOOL
