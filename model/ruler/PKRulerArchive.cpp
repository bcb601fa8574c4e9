/*
 * Checks ruler reads against a section end that the caller obtains first and passes along, so
 * nested sections are each bounded by the one around them. A failed check throws through
 * FormatError and does not return.
 */
#include "PKRulerArchive.h"

#include <cmath>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {

[[noreturn]] void FormatError() { kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE); }

}  // namespace

uint32_t RulerSectionEnd(const KxArchive& ar) {
  if (ar.GetSectionSize() > 0) return ar.GetPosition() + ar.GetRemainingSectionSize();
  return ar.GetLength() > ar.GetPosition() ? ar.GetLength() : ar.GetPosition();
}

bool RulerHas(const KxArchive& ar, uint32_t end, uint32_t bytes) {
  // Added in 64 bits: position 4294967290 plus 8 would wrap to 2 in 32 bits and seem to fit.
  return static_cast<uint64_t>(ar.GetPosition()) + bytes <= end;
}

void RulerNeed(const KxArchive& ar, uint32_t end, uint32_t bytes) {
  if (!RulerHas(ar, end, bytes)) FormatError();
}

uint32_t RulerBeginSection(KxArchive& ar, uint32_t outerEnd) {
  RulerNeed(ar, outerEnd, 4);
  ar.BeginSection();
  const uint64_t end = static_cast<uint64_t>(ar.GetPosition()) + ar.GetSectionSize();
  if (end > outerEnd) FormatError();
  return static_cast<uint32_t>(end);
}

int32_t RulerReadCount(KxArchive& ar, uint32_t end, uint32_t bytesEach) {
  RulerNeed(ar, end, 4);
  int32_t n = 0;
  ar >> n;
  if (n < 0) FormatError();
  // With bytesEach 0 this test is skipped and the caller must bound the count itself, as
  // PKRulerDataBase::Read does.
  if (bytesEach > 0 && static_cast<uint64_t>(n) * bytesEach > end - ar.GetPosition()) FormatError();
  return n;
}

double RulerReadFinite(KxArchive& ar) {
  double v = 0;
  ar >> v;
  if (!std::isfinite(v)) FormatError();
  return v;
}

double RulerReadCoordinate(KxArchive& ar) {
  const double v = RulerReadFinite(ar);
  if (std::fabs(v) > kRulerCoordinateLimit) FormatError();
  return v;
}

}  // namespace PKTOOL
