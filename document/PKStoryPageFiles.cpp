// The page files behind story entries: making a missing page file, opening a
// page in a window, bringing copied pages of an older version up to date, and
// re-saving every page in the older format when a story is saved that way.
#include <memory>

#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "KxProgressBar.h"
#include "KxWaitCursor.h"
#include "PKDocument.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {
namespace {

constexpr int kGenericRead = int(0x80000000u);
constexpr int kShareRead = 1;
constexpr int kOpenExisting = 3;

// The version word of a page file's header; another kind throws 0x2001000B.
uint16_t ReadPageFileVersion(const KxFilePath& path) {
  KxArchiveFile ar(KxArchive::kLittleEndian, 4096);
  ar.FileOpen(path, kGenericRead, kShareRead, kOpenExisting, 0);
  const uint16_t version = ReadDocumentVersion(ar, PKPageDocument::kKind, PKPageDocument::kVersion);
  ar.FileClose();
  return version;
}

}  // namespace

int PKStoryLayer::CreatePageFile(const PKPageInfo& info) {
  if (m_extra) return 0;
  KxFilePath page;
  FindPageFile(page);
  if (page.IsEmpty() || page.IsExistence()) return 0;
  CreateFolder();
  auto doc = std::make_unique<PKPageDocument>();
  PKPageInfo own(info);
  own.SetSpread(m_single ? 1 : 0, 1);
  doc->SetupNewPage(own);
  doc->SetDocumentFilePath(page);
  doc->OnSaveDocument(nullptr);
  return 1;
}

int PKStoryLayer::OpenPage(const PKPageInfo& info, int readOnly) {
  if (m_extra) return 0;
  KxWaitCursor wait(1);
  CreatePageFile(info);
  KxFilePath page;
  FindPageFile(page);
  return pkGetStoryHost()->OpenDocument(page, readOnly);
}

void PKStoryLayer::ConvertCopiedPage() {
  KxFilePath page;
  FindPageFile(page);
  if (page.IsEmpty() || !page.IsExistence()) return;
  if (ReadPageFileVersion(page) >= PKPageDocument::kVersion) return;
  // Opening reads the older layout; saving writes the current one.
  auto doc = std::make_unique<PKPageDocument>();
  doc->OnOpenDocument(page);
  doc->OnSaveDocument(nullptr);
}

void PKStoryDocument::SavePagesInOlderFormat(const KxFilePath& newFolder, std::vector<KxFilePath>& made) {
  KxProgressBar bar(CountPages(0) - CountExtraPages(), "");
  for (PKStoryLayer* e : m_entries) {
    if (e->IsExtra()) continue;
    bar.Step();
    KxFilePath oldPage;
    const bool hasPage = e->HasPageFile() != 0;
    if (hasPage) e->FindPageFile(oldPage);
    e->SetStoryFolder(newFolder);
    KxFilePath folder;
    e->GetFolderPath(folder);
    // An existing folder of that name is not this save's to fill or remove.
    if (folder.IsExistence()) kxThrowError(KXERR_FILE_EXISTS);
    e->CreateFolder();
    made.push_back(folder);
    if (!hasPage) continue;
    KxString name;
    oldPage.GetFileName(name);
    KxFilePath newPage(folder);
    newPage += name;
    auto doc = std::make_unique<PKPageDocument>();
    doc->OnOpenDocument(oldPage);
    doc->SetSaveMode(KxDocument::kCopySave);
    doc->SetSerializeVersion(kOlderPageVersion);
    doc->OnSaveDocument(&newPage);
  }
}

}  // namespace PKTOOL
