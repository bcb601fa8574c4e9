// A pen-pressure curve: two to four control points on the 256 x 256 grid turned
// into a 256-entry table of output levels, kept in pressure files ('WPPS').
#pragma once

#include <cstdint>

#include "KxRecords.h"

class KxException;
class KxFilePath;

// The file holds this record as it is laid out here: 292 bytes, little-endian.
struct _PRESSURE_INFO {
  uint8_t table[256];   // output level for each input level
  tagPOINT points[4];   // control points by rising x, grid 0..255
  int32_t pointCount;   // 2: straight segment; 3 or 4: Bezier curve
};
static_assert(sizeof(_PRESSURE_INFO) == 292, "pressure files hold the record as laid out");

class KxPressure {
 public:
  static constexpr uint32_t kFileType = 0x57505053;  // 'WPPS'

  // The identity curve from (0, 0) to (255, 255) and its table.
  KxPressure();
  KxPressure(const KxPressure& other) = default;
  KxPressure& operator=(const KxPressure& other) = default;
  virtual ~KxPressure();

  // The identity curve; the table is set to the identity, not rebuilt.
  void InitializePressureInfo();
  // Whole-record copies; setting does not rebuild the table.
  void SetPressureInfo(const _PRESSURE_INFO& info) { m_info = info; }
  void GetPressureInfo(_PRESSURE_INFO& info) const { info = m_info; }

  // Rebuilds the table from the control points. Points off the grid never
  // write outside the table, and a point count outside 2..4 counts as the
  // nearest of them.
  void InitLookUpTable();
  // The table entry for the level; levels outside 0..255 take the nearest end.
  int GetLookUpTable(int level) const;

  // The point at t (0..1) of the Bezier curve of n control points (1 to 10),
  // by repeated linear interpolation, rounded to whole coordinates. Other
  // counts leave out unchanged.
  static void BezPoint(tagPOINT* out, const tagPOINT* points, double t, int n);

  // Reads or writes the record passed (not this object's); true on success.
  // A failed read leaves the fields read so far; a count outside 2..4 or a used
  // point off the 0..255 grid fails.
  static bool OpenPressureFile(const KxFilePath& path, _PRESSURE_INFO* info);
  // A failed save leaves the reason as the last error (qzGetLastError: the
  // platform's code, or KXERR_OUT_OF_MEMORY); a save that succeeds clears it.
  // The whole failure, whose message names the file and the reason, goes to
  // *failure when one is given.
  static bool SavePressureFile(const KxFilePath& path, const _PRESSURE_INFO* info, int creator);
  static bool SavePressureFile(const KxFilePath& path, const _PRESSURE_INFO* info, int creator,
                               KxException* failure);

 private:
  _PRESSURE_INFO m_info;
};
