/*
 * Keeps strokes as a doubly linked chain of pool entries, each heading a chain of curve points
 * that in turn head their pressure samples. Links are pool indices: 0 means none, and an entry
 * linked to itself ends its chain. Creating, copying and reading a stroke all go through
 * NewStroke, which takes an entry and links it at the tail; when a later step throws, DeleteStroke
 * takes it back with the points attached so far. Initialize comes first, since it clears the pool
 * and the counters.
 */
#include "PKVectorPacket.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "KxAlert.h"
#include "KxArchive.h"
#include "PKPixelConvert.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "kxwWindowState.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

// The block is treated as three 32-bit words followed by 16-bit fields. Swapping twice restores
// it, so one routine serves both directions.
void SwapPen(_VPEN& pen) {
  uint32_t w[3];
  std::memcpy(w, &pen, 12);
  for (uint32_t& v : w) v = __builtin_bswap32(v);
  std::memcpy(&pen, w, 12);
  pen.tipShape = __builtin_bswap16(pen.tipShape);
  pen.tipVertexCount = __builtin_bswap16(pen.tipVertexCount);
  for (int16_t& v : pen.vertices) v = int16_t(__builtin_bswap16(uint16_t(v)));
}

// A pen block whose ratio or vertex count lies outside the valid range was
// written in the other byte order.
bool LooksSwapped(const _VPEN& pen) {
  // A count of 4 in the wrong order reads 0x0400, or 1024, and is over 8. A count of 0 reads the
  // same in both orders, which leaves the ratio to decide; a ratio under 0.001 counts as swapped.
  int16_t count = int16_t(pen.tipVertexCount);
  return pen.tipRatio < 0 || pen.tipRatio > 1 || pen.tipRatio * 100 < 0.1 || count < 0 || count > 8;
}

void PenFromLittleEndian(_VPEN& pen) {
  if constexpr (__BYTE_ORDER__ == __ORDER_BIG_ENDIAN__) SwapPen(pen);
}

}  // namespace

PKVectorPacket::~PKVectorPacket() = default;

void PKVectorPacket::Initialize() {
  if (m_strokesInitialized) return;
  PKVectorRecord::Initialize();
  m_strokes.Clear();
  m_firstStroke = m_lastStroke = 0;
  m_serialCounter = 0;
  m_strokesInitialized = true;
}

void PKVectorPacket::Terminate() {
  m_strokes.Clear();
  m_firstStroke = m_lastStroke = 0;
  m_serialCounter = 0;
  m_strokesInitialized = false;
  PKVectorRecord::Terminate();
}

void PKVectorPacket::Reset() {
  if (!m_strokesInitialized) return;
  m_strokes.Reset();
  ResetPoints();
  m_firstStroke = m_lastStroke = 0;
  m_serialCounter = 0;
}

bool PKVectorPacket::CheckCapacity(bool showAlert, int blocks) const {
  // Shifting the next fresh index by 10 gives the block it falls in. With 16 stroke blocks and one
  // more asked for, index 16383 lies in block 15 and passes, while 16384 gives 16 and fails.
  if ((PressurePool().GetNextIndex() >> 10) <= PKVectorPres::kMaxBlocks - blocks &&
      (PointPool().GetNextIndex() >> 10) <= PKVectorRecord::kMaxBlocks - blocks &&
      (m_strokes.GetNextIndex() >> 10) <= kMaxBlocks - blocks)
    return true;
  if (showAlert) {
    KxAlert alert;
    alert.SetAlertID(kVectorCapacityAlert, 0);
    alert.doAlert(kxwGetMainWnd());
  }
  return false;
}

int PKVectorPacket::NewStroke() {
  bool first = m_strokes.GetBlockCount() == 0;
  int i = m_strokes.New();
  if (first) m_firstStroke = m_lastStroke = 0;
  _VPACKET& s = m_strokes.At(i);
  s.widthFactor = 1.0f;
  s.serial = m_serialCounter;
  // The counter stops at INT_MAX instead of overflowing; from then on new strokes share that
  // serial.
  if (m_serialCounter < INT_MAX) ++m_serialCounter;
  LinkStroke(i);
  return i;
}

void PKVectorPacket::DeleteStroke(int index) {
  _VPACKET& s = m_strokes.At(index);
  for (int p = s.firstPoint; p != 0;) {
    int next = PointAt(p).next;
    FreePoint(p);
    if (next == p) break;
    p = next;
  }
  s.firstPoint = 0;
  // Unlinking reads the entry's own links, so it comes before the entry returns to the pool, where
  // New may hand it out and zero it.
  UnlinkStroke(index);
  m_strokes.Free(index);
}

