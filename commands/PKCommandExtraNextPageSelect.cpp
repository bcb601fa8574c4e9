/*
 * Moves a story's single selection on by one entry and has the host show the newly selected one.
 * IsEnabled judges the topmost window, while Execute repeats the checks on the context it is
 * given.
 */
#include "PKCommandExtraNextPageSelect.h"

#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"

namespace PKTOOL {

PKCommandExtraNextPageSelect::PKCommandExtraNextPageSelect() { SetupFromTable(kNumber, 0, kKindExtra); }

int PKCommandExtraNextPageSelect::IsEnabled() {
  PKCommandContext top;
  if (pkGetCommandHost()->GetTopDocWindow(top) != PKCommandHost::kStoryWindow) return 0;
  const auto* story = dynamic_cast<const PKStoryDocument*>(top.document);
  return story && !story->IsReadOnly() && story->CountSelectedPages() == 1 ? 1 : 0;
}

int PKCommandExtraNextPageSelect::Execute(PKCommandContext* context) {
  auto* story = context ? dynamic_cast<PKStoryDocument*>(context->document) : nullptr;
  if (!story || story->IsReadOnly() || story->CountSelectedPages() != 1) return 0;
  // Extra pages count as entries here: the step walks every entry in order.
  const int count = story->GetEntryCount();
  for (int i = story->FirstSelectedPageIndex(); i >= 0 && i < count; ++i) {
    PKStoryLayer* entry = story->GetEntry(i);
    if (!entry->IsSelected()) continue;
    // Deselecting comes first: with a single entry, next is that same entry, and the opposite
    // order would leave nothing selected.
    entry->SetSelected(0);
    // With 4 entries, i = 3 gives 0.
    const int next = i + 1 < count ? i + 1 : 0;
    story->GetEntry(next)->SetSelected(1);
    pkGetCommandHost()->ShowStoryEntry(context->window, next);
    return 1;
  }
  return 0;
}

}  // namespace PKTOOL
