#include "PKPenCurves.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "PKToolEvent.h"
#include "ResampleCurve.h"

namespace PKTOOL {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint8_t kStylusRotating = 7;  // the stylus kind whose barrel rotation sets its tilt direction

struct PenTables {
  int32_t pressure[kPenCurveTableSize];
  int32_t tilt[kPenCurveTableSize];
  PenTables() {
    const POINT pressureCurve[] = {{0, 0}, {255, 255}};
    const POINT tiltCurve[] = {{0, 0}, {130, 255}, {200, 255}, {255, 130}};
    BuildPenCurveTable(pressureCurve, 2, pressure);
    BuildPenCurveTable(tiltCurve, 4, tilt);
  }
};

PenTables& Tables() {
  static PenTables tables;
  return tables;
}

// A value limited to [low, high]; NaN gives low.
double Limit(double value, double low, double high) {
  if (!(value > low)) return low;
  return value < high ? value : high;
}

double Entry(const int32_t* table, double index) {
  const int i = int(Limit(index, 0.0, double(kPenCurveTableSize - 1)));
  return std::min(1.0, table[i] / 254.0);
}

}  // namespace

void BuildPenCurveTable(const POINT* points, int count, int32_t* table) {
  // A curve the sampler cannot use (fewer than 2 points, no input range)
  // leaves its entries at 0 rather than at whatever a stack array held.
  int samples[kPenCurveTableSize] = {};
  if (points && count >= 2) ResampleCurve(points, unsigned(count), samples, kPenCurveTableSize);
  for (int i = 0; i < kPenCurveTableSize; ++i) table[i] = std::clamp(samples[i], 0, 255);
  if (points && count >= 2) {
    if (points[0].y == 0) table[0] = 0;
    if (points[count - 1].y >= 254) table[kPenCurveTableSize - 1] = 254;
  }
}

void SetPressureTable(const int32_t* table) {
  memcpy(Tables().pressure, table, sizeof Tables().pressure);
}

void SetTiltTable(const int32_t* table) { memcpy(Tables().tilt, table, sizeof Tables().tilt); }

int32_t GetPressureTableEntry(int index) {
  return index >= 0 && index < kPenCurveTableSize ? Tables().pressure[index] : 0;
}

int32_t GetTiltTableEntry(int index) {
  return index >= 0 && index < kPenCurveTableSize ? Tables().tilt[index] : 0;
}

double MapPressure(double pressure) {
  return Entry(Tables().pressure, std::trunc(Limit(pressure, 0.0, 1.0) * 254.0));
}

double MapTilt(const PKToolEvent& event) {
  const PKPenPacket& pen = event.packet;
  double angle = pen.altitude;
  if (pen.specificType == kStylusRotating) {
    const double rotation = pen.twist;
    double d = pen.azimuth + 180.0;
    if (d >= 360.0) d -= 360.0;
    d = std::fabs(d - rotation);
    if (d > 180.0) d -= 360.0;
    double e = std::fabs(pen.azimuth - rotation);
    if (e > 180.0) e -= 360.0;
    // An azimuth more than 90 degrees away from the rotation reads the last entry.
    if (std::fabs(d) < 90.0) return Entry(Tables().tilt, kPenCurveTableSize - 1);
    if (e != 0.0) {
      const double c = std::cos(pen.altitude * kPi / 180.0) * std::cos(e * kPi / 180.0);
      angle = std::acos(Limit(c, -1.0, 1.0)) * 180.0 / kPi;
    }
  }
  return Entry(Tables().tilt, std::trunc(Limit(angle, 0.0, 90.0) / 90.0 * 254.0));
}

double RandomControlValue() { return (rand() & 0x7fff) / 32767.0; }

}  // namespace PKTOOL
