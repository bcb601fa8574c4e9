// A full path: naming, splitting and joining, and the file and folder
// operations on it.
//
// Paths are Linux paths in the ANSI code page with '/' as the separator and
// "/" as the root; '/' is never the trail byte of a double-byte character.
// An empty path means that no path is set. Operations that fail throw a
// KxException (alert id -1) with the platform's or the library's code;
// queries that answer a value do not throw.
#pragma once

#include <cstdint>

#include "KxString.h"

class KxTime;

class KxFilePath {
 public:
  static constexpr char kSeparator = '/';
  // Separator of relative paths stored inside the program's own files.
  static constexpr char kStoredSeparator = '\\';

  KxFilePath();
  KxFilePath(const char* path);
  KxFilePath(const KxString& path);
  KxFilePath(const KxFilePath& other);
  virtual ~KxFilePath();

  KxFilePath& operator=(const char* path);
  KxFilePath& operator=(const KxString& path);
  KxFilePath& operator=(const KxFilePath& other);
  void SetFullPath(const char* path);
  void SetFullPath(const KxString& path);
  void SetNativePath(const char* path);  // the same form on this platform
  void Empty();
  bool IsEmpty() const { return m_strPath.IsEmpty(); }
  operator const char*() const { return m_strPath.GetStr(); }
  const KxString& GetPathString() const { return m_strPath; }
  // Into a caller's buffer: false (and the empty text) when the path does not fit.
  bool GetFullPath(char* buffer, int size = 260) const;
  bool GetNativePath(char* buffer, int size = 260) const { return GetFullPath(buffer, size); }
  void GetFullPath(KxString& path) const { path = m_strPath; }

  // Equal after one trailing separator is dropped from each, ignoring ASCII case.
  bool operator==(const KxFilePath& other) const;
  bool operator==(const char* other) const { return *this == KxFilePath(other); }
  bool operator!=(const KxFilePath& other) const { return !(*this == other); }
  bool operator!=(const char* other) const { return !(*this == KxFilePath(other)); }

  // ---- Splitting (no disk access) ----
  bool GetFileName(char* name, int size = 260) const;
  void GetFileName(KxString& name) const;
  // Name without extension and extension without the dot; either pointer may be null.
  void GetNameAndExtension(char* name, char* extension, int size = 260) const;
  void GetNameAndExtension(KxString& name, KxString& extension) const;
  void GetFolderPath(KxFilePath& folder) const;  // folder may be *this
  void GetRootPath(KxFilePath& root) const;      // "/" for an absolute path, else empty
  bool IsExtensionFile(const char* extension) const;

  // ---- Building ----
  // Appends one element: trailing separators of the path and leading ones of
  // the element are dropped, one separator joins them, trailing separators of
  // the result are dropped. An empty element changes nothing; an empty path
  // becomes "/element".
  KxFilePath& operator+=(const char* element);
  KxFilePath& operator+=(const KxString& element) { return *this += element.GetStr(); }
  void CatSubPath(const char* element) { *this += element; }
  void CatSubPath(const KxString& element) { *this += element.GetStr(); }
  // The element uses the stored separator '\' (relative paths kept in files).
  void CatSubPathForWin(const char* element);
  void CatSubPathForWin(const KxString& element) { CatSubPathForWin(element.GetStr()); }
  // The element uses ':' as its separator.
  void CatSubPathForMac(const char* element);
  void CatSubPathForMac(const KxString& element) { CatSubPathForMac(element.GetStr()); }
  void SetFileName(const char* name);
  void SetFileName(const KxString& name) { SetFileName(name.GetStr()); }
  // "." is left out when the extension begins with one.
  void SetNameAndExtension(const char* name, const char* extension);
  void SetNameAndExtension(const KxString& name, const KxString& extension) {
    SetNameAndExtension(name.GetStr(), extension.GetStr());
  }
  void ChangeName(const char* name);
  void ChangeExtension(const char* extension);
  // The user's documents folder.
  void SetDefaultPath();

