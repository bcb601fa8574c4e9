// The common base of the file-format plug-in classes: the listing slots answered from the
// format's description, default slots, the guard that turns everything thrown inside a
// slot into its result, and the archive output that writes a temporary "kxd" file beside
// the target and gives it the target's name only when complete.
//
// Each plug-in module compiles its own copy of this class and of the common classes it
// uses, with hidden symbols; nothing here is shared between modules or with the host.
#pragma once

#include <cstdint>
#include <memory>

#include "IPKFPIObject.h"
#include "KxArchiveFile.h"
#include "KxFilePath.h"
#include "PKFPIResult.h"
#include "kxCommitTempFile.h"
#include "qzw/qzLastError.h"

class IKxProgressBar;

// What a format module answers when the host lists it: its kPKFPI* capability bits, its
// name, its extensions (lower case, without dots, separated by ";") and the
// four-character code of its one file type.
struct PKFPIFormat {
  int32_t capabilities;
  const char* name;
  const char* extensions;
  uint32_t typeCode;
};

class PKFPIObjectBase : public IPKFPIObject {
 public:
  explicit PKFPIObjectBase(const PKFPIFormat& format) : m_format(format) {}
  ~PKFPIObjectBase() override;

  int32_t Initialize() override { return 0; }
  int32_t Terminate() override { return 0; }
  int32_t GetCapabilities(int32_t* flags) override;
  int32_t GetFormatName(char* buffer) override;
  int32_t GetExtensions(char* buffer) override;
  // Index 0 is the format's code; other indexes leave *code as it is.
  int32_t GetFileTypeCode(int32_t* code, int32_t index) override;
  int32_t GetFileTypeCount(int32_t* count) override;
  int32_t ImportGetInfo(PKFPIParam*) override { return 0; }
  int32_t ImportBegin(PKFPIParam*) override { return 0; }
  int32_t ImportPrepare(PKFPIParam*) override { return 0; }
  int32_t ImportRead(PKFPIParam*) override { return 0; }
  int32_t ImportEnd(PKFPIParam*) override { return 0; }
  int32_t ExportBegin(PKFPIParam*) override { return 0; }
  int32_t ExportPrepare(PKFPIParam*) override { return 0; }
  int32_t ExportWrite(PKFPIParam*) override { return 0; }
  int32_t ExportEnd(PKFPIParam*) override { return 0; }
  // Slot 17: non-zero when the format's multi-byte values are big-endian. The host never
  // calls it.
  virtual int32_t IsBigEndian() { return 0; }

  // Runs a slot's work and maps what it throws: KxException to its code, out of memory to
  // 8, anything else to the utility library's last error (cleared before the work; a
  // failure that set none answers kPKFPIPlugInFailed, so no failure reads as success).
  template <class Work>
  static int32_t Guard(Work&& work);

  // Reading: opens the block's path in the format's byte order. Writing: makes a new
  // temporary "kxd" file in the target's folder and opens it, with the creator code the
  // host answers and the format's type code. A 512000-byte cache either way.
  void OpenArchive(KxArchiveFile& archive, const PKFPIParam* p, int reading);
  // Reading: closes. Writing: flushes and closes, then gives the temporary file the
  // target's name in one step (the old target stays whole until then).
  void CloseArchive(KxArchiveFile& archive);
  // After a failed write: closes the archive without flushing and removes the temporary
  // file; never throws.
  void AbandonArchive(KxArchiveFile& archive) noexcept;

  // The same temporary-file output for formats whose library writes the file itself:
  // BeginTempOutput makes the temporary file beside the block's path (as every saver does,
  // kxCommitTempFile.h: the stale temporaries there removed first) and answers it;
  // CommitTempOutput renames it over the target; AbandonTempOutput removes it.
  const KxFilePath& BeginTempOutput(const PKFPIParam* p);
  void CommitTempOutput();
  void AbandonTempOutput() noexcept;

  // Dots per inch of a resolution a file keeps in whole pixels per metre: the value the
  // writer meant when the metre count is that value's truncation (600 for 23622).
  static double ResolutionFromPerMetre(double perMetre);

  const KxFilePath& GetTargetPath() const { return m_target; }

  // The archive of one read or write, closed (a write's temporary file removed) when the
  // slot fails before Close.
  struct ArchiveScope {
    PKFPIObjectBase& owner;
    KxArchiveFile archive;
    bool done = false;
    explicit ArchiveScope(PKFPIObjectBase& o) : owner(o) {}
    ~ArchiveScope() {
      if (!done) owner.AbandonArchive(archive);
    }
    ArchiveScope(const ArchiveScope&) = delete;
    ArchiveScope& operator=(const ArchiveScope&) = delete;
    // CloseArchive, and the scope has nothing left to undo.
    void Close() {
      owner.CloseArchive(archive);
      done = true;
    }
  };

  // The progress window of an export (the block's bar, or none), closed when the export
  // ends either way.
  struct ProgressScope {
    IKxProgressBar* bar;
    ~ProgressScope();
  };

 private:
  static int32_t MapCurrentException() noexcept;

  const PKFPIFormat& m_format;
  KxFilePath m_target;
  std::unique_ptr<KxSaveFile> m_save;  // the output of a write in progress
};

template <class Work>
int32_t PKFPIObjectBase::Guard(Work&& work) {
  qzSetLastError(0);
  try {
    return static_cast<int32_t>(work());
  } catch (...) {
    return MapCurrentException();
  }
}
