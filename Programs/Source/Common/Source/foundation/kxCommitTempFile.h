// The steps every save shares: the target a path stands for, a temporary file
// beside it, the commit that replaces the target in one step (rename), so the
// target is either the old file or the whole new one, and the clearing of
// temporaries a crashed save left behind.
#pragma once

class KxFilePath;

// The file a save to path writes: a symbolic link (or a chain of them) is
// followed to the file it names, so the link stays and its file is replaced;
// any other path is answered as it is.
KxFilePath kxResolveSaveTarget(const KxFilePath& path);

// Makes an empty temporary file (prefix: up to three letters) in target's
// folder and stores its path in temp. The file stays locked as a live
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

// Removes the temporary files earlier saves of this program left beside file
// (a crash between making and committing them): only regular files of this
// user whose names have the form of the program's temporaries and that no
// running save holds (see kxMakeTempFile). Never throws.
void kxRemoveStaleTempFiles(const KxFilePath& file) noexcept;
