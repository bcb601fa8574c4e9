// Making a new page: from the new-page dialog, a template or the defaults.
#include "PKPageDocument.h"

#include "KxException.h"
#include "KxString.h"
#include "PKDocumentStrings.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKPageCombine.h"
#include "PKPageFileServices.h"
#include "PKPageServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

// Any other dialog result counts as cancelled.
constexpr int kIdOk = 1;
constexpr uint32_t kStrNewPage = 2001;

}  // namespace

int PKPageDocument::OnNewDocument() {
  PKPageFileServices* services = pkGetPageFileServices();
  PKPageInfo info;
  int single = services->singlePageChoice;
  KxString templatePath;
  const bool playing = services->IsPlayingActions() != 0;
  // A busy playback skips the dialog and keeps the default-constructed page info, an empty
  // template path and the remembered single-page choice.
  if (!(playing && services->IsBusy())) {
    info = services->newPageSettings;
    if (services->RunNewPageDialog(info, single, templatePath) != kIdOk) {
      // During playback a cancel is thrown as a user abort instead of being returned as 0. Either
      // way the stored settings stay unchanged, as they are written only after OK.
      if (playing) kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
      return 0;
    }
    services->newPageSettings = info;
    services->singlePageChoice = single;
  }

  pkGetPageServices()->SetWaitCursor(1);
  try {
    if (templatePath.IsEmpty()) {
      PKPageInfo page = info;
      page.SetSpread(single ? 1 : 0, 1);
      SetupNewPage(page);
    } else {
      KxFilePath path(templatePath.GetStr());
      if (single) {
        OnOpenDocument(path);
        // Cleared after opening, so the new page is not tied to the template's file.
        SetDocumentFilePath(KxFilePath());
      } else {
        // Both pages of the spread come from the same template file.
        CombinePageFiles(*this, info, &path, &path);
      }
      // A template's story-information texts belong to its own story.
      PKLayerArray* active = GetActiveLayerArray();
      // Walks downward because a removal shifts the layers above it: after index 6 goes, the old 7
      // sits at 6 and has already been checked. Texts of kind 0 or above 8 stay.
      for (int i = active->GetCount() - 1; i >= active->First(); --i) {
        PKLayer* layer = active->GetLayer(i);
        int kind = layer->GetTextKind();
        if (layer->GetTypeCode() == kLayerText && kind >= 1 && kind <= 8) RemoveLayer(layer, 1);
      }
    }
  } catch (...) {
    // The wait cursor is taken back on failure too, before the exception goes on to the caller.
    pkGetPageServices()->SetWaitCursor(0);
    throw;
  }
  pkGetPageServices()->SetWaitCursor(0);

  KxString name;
  LoadDocumentString(name, kStrNewPage);
  SetNewDocumentName(name.GetStr());
  KxDocument::OnNewDocument();
  pkGetPageServices()->NotifyLayerListChanged(this, 1);
  return 1;
}

}  // namespace PKTOOL