// Appends at the tail. After strokes 1 and 2 are linked, 1 has prev 1 and next 2, and 2 has prev 1
// and next 2.
void PKVectorPacket::LinkStroke(int i) {
  _VPACKET& s = m_strokes.At(i);
  if (m_lastStroke == 0) {
    m_firstStroke = m_lastStroke = i;
    s.next = s.prev = i;
    return;
  }
  m_strokes.At(m_lastStroke).next = i;
  s.prev = m_lastStroke;
  s.next = i;
  m_lastStroke = i;
}

void PKVectorPacket::UnlinkStroke(int i) {
  _VPACKET& s = m_strokes.At(i);
  // A linked stroke holds no zero link, so a zero means it is already out of the chain and a
  // repeated call changes nothing.
  if (s.prev == 0 || s.next == 0) return;
  // A link to itself marks an end: both together mean the only stroke, prev alone the first, next
  // alone the last. The neighbour that becomes the new end is then linked to itself.
  if (s.prev == i) {
    if (s.next == i) {
      m_firstStroke = m_lastStroke = 0;
    } else {
      m_firstStroke = s.next;
      m_strokes.At(s.next).prev = s.next;
    }
  } else if (s.next == i) {
    m_lastStroke = s.prev;
    m_strokes.At(s.prev).next = s.prev;
  } else {
    m_strokes.At(s.prev).next = s.next;
    m_strokes.At(s.next).prev = s.prev;
  }
  s.next = s.prev = 0;
}

int PKVectorPacket::CountStrokes() const {
  int n = 0;
  for (int s = m_firstStroke; s != 0; s = NextStroke(s)) ++n;
  return n;
}

int PKVectorPacket::CountPoints(int stroke) const {
  int n = 0;
  for (int p = m_strokes.At(stroke).firstPoint; p != 0; p = NextPoint(p)) ++n;
  return n;
}

// Leaves out firstPoint and the chain links, which belong to the destination. The source's serial
// replaces the one NewStroke assigned.
void PKVectorPacket::CopyStrokeHeader(int dst, const PKVectorPacket& src, int s) {
  const _VPACKET& a = src.StrokeAt(s);
  _VPACKET& b = m_strokes.At(dst);
  b.flags = a.flags;
  b.drawFlags = a.drawFlags;
  b.pen = a.pen;
  b.color = a.color;
  b.serial = a.serial;
  b.widthFactor = a.widthFactor;
  b.startX = a.startX;
  b.startY = a.startY;
  std::memcpy(b.bounds, a.bounds, sizeof b.bounds);
}

int PKVectorPacket::CopyPoint(const PKVectorPacket& src, int p) {
  const _VRECORD& a = src.PointAt(p);
  int i = NewPoint();
  _VRECORD& b = PointAt(i);
  b.ctrlX = a.ctrlX;
  b.ctrlY = a.ctrlY;
  b.endX = a.endX;
  b.endY = a.endY;
  b.next = i;
  int last = 0;
  try {
    for (int q = a.firstPressure; q != 0;) {
      int n = NewPressure();
      _VPRES& e = PresAt(n);
      const _VPRES& f = src.PresAt(q);
      e.pressure = f.pressure;
      e.value1 = f.value1;
      e.value2 = f.value2;
      e.position = f.position;
      // Each sample ends the chain until the next is attached, so a throw from NewPressure leaves
      // a chain that can still be walked.
      e.next = n;
      if (last)
        PresAt(last).next = n;
      else
        b.firstPressure = n;
      last = n;
      if (f.next == q) break;
      q = f.next;
    }
  } catch (...) {
    FreePoint(i);
    throw;
  }
  return i;
}

int PKVectorPacket::CopyStroke(const PKVectorPacket& src, int s) {
  int i = NewStroke();
  try {
    CopyStrokeHeader(i, src, s);
    int last = 0;
    for (int p = src.StrokeAt(s).firstPoint; p != 0; p = src.NextPoint(p)) {
      int n = CopyPoint(src, p);
      if (last)
        PointAt(last).next = n;
      else
        m_strokes.At(i).firstPoint = n;
      last = n;
    }
  } catch (...) {
    DeleteStroke(i);
    throw;
  }
  return i;
}

