// The page save-as dialog: lays out a new page folder and chooses the save
// mode and format of the save that follows.
#include "PKPageDocument.h"

#include "KxString.h"
#include "PKAppHost.h"
#include "PKDocumentStrings.h"
#include "PKPageFileServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

constexpr int kIdOk = 1;
constexpr uint32_t kStrPageFile = 2003;
constexpr int kSaveAsFlags = 2;
constexpr int kSaveAsWithOptions = 4098;
constexpr int kDocumentFolder = 3;  // the application's folder of saved documents

}  // namespace

int PKPageDocument::FileSaveDialog(KxFilePath& path, int withOptions) {
  PKPageFileServices* services = pkGetPageFileServices();
  KxString name;
  LoadDocumentString(name, kStrPageFile);
  // The folder pages were last saved in; at first the one the application
  // remembers for documents (the user's documents folder).
  KxFilePath folder = services->lastPageFolder;
  if (folder.IsEmpty()) pkGetAppHost()->GetRememberedFolder(folder, kDocumentFolder);
  KxFilePath existing = folder;
  existing += name;
  if (!folder.IsEmpty() && existing.IsExistence()) {
    // The next free "<name>NN" in the folder.
    KxFilePath next;
    next.GetSequencialFilePath(folder, 2, "", name);
    next.GetFileName(name);
  }
  int saveAsCopy = withOptions ? services->saveAsCopyChoice : 0;
  int olderFormat = 0;
  int result = services->RunSaveAsDialog(withOptions ? kSaveAsWithOptions : kSaveAsFlags, m_pageInfo.GetBaseResolution(),
                                         name, folder, saveAsCopy, olderFormat);
  if (result != kIdOk) return result;
  // The name becomes a folder and a file of that name: one path component only.
  if (name.IsEmpty() || !KxFilePath::IsSingleComponent(name)) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  if (withOptions) services->saveAsCopyChoice = saveAsCopy;
  services->lastPageFolder = folder;
  pkGetAppHost()->SetRememberedFolder(folder, kDocumentFolder);
  if (!folder.IsExistence()) folder.CreateFolder2();
  KxFilePath pageFolder = folder;
  pageFolder += name;
  if (!pageFolder.IsExistence()) pageFolder.CreateFolder();
  path = pageFolder;
  KxString fileName = name;
  fileName += ".qpg";
  path += fileName;
  if (withOptions) {
    if (saveAsCopy) {
      SetSaveMode(KxDocument::kCopySave);
      if (olderFormat) SetSerializeVersion(768);
    } else {
      SetSaveMode(KxDocument::kSaveAs);
    }
  }
  return kIdOk;
}

}  // namespace PKTOOL
