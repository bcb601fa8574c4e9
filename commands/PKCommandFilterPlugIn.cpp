/*
 * Hands the context's plug-in module to the host and, when it ran, offers the palette a step that
 * carries the module's kind word, menu id and display name. A failed run is reported by the return
 * value outside playback, but during playback it refreshes the page and throws.
 */
#include "PKCommandFilterPlugIn.h"

#include <memory>

#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"
#include "PKLPIModule.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKCommandFilterPlugIn::PKCommandFilterPlugIn() { SetupFromTable(kNumber, 0, kKindFilterPlugIn); }

int PKCommandFilterPlugIn::Execute(PKCommandContext* context) {
  PKLPIModule* module = context ? context->plugInModule : nullptr;
  // A non-null module also proves that context is not null, so it can be dereferenced below.
  if (!module) return 0;
  PKCommandHost* host = pkGetCommandHost();
  const int ran = host->RunFilterPlugIn(module, *context);
  if (ran && PKActionPalette::IsRecording()) {
    KxString name;
    int32_t menuId = 0;
    host->FindPlugIn(module->GetKindWord(), &name, &menuId);
    auto step = std::make_unique<PKCommandFilterPlugIn>();
    // The kind word replaces the number set by the constructor, which is the same for all
    // instances of this class.
    step->SetNumber(module->GetKindWord());
    step->SetMenuId(menuId);
    KxString text;
    FormatCommandString(text, kStepTextId, name.GetStr());
    step->SetText(text.GetStr());
    PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
    if (palette && palette->RecordCommand(step.get())) step.release();
  }
  if (!ran && PKActionPalette::IsPlaying()) {
    // A plug-in that did not run ends the playback; its page shows what is left.
    if (PKPageDocument* page = dynamic_cast<PKPageDocument*>(context->document))
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                     PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    // The throw stops the steps that follow from running on a page this step did not change as
    // expected.
    kxThrowError(KXERR_USER_ABORT, KXALERT_FROM_CODE);
  }
  return ran;
}

}  // namespace PKTOOL
