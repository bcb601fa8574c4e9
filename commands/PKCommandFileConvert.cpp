/*
 * Asks for a file, remembers its folder, has the host convert it and, while an action is recorded,
 * offers the palette a new step. A file with another extension skips the conversion but still
 * reaches the recording and answers 1.
 */
#include "PKCommandFileConvert.h"

#include <memory>

#include "KxFilePath.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandDialogHost.h"
#include "PKCommandHost.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandFileConvert::PKCommandFileConvert() { SetupFromTable(kNumber); }

int PKCommandFileConvert::Execute(PKCommandContext*) {
  KxFilePath start;
  pkGetAppHost()->GetRememberedFolder(start, kFolderIndex);
  KxFilePath path;
  if (pkGetCommandDialogHost()->ChooseOlderDocument(path, start) != IDOK) return Cancelled();
  KxFilePath folder;
  path.GetFolderPath(folder);
  // Stored before the conversion, so the folder is kept even when the save dialog is cancelled
  // afterwards.
  pkGetAppHost()->SetRememberedFolder(folder, kFolderIndex);
  // A converted file is saved through its own save dialog; cancelling that
  // ends the command (and a playback) here.
  if ((path.IsExtensionFile("vpf") || path.IsExtensionFile("vsf")) && !pkGetCommandHost()->ConvertOlderDocument(path))
    return Cancelled();
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandFileConvert>();
      // Ownership passes on only if the palette took the step.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

}  // namespace PKTOOL
