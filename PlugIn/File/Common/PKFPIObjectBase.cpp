/*
 * Answers the host's listing calls from the format description and manages the output of a save. A
 * save begins in BeginTempOutput, which keeps its KxSaveFile in m_save, and ends in
 * CommitTempOutput or AbandonTempOutput. OpenArchive, CloseArchive and AbandonArchive wrap these
 * steps around an archive; a read sets only m_target.
 */
#include "PKFPIObjectBase.h"

#include <cmath>
#include <cstring>
#include <new>

#include "IKxApp.h"
#include "IKxProgressBar.h"
#include "KxArchiveFile.h"
#include "KxException.h"
#include "kxCommitTempFile.h"

namespace {

constexpr uint32_t kCacheBytes = 512000;
constexpr int kShareRead = 1;
constexpr int kOpenExisting = 3;
constexpr int kCreateAlways = 2;

}  // namespace

PKFPIObjectBase::~PKFPIObjectBase() = default;

// A count of 23622 gives 599.9988, within 0.0254 of 600, and becomes 600; 2850 gives 72.39, too
// far from 72, and stays so. Zero and negative counts are converted but not rounded.
double PKFPIObjectBase::ResolutionFromPerMetre(double perMetre) {
  constexpr double kInchPerMetre = 0.0254;
  const double dpi = perMetre * kInchPerMetre;
  // Truncating to whole pixels per metre loses less than one, 0.0254 dots per inch.
  const double whole = std::round(dpi);
  return whole > 0 && std::fabs(dpi - whole) <= kInchPerMetre ? whole : dpi;
}

int32_t PKFPIObjectBase::GetCapabilities(int32_t* flags) {
  *flags = m_format.capabilities;
  return 0;
}

int32_t PKFPIObjectBase::GetFormatName(char* buffer) {
  std::strcpy(buffer, m_format.name);
  return 0;
}

int32_t PKFPIObjectBase::GetExtensions(char* buffer) {
  std::strcpy(buffer, m_format.extensions);
  return 0;
}

int32_t PKFPIObjectBase::GetFileTypeCode(int32_t* code, int32_t index) {
  if (index == 0) *code = static_cast<int32_t>(m_format.typeCode);
  return 0;
}

PKFPIObjectBase::ProgressScope::~ProgressScope() {
  if (bar) bar->Destroy();
}

int32_t PKFPIObjectBase::GetFileTypeCount(int32_t* count) {
  *count = 1;
  return 0;
}

// Must run inside a catch handler, because the bare throw needs a current exception to raise
// again.
int32_t PKFPIObjectBase::MapCurrentException() noexcept {
  try {
    throw;
  } catch (const KxException& e) {
    return e.GetErrorCode();
  } catch (const std::bad_alloc&) {
    return kPKFPIOutOfMemory;
  } catch (...) {
    const int code = qzGetLastError();
    return code ? code : kPKFPIPlugInFailed;
  }
}

void PKFPIObjectBase::OpenArchive(KxArchiveFile& archive, const PKFPIParam* p, int reading) {
  const uint32_t order = IsBigEndian() ? KxArchive::kBigEndian : KxArchive::kLittleEndian;
  m_target = p->path;
  if (reading) {
    archive.Init(KxArchive::kLoading | order, kCacheBytes);
    archive.FileOpen(m_target, KxFile::kRead, kShareRead, kOpenExisting, 0);
    return;
  }
  const KxFilePath& temp = BeginTempOutput(p);
  int32_t type = 0;
  GetFileTypeCode(&type, 0);
  const uint32_t creator = p->app ? p->app->GetCreatorCode() : 0;
  archive.Init(KxArchive::kSaving | order, kCacheBytes);
  archive.FileCreate(temp, creator, static_cast<uint32_t>(type), KxFile::kWrite, 0, kCreateAlways, 0);
}

void PKFPIObjectBase::CloseArchive(KxArchiveFile& archive) {
  if (archive.IsLoading()) {
    archive.FileClose();
    return;
  }
  // Flushed and closed before the rename, so the target never receives a file whose cached bytes
  // are still unwritten.
  archive.DoFlush();
  archive.FileClose();
  CommitTempOutput();
}

// ArchiveScope calls this from its destructor, possibly during unwinding, so a failing close is
// swallowed and the temporary output is still dropped.
void PKFPIObjectBase::AbandonArchive(KxArchiveFile& archive) noexcept {
  try {
    archive.FileClose();
  } catch (...) {
  }
  if (archive.IsSaving()) AbandonTempOutput();
}

const KxFilePath& PKFPIObjectBase::BeginTempOutput(const PKFPIParam* p) {
  // Emptied first, so an unfinished earlier output is gone before the new one is made.
  m_save.reset();
  m_save = std::make_unique<KxSaveFile>(KxFilePath(p->path), "kxd");
  m_target = m_save->GetTarget();
  return m_save->GetTemp();
}

void PKFPIObjectBase::CommitTempOutput() {
  if (!m_save) return;
  // Moved out first, so m_save is empty even when Commit throws.
  std::unique_ptr<KxSaveFile> save = std::move(m_save);
  save->Commit();
}

void PKFPIObjectBase::AbandonTempOutput() noexcept { m_save.reset(); }
