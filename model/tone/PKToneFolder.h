// A tone folder: a folder of tone files marked by a small index file that
// gives the folder's icon in the tone palette and whether it is locked.
//
// Index "jmw.fif": 8 bytes, little-endian: int icon index, int folder kind (2 =
// locked: its tones cannot be changed and nothing may be registered into it).
// Any file of the folder with the extension "fif" is taken as its index. The
// index is written into a temporary file beside it and renamed over it, so it
// is always whole; a damaged index (another size) is rebuilt when the folder
// is opened. User-interface thread only.
#pragma once

#include "KxFilePath.h"

namespace PKTOOL {

class PKToneFolder {
public:
  static constexpr const char* kIndexName = "jmw.fif";
  static constexpr int kLockedKind = 2;

  PKToneFolder();
  explicit PKToneFolder(const KxFilePath& folder);
  virtual ~PKToneFolder();

  // Finds and reads the folder's index; false when the folder is missing or
  // holds no index (it is no tone folder). A visible index is hidden again; a
  // damaged one is rebuilt (icon 0; locked when it cannot be written).
  bool Open();
  // Makes a new tone folder with its index; false, with nothing changed, when
  // the path exists. A failure removes the new folder and throws.
  bool CreateFolder(const KxFilePath& path, int iconIndex);
  // Renames the folder (unless an entry of that name exists beside it) and
  // stores the icon (-1 keeps it); false when the folder does not exist.
  bool Rename(int iconIndex, const char* newName);
  void WriteIndex();
  void ReadIndex();

  const KxFilePath& GetFolderPath() const { return m_folder; }
  const KxFilePath& GetIndexPath() const { return m_index; }
  bool IsLocked() const { return folderKind == kLockedKind; }

  int iconIndex = 0;
  int folderKind = 0;

private:
  KxFilePath m_folder;
  KxFilePath m_index;
};

}  // namespace PKTOOL
