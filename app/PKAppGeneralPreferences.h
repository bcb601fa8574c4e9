// Reading and writing the main preference file: the application's general keys
// and setting groups, the main frame's keys, then the default page and the
// preference record; the start-up check that detects a first run or lets the
// user reset settings. A missing key follows the chain rules of the file (the
// rest of the chain keeps its values, the remembered folders and recent files
// go back to their defaults); a damaged file is set aside with an alert and
// every value is the factory one.
#pragma once

#include <cstdint>

#include "PKAppGeneralSettings.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKAppFolders;
class PKAppPreferenceFiles;
class PKAppPreferences;
class PKPageTemplateState;
class PKPreferenceReader;
struct PKAppPreferencesContext;

// The questions of the start-up reset (a question alert and the initialise
// dialog), asked only when Shift is held at start with an existing file.
class PKStartResetPrompt {
public:
  virtual ~PKStartResetPrompt() = default;
  // The question "clear the initial settings?"; true for Yes.
  virtual bool ConfirmReset() = 0;
  // Lets the user edit the ten choices; true for OK.
  virtual bool EditChoices(int32_t choices[10]) = 0;
};

class PKAppGeneralPreferences {
public:
  enum ReadResult { kRead = 0, kDefaults = 1, kDamaged = 2 };

  PKAppGeneralPreferences(PKAppFolders& folders, PKAppPreferenceFiles& files) : m_folders(folders), m_files(files) {}

  // First run (no main file): every reset flag set. Otherwise, with Shift held,
  // the prompt may reset chosen data (moved into backups) and set their flags.
  // The preference folder and its "Document", "Palette" and "Other" folders are
  // made in every case.
  void CheckStartPreferences(PKAppGeneralSettings& s, bool shiftHeld, PKStartResetPrompt* prompt);

  // The context the preference record's defaults depend on.
  void MakeRecordContext(const PKAppGeneralSettings& s, PKAppPreferencesContext& out);

  // Reads the main file into the settings, the frame keys (when frame is given),
  // the record and the template browser's state (when given; its own missing
  // keys reset only it). kDefaults when the file or a chain key was missing,
  // kDamaged when the file was damaged (set aside, alert shown, factory values).
  ReadResult ReadPreferences(PKAppGeneralSettings& s, PKAppPreferences& record, PKMainFrameSettings* frame,
                             PKPageTemplateState* templates = nullptr);
  // Writes everything to the main file in one step; nothing when it cannot be
  // opened or when a damaged file could not be set aside. The recent-file list
  // is emptied afterwards whatever happened.
  bool WritePreferences(PKAppGeneralSettings& s, PKAppPreferences& record, const PKMainFrameSettings* frame,
                        const PKPageTemplateState* templates = nullptr);

  // The general keys' chain alone (throws nothing; false when a key was missing).
  bool ReadGeneralPreferences(PKPreferenceReader& f, PKAppGeneralSettings& s);
  void WriteGeneralPreferences(KxPreferenceFile& f, const PKAppGeneralSettings& s, PKAppPreferences& record);
  // False when a frame key was missing.
  static bool ReadMainFrameKeys(PKPreferenceReader& f, PKMainFrameSettings& frame);
  static void WriteMainFrameKeys(KxPreferenceFile& f, const PKMainFrameSettings& frame);

  // The remembered folders, filter indexes, recent files and copy-save option.
  void SetDefaultPreferences(PKAppGeneralSettings& s) const;
  // The frame on the primary monitor's work area, shown normally, now as the
  // first-launch time.
  static void SetDefaultFrameSettings(PKMainFrameSettings& frame);
  // Every edge on its own into the work area.
  static void ClampToWorkArea(RECT& r, const RECT& work);

  static void ReadPropertyPalettePositions(PKPreferenceReader& f, PKAppGeneralSettings& s);
  static void WritePropertyPalettePositions(KxPreferenceFile& f, const PKAppGeneralSettings& s);
  // The two groups kept here (every key required; a missing one ends the group).
  static bool ReadImageConversionSettings(PKPreferenceReader& f, PKImageConversionSettings& c);
  static void WriteImageConversionSettings(KxPreferenceFile& f, const PKImageConversionSettings& c);
  static bool Read3DViewSettings(PKPreferenceReader& f, PK3DViewSettings& v);
  static void Write3DViewSettings(KxPreferenceFile& f, const PK3DViewSettings& v);

  // Folder index 0-8; other indexes are ignored. A remembered folder that no
  // longer exists reads back as the user's documents folder.
  static void SetFolderPath(PKAppGeneralSettings& s, const KxFilePath& path, int index);
  static void GetFolderPath(PKAppGeneralSettings& s, KxFilePath& out, int index);
  static int GetFilterIndex(const PKAppGeneralSettings& s, int kind);
  static void SetFilterIndex(PKAppGeneralSettings& s, int index, int kind);

private:
  // Offers the remembered choices of the last reset for editing; true on OK.
  bool EditStartChoices(PKAppGeneralSettings& s, PKStartResetPrompt& prompt);

  PKAppFolders& m_folders;
  PKAppPreferenceFiles& m_files;
  bool m_keepDamagedFile = false;  // a damaged file stayed in place: never write over it
  // The choices of a reset at this start, kept over the file's older ones.
  bool m_keepStartChoices = false;
  int32_t m_startChoices[10] = {};
};

}  // namespace PKTOOL
