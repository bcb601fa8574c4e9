// Folder archives: a list of files and folders packed into one file and
// unpacked into a folder. Manuscripts and material packages travel this way
// (enciphered afterwards by PKEncryption).
//
// File form, all integers little-endian: the magic 'QZZA' (bytes A Z Z Q),
// the version 0x100, the i32 number of files below all entries (a progress
// total only) and the i32 number of top-level entries; then each entry as a
// u16 kind (1 folder, 2 file; others carry no body) and its body. A folder is
// its name (u16 byte count and the bytes), an i32 child count and the
// children. A file is a section (u32 length, then name, i32 length, i32
// last-write time in seconds since 1970, u32 attributes) and, when the length
// is not 0, the data as one compressed block (u32 count and a zlib stream).
//
// Unpacking treats the archive as untrusted: every name must be one plain path
// component (no separator, not "." or "..", no drive name, no NUL byte), every
// count and length is checked against what the file still holds, nesting is
// bounded, and a file is never written through an existing link. A bad archive
// throws KxException (0x2001000B; a wrong magic: code 0 with alert id -1) and
// never writes outside the destination folder; what was written inside it
// stays, for the caller to delete.
//
// An object is made on a worker's stack for one pack or one unpack. The caller
// may set a progress bar (sent the progress bar's own messages, one step per
// file) and an abort poll, read before each file: a cancel makes every level
// return false at once.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxArchiveFile.h"
#include "KxFilePath.h"

class IKxAbort;
class KxCheckedReader;
class KxWControl;

namespace PKTOOL {

class PKFileCompression {
 public:
  static constexpr uint32_t kMagic = 0x515A5A41;  // 'QZZA'
  static constexpr uint32_t kVersion = 0x100;
  static constexpr uint16_t kFolderEntry = 1;
  static constexpr uint16_t kFileEntry = 2;
  // Folders nested deeper than this are refused, packing and unpacking.
  static constexpr int kMaxDepth = 64;

  PKFileCompression();
  virtual ~PKFileCompression();
  PKFileCompression(const PKFileCompression&) = delete;
  PKFileCompression& operator=(const PKFileCompression&) = delete;

  // True when complete, false when cancelled (the partial archive stays for
  // the caller to delete). Listed paths that do not exist are left out. On an
  // error the output is deleted and the exception passed on.
  bool Pack(const KxFilePath& archive, const std::vector<KxFilePath>& paths);
  // True when complete, false when cancelled.
  bool Unpack(const KxFilePath& destination, const KxFilePath& archive);
  // Files below the folder, sub-folders searched (folders are not counted).
  static int CountFiles(const KxFilePath& folder);

  // The per-entry steps; each returns false as soon as a cancel is seen.
  bool PackFile(const KxFilePath& file);
  bool PackFolder(const KxFilePath& folder);
  bool UnpackFile(const KxFilePath& folder);
  bool UnpackFolder(const KxFilePath& parent);

  KxArchiveFile m_archive;
  KxWControl* m_pProgress = nullptr;  // not owned
  IKxAbort* m_pAbort = nullptr;       // not owned

 private:
  void Progress(unsigned message, uintptr_t wParam, intptr_t lParam) const;
  bool Cancelled() const;
  bool UnpackEntries(const KxFilePath& folder, int32_t count);
  void ReadName(KxString& name);

  std::unique_ptr<KxCheckedReader> m_reader;  // while unpacking
  int m_depth = 0;
};

}  // namespace PKTOOL
