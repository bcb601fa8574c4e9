#include "KxLength.h"

#include "KxArchive.h"
#include "qzw/qzNumber.h"

namespace {

// How many of each unit make one inch (index = unit code 1 to 6). Converting
// as value * perInch[to] / perInch[from] keeps exact results exact (10 mm is
// 1 cm, not 0.99999...).
constexpr double kPerInch[7] = {0.0, 2.54, 25.4, 1.0, 6.0, 72.0, 101.6};

bool IsPhysical(int unit) { return unit >= KxLength::kUnitCentimeter && unit <= KxLength::kUnitQ; }

}  // namespace

double KxLength::GetAs(int unit) const {
  if (!IsPhysical(unit)) return 0.0;
  if (m_unit == unit) return m_value;
  if (m_unit == kUnitPixel) {
    if (m_resolution <= 0.0) return 0.0;
    return m_value / m_resolution * kPerInch[unit];
  }
  if (!IsPhysical(m_unit)) return 0.0;
  return m_value * kPerInch[unit] / kPerInch[m_unit];
}

int KxLength::GetAsPixel(double resolution) const {
  double pixels;
  if (m_unit == kUnitPixel) {
    if (m_resolution <= 0.0) return 0;
    pixels = m_value / m_resolution * resolution;
  } else if (IsPhysical(m_unit)) {
    pixels = m_value / kPerInch[m_unit] * resolution;
  } else {
    return 0;
  }
  return qzDouble2Int(pixels);
}

void KxLength::WriteArchive(KxArchive& ar) const {
  ar << m_value;
  ar << static_cast<int>(m_unit);
  ar << m_resolution;
}

// All three fields are read before any is applied, so a short stream throws
// and leaves the length unchanged.
void KxLength::ReadArchive(KxArchive& ar) {
  double value = 0.0;
  int unit = kUnitKeep;
  double resolution = 0.0;
  ar >> value;
  ar >> unit;
  ar >> resolution;
  Set(value, unit, resolution);
}

KxArchive& operator<<(KxArchive& ar, const KxLength& length) {
  length.WriteArchive(ar);
  return ar;
}

KxArchive& operator>>(KxArchive& ar, KxLength& length) {
  length.ReadArchive(ar);
  return ar;
}
