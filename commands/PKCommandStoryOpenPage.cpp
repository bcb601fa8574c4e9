/*
 * Runs the open-page operation between setting and clearing the host's story-opening mark, then
 * refreshes the page list and records the step even when the open answered 0.
 */
#include "PKCommandStoryOpenPage.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"

namespace PKTOOL {

PKCommandStoryOpenPage::PKCommandStoryOpenPage()
    : PKCommandStoryOperation(kNumber, PKCommandHost::kStoryOpenFirstPage, PKCommandHost::kRefreshNone, 0) {}

int PKCommandStoryOpenPage::Execute(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  if (!story) return 0;
  PKCommandHost* host = pkGetCommandHost();
  host->SetStoryOpening(1);
  try {
    host->RunStoryOperation(story, PKCommandHost::kStoryOpenFirstPage, 1);
  } catch (...) {
    // A failed open must not leave the mark set, so it is cleared before the exception goes on.
    host->SetStoryOpening(0);
    throw;
  }
  host->SetStoryOpening(0);
  host->RefreshStoryWindow(context->window, PKCommandHost::kRefreshPageList);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
