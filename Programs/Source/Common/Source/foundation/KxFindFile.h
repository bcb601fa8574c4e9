// Enumeration of the entries of one folder.
//
// Call First, then Next until false; entries include "." and ".." (skip them
// with IsParentFolder) and hidden entries (names beginning with '.').
#pragma once

#include <cstdint>
#include <memory>

#include "KxFilePath.h"
#include "win32/shell.h"

struct tagFindInfo {
  char szFolder[260];  // folder path, terminated
  char szName[256];    // entry name, terminated
  int32_t bFolder;
  int32_t bReadOnly;
  int32_t bHidden;
  HANDLE hFind;  // INVALID_HANDLE_VALUE when no search runs
  WIN32_FIND_DATAA data;
};

class KxFindFile {
 public:
  KxFindFile();
  // A copy takes the whole record and shares the running search: either
  // object may go on with it (each Next takes the search's next entry), and
  // the search is closed when the last object sharing it closes or ends.
  KxFindFile(const KxFindFile& other);
  KxFindFile& operator=(const KxFindFile& other);
  virtual ~KxFindFile();

  // False when the folder has no entries or cannot be read (the utility
  // library's last error then holds the platform's code).
  bool First(const char* folder);
  bool Next();
  void Close();

  bool GetName(char* name, int size = 256) const;
  void GetName(KxString& name) const;
  bool IsFolder() const { return m_info.bFolder != 0; }
  bool IsHidden() const { return m_info.bHidden != 0; }
  bool IsReadOnly() const { return m_info.bReadOnly != 0; }
  bool IsParentFolder() const;
  void ResetForMacOnly() {}
  // Folder joined with the entry name; valid until the next call.
  const KxFilePath& GetFilePath();

  // Clears a record and sets its folder; throws 206 when it does not fit.
  static void SetupFileInfo(tagFindInfo& info, const char* folder);
  // Looks up folder/name of the record; throws the platform's error when
  // there is no such entry.
  static void GetFileInfo(tagFindInfo& info);
  // Name and flags from the record's find data.
  static void SetFindInfos(tagFindInfo& info);

 private:
  tagFindInfo m_info;
  KxFilePath m_path;
  std::shared_ptr<void> m_search;  // owns m_info.hFind, shared by copies
};
