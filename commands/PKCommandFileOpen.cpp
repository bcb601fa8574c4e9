#include "PKCommandFileOpen.h"

#include <memory>

#include "KxAlert.h"
#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFileOpen.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {
PKCommandSettingsDataFileOpen* RecordOf(const PKCommandBase& command) {
  return static_cast<PKCommandSettingsDataFileOpen*>(command.GetSettings());
}
}  // namespace

PKCommandFileOpen::PKCommandFileOpen() { SetupFromTable(kNumber, 1); }

void PKCommandFileOpen::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFileOpen()); }

int PKCommandFileOpen::Execute(PKCommandContext*) {
  PKCommandHost* host = pkGetCommandHost();
  PKCommandSettingsDataFileOpen* record = RecordOf(*this);
  const bool complete = record && !record->NeedsDialog();
  KxFilePath path;
  if (!ShouldShowDialog() && complete) {
    path = record->path;
  } else {
    const KxFilePath* start = PKActionPalette::IsPlaying() && complete ? &record->path : nullptr;
    if (host->ChooseDocumentToOpen(path, start) != IDOK) return Cancelled();
  }
  // A file of the older version is converted first; a conversion that was
  // cancelled or failed ends the command (and a playback) here.
  const bool older = path.IsExtensionFile("vpf") || path.IsExtensionFile("vsf");
  // Only pages and stories open in a window: anything else (a picture, which
  // comes in by File > Import) is refused with the reason.
  if (!older && !path.IsExtensionFile("qpg") && !path.IsExtensionFile("qst")) {
    KxString name;
    path.GetFileName(name);
    KxAlert alert;
    alert.SetAlertID(kAlertNotADocument, 0, name.GetStr());
    alert.doAlert(host->GetMainWindow());
    return 0;
  }
  if (!host->OpenDocument(path) && older) return Cancelled();
  return 1;
}

int PKCommandFileOpen::EditSettings() {
  PKCommandSettingsDataFileOpen* record = RecordOf(*this);
  if (!record) return 2;
  KxFilePath path;
  const int answer = pkGetCommandHost()->ChooseDocumentToOpen(path, record->NeedsDialog() ? nullptr : &record->path);
  if (answer != IDOK) return answer;
  record->path = path;
  SetRecordedFlag(1);
  return 1;
}

void PKCommandFileOpen::Record(const KxFilePath& path) {
  // A story opening one of its pages records its own step instead.
  if (!PKActionPalette::IsRecording() || pkGetCommandHost()->IsStoryOpening()) return;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette) return;
  auto step = std::make_unique<PKCommandFileOpen>();
  step->CreateSettingsRecord();
  RecordOf(*step)->path = path;
  if (palette->RecordCommand(step.get())) step.release();
}

}  // namespace PKTOOL
