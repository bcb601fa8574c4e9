// What bringing a picture into a page asks of the program around it: who
// drives the import (the user, a recorded action step being played back or
// the automatic scan), the settings each of them holds, the user's import
// defaults, the pending-import flag that playback and scanning wait on, and
// the commit of a placement by the free transform tool. The page services
// hand it out (PKPageServices::GetImageImportHost); the base answers as a
// program with no action playing, no scan running and factory defaults.
// User-interface thread only.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PK2DRXInfo;
struct _ADJUSTPARAM;
struct _IMPORTSETTINGS;

class PKImageImportHost {
public:
  virtual ~PKImageImportHost();

  // ---- Who drives the import ----
  virtual int IsAutoScanRunning();
  // The automatic scan shows each placement to the user.
  virtual int IsAutoScanInteractive() { return 0; }
  virtual int IsPlayingActions();
  // A scanner acquisition is feeding the import; ended when its placement
  // is committed or cancelled.
  virtual int IsScannerImport() { return 0; }
  virtual void EndScannerImport() {}
  // The action step being played back: whether it shows its dialog, and
  // whether its command asks for its dialog (0 when the step has no command).
  virtual void GetPlaybackStep(int& showsDialog, int& commandWantsDialog) {
    showsDialog = 1;
    commandWantsDialog = 0;
  }

  // ---- Settings ----
  // The user's defaults of the import dialog and of the line-and-tone
  // conversion (the record's images are left alone).
  virtual void GetImportDefaults(_IMPORTSETTINGS& out);
  virtual void Get2DRXDefaults(PK2DRXInfo& out);
  // What the played-back step's command recorded; the base leaves out as it is.
  virtual void GetRecordedImportSettings(_IMPORTSETTINGS&) {}
  virtual void GetRecorded2DRXSettings(PK2DRXInfo&) {}
  // Transform step index (0-7) of the played-back command and of the
  // automatic scan; the base gives an empty step (mode 0).
  virtual void GetRecordedTransformStep(int index, int& mode, _ADJUSTPARAM& record);
  virtual void GetAutoScanTransformStep(int index, int& mode, _ADJUSTPARAM& record);

  // ---- The placement ----
  // Set while a placement begun by playback or scanning waits for the free
  // transform tool to commit or cancel it.
  virtual void SetPendingImport() {}
  // Commits the open placement at once with the free transform tool; 1 when
  // it was committed.
  virtual int CommitPlacement() { return 0; }
};

}  // namespace PKTOOL
