#include "KxPressure.h"

#include "KxArchiveFile.h"
#include "KxException.h"
#include "KxFilePath.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "qzw/qzNumber.h"
#include "win32/shell.h"

namespace {

constexpr int kMaxBezierPoints = 10;
constexpr uint32_t kCacheSize = 512000;

void Fill(uint8_t* table, int from, int to, uint8_t value) {
  if (from < 0) from = 0;
  if (to > 256) to = 256;
  for (int i = from; i < to; ++i) table[i] = value;
}

}  // namespace

KxPressure::KxPressure() {
  InitializePressureInfo();
  InitLookUpTable();
}

KxPressure::~KxPressure() = default;

void KxPressure::InitializePressureInfo() {
  m_info = _PRESSURE_INFO{};
  m_info.pointCount = 2;
  m_info.points[0] = tagPOINT{0, 0};
  m_info.points[1] = tagPOINT{255, 255};
  for (int i = 0; i < 256; ++i) m_info.table[i] = static_cast<uint8_t>(i);
}

// The table is built in three runs: flat at the first point's level before it,
// the segment or curve between the first and last points, and flat at the last
// point's level from it to the end. Curve samples never move backwards in x,
// so a curve that bends back cannot overwrite entries it already passed.
void KxPressure::InitLookUpTable() {
  uint8_t* table = m_info.table;
  int n = m_info.pointCount;
  if (n < 2) n = 2;
  if (n > 4) n = 4;
  const tagPOINT* p = m_info.points;
  const tagPOINT& first = p[0];
  const tagPOINT& last = p[n - 1];

  Fill(table, 0, first.x, static_cast<uint8_t>(first.y));

  if (n == 2) {
    if (first.x != last.x) {
      // Differences in 64 bits: a record set by hand may hold any coordinates.
      const double c = static_cast<double>(static_cast<int64_t>(last.y) - first.y) /
                       static_cast<double>(static_cast<int64_t>(last.x) - first.x);
      const int d = qzDouble2Short(last.y - last.x * c);
      const int from = first.x < 0 ? 0 : first.x;
      const int to = last.x > 256 ? 256 : last.x;
      for (int i = from; i < to; ++i) {
        int level = qzDouble2Short(i * c + d);
        // Rounding the intercept can put the ramp's first entry half a level
        // below zero; clamp rather than let it wrap to full pressure.
        if (level >= 256) level = 255;
        if (level < 0) level = 0;
        table[i] = static_cast<uint8_t>(level);
      }
    }
  } else {
    int previous = first.x;
    for (int k = 0; k < 1024; ++k) {
      tagPOINT q{0, 0};
      BezPoint(&q, p, k / 1024.0, n);
      int index = q.x;
      if (index < previous) index = previous;
      if (index > last.x) index = last.x;
      previous = index;
      if (index >= 0 && index < 256) table[index] = static_cast<uint8_t>(q.y);
    }
  }

  Fill(table, last.x, 256, static_cast<uint8_t>(last.y));
}

int KxPressure::GetLookUpTable(int level) const {
  if (level < 0) level = 0;
  if (level > 255) level = 255;
  return m_info.table[level];
}

void KxPressure::BezPoint(tagPOINT* out, const tagPOINT* points, double t, int n) {
  if (!out || !points || n < 1 || n > kMaxBezierPoints) return;
  double x[kMaxBezierPoints];
  double y[kMaxBezierPoints];
  for (int i = 0; i < n; ++i) {
    x[i] = points[i].x;
    y[i] = points[i].y;
  }
  for (int level = n - 1; level > 0; --level) {
    for (int i = 0; i < level; ++i) {
      x[i] = (1.0 - t) * x[i] + t * x[i + 1];
      y[i] = (1.0 - t) * y[i] + t * y[i + 1];
    }
  }
  out->x = qzDouble2Short(x[0]);
  out->y = qzDouble2Short(y[0]);
}

// Fields are stored straight into the record as they are read, so a file cut
// short leaves the fields before the cut.
bool KxPressure::OpenPressureFile(const KxFilePath& path, _PRESSURE_INFO* info) {
  if (!info) return false;
  kxRemoveStaleTempFiles(path);
  try {
    KxArchiveFile ar(KxArchive::kLoading | KxArchive::kLittleEndian, kCacheSize);
    ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
    for (tagPOINT& p : info->points) {
      int x = 0, y = 0;
      ar >> x >> y;
      p = tagPOINT{x, y};
    }
    ar.Read(info->table, sizeof info->table);
    int count = 0;
    ar >> count;
    ar.FileClose();
    if (count < 2 || count > 4) return false;
    // The curve's points lie on the 256 x 256 grid; a file with others is not one of ours.
    for (int i = 0; i < count; ++i) {
      const tagPOINT& p = info->points[i];
      if (p.x < 0 || p.x > 255 || p.y < 0 || p.y > 255) return false;
    }
    info->pointCount = count;
    return true;
  } catch (...) {
    return false;
  }
}

// Written to a temporary file beside the target, which then replaces the
// target in one step: a failed save leaves the old file whole.
bool KxPressure::SavePressureFile(const KxFilePath& path, const _PRESSURE_INFO* info, int creator) {
  return SavePressureFile(path, info, creator, nullptr);
}

bool KxPressure::SavePressureFile(const KxFilePath& path, const _PRESSURE_INFO* info, int creator,
                                  KxException* failure) {
  try {
    if (!info) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE, path);
    kxSaveFile(path, "wps", [&](const KxFilePath& temp) {
      KxArchiveFile ar(KxArchive::kSaving | KxArchive::kLittleEndian, kCacheSize);
      ar.FileCreate(temp, static_cast<uint32_t>(creator), kFileType, GENERIC_WRITE, FILE_SHARE_WRITE,
                    CREATE_ALWAYS, 0);
      for (const tagPOINT& p : info->points) ar << static_cast<int>(p.x) << static_cast<int>(p.y);
      ar.Write(info->table, sizeof info->table);
      ar << static_cast<int>(info->pointCount);
      ar.DoFlush();
      ar.FileClose();
    });
    qzSetLastError(0);
    return true;
  } catch (const KxException& e) {
    qzSetLastError(e.GetErrorCode());
    if (failure) *failure = e;
    return false;
  } catch (...) {
    qzSetLastError(KXERR_OUT_OF_MEMORY);
    if (failure) *failure = KxException(KXERR_OUT_OF_MEMORY, KXALERT_FROM_CODE, path);
    return false;
  }
}