// The bounds are shifted with the points instead of being measured again. Clamping works on each
// coordinate alone, so a move that hits the limit changes the stroke's shape.
void PKVectorPacket::MoveStroke(int index, int dx, int dy) {
  _VPACKET& s = m_strokes.At(index);
  s.startX = pkAddClamped(s.startX, dx);
  s.startY = pkAddClamped(s.startY, dy);
  for (int p = s.firstPoint; p != 0; p = NextPoint(p)) {
    _VRECORD& r = PointAt(p);
    r.ctrlX = pkAddClamped(r.ctrlX, dx);
    r.ctrlY = pkAddClamped(r.ctrlY, dy);
    r.endX = pkAddClamped(r.endX, dx);
    r.endY = pkAddClamped(r.endY, dy);
  }
  s.bounds[0] = pkAddClamped(s.bounds[0], dx);
  s.bounds[1] = pkAddClamped(s.bounds[1], dy);
  s.bounds[2] = pkAddClamped(s.bounds[2], dx);
  s.bounds[3] = pkAddClamped(s.bounds[3], dy);
}

void PKVectorPacket::UpdateStrokeBounds(int index) {
  _VPACKET& s = m_strokes.At(index);
  if (s.firstPoint == 0) return;
  // A quadratic curve stays within the triangle of its start, control and end points, so boxing
  // those points covers it without walking the curve.
  int l = s.startX, t = s.startY, r = s.startX, b = s.startY;
  auto add = [&](int x, int y) {
    l = std::min(l, x);
    t = std::min(t, y);
    r = std::max(r, x);
    b = std::max(b, y);
  };
  // Starts from the current factor, so it can grow here but never shrink, even after pressures
  // drop.
  float w = s.widthFactor;
  for (int p = s.firstPoint; p != 0; p = NextPoint(p)) {
    const _VRECORD& pt = PointAt(p);
    add(pt.ctrlX, pt.ctrlY);
    add(pt.endX, pt.endY);
    w = std::max(w, GetMaxPressure(p));
  }
  s.widthFactor = w;
  // A tipSize of 82 with factor 1.5 gives (82 + 18) * 1.5 = 150 units on each side.
  int margin = qzDouble2Int((double(s.pen.tipSize) + 18.0) * w);
  // Coordinates and pen sizes may come from a file: the sums are clamped.
  s.bounds[0] = pkAddClamped(l, -int64_t(margin));
  s.bounds[1] = pkAddClamped(t, -int64_t(margin));
  s.bounds[2] = pkAddClamped(r, margin);
  s.bounds[3] = pkAddClamped(b, margin);
}

// Positions are rescaled so that the last sample of each piece lies at the
// piece's measured length. A last position of 0 gives no scale: the
// positions are then spread evenly along the piece instead of dividing by 0.
void PKVectorPacket::NormalizePressurePositions(int index) {
  const _VPACKET& s = m_strokes.At(index);
  KxPoint start(s.startX, s.startY);
  KxTArray<_VVPRESSURE> values;
  for (int p = s.firstPoint; p != 0; p = NextPoint(p)) {
    const _VRECORD& pt = PointAt(p);
    KxPoint ctrl(pt.ctrlX, pt.ctrlY), end(pt.endX, pt.endY);
    float length = float(pkQuadPolylineLength(start, ctrl, end, 64));
    // Moved on before the checks below, which can skip the rest; the next piece has to start at
    // this end in either case.
    start = end;
    int n = GetPressures(p, values);
    if (n == 0) continue;
    float last = values[n - 1].position;
    if (last == length) continue;
    // With length 200 and a last position of 100, a position of 50 becomes 100. Five samples with
    // a last position of 0 become 0, 50, 100, 150 and 200; a single one goes to the full length.
    for (int k = 0; k < n; ++k) {
      if (last != 0)
        values[k].position = values[k].position * length / last;
      else
        values[k].position = n > 1 ? length * float(k) / float(n - 1) : length;
    }
    PutPressures(p, values);
  }
}

