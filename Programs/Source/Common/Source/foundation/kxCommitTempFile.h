// The last step of every save: a finished temporary file in the target's
// folder replaces the target in one step (rename), so the target is either the
// old file or the whole new one, never a half-written or missing file.
#pragma once

class KxFilePath;

// Flushes the temporary file to the disk, gives it the target's permission
// bits (or the usual ones for a new file), renames it over the target and
// flushes the folder. A read-only target (no owner write permission) is
// refused with 5 (access denied). Throws KxException (the platform's error
// code) and then leaves the target untouched; the temporary file is the
// caller's to remove.
void kxCommitTempFile(const KxFilePath& temp, const KxFilePath& target);

// Removes a temporary file after a failed save; never throws.
void kxRemoveTempFile(const KxFilePath& temp) noexcept;
