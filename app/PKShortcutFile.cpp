/*
 * Reads and writes the shortcut table as an archive, at a path GetPath derives from the user data
 * folder. Loading goes through a scratch table, and saving goes through a temporary file that
 * kxSaveFile hands to the callback, so neither leaves a half-done result in place. A KxException
 * is turned into a return value of 0 in both directions.
 */
#include "PKShortcutFile.h"

#include <cstdio>

#include "KxAlert.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "PKAccelerator.h"
#include "kxCommitTempFile.h"
#include "win32/shell.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kCacheSize = 512000;
constexpr uint32_t kLittleEndianLoading = KxArchive::kLittleEndian;
constexpr uint32_t kLittleEndianSaving = KxArchive::kLittleEndian | KxArchive::kSaving;
constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr int kShareRead = 1;
constexpr int kCreateAlways = 2;
constexpr int kOpenExisting = 3;

bool Exists(const KxFilePath& path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

KxFilePath PKShortcutFile::GetPath(const KxFilePath& userDataFolder) {
  KxFilePath path(userDataFolder);
  path += "Shortcut";
  path += "shortcut.sac";
  return path;
}

bool PKShortcutFile::KeepDamagedFile(const KxFilePath& file) {
  for (int n = 1; n <= 9; ++n) {
    KxString name(file.GetPathString());
    name += ".bak";
    if (n > 1) name.AddNumber(n);
    // The ninth name skips this test, so the loop returns by n = 9 at the latest. With .bak and
    // .bak2 taken, n = 3 moves the file to .bak3. Below nine the move carries no replace flag, so
    // it fails instead of overwriting a backup that appeared after the test.
    if (n < 9 && Exists(KxFilePath(name))) continue;
    return MoveFileExA(file, name, n == 9 ? MOVEFILE_REPLACE_EXISTING : 0) != 0;
  }
  return false;
}

int PKShortcutFile::LoadShortcuts(PKAccelerator& table, const KxFilePath& userDataFolder, HWND owner) {
  const KxFilePath path = GetPath(userDataFolder);
  kxRemoveStaleTempFiles(path);  // left by a save that was cut short
  if (!Exists(path)) return 0;
  // Serialize may throw halfway through, and the entries read until then stay in scratch. The
  // scratch table takes the same tool kind host as the real one.
  PKAccelerator scratch(&table.GetToolKindHost());
  try {
    KxArchiveFile ar(kLittleEndianLoading, kCacheSize);
    ar.FileOpen(path, (int)kGenericRead, kShareRead, kOpenExisting, 0);
    scratch.Serialize(ar);
    ar.FileClose();
  } catch (const KxException&) {
    KeepDamagedFile(path);
    KxAlert alert;
    alert.SetAlertID(kDamagedAlert, 0);
    alert.doAlert(owner);
    return 0;
  }
  table.CopyFrom(scratch);
  return 1;
}

int PKShortcutFile::SaveShortcuts(PKAccelerator* table, const KxFilePath& userDataFolder) {
  if (!table) return 1;
  const KxFilePath target = kxResolveSaveTarget(GetPath(userDataFolder));
  try {
    // The folder is made at start-up, but may have gone since (or the data
    // folder was moved): the save makes it again.
    KxFilePath folder;
    target.GetFolderPath(folder);
    if (!folder.IsExistence()) folder.CreateFolder2();
    kxSaveFile(target, "kxd", [&](const KxFilePath& temp) {
      KxArchiveFile ar(kLittleEndianSaving, kCacheSize);
      ar.FileCreate(temp, PKAccelerator::kCreator, 0, (int)kGenericWrite, 0, kCreateAlways, 0);
      table->Serialize(ar);
      ar.DoFlush();
      ar.FileClose();
    });
  } catch (const KxException&) {
    return 0;
  }
  return 1;
}

}  // namespace PKTOOL
