/*
 * Keeps a ten-slot list of points in two parallel arrays, floating and pixel, and reads and writes
 * it as a big-endian point-list file. The arrays stay at full length and m_count tells how many
 * leading slots are in use. Floating edits go through SetPoint, which derives the pixel point from
 * the resolution, while pixel edits leave the floating array alone. Open and the loading half of
 * Serialize work on a copy that is assigned back only after the whole read has succeeded.
 */
#include "KxDPoint.h"

#include "KxArchive.h"
#include "KxArchiveFile.h"
#include "KxFilePath.h"
#include "KxPoint.h"
#include "kxCommitTempFile.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"
#include "win32/shell.h"

namespace {

// Tests against the capacity, not m_count, so a slot past the points in use can still be set and
// read.
bool InArray(int index) { return index >= 0 && index < KxDPoint::kMaxPoints; }

constexpr uint32_t kCacheSize = 512000;

}  // namespace

KxDPoint::KxDPoint()
    : m_count(0),
      m_angle(kDefaultAngle),
      m_opacity(kDefaultOpacity),
      m_color(kDefaultColor),
      m_resolution(kDefaultResolution) {
  // The arrays must have their size before Reset or an assignment indexes them; the copy
  // constructors delegate to this one for that reason.
  m_points.SetSize(kMaxPoints);
  m_pixels.SetSize(kMaxPoints);
  Reset();
}

KxDPoint::KxDPoint(const KxDPoint& other) : KxDPoint() { *this = other; }

KxDPoint::KxDPoint(const KxDPoint* other) : KxDPoint() {
  if (other) *this = *other;
}

KxDPoint::~KxDPoint() = default;

KxDPoint& KxDPoint::operator=(const KxDPoint& other) {
  if (this == &other) return *this;
  for (int i = 0; i < kMaxPoints; ++i) {
    m_points[i] = other.m_points[i];
    m_pixels[i] = other.m_pixels[i];
  }
  m_count = other.m_count;
  m_angle = other.m_angle;
  m_opacity = other.m_opacity;
  m_color = other.m_color;
  m_resolution = other.m_resolution;
  return *this;
}

void KxDPoint::Reset() {
  for (int i = 0; i < kMaxPoints; ++i) {
    m_points[i] = tagPOINTD{0.0, 0.0};
    m_pixels[i] = tagPOINT{0, 0};
  }
  m_count = 0;
}

void KxDPoint::AddPoint(const tagPOINTD& point) {
  if (m_count >= kMaxPoints) return;
  ++m_count;
  SetPoint(point, m_count - 1);
}

void KxDPoint::AddPoint(const tagPOINT& point) {
  if (m_count >= kMaxPoints) return;
  ++m_count;
  SetPoint(point, m_count - 1);
}

void KxDPoint::SetPoint(const tagPOINTD& point, int index) {
  if (!InArray(index)) return;
  m_points[index] = point;
  // At the default resolution of 90, x = 1.5 gives pixel 135 and x = 0.999 (89.91) gives 89.
  m_pixels[index] =
      tagPOINT{KxPoint::TruncToLong(point.x * m_resolution), KxPoint::TruncToLong(point.y * m_resolution)};
}

void KxDPoint::SetPoint(const tagPOINT& point, int index) {
  if (InArray(index)) m_pixels[index] = point;
}

void KxDPoint::GetPoint(tagPOINTD& out, int index) const {
  if (InArray(index)) out = m_points[index];
}

void KxDPoint::GetPoint(tagPOINT& out, int index) const {
  if (InArray(index)) out = m_pixels[index];
}

void KxDPoint::RemovePoint(int index) {
  if (m_count <= 0) return;
  if (index == -1) {
    Reset();
    return;
  }
  if (index < 0 || index >= m_count) return;
  // Shifts the whole array, not just the points in use. The last slot keeps its old value, which
  // the lowered count leaves out of the list.
  for (int i = index; i < kMaxPoints - 1; ++i) {
    m_points[i] = m_points[i + 1];
    m_pixels[i] = m_pixels[i + 1];
  }
  --m_count;
}

void KxDPoint::Offset(const tagPOINTD& delta, int index) {
  const int first = index == -1 ? 0 : index;
  const int last = index == -1 ? m_count - 1 : index;
  // With -1 on an empty list, last is -1 and the loop does not run.
  for (int i = first; i <= last; ++i) {
    if (!InArray(i)) continue;
    const tagPOINTD& p = m_points[i];
    // p refers into the array that SetPoint overwrites; the sum is built as a temporary first, so
    // both coordinates come from the old point.
    SetPoint(tagPOINTD{p.x + delta.x, p.y + delta.y}, i);
  }
}