  // Text helpers; bytes of double-byte characters are left alone.
  static void ConvertWinToMacSubPath(char* path);  // separators -> ':'
  static void ConvertWinToMacSubPath(KxString& path);
  static void ConvertMacToWinSubPath(char* path);  // ':' -> separators
  static void ConvertMacToWinSubPath(KxString& path);
  static int DeleteFrontDelimiter(char* path);  // answers how many were dropped
  static int DeleteFrontDelimiter(KxString& path);
  static int DeleteBackDelimiter(char* path);
  static int DeleteBackDelimiter(KxString& path);
  // Separators of relative paths stored in files ('\') to and from '/'.
  static void FromStoredSeparators(KxString& path);
  static void ToStoredSeparators(KxString& path);
  // True when a name read from a file is one path element: not empty, no
  // separator ('/' or '\'), not "." or "..", at most 255 bytes.
  static bool IsSingleComponent(const char* name);

  // ---- Disk ----
  bool IsExistence() const;
  // Throw the platform's "not found" (2) for a missing entry.
  bool IsFolder() const;
  bool IsHidden() const;
  bool GetReadOnly() const;
  void SetReadOnly(int on);
  void GetTime(KxTime& time) const;
  // Value of the version resource (key null: "FileVersion"); false (out
  // emptied) when the file has no readable version data or value.
  bool GetVersionInfo(KxString& out, const char* key = nullptr) const;
  void SetCreaterAndType(uint32_t creator, uint32_t type) {}  // no such codes on this platform
  bool IsFileType(uint32_t type) const { return false; }

  // Volume queries for the path (its nearest existing folder); 0 on failure.
  static uint64_t GetDiskFreeSpaceA(const char* path);
  static uint64_t GetDiskFreeSpace(const char* path) { return GetDiskFreeSpaceA(path); }
  static uint64_t GetDiskSpace(const char* path);
  static uint32_t GetDiskSectorSize(const char* path);
  static uint32_t GetDiskClusterSize(const char* path);

  // Destination first, source second. 0x2001000A when the target exists and
  // failIfExists is set.
  static void CopyFileA(const char* destination, const char* source, int failIfExists);
  // Without failIfExists an existing target is replaced in one step.
  static void MoveFileA(const char* destination, const char* source, int failIfExists);
  static void CopyFolder(const char* destination, const char* source, int failIfExists);
  static void MoveFolder(const char* destination, const char* source, int failIfExists);
  // Every entry of the source folder (folders whole) copied into the
  // destination folder, which exists; throws at the first that fails.
  static void CopyFolderContents(const char* destination, const char* source);
  // folder/name, or folder/name(n) with the first n from firstNumber up whose
  // entry does not exist yet.
  static KxFilePath FreeNameIn(const KxFilePath& folder, const char* name, int firstNumber = 1);
  // Removes the entry (folders whole); with toRecycleBin into the user's trash.
  // Failures are ignored.
  void Delete(int toRecycleBin = 0);
  // Renames the last element (a single element, else error 123); a change of
  // letter case alone does nothing.
  void Rename(const char* newName);
  void CreateFolder();
  void CreateFolder2();  // with up to four missing parents

  // A new empty file (mode 0600) named with the first three bytes of prefix,
  // four hexadecimal digits and ".TMP", in the path's own folder or in the
  // program's private temporary folder; false when none could be made.
  bool MakeTempPath(const char* prefix, int inOwnFolder);
  // folder/<prefix><number>.<extension>: the number after the unbroken run
  // that starts at the smallest number found in the folder's names. Always true.
  bool GetSequencialFilePath(const char* folder, int digits, const char* extension, const char* prefix);
  bool GetSequencialFilePath2(const char* folder, int digits, const char* extension, const char* prefix);

  // out := target relative to base ("../" steps); false with out = target when
  // they share no root.
  static bool MakeRelativePath(KxString& out, const KxFilePath& base, const KxFilePath& target);
  // Rebuilds base + relative (leading "../" or "..\" steps go up; '/' and '\'
  // separate elements); an absolute relative text is taken whole (false).
  bool RemakePath(const KxString& relative, const KxFilePath& base);
  bool RemakePath(const char* relative, const KxFilePath& base) { return RemakePath(KxString(relative), base); }

 private:
  bool NumberedPath(const char* folder, int digits, const char* extension, const char* prefix, bool afterPrefix);

  KxString m_strPath;
};