// Walks each piece as a polyline of about one vertex per 64 units and keeps
// the nearest perpendicular foot (or the stroke's end vertices); the earlier
// candidate wins ties.
double PKVectorPacket::FindNearestPoint(int stroke, const KxPoint& q, KxPoint& nearest, int* pointIndex,
                                        int* position) const {
  const _VPACKET& s = m_strokes.At(stroke);
  // Squared distances are capped at INT_MAX and must be below best to win. A stroke with no
  // points, or with no candidate nearer than about 46341 units, thus returns sqrt(INT_MAX) with
  // nearest at (0, 0) and point index 0.
  int64_t best = INT_MAX;
  nearest = KxPoint(0, 0);
  int bestPoint = 0, bestPos = 0;
  KxPoint p0(s.startX, s.startY);
  bool firstPiece = true;
  for (int p = s.firstPoint; p != 0; p = NextPoint(p)) {
    const _VRECORD& pt = PointAt(p);
    KxPoint p1(pt.ctrlX, pt.ctrlY), p2(pt.endX, pt.endY);
    bool lastPiece = NextPoint(p) == 0;
    double length = pkQuadPolylineLength(p0, p1, p2, 64);
    // Bounded so that hostile coordinates cannot make the walk endless.
    double steps = std::min(length / 64.0, 1e6);
    // A length of 200 gives 3 segments; a piece shorter than 64 is still walked as one.
    int n = int(steps);
    if (n <= 0) n = 1;
    KxPointD d0(p0.x, p0.y), d1(p1.x, p1.y), d2(p2.x, p2.y);
    KxPoint prev;
    for (int j = 0; j <= n; ++j) {
      KxPointD b = pkQuadPoint(d0, d1, d2, double(j) / n);
      KxPoint bj(pkTruncToInt(b.x), pkTruncToInt(b.y));
      if (j >= 1) {
        KxPoint f = PerpendicularFoot(q, prev, bj);
        KxPoint candidate;
        bool has = true;
        if (IsPointOnSegment(prev, bj, f, 1.0))
          candidate = f;
        else if (j == 1 && firstPiece)
          candidate = prev;
        else if (j == n && lastPiece)
          candidate = bj;
        else
          has = false;
        if (has) {
          int64_t dx = int64_t(candidate.x) - q.x, dy = int64_t(candidate.y) - q.y;
          int64_t d = std::min<int64_t>(dx * dx + dy * dy, INT_MAX);
          if (d < best) {
            best = d;
            nearest = candidate;
            bestPoint = p;
            bestPos = j * 64;
          }
        }
      }
      prev = bj;
    }
    p0 = p2;
    firstPiece = false;
  }
  if (pointIndex) *pointIndex = bestPoint;
  if (position) *position = bestPos;
  return std::sqrt(double(best));
}

void PKVectorPacket::WriteStroke(KxArchive& ar, int index) const {
  const _VPACKET& s = m_strokes.At(index);
  ar.BeginSection();
  ar << s.flags << s.drawFlags;
  _VPEN pen = s.pen;
  PenFromLittleEndian(pen);  // the same swap turns a native block little-endian
  ar.Write(&pen, sizeof pen);
  ar << s.color << s.startX << s.startY;
  for (int v : s.bounds) ar << v;
  ar << s.serial << s.widthFactor;
  // A 1 announces each point and a 0 ends the list, so the reader needs no count in advance.
  for (int p = s.firstPoint; p != 0; p = NextPoint(p)) {
    ar << int32_t(1);
    WritePoint(ar, p);
  }
  ar << int32_t(0);
  ar.EndSection();
}

// Values from the file are checked before they are used: floats must be
// finite, the serial must leave room for the next one (so a counter never
// wraps into serials in use), and a polygon tip holds at most 8 vertices.
int PKVectorPacket::ReadStroke(KxArchive& ar) {
  pkVectorBeginSection(ar, pkVectorRemaining(ar), 96);
  // The header is collected and checked in a local record, so bad values throw before a pool entry
  // is taken.
  _VPACKET h{};
  ar >> h.flags >> h.drawFlags;
  ar.Read(&h.pen, sizeof h.pen);
  PenFromLittleEndian(h.pen);
  // A pen stored little-endian is in native order by now; one that still looks wrong is swapped
  // once more, which covers big-endian data. The finite checks must follow, as a NaN ratio passes
  // the range test.
  if (LooksSwapped(h.pen)) SwapPen(h.pen);
  pkVectorCheckFinite(h.pen.tipRatio);
  pkVectorCheckFinite(h.pen.tipAngle);
  pkVectorCheckFinite(h.pen.tipSize);
  if (h.pen.tipVertexCount > 8) h.pen.tipVertexCount = 8;
  ar >> h.color >> h.startX >> h.startY;
  for (int& v : h.bounds) ar >> v;
  ar >> h.serial >> h.widthFactor;
  pkVectorCheckFinite(h.widthFactor);
  if (h.serial < 0 || h.serial == INT_MAX) kxThrowError(KXERR_VECTOR_DATA);

  int i = NewStroke();
  try {
    _VPACKET& s = m_strokes.At(i);
    s.flags = h.flags;
    s.drawFlags = h.drawFlags;
    s.pen = h.pen;
    s.color = h.color;
    s.startX = h.startX;
    s.startY = h.startY;
    std::memcpy(s.bounds, h.bounds, sizeof s.bounds);
    s.serial = h.serial;
    s.widthFactor = h.widthFactor;
    int last = 0;
    for (;;) {
      int32_t marker = 0;
      ar >> marker;
      if (marker == 0) break;
      int p = ReadPoint(ar);
      if (last)
        PointAt(last).next = p;
      else
        s.firstPoint = p;
      last = p;
    }
  } catch (...) {
    DeleteStroke(i);
    throw;
  }
  ar.EndSection();
  return i;
}

}  // namespace PKTOOL
