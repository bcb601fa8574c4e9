// A length: a value in a unit, with the resolution that relates pixels to inches.
//
// Unit codes: -1 not set, 0 pixels (1/resolution inch), 1 cm, 2 mm, 3 inch,
// 4 pica (1/6 inch), 5 point (1/72 inch), 6 Q (0.25 mm). -2 means "keep the
// current unit" in the setters and is never stored. The resolution is in pixels
// per inch, 0 when not set; the setters never store a resolution of 0 or less.
#pragma once

#include <cstdint>

#include "KxRecords.h"

class KxArchive;

class KxLength {
 public:
  enum Unit : int32_t {
    kUnitKeep = -2,
    kUnitNone = -1,
    kUnitPixel = 0,
    kUnitCentimeter = 1,
    kUnitMillimeter = 2,
    kUnitInch = 3,
    kUnitPica = 4,
    kUnitPoint = 5,
    kUnitQ = 6,
  };

  KxLength() : m_value(0.0), m_unit(kUnitNone), m_resolution(0.0) {}
  KxLength(double value, int unit)
      : m_value(value), m_unit(unit == kUnitKeep ? kUnitNone : unit), m_resolution(0.0) {}
  KxLength(double value, int unit, double resolution) : KxLength() { Set(value, unit, resolution); }
  KxLength(const _QZLENGTH& length) : KxLength() { Set(length.value, length.unit, length.resolution); }
  KxLength(const KxLength& other) = default;

  // The value always; the unit unless it is -2; the resolution only when above 0.
  void Set(double value, int unit, double resolution) {
    m_value = value;
    if (unit != kUnitKeep) m_unit = unit;
    if (resolution > 0.0) m_resolution = resolution;
  }

  // Assignment follows the Set rules, so a source without a resolution keeps ours.
  KxLength& operator=(const KxLength& other) {
    Set(other.m_value, other.m_unit, other.m_resolution);
    return *this;
  }
  KxLength& operator=(const _QZLENGTH& length) {
    Set(length.value, length.unit, length.resolution);
    return *this;
  }
  operator _QZLENGTH() const { return _QZLENGTH{m_value, m_unit, m_resolution}; }

  // Exact, field by field: 1 inch and 2.54 cm are different lengths.
  bool operator==(const KxLength& other) const {
    return m_value == other.m_value && m_resolution == other.m_resolution && m_unit == other.m_unit;
  }
  bool operator!=(const KxLength& other) const { return !(*this == other); }
  bool operator==(const _QZLENGTH& other) const {
    return m_value == other.value && m_resolution == other.resolution && m_unit == other.unit;
  }
  bool operator!=(const _QZLENGTH& other) const { return !(*this == other); }

  double GetData() const { return m_value; }
  int GetUnit() const { return m_unit; }
  double GetResolution() const { return m_resolution; }

  // The value in unit 1 to 6, unrounded; 0 for any other unit, for a length
  // whose own unit is not 0 to 6, and for pixels without a resolution.
  double GetAs(int unit) const;
  // Whole pixels at the resolution, halves away from zero; 0 for pixels
  // without a resolution of their own and for unknown units.
  int GetAsPixel(double resolution) const;

  // Archive form: value (f64), unit (i32), resolution (f64). Reading applies
  // the Set rules.
  void ReadArchive(KxArchive& ar);
  void WriteArchive(KxArchive& ar) const;

 private:
  double m_value;
  int32_t m_unit;
  double m_resolution;
};

KxArchive& operator<<(KxArchive& ar, const KxLength& length);
KxArchive& operator>>(KxArchive& ar, KxLength& length);
