/*
 * Turns one submission flag into the operation code for the base, and runs it only when the story
 * shows the other view.
 */
#include "PKCommandStoryViewMode.h"

#include "PKCommandHost.h"
#include "PKStoryDocument.h"

namespace PKTOOL {

PKCommandStoryViewMode::PKCommandStoryViewMode(int32_t number, int submission)
    : PKCommandStoryOperation(number,
                              submission ? PKCommandHost::kStorySubmissionView : PKCommandHost::kStoryNormalView,
                              PKCommandHost::kRefreshAll, 0),
      m_submission(submission) {}

int PKCommandStoryViewMode::Execute(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  // Both sides are reduced to true or false, so any nonzero flag counts as the submission view.
  if (!story || (story->IsSubmissionView() != 0) == (m_submission != 0)) return 0;
  return RunOperation(context);
}

}  // namespace PKTOOL
