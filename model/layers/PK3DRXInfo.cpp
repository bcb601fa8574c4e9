/*
 * Keeps a 3D model as uninterpreted bytes with two offsets, and stores both in one archive
 * section. SetData and Read fill a new buffer and swap it in last, so a failure on the way leaves
 * the old block in place.
 */
#include "PK3DRXInfo.h"

#include <cstring>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PK3DRXInfo::PK3DRXInfo() = default;

PK3DRXInfo::~PK3DRXInfo() = default;

void PK3DRXInfo::SetData(uint32_t size, const void* bytes) {
  std::vector<uint8_t> data(size);
  // With null bytes the block still has the requested size, filled with zeros.
  if (size && bytes) std::memcpy(data.data(), bytes, size);
  m_data.swap(data);
}

void PK3DRXInfo::Clear() {
  // Swapping with an empty vector releases the memory, which clear() alone need not do.
  std::vector<uint8_t>().swap(m_data);
  offsetX = offsetY = 0;
}

void PK3DRXInfo::CopyGlobalBlock(const PK3DRXInfo& other) {
  if (this == &other) return;
  m_data = other.m_data;
  offsetX = other.offsetX;
  offsetY = other.offsetY;
}

void PK3DRXInfo::Write(KxArchive& ar) {
  ar.BeginSection();
  ar << GetDataSize();
  if (!m_data.empty()) ar.Write(m_data.data(), GetDataSize());
  ar << offsetX << offsetY;
  ar.EndSection();
}

void PK3DRXInfo::Read(KxArchive& ar) {
  ar.BeginSection();
  uint32_t size = 0;
  ar >> size;
  // The size comes from the file: it must fit in what the section holds.
  if (size > ar.GetRemainingSectionSize()) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  std::vector<uint8_t> data(size);
  if (size) ar.Read(data.data(), size);
  int32_t x = 0, y = 0;
  // Two 32-bit offsets take 8 bytes; with fewer left, both stay 0.
  if (ar.GetRemainingSectionSize() >= 8) ar >> x >> y;
  ar.EndSection();
  m_data.swap(data);
  offsetX = x;
  offsetY = y;
}

}  // namespace PKTOOL
