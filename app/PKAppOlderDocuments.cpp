// PKApp: converting documents of the older version into new ones.
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <system_error>

#include "KxException.h"
#include "KxWaitCursor.h"
#include "PKApp.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

namespace fs = std::filesystem;

// The error of a damaged older file, which is reported and ends the conversion.
constexpr uint32_t kConvertFailed = 0x20012EE2;

// The entries of the folder the save dialog chose, so that a failed conversion
// removes only what it wrote there: the folder may be one the user already had.
std::set<std::string> Entries(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    names.insert(it->path().filename().string());
  return names;
}

void RemoveNewEntries(const fs::path& folder, const std::set<std::string>& kept) {
  std::error_code ec;
  for (const std::string& name : Entries(folder))
    if (!kept.count(name)) fs::remove_all(folder / name, ec);
  if (fs::is_empty(folder, ec) && !ec) fs::remove(folder, ec);
}

}  // namespace

int PKApp::ConvertOldDocument(const KxFilePath& path, int open, KxFilePath* outPath) {
  const bool page = path.IsExtensionFile("vpf");
  if (!page && !path.IsExtensionFile("vsf")) return 0;
  std::unique_ptr<PKDocument> document;
  PKPageDocument* newPage = nullptr;
  PKStoryDocument* newStory = nullptr;
  if (page) document.reset(newPage = new PKPageDocument);
  else document.reset(newStory = new PKStoryDocument);
  KxFilePath destination;
  if (document->FileSaveDialog(destination, 0) != IDOK) return 0;
  KxFilePath folder;
  destination.GetFolderPath(folder);
  const fs::path kernelFolder(pkPathToKernel(folder));
  const std::set<std::string> before = Entries(kernelFolder);
  try {
    KxWaitCursor wait;
    if (newPage) newPage->ImportOlderPageFile(path, nullptr);
    else newStory->ConvertOlderStory(destination, path, nullptr);
    if (!document->OnSaveDocument(&destination)) {
      RemoveNewEntries(kernelFolder, before);
      return 0;
    }
  } catch (const KxException& e) {
    RemoveNewEntries(kernelFolder, before);
    if (e.GetErrorCode() != kConvertFailed) throw;
    KxException shown(e);
    shown.doAlert(GetMainWindow());
    return 0;
  } catch (...) {
    RemoveNewEntries(kernelFolder, before);
    throw;
  }
  document.reset();
  if (open && OpenDocument(destination)) AddRecentFile(destination);
  if (outPath) *outPath = destination;
  return 1;
}

}  // namespace PKTOOL
