// Where the program's files live: the configuration root with its preference
// folder (under $XDG_CONFIG_HOME), the user's data folder and its kinds of data
// (under $XDG_DATA_HOME unless the user chose another folder), the factory data
// and plug-ins beside the program file, and one private temporary folder per run.
// The application object owns one and forwards its folder operations here.
//
// Nothing the program replaces is ever deleted: a reset or a first-run move puts
// what it replaces into a dated backup folder beside it. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxFilePath.h"

namespace PKTOOL {

class PKAppFolders {
public:
  static constexpr int kDataFolderKindCount = 27;
  // Preference sub-folder kinds.
  enum { kPrefRoot = 0, kPrefDocument = 1, kPrefPalette = 2, kPrefTool = 3, kPrefFilter = 4, kPrefOther = 5 };

  // executable: the program file the factory data and plug-ins are found beside
  // (empty: this process's own program file).
  explicit PKAppFolders(const KxFilePath& executable = KxFilePath());
  ~PKAppFolders();
  PKAppFolders(const PKAppFolders&) = delete;
  PKAppFolders& operator=(const PKAppFolders&) = delete;

  // $XDG_CONFIG_HOME/HARBROOK/Quillpage/Max/3.0, each level created (0700).
  // Throws the platform's error when the folders cannot be made.
  void GetAppDataFolder(KxFilePath& out) const;
  // The same four levels under $XDG_DATA_HOME, created.
  void GetUserDataRoot(KxFilePath& out) const;
  // The application-data folder's "Preference", or one of its sub-folders by
  // kind (any other kind: the preference folder itself). Not created.
  void GetPreferenceFolder(KxFilePath& out, int kind) const;
  // This run's private temporary folder (0700, a fresh name made with mkdtemp in
  // the user's private temporary folder), made on first use. False when none
  // could be made (out emptied).
  bool GetTempFolder(KxFilePath& out);
  // The folder above the program file's folder.
  void GetInstallFolder(KxFilePath& out) const;
  // Install folder + "Settings".
  void GetFactoryDataFolder(KxFilePath& out) const;
  // Install folder + "PlugIn".
  void GetPlugInFolder(KxFilePath& out) const;
  // The user data root + "Settings": the default of the stored data folder.
  void GetDefaultUserDataFolder(KxFilePath& out) const;

  // Chooses this run's user data folder once: `stored` when it names an existing
  // folder, else `fallback` (the preference record's folder). Later calls keep
  // the first choice.
  void ChooseUserDataFolder(const KxFilePath& stored, const KxFilePath& fallback);
  bool HasUserDataFolder() const { return !m_userData.IsEmpty(); }
  // The chosen folder; the default one when none was chosen yet.
  void GetUserDataFolder(KxFilePath& out) const;

  // Data folder of a kind 0-26 (factory kinds below the factory data folder, the
  // others below the user data folder); a kind outside leaves out unchanged.
  void GetDataFolderPath(KxFilePath& out, int kind) const;
  static bool IsFactoryKind(int kind);
  // Whether the path is the kind's data folder or lies inside it, comparing
  // whole path components after "." and ".." are resolved.
  int IsInDataFolder(const KxFilePath& path, int kind) const;
  // The same against this run's temporary folder (false when none was made).
  int IsInTempFolder(const KxFilePath& path) const;
  // Whether `path` is `folder` or lies inside it, by whole components.
  static bool IsPathInside(const KxFilePath& path, const KxFilePath& folder);

  // Creates the user data folder and its sub-folders; "Tool" and "Filter" left
  // by earlier versions in the preference folder are moved into place. Throws
  // the platform's error when a folder cannot be made.
  void CreateDataFolders();
  // A new private folder "doc%04d" in the temporary folder: 1 and its path, or
  // 0 when no name is free or the folder cannot be made.
  int CreateTempDocumentFolder(KxFilePath& out);
  // Removes this run's temporary folder with its contents.
  void DeleteTempFolder();

  // Puts the factory data folder's copy of a sub-folder ("Filter", ...) in place
  // of the user's: the user's folder moves into a backup first. False (nothing
  // changed) when the factory data has no such folder or it cannot be copied.
  bool ResetFromFactory(const char* name);

  // Moves a file or folder into the dated backup folder beside it
  // ("Backup-YYYYMMDD-HHMMSS", made 0700, one per parent and run) and stores
  // where it went. False (nothing moved) when it does not exist or cannot move.
  bool MoveToBackup(const KxFilePath& entry, KxFilePath* movedTo = nullptr);

private:
  KxFilePath m_executable;
  KxFilePath m_userData;  // chosen once per run
  KxFilePath m_tempRoot;  // made once per run
  KxString m_backupStamp;  // this run's backup folder name
};

}  // namespace PKTOOL
