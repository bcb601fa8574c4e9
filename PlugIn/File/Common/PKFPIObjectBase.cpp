#include "PKFPIObjectBase.h"

#include <new>

#include "IKxApp.h"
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

int32_t PKFPIObjectBase::GetFileTypeCount(int32_t* count) {
  *count = 1;
  return 0;
}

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
  BeginTempOutput(p);
  int32_t type = 0;
  GetFileTypeCode(&type, 0);
  const uint32_t creator = p->app ? p->app->GetCreatorCode() : 0;
  archive.Init(KxArchive::kSaving | order, kCacheBytes);
  archive.FileCreate(m_temp, creator, static_cast<uint32_t>(type), KxFile::kWrite, 0, kCreateAlways, 0);
}

void PKFPIObjectBase::CloseArchive(KxArchiveFile& archive) {
  if (archive.IsLoading()) {
    archive.FileClose();
    return;
  }
  archive.DoFlush();
  archive.FileClose();
  CommitTempOutput();
}

void PKFPIObjectBase::AbandonArchive(KxArchiveFile& archive) noexcept {
  try {
    archive.FileClose();
  } catch (...) {
  }
  if (archive.IsSaving()) AbandonTempOutput();
}

const KxFilePath& PKFPIObjectBase::BeginTempOutput(const PKFPIParam* p) {
  m_target = kxResolveSaveTarget(KxFilePath(p->path));
  kxCheckReplaceable(m_target);
  kxMakeTempFile(m_temp, m_target, "kxd");
  return m_temp;
}

void PKFPIObjectBase::CommitTempOutput() {
  bool replaced = false;
  try {
    kxCommitTempFile(m_temp, m_target, &replaced);
  } catch (...) {
    if (!replaced) AbandonTempOutput();
    throw;
  }
  m_temp.Empty();
}

void PKFPIObjectBase::AbandonTempOutput() noexcept {
  if (m_temp.IsEmpty()) return;
  kxRemoveTempFile(m_temp);
  m_temp.Empty();
}
