// Base of the story window's page and settings commands: each runs one
// operation of the story (which does its own checks, dialogs and alerts),
// refreshes the story window when the operation changed something and,
// while recording, records its number. The operation shows its dialog or
// confirmation outside playback; during playback only when the step's
// dialog is on, for the operations that have the switch.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKStoryDocument;

class PKCommandStoryOperation : public PKCommandBase {
public:
  int HasDialog() override { return m_hasDialog; }
  int Execute(PKCommandContext* context) override;

protected:
  // operation and refresh are PKCommandHost's StoryOperation and
  // StoryRefresh; hasDialog: the step offers the dialog switch (and starts
  // with it on).
  PKCommandStoryOperation(int32_t number, int operation, int refresh, int hasDialog);
  // The story of the context; null when the context has none.
  static PKStoryDocument* StoryOf(PKCommandContext* context);
  // Runs the operation, refreshes and records; the operation's answer.
  int RunOperation(PKCommandContext* context);

private:
  int m_operation;
  int m_refresh;
  int m_hasDialog;
};

}  // namespace PKTOOL
