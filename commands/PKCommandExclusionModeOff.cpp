/*
 * Has the page leave exclusion mode, then refreshes its views and palettes and records a step
 * without settings.
 */
#include "PKCommandExclusionModeOff.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"

namespace PKTOOL {

PKCommandExclusionModeOff::PKCommandExclusionModeOff() { SetupFromTable(kNumber); }

int PKCommandExclusionModeOff::IsEnabled() {
  PKCommandContext top;
  return pkGetCommandHost()->GetTopDocWindow(top) == PKCommandHost::kPageWindow;
}

int PKCommandExclusionModeOff::Execute(PKCommandContext* context) {
  PKPageDocument* page = context ? dynamic_cast<PKPageDocument*>(context->document) : nullptr;
  // Also reached when the context holds another kind of document, since the cast then gives null.
  if (!page) return 0;
  // Already off counts as success, but nothing is changed, redrawn or recorded.
  if (page->IsExclusionModeOff()) return 1;
  page->SetExclusionMode(0, 1, nullptr);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
