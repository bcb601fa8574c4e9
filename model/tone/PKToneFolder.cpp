/*
 * Keeps a tone folder and its hidden index file in step. Open looks for the index, hides it and
 * loads it through ReadIndex, while CreateFolder and Rename set the paths and the icon first and
 * then store them through WriteIndex. Both index methods work on m_index, so it must be set before
 * either runs. File errors travel as exceptions; a false result means the folder was not suitable.
 */
#include "PKToneFolder.h"

#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFindFile.h"
#include "KxString.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "win32/windows.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kIndexBytes = 8;
constexpr uint32_t kCreator = 0x504B5444;  // 'PKTD'
constexpr uint32_t kCache = 512000;

}  // namespace

PKToneFolder::PKToneFolder() = default;

PKToneFolder::PKToneFolder(const KxFilePath& folder) : m_folder(folder) {}

PKToneFolder::~PKToneFolder() = default;

bool PKToneFolder::Open() {
  if (m_folder.IsEmpty() || !m_folder.IsExistence() || !m_folder.IsFolder()) return false;
  KxFindFile find;
  bool found = false;
  // The first match in search order wins, so with several fif files the others are ignored.
  for (bool more = find.First(m_folder); more; more = find.Next()) {
    if (find.IsParentFolder() || find.IsFolder()) continue;
    KxString name;
    find.GetName(name);
    if (!KxFilePath(name).IsExtensionFile("fif")) continue;
    m_index = m_folder;
    m_index += name;
    found = true;
    break;
  }
  find.Close();
  if (!found) return false;

  // The hidden bit is added to the attributes already there, so a read-only index stays read-only.
  const DWORD attributes = GetFileAttributesA(m_index);
  if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_HIDDEN)) {
    SetFileAttributesA(m_index, attributes | FILE_ATTRIBUTE_HIDDEN);
  }
  try {
    ReadIndex();
  } catch (const KxException& e) {
    // Only a format error, such as a wrong size, leads to a rebuild. Any other failure goes to the
    // caller, so an index that merely could not be opened is not overwritten with zeros.
    if (e.GetErrorCode() != KXERR_FILE_FORMAT) throw;
    // A damaged index: the folder stays a tone folder with a fresh index.
    iconIndex = 0;
    folderKind = 0;
    try {
      WriteIndex();
    } catch (const KxException&) {
      // An index that cannot be rewritten marks a folder that cannot be changed.
      folderKind = kLockedKind;
    }
  }
  return true;
}

bool PKToneFolder::CreateFolder(const KxFilePath& path, int icon) {
  if (path.IsExistence()) return false;
  KxFilePath folder = path;
  // Stays outside the try block: the cleanup below must delete only a folder that this call has
  // made.
  folder.CreateFolder();
  try {
    m_folder = folder;
    iconIndex = icon;
    m_index = folder;
    m_index += kIndexName;
    WriteIndex();
  } catch (...) {
    folder.Delete(0);
    throw;
  }
  return true;
}

bool PKToneFolder::Rename(int icon, const char* newName) {
  if (m_folder.IsEmpty() || !m_folder.IsExistence()) return false;
  KxString indexName;
  if (m_index.IsEmpty()) {
    indexName = kIndexName;
  } else {
    // The index keeps the file name it was found under: a folder opened with a.fif is saved to
    // a.fif again and gains no second index.
    m_index.GetFileName(indexName);
  }
  if (newName && *newName) {
    KxFilePath beside;
    m_folder.GetFolderPath(beside);
    beside += newName;
    if (!beside.IsExistence()) m_folder.Rename(newName);
  }
  if (icon != -1) iconIndex = icon;
  // Rebuilt after the rename, as the old path would still lead into the former folder name.
  m_index = m_folder;
  m_index += indexName;
  WriteIndex();
  return true;
}

void PKToneFolder::WriteIndex() {
  kxSaveFile(m_index, "fif", [&](const KxFilePath& temp) {
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kCache);
    ar.FileCreate(temp, kCreator, 0, GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL);
    ar << iconIndex << folderKind;
    ar.DoFlush();
    ar.FileClose();
  });
  // The replacement file was created with normal attributes, so it has to be hidden again after
  // each save. The test keeps the all-ones failure value from being written as attributes.
  const DWORD attributes = GetFileAttributesA(m_index);
  if (attributes != INVALID_FILE_ATTRIBUTES) SetFileAttributesA(m_index, attributes | FILE_ATTRIBUTE_HIDDEN);
}

void PKToneFolder::ReadIndex() {
  KxArchiveFile ar(KxArchive::kLoading | KxArchive::kLittleEndian, kCache);
  ar.FileOpen(m_index, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  if (ar.GetLength() != kIndexBytes) kxThrowError(KXERR_FILE_FORMAT);
  // Read into locals so that a failed read leaves the members as they were. The order must match
  // WriteIndex.
  int icon = 0, kind = 0;
  ar >> icon >> kind;
  ar.FileClose();
  iconIndex = icon;
  folderKind = kind;
}

}  // namespace PKTOOL
