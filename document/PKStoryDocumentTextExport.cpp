// The texts of a whole story into one text file: per page number a heading
// and the texts of that page, read from the page open in a window or from its
// page file.
#include <cstdio>
#include <memory>
#include <new>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKStoryDocument.h"
#include "PKStoryHost.h"
#include "PKStoryLayer.h"
#include "PKTextExportFile.h"
#include "kxErrorCodes.h"

namespace PKTOOL {
namespace {

constexpr uint32_t kAlertExported = 0x800007F8u;

// The page document of a window showing this page file, or null.
PKPageDocument* FindOpenPage(const KxFilePath& file) {
  for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w)) {
    KxFilePath shown;
    if (w->document && w->document->GetDocumentFilePath(shown) && shown == file) return w->document;
  }
  return nullptr;
}

}  // namespace

int PKStoryDocument::ExportText() {
  try {
    KxFilePath path;
    if (!PKTextExportFile::AskForTarget(*this, path)) return 0;
    PKTextExportFile out(path);
    for (int n = 1; n <= GetPageCount(); ++n) {
      PKStoryLayer* entry = GetEntry(GetPageIndexBySide(n - 1));
      if (!entry || !entry->HasPageFile()) continue;
      KxFilePath file;
      entry->FindPageFile(file);
      PKPageDocument* page = FindOpenPage(file);
      std::unique_ptr<PKPageDocument> opened;
      if (!page) {
        opened = std::make_unique<PKPageDocument>();
        opened->SetDeferLayerImages(1);
        if (!opened->OnOpenDocument(file)) continue;
        page = opened.get();
      }
      char heading[32];
      std::snprintf(heading, sizeof heading, "<<%dPage>>\r\n", n);
      out.Write(heading);
      page->WriteTextLayers(out.GetFile());
    }
    out.Commit();
    pkGetStoryHost()->Alert(kAlertExported);
    return 1;
  } catch (const KxException& e) {
    if (e.GetErrorCode() != KXERR_USER_ABORT) pkGetPageServices()->ShowError(e);
  } catch (const std::bad_alloc&) {
    pkGetPageServices()->ShowErrorCode(KXERR_OUT_OF_MEMORY);
  }
  return 0;
}

}  // namespace PKTOOL