void KxDPoint::Offset(const tagPOINT& delta, int index) {
  const int first = index == -1 ? 0 : index;
  const int last = index == -1 ? m_count - 1 : index;
  for (int i = first; i <= last; ++i) {
    if (!InArray(i)) continue;
    m_pixels[i].x += delta.x;
    m_pixels[i].y += delta.y;
  }
}

void KxDPoint::Serialize(KxArchive& ar, int withHeader) {
  if (ar.IsSaving()) {
    if (withHeader) ar << static_cast<unsigned int>(kFileType);
    ar << static_cast<int>(m_count);
    // Only the floating points are stored. Loading rebuilds the pixel points through AddPoint with
    // the loading object's own resolution, which is not in the stream either.
    for (int i = 0; i < m_count; ++i) ar << m_points[i].x << m_points[i].y;
    ar << static_cast<int>(m_angle);
    return;
  }

  // Read into a copy so that a bad stream leaves this list as it was.
  KxDPoint read(*this);
  if (withHeader) {
    unsigned int magic = 0;
    ar >> magic;
    if (magic != kFileType) kxThrowError(KXERR_FILE_FORMAT);
    read.Reset();
  }
  int count = 0;
  ar >> count;
  // Each point takes 16 bytes; a count the stream cannot hold is refused
  // before any point is read.
  const uint64_t remaining = ar.GetLength() > ar.GetPosition() ? ar.GetLength() - ar.GetPosition() : 0;
  // The product is taken in 64 bits: a count of 0x10000000 times 16 would wrap to 0 in 32 bits and
  // pass the test.
  if (count < 0 || static_cast<uint64_t>(count) * 16 > remaining) kxThrowError(KXERR_FILE_FORMAT);
  for (int i = 0; i < count; ++i) {
    tagPOINTD p;
    ar >> p.x >> p.y;
    read.AddPoint(p);
  }
  int angle = 0;
  ar >> angle;
  read.m_angle = angle;
  *this = read;
}

void KxDPoint::SerializeEx(KxArchive& ar) {
  if (ar.IsSaving()) {
    ar.BeginSection();
    ar << static_cast<int>(m_opacity) << static_cast<unsigned int>(m_color);
    ar.EndSection();
    return;
  }
  ar.BeginSection();
  // A section may be shorter than ours (an older writer) but never longer
  // than the stream: that is a file cut short.
  const uint32_t left = ar.GetLength() > ar.GetPosition() ? ar.GetLength() - ar.GetPosition() : 0;
  if (ar.GetSectionSize() > left) kxThrowError(KXERR_FILE_FORMAT);
  // Read into locals that start from the current values: a missing field keeps its value, and a
  // throw part way changes neither member.
  int opacity = m_opacity;
  unsigned int color = m_color;
  if (ar.GetRemainingSectionSize() >= 4) ar >> opacity;
  if (ar.GetRemainingSectionSize() >= 4) ar >> color;
  ar.EndSection();
  m_opacity = opacity;
  m_color = color;
}

void KxDPoint::Open(const KxFilePath& path) {
  KxArchiveFile ar(KxArchive::kLoading | KxArchive::kBigEndian, kCacheSize);
  ar.FileOpen(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, 0);
  KxDPoint read(*this);
  read.Serialize(ar, 1);
  if (ar.GetPosition() >= ar.GetLength()) {
    // Written before the extension section existed.
    read.m_opacity = kDefaultOpacity;
    read.m_color = kDefaultColor;
  } else {
    read.SerializeEx(ar);
  }
  ar.FileClose();
  *this = read;
}

// The list is written to a temporary file beside the target, which then
// replaces the target in one step: a failed save leaves the old file whole.
void KxDPoint::Save(const KxFilePath& path, uint32_t creator) {
  kxSaveFile(path, "wdp", [&](const KxFilePath& temp) {
    KxArchiveFile ar(KxArchive::kSaving | KxArchive::kBigEndian, kCacheSize);
    ar.FileCreate(temp, creator, kFileType, GENERIC_WRITE, FILE_SHARE_WRITE, CREATE_ALWAYS, 0);
    Serialize(ar, 1);
    SerializeEx(ar);
    // Flush and close belong inside the callback, since the temporary must be complete before it
    // replaces the target.
    ar.DoFlush();
    ar.FileClose();
  });
}
