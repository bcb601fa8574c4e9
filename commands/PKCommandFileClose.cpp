/*
 * A close step carries the answer to the save question in its settings record. Execute publishes
 * the step through s_playing while CloseDocWindow runs, so that the close question can fetch the
 * answer with GetPlaybackAnswer. A newly given answer comes back through RecordAnswer, which
 * records a fresh step; Execute itself records nothing.
 */
#include "PKCommandFileClose.h"

#include <memory>

#include "KxAlert.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFileClose.h"

namespace PKTOOL {

namespace {
// The close step being played, for the window's close question.
const PKCommandFileClose* s_playing = nullptr;

PKCommandSettingsDataFileClose* RecordOf(const PKCommandBase& command) {
  return static_cast<PKCommandSettingsDataFileClose*>(command.GetSettings());
}

// Restores the previous step rather than null, so a nested close leaves the outer one in place,
// and does so on every way out of Execute.
struct PlayingScope {
  explicit PlayingScope(const PKCommandFileClose* step) : previous(s_playing) {
    if (PKActionPalette::IsPlaying()) s_playing = step;
  }
  ~PlayingScope() { s_playing = previous; }
  const PKCommandFileClose* previous;
};
}  // namespace

PKCommandFileClose::PKCommandFileClose() { SetupFromTable(kNumber); }

void PKCommandFileClose::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFileClose()); }

int PKCommandFileClose::Execute(PKCommandContext*) {
  PKCommandHost* host = pkGetCommandHost();
  if (host->IsModalDisabled()) return 1;
  PKDocWindowHandle window = host->GetFirstDocWindow();
  if (!window) return 1;
  PlayingScope playing(this);
  if (!host->CloseDocWindow(window)) return 0;
  host->RefreshDocumentPalettes();
  return 1;
}

int PKCommandFileClose::EditSettings() {
  PKCommandSettingsDataFileClose* record = RecordOf(*this);
  if (!record) return 2;
  KxAlert alert;
  alert.SetAlertID(kAlertSaveAsk, 0);
  const int answer = alert.doAlert(pkGetCommandHost()->GetMainWindow());
  // 2 is Cancel: the record keeps its former answer and is not flagged as recorded.
  if (answer != 2) {
    record->answer = answer;
    SetRecordedFlag(1);
  }
  return answer;
}

int PKCommandFileClose::GetPlaybackAnswer() {
  // A step with its dialog flag set answers 0, so the user is asked even though an answer is
  // stored.
  if (!s_playing || !PKActionPalette::IsPlaying() || s_playing->GetDialogFlag()) return 0;
  PKCommandSettingsDataFileClose* record = RecordOf(*s_playing);
  return record && !record->NeedsDialog() ? record->answer : 0;
}

void PKCommandFileClose::RecordAnswer(int answer) {
  if (!PKActionPalette::IsRecording() || (answer != 6 && answer != 7)) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  std::unique_ptr<PKCommandBase> step(CreateFileCloseCommand(answer));
  // The step is deleted here unless the palette took it.
  if (palette->RecordCommand(step.get())) step.release();
}

PKCommandBase* CreateFileCloseCommand(int answer) {
  auto* command = new PKCommandFileClose();
  command->CreateSettingsRecord();
  RecordOf(*command)->answer = answer;
  return command;
}

}  // namespace PKTOOL
