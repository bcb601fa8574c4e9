/*
 * Has the page enter exclusion mode, then refreshes its views and palettes and records a step
 * without settings.
 */
#include "PKCommandExclusionModeOn.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandExclusionModeOn::PKCommandExclusionModeOn() { SetupFromTable(kNumber); }

int PKCommandExclusionModeOn::IsEnabled() {
  PKCommandContext top;
  return pkGetCommandHost()->GetTopDocWindow(top) == PKCommandHost::kPageWindow;
}

int PKCommandExclusionModeOn::Execute(PKCommandContext* context) {
  PKPageDocument* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  // A missing context and a document that is not a page both end here.
  if (!page) return 0;
  // Already on counts as success, and the page gets no second mode change, redraw or recorded
  // step.
  if (page->IsExclusionMode() == 1) return 1;
  page->SetExclusionMode(1, 1, nullptr);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
