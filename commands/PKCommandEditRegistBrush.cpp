/*
 * Takes a brush figure from the page, has it named or takes the name from recorded settings, and
 * saves it as a pattern file, optionally with a custom brush setting made from it. While actions
 * are being recorded, the values used go into a new command for the palette. EditSettings changes
 * the same recorded values without capturing a figure.
 */
#include "PKCommandEditRegistBrush.h"

#include <memory>

#include "KxFilePath.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKBrushRegistrationHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataEditRegistBrush.h"
#include "PKCommandStrings.h"
#include "PKLayerCommandSupport.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandEditRegistBrush::PKCommandEditRegistBrush() { SetupFromTable(kNumber); }

void PKCommandEditRegistBrush::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditRegistBrush()); }

int PKCommandEditRegistBrush::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKBrushRegistrationHost* host = pkGetBrushRegistrationHost();
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistBrush*>(GetSettings());

  // The figure is taken before anything is asked, so that an empty one is
  // refused before the user names it.
  std::unique_ptr<PKBrushFigure> figure = host->CaptureFigure(page);
  if (!figure || figure->IsEmpty()) {
    pkCommandAlert(kEmptyFigureAlert);
    return Cancelled();
  }

  KxString name;
  KxFilePath folder;
  int32_t makeTool = 1;
  if (ShouldShowDialog() || !record) {
    // Even with the dialog shown, a playing action whose record needs no dialog fills it with the
    // recorded values; otherwise it starts from the default name and the pattern folder.
    if (PKActionPalette::IsPlaying() && record && record->NeedsDialog() == 0) {
      name = record->name;
      folder = record->folder;
      makeTool = record->makeTool;
    } else {
      LoadCommandString(name, 5304);
      host->GetPatternFolder(folder, 1);
    }
    if (host->RunNameDialog(figure.get(), folder, name, makeTool) != IDOK) return Cancelled();
  } else {
    name = record->name;
    folder = record->folder;
    makeTool = record->makeTool;
  }

  KxWaitCursor wait;
  KxFilePath written;
  figure->Save(name, folder, written);
  // The pattern file stays even when no setting can be made from it.
  if (makeTool) host->MakeCustomBrushSetting(name, written);

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      // A fresh command is recorded, leaving this one's settings untouched. The palette owns it
      // only when RecordCommand answers nonzero; otherwise the unique_ptr frees it.
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      auto* stepRecord = static_cast<PKCommandSettingsDataEditRegistBrush*>(step->GetSettings());
      stepRecord->name = name;
      stepRecord->folder = folder;
      stepRecord->makeTool = makeTool;
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandEditRegistBrush::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataEditRegistBrush*>(GetSettings());
  if (!record) return 2;
  PKBrushRegistrationHost* host = pkGetBrushRegistrationHost();
  // The dialog works on copies, so leaving it without OK keeps the record and its flag unchanged.
  KxString name = record->name;
  KxFilePath folder = record->folder;
  int32_t makeTool = record->makeTool;
  if (record->NeedsDialog()) {
    LoadCommandString(name, 5304);
    host->GetPatternFolder(folder, 1);
  }
  // There is no figure at this point, so the dialog gets null in its place.
  const int answer = host->RunNameDialog(nullptr, folder, name, makeTool);
  if (answer != IDOK) return answer;
  record->name = name;
  record->folder = folder;
  record->makeTool = makeTool;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
