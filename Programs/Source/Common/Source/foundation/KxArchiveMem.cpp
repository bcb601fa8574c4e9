#include "KxArchiveMem.h"

#include <algorithm>
#include <cstring>

#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace {

constexpr uint32_t kGrowStep = 65536;
constexpr uint32_t kLargeWriteExtra = 1024;

[[noreturn]] void throwCode(int code) { kxThrowError(code, KXALERT_FROM_CODE, "", "", "", "", ""); }

}  // namespace

KxArchiveMem::KxArchiveMem() { m_cacheOn = 0; }

KxArchiveMem::KxArchiveMem(uint32_t flags, uint32_t /*cacheSize*/) {
  m_cacheOn = 0;
  Init(flags, 0);
}

KxArchiveMem::~KxArchiveMem() { FreeImage(); }

void KxArchiveMem::SetImage(QZHANDLE image, uint32_t end, uint32_t capacity) {
  m_image = image;
  m_window = static_cast<uint8_t*>(static_cast<void*>(image));
  m_windowEnd = end;
  m_windowSize = capacity;
}

void KxArchiveMem::FreeImage() {
  if (m_image) qzFree(m_image);
  SetImage(nullptr, 0, 0);
}

void KxArchiveMem::Attach(QZHANDLE image, uint32_t size) {
  if (image && qzGetHandleSize(image) < size) throwCode(KXERR_INVALID_PARAMETER);
  if (!image && size) throwCode(KXERR_INVALID_PARAMETER);
  if (image != m_image) FreeImage();
  Cleanup();
  m_cacheOn = 0;
  SetImage(image, size, image ? std::max(size, qzGetHandleSize(image)) : size);
  m_length = size;
}

QZHANDLE KxArchiveMem::Dettach() {
  QZHANDLE image = m_image;
  SetImage(nullptr, 0, 0);
  m_position = m_length = 0;
  m_sectionDepth = 0;
  m_sectionLengths.clear();
  m_sectionStarts.clear();
  return image;
}

void* KxArchiveMem::Lock() {
  if (!m_image) throwCode(KXERR_INVALID_PARAMETER);
  return qzLock(m_image);
}

void KxArchiveMem::Unlock() {
  if (!m_image) throwCode(KXERR_INVALID_PARAMETER);
  qzUnlock(m_image);
}

void KxArchiveMem::SetMode(uint32_t mode) {
  m_mode = mode;
  m_position = 0;
  m_sectionDepth = 0;
  m_sectionLengths.clear();
  m_sectionStarts.clear();
}

void KxArchiveMem::MemFree() {
  FreeImage();
  Cleanup();
  m_cacheOn = 0;
}

void KxArchiveMem::Expand(uint64_t needed, uint32_t step) {
  if (needed <= m_windowSize) return;
  uint64_t capacity = m_windowSize;
  while (capacity < needed) capacity += step;
  if (capacity > UINT32_MAX) throwCode(KXERR_OUT_OF_MEMORY);
  int err = 0;
  QZHANDLE grown = m_image ? qzReAlloc(m_image, uint32_t(capacity), 0, &err) : qzAlloc(uint32_t(capacity), 0, &err);
  if (!grown) throwCode(err ? err : qzGetLastError());
  SetImage(grown, m_windowEnd, uint32_t(capacity));
}

// The image position is m_position; the archive advances it by what these return.
uint32_t KxArchiveMem::WriteSelf(const void* data, uint32_t count) {
  if (count == 0) return 0;
  Expand(uint64_t(m_position) + count, count >= kGrowStep ? count + kLargeWriteExtra : kGrowStep);
  // A write behind a seek past the end leaves no stale bytes in between.
  if (m_position > m_windowEnd) std::memset(m_window + m_windowEnd, 0, m_position - m_windowEnd);
  std::memcpy(m_window + m_position, data, count);
  m_windowEnd = std::max(m_windowEnd, m_position + count);
  return count;
}

uint32_t KxArchiveMem::ReadSelf(void* data, uint32_t count) {
  if (m_position >= m_windowEnd) return 0;
  uint32_t n = std::min(count, m_windowEnd - m_position);
  std::memcpy(data, m_window + m_position, n);
  return n;
}

uint32_t KxArchiveMem::SeekSelf(int offset, uint32_t origin) {
  // From the start the offset counts as unsigned, so images past 2 GiB stay reachable.
  int64_t target = origin == 1 ? int64_t(m_position) + offset : origin == 0 ? int64_t(uint32_t(offset)) : 0;
  if (target < 0 || target > int64_t(UINT32_MAX)) throwCode(KXERR_INVALID_PARAMETER);
  Expand(uint64_t(target), kGrowStep);
  return uint32_t(target);
}
