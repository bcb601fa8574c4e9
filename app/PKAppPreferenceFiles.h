// The application's preference files in the preference folder: the main file
// "Quillpage.pff", the document-default files, the palette files and the
// effect-line settings and set files in the user data folder's "Filter"
// folder. Files written here are private to the user (0600: the main file can
// hold the exchange-service password). A damaged file is never overwritten: it
// is renamed beside itself ("<name>.damaged-YYYYMMDD-HHMMSS") and reported.
#pragma once

#include <cstdint>

#include "KxFilePath.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKAppFolders;
class PKPreferenceReader;

class PKAppPreferenceFiles {
public:
  static constexpr const char* kMainFileName = "Quillpage.pff";
  enum { kModeRead = 0, kModeWrite = 1 };
  enum { kDocumentStory = 1, kDocumentPage = 2 };
  enum { kEffectConcentration = 1, kEffectVanishingPoint = 2, kEffectStream = 3, kEffectDividedTone = 4 };

  explicit PKAppPreferenceFiles(PKAppFolders& folders) : m_folders(folders) {}

  // Path of the main preference file (the folder is not made).
  void GetAppPreferenceFilePath(KxFilePath& out) const;
  bool AppPreferenceFileExists() const;

  // Each opener makes its folder and opens the file in the mode (0 read, 1
  // write) and returns the opener's result: 0 when a file to read is missing,
  // for an unknown kind or bit, or a path that cannot be made.
  int OpenAppPreferenceFile(KxPreferenceFile& file, int mode);
  // Reading with damage checks (PKPreferenceReader).
  int OpenAppPreferenceFile(PKPreferenceReader& reader);
  int OpenDocumentPreferenceFile(KxPreferenceFile& file, int kind, int mode);
  int OpenPalettePreferenceFile(KxPreferenceFile& file, uint32_t paletteKind, int mode);
  // Name of the palette file of a kind bit; null for any other value.
  static const char* PaletteFileName(uint32_t paletteKind);

  int OpenEffectLineSettingsFile(KxPreferenceFile& file, int kind, int mode);
  int OpenEffectLineSetFile(KxPreferenceFile& file, int kind, int index, int mode);
  // 1 when a set file was there and was removed.
  int DeleteEffectLineSetFile(int kind, int index);

  // After the sets in memory were written to the files 0 .. index-1: removes
  // the set files from `index` upwards until a number has no file, so the files
  // hold exactly those sets. Answers how many were removed.
  int DeleteEffectLineSetFilesFrom(int kind, int index);

  // Reset of the general settings: the main file and the "Document", "Palette"
  // and "Other" folders move into a dated backup folder in the preference folder.
  void DeletePreferenceFiles();
  // Reset of chosen data: for each choice set (0-9) its sub-folders of the
  // user data folder move into a dated backup folder there.
  void DeleteDataFolders(const int32_t choices[10]);

  // Renames a damaged file beside itself and shows the file-format alert naming
  // it; the new name goes to backup. False when it could not be renamed (the
  // file is then left alone and must not be written over).
  bool SetAsideDamagedFile(const KxFilePath& path, KxFilePath* backup = nullptr);

private:
  // Opens `path` in the mode; a file to write is first made private.
  int OpenFile(KxPreferenceFile& file, const KxFilePath& path, int mode);

  PKAppFolders& m_folders;
};

}  // namespace PKTOOL
