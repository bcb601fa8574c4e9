// The two process-wide lookup tables that turn a pen sample's pressure and
// tilt into control values: 255 entries each (inputs 0 to 254), holding curve
// outputs 0 to 255, built from the curves of the active brush (the last table
// built wins). Until a brush builds them they hold the tables of the default
// curves. User-interface thread only; MapPressure and MapTilt allocate nothing.
#pragma once

#include <cstdint>

#include "win32/base.h"

namespace PKTOOL {

struct PKToolEvent;

constexpr int kPenCurveTableSize = 255;

// Samples a curve of 2 or more points (sorted by input, both 0 to 255) into
// table entries: the curve's output at 255 evenly spaced inputs, rounded and
// limited to 0..255; entry 0 is 0 when the first output is 0, entry 254 is
// 254 when the last output is 254 or more.
void BuildPenCurveTable(const POINT* points, int count, int32_t* table);

void SetPressureTable(const int32_t* table);
void SetTiltTable(const int32_t* table);
int32_t GetPressureTableEntry(int index);
int32_t GetTiltTableEntry(int index);

// Pressure 0 to 1 (limited to it) through the pressure table: entry
// trunc(p * 254) / 254, at most 1.
double MapPressure(double pressure);
// The pen's angle to the tablet (the altitude; for the barrel-rotating stylus
// kind 7 the angle toward its rotation) 0 to 90 degrees (limited to it)
// through the tilt table, at most 1.
double MapTilt(const PKToolEvent& event);

// A uniform value 0 to 1 from the C library generator (0 to 32767).
double RandomControlValue();

}  // namespace PKTOOL
