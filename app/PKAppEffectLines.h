// The effect-line settings and set files of the user data folder: the settings
// of the concentration-line, stream-line and vanishing-point filters, and the
// numbered sets of concentration and stream lines. What a file holds is the
// filters' own business (PKEffectLineStore); this keeps the files, their
// factory reset and the numbering, so the set files on disk always hold
// exactly the sets in memory.
#pragma once

class KxPreferenceFile;

namespace PKTOOL {

class PKAppFolders;
class PKAppPreferenceFiles;
class PKPreferenceReader;

// The filters' side: their settings and their lists of sets.
class PKEffectLineStore {
public:
  virtual ~PKEffectLineStore() = default;
  // A kind the store does not keep is passed over: its files are neither
  // read, written nor removed.
  virtual bool KeepsKind(int) const { return true; }
  // kind 1 concentration lines, 2 vanishing point, 3 stream lines.
  virtual void ReadSettings(int kind, PKPreferenceReader& file) = 0;
  virtual void SetFactorySettings(int kind) = 0;
  virtual void WriteSettings(int kind, KxPreferenceFile& file) = 0;
  // Sets of kinds 1 and 3: false when the file held no set.
  virtual bool ReadSet(int kind, PKPreferenceReader& file) = 0;
  virtual int GetSetCount(int kind) const = 0;
  virtual void WriteSet(int kind, int index, KxPreferenceFile& file) = 0;
};

class PKAppEffectLines {
public:
  PKAppEffectLines(PKAppFolders& folders, PKAppPreferenceFiles& files) : m_folders(folders), m_files(files) {}

  // Each settings file that cannot be opened gives the factory settings.
  void ReadEffectLineSettings(PKEffectLineStore& store);
  // A file that cannot be opened is skipped.
  void WriteEffectLineSettings(PKEffectLineStore& store);
  // With the reset flag, the factory "Filter" folder replaces the user's (which
  // is kept in a backup); then the sets are read from file 0 on until a file is
  // missing or holds no set.
  void LoadEffectLineSets(PKEffectLineStore& store, bool reset);
  // Writes every set and removes the set files beyond them (kept when a set
  // could not be written).
  void SaveEffectLineSets(PKEffectLineStore& store);

private:
  PKAppFolders& m_folders;
  PKAppPreferenceFiles& m_files;
};

}  // namespace PKTOOL
