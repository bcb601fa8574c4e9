// Start-up of the image memory pool from the preference record: its budget and
// the folder of its swap file. When the swap file cannot be set up the user is
// told, may correct the memory settings (stored for the next start, when they
// take effect), and start-up ends quietly.
#pragma once

namespace PKTOOL {

class PKAppPreferenceFiles;
class PKAppPreferences;

// The user's side of a failed set-up: the alerts and the memory settings page
// of the preferences dialog.
class PKMemoryPoolPrompt {
public:
  virtual ~PKMemoryPoolPrompt() = default;
  // "The virtual memory could not be set up" (alert 310).
  virtual void ShowSwapFailure() = 0;
  // The real cause when the temporary folder was the swap file's place and
  // no private one could be had: the folder that could not be used and why
  // (alert 316, the folder and the reason in the program's code page).
  virtual void ShowTempFolderFailure(const char* folder, const char* reason) = 0;
  // The preferences dialog in its memory-only mode; true for OK.
  virtual bool EditMemorySettings(PKAppPreferences& record) = 0;
  // "The settings take effect after a restart" (alert 0x80000137).
  virtual void ShowRestartNotice() = 0;
};

class PKAppVirtualMemory {
public:
  // Creates the process's pool. A swap-file failure (0x200132C8, 0x200132C9)
  // goes through the prompt (may be null) and then ends start-up with a silent
  // error (KxException with code 0); the corrected record is written to the
  // main preference file. Other errors pass on unchanged. A temporary folder
  // that is another user's is no failure: the platform gives the process a
  // private one elsewhere (GetTempPathA).
  static void CreateVirtualMemory(PKAppPreferences& record, PKAppPreferenceFiles& files, PKMemoryPoolPrompt* prompt);
};

}  // namespace PKTOOL
