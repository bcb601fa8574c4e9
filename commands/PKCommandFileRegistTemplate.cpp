#include "PKCommandFileRegistTemplate.h"

#include "KxFilePath.h"
#include "KxFindFile.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKLayerCommandSupport.h"
#include "PKOutputDefaults.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PKToolAppHost.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr const char* kPageFileName = "page.qpg";

// A new, empty "page" + 4 digits folder in the user's page-template folder.
// Throws when there is no such folder or the new one cannot be made.
KxFilePath MakeTemplateFolder() {
  KxFilePath templates;
  pkGetToolAppHost()->GetDataFolderPath(templates, PKCommandFileRegistTemplate::kTemplateFolderKind);
  if (templates.IsEmpty()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  if (!templates.IsExistence()) templates.CreateFolder2();
  KxFilePath folder;
  folder.GetSequencialFilePath(templates, 4, "", "page");
  folder.CreateFolder();
  return folder;
}

// Removes a half-made template folder unless the registration got through.
class TemplateFolderGuard {
public:
  explicit TemplateFolderGuard(const KxFilePath& folder) : m_folder(folder) {}
  ~TemplateFolderGuard() {
    if (!m_kept) m_folder.Delete();
  }
  TemplateFolderGuard(const TemplateFolderGuard&) = delete;
  TemplateFolderGuard& operator=(const TemplateFolderGuard&) = delete;
  void Keep() { m_kept = true; }

private:
  KxFilePath m_folder;
  bool m_kept = false;
};

// Gives the page the template's page information while it lives and its own
// back afterwards, also when the save in between throws.
class PageInfoSwap {
public:
  PageInfoSwap(PKPageDocument& page, const PKPageInfo& info) : m_page(page), m_own(*page.GetPageInfo()) {
    *m_page.GetPageInfo() = info;
  }
  ~PageInfoSwap() { *m_page.GetPageInfo() = m_own; }
  PageInfoSwap(const PageInfoSwap&) = delete;
  PageInfoSwap& operator=(const PageInfoSwap&) = delete;

private:
  PKPageDocument& m_page;
  PKPageInfo m_own;
};

// The page saves as a copy while it lives: it stays bound to its own files
// with its own modified state; no later save inherits the mode, even when
// this one fails before it starts.
class CopySave {
public:
  explicit CopySave(PKPageDocument& page) : m_page(page) { m_page.SetSaveMode(KxDocument::kCopySave); }
  ~CopySave() { m_page.SetSaveMode(0); }
  CopySave(const CopySave&) = delete;
  CopySave& operator=(const CopySave&) = delete;

private:
  PKPageDocument& m_page;
};

// Frees a rendered thumbnail at every exit.
struct OwnedThumbnail {
  KxVOffscreen* image = nullptr;
  ~OwnedThumbnail() {
    if (image) KxVOffscreen::DeleteOffscreen(image);
  }
};

}  // namespace

PKCommandFileRegistTemplate::PKCommandFileRegistTemplate() { SetupFromTable(kNumber); }

int PKCommandFileRegistTemplate::Execute(PKCommandContext* context) {
  if (!context) return 0;
  int result = 0;
  if (auto* page = dynamic_cast<PKPageDocument*>(context->document))
    result = RegisterPage(*page);
  else if (auto* story = dynamic_cast<PKStoryDocument*>(context->document))
    result = RegisterStoryPage(*story);
  if (result) RecordWithoutSettings();
  return result;
}

int PKCommandFileRegistTemplate::RegisterPage(PKPageDocument& page) {
  if (page.GetPageInfo()->IsSpread()) {
    pkCommandAlert(kSpreadRefused);
    return 0;
  }
  OwnedThumbnail thumbnail;
  thumbnail.image = page.RenderPreview(pkGetOutputDefaults().GetThumbnailResolution(), nullptr, 1, 0, 0, 1);
  PKPageInfo info(*page.GetPageInfo());
  if (pkGetCommandDialogHost()->RunPageTemplateDialog(info, thumbnail.image) != IDOK) return Cancelled();

  KxWaitCursor wait;
  const KxFilePath folder = MakeTemplateFolder();
  TemplateFolderGuard made(folder);
  KxFilePath file(folder);
  file += kPageFileName;
  {
    PageInfoSwap asTemplate(page, info);
    CopySave copy(page);
    page.OnSaveDocument(&file);
  }
  made.Keep();
  return 1;
}

int PKCommandFileRegistTemplate::RegisterStoryPage(PKStoryDocument& story) {
  PKStoryLayer* entry = story.GetSelectedPage(0);
  if (!entry) return 0;
  if (!entry->IsSingle()) {
    pkCommandAlert(kSpreadRefused);
    return 0;
  }
  PKPageInfo info(story.GetPageInfo());
  info.SetTemplateName(story.GetTitle());
  info.SetTemplateMemo(story.IsSubmissionView() ? entry->GetSubmissionMemo() : entry->GetMemo());
  // The entry owns its thumbnail.
  if (pkGetCommandDialogHost()->RunPageTemplateDialog(info, entry->GetThumbnail()) != IDOK) return Cancelled();

  KxWaitCursor wait;
  KxFilePath source;
  entry->FindPageFile(source);
  KxString pageName;
  source.GetFileName(pageName);
  KxFilePath sourceFolder;
  entry->GetFolderPath(sourceFolder);

  const KxFilePath folder = MakeTemplateFolder();
  TemplateFolderGuard made(folder);
  KxFindFile find;
  for (bool more = find.First(sourceFolder); more; more = find.Next()) {
    if (find.IsHidden() || find.IsParentFolder()) continue;
    KxFilePath::CopyFolder(folder, find.GetFilePath(), 1);
  }
  find.Close();
  KxFilePath copied(folder);
  copied += pageName;
  PKPageDocument::ReplacePageInfoInFile(info, copied);
  made.Keep();
  return 1;
}

}  // namespace PKTOOL
