/*
 * Sends a command's stored operation code to the host and lets the answer decide what follows: 0
 * stops without refresh or record, anything else refreshes the window where a refresh is set and
 * records the step.
 */
#include "PKCommandStoryOperation.h"

#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKStoryDocument.h"

namespace PKTOOL {

PKCommandStoryOperation::PKCommandStoryOperation(int32_t number, int operation, int refresh, int hasDialog)
    : m_operation(operation), m_refresh(refresh), m_hasDialog(hasDialog) {
  SetupFromTable(number, hasDialog);
}

PKStoryDocument* PKCommandStoryOperation::StoryOf(PKCommandContext* context) {
  return context ? dynamic_cast<PKStoryDocument*>(context->document) : nullptr;
}

int PKCommandStoryOperation::Execute(PKCommandContext* context) { return RunOperation(context); }

int PKCommandStoryOperation::RunOperation(PKCommandContext* context) {
  PKStoryDocument* story = StoryOf(context);
  if (!story) return 0;
  PKCommandHost* host = pkGetCommandHost();
  // Operations without the switch always show their dialogs.
  const int showDialog = m_hasDialog && PKActionPalette::IsPlaying() ? GetDialogFlag() != 0 : 1;
  // showDialog is 0 in one case only: the command has the switch, an action is playing and the
  // step's flag is off.
  const int result = host->RunStoryOperation(story, m_operation, showDialog);
  if (!result) return 0;
  if (m_refresh != PKCommandHost::kRefreshNone) host->RefreshStoryWindow(context->window, m_refresh);
  RecordWithoutSettings();
  return result;
}

}  // namespace PKTOOL
