// The steps every save shares: the target a path stands for, a temporary file
// beside it, the commit that replaces the target in one step (rename), so the
// target is either the old file or the whole new one, and the clearing of
// temporaries a crashed save left behind. Every saver of the program goes
// through KxSaveFile (or kxSaveFile), which takes these steps in their order.
#pragma once

#include "KxException.h"
#include "KxFilePath.h"

// The file a save to path writes: a symbolic link (or a chain of them) is
// followed to the file it names, so the link stays and its file is replaced;
// any other path is answered as it is.
KxFilePath kxResolveSaveTarget(const KxFilePath& path);

// Makes an empty temporary file in target's folder and stores its path in
// temp. prefix is one of the program's temporary prefixes (kxIsTempPrefix);
// any other is refused (KXERR_INVALID_PARAMETER), as the cleaning of stale
// temporaries would never find its files. The file stays locked as a live
// temporary until kxCommitTempFile or kxRemoveTempFile ends with it. On
// failure throws the platform's reason (access denied, path not found, disk
// full; 82 when none is known) with the target's path as the alert's text.
void kxMakeTempFile(KxFilePath& temp, const KxFilePath& target, const char* prefix);

// Refuses (5, access denied, naming the file) a target that exists and cannot
// be replaced: no owner write permission, or a folder that cannot be written.
void kxCheckReplaceable(const KxFilePath& target);

// Flushes the temporary file to the disk, gives it the target's permission
// bits (or the usual ones for a new file), renames it over the target and
// flushes the folder. A read-only target is refused with 5 (access denied).
// Failures throw KxException (the platform's error code, the target's path as
// the alert's text). Before the rename the target is untouched and the
// temporary file is the caller's to remove; when only the folder flush after
// the rename fails, *replaced (may be null) is set to true first: the target is
// the new file, but the rename may not have reached the disk.
void kxCommitTempFile(const KxFilePath& temp, const KxFilePath& target, bool* replaced = nullptr);

// Removes a temporary file after a failed save; never throws.
void kxRemoveTempFile(const KxFilePath& temp) noexcept;

// A save that writes several files into a folder before one file names them
// all (a page's layer files, which its page file names) holds the folder from
// its start to its end; any number of saves may hold one folder at once. A
// cleaner that removes the files no file names holds the folder alone while
// it does, so it never takes the files of a save still running, in this
// process or another one (the kernel ends the hold of a process that died).
// A folder that cannot be held (missing, or a file system without locks) is
// saved unheld and never cleaned. Never throws.
class KxFolderHold {
public:
  enum Mode { kSaving, kCleaning };
  // kSaving waits while a cleaner holds the folder; kCleaning never waits and
  // holds nothing when a save holds it.
  KxFolderHold(const KxFilePath& folder, Mode mode) noexcept;
  ~KxFolderHold();
  KxFolderHold(const KxFolderHold&) = delete;
  KxFolderHold& operator=(const KxFolderHold&) = delete;
  // Whether the folder is held (for a cleaner: alone).
  bool Held() const noexcept { return m_held; }
  // A saving hold that has written what its folder's naming file names
  // becomes a cleaning one when no other save holds the folder; otherwise
  // false, and the hold may be gone (the save is done with the folder).
  bool ToCleaning() noexcept;
  // Ends the hold before the object goes.
  void Release() noexcept;

private:
  int m_fd = -1;
  bool m_held = false;
  Mode m_mode;
};

// Which file a path names and when it last changed. Two stamps of one path
// are equal only when the file was neither replaced (a save's rename) nor
// written between them; a missing file's stamp equals no other stamp. A
// cleaner that decided from a file it read which files are unnamed compares
// the stamp taken before the read with one taken while it holds the folder.
class KxFileStamp {
public:
  KxFileStamp() = default;
  static KxFileStamp Of(const KxFilePath& path) noexcept;
  bool Known() const noexcept { return m_known; }
  bool operator==(const KxFileStamp& o) const noexcept;
  bool operator!=(const KxFileStamp& o) const noexcept { return !(*this == o); }

private:
  bool m_known = false;
  unsigned long long m_device = 0, m_inode = 0;
  long long m_size = 0, m_changed = 0, m_changedNs = 0, m_written = 0, m_writtenNs = 0;
};

// Removes the temporary files earlier saves of this program left beside file
// (a crash between making and committing them): only regular files of this
// user whose names have the form of the program's temporaries and that no
// running save holds (see kxMakeTempFile). Never throws.
void kxRemoveStaleTempFiles(const KxFilePath& file) noexcept;

// Whether prefix is one the program names its temporaries with (the first
// three letters of kxd, pkp, tmp, wps, wdp, kxj, mfd, fif, BRP): the only
// ones kxMakeTempFile makes and kxRemoveStaleTempFiles removes.
bool kxIsTempPrefix(const char* prefix) noexcept;

// Throws e (the exception being handled) again; an error of the file layer
// that names no file (an alert of its code, without a text) is thrown as the
// same code naming file, so that its message says which file failed and why.
[[noreturn]] void kxRethrowNamingFile(const KxException& e, const KxFilePath& file);

// One save of one file, as every saver makes it: the target the path stands
// for (kxResolveSaveTarget), refused at once when it cannot be replaced
// (kxCheckReplaceable), the stale temporaries beside it removed
// (kxRemoveStaleTempFiles), and a new locked temporary beside it
// (kxMakeTempFile) that the caller writes, by any means (an archive, a copy,
// a library writing the file itself). Commit puts it in the target's place
// (kxCommitTempFile); destroyed before that, or after Abandon, the temporary
// is removed. Every failure throws KxException naming the target and the
// reason.
class KxSaveFile {
 public:
  KxSaveFile(const KxFilePath& path, const char* prefix);
  ~KxSaveFile();
  KxSaveFile(const KxSaveFile&) = delete;
  KxSaveFile& operator=(const KxSaveFile&) = delete;

  const KxFilePath& GetTarget() const { return m_target; }
  const KxFilePath& GetTemp() const { return m_temp; }
  // *replaced (may be null) as kxCommitTempFile sets it. Once the target is
  // replaced the save is done, even when the folder flush after it fails and
  // throws; before that, a failure removes the temporary.
  void Commit(bool* replaced = nullptr);
  // Removes the temporary (a write that failed); never throws.
  void Abandon() noexcept;

 private:
  KxFilePath m_target;
  KxFilePath m_temp;
};

// A copy of source saved over target in one step, as kxSaveFile saves: the
// bytes go into the saver's own locked temporary (a copy made elsewhere and
// renamed onto it would leave it unguarded), and a failure to read source
// names source.
void kxSaveCopy(const KxFilePath& source, const KxFilePath& target, const char* prefix);

// A whole save: write(temp) fills the temporary, then the commit. A KxException
// of write that names no file is thrown naming the target (kxRethrowNamingFile).
template <class Write>
void kxSaveFile(const KxFilePath& path, const char* prefix, Write&& write, bool* replaced = nullptr) {
  KxSaveFile save(path, prefix);
  try {
    write(save.GetTemp());
  } catch (const KxException& e) {
    save.Abandon();
    kxRethrowNamingFile(e, save.GetTarget());
  }
  save.Commit(replaced);
}
