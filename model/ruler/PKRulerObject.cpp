/*
 * Keeps a ruler object's vertices, bounds, ellipse axis and stored form, and creates objects from
 * their kind number. Selection is read straight from the vertex records, but selecting is passed
 * to the owner and does nothing without one. Changes to the vertices also update the bounds unless
 * these are frozen. Clone and the reader depend on this: a copy is made by kind and then filled
 * through CopyFrom, and a record is read in exactly the order it was written.
 */
#include "PKRulerObject.h"

#include <cmath>
#include <memory>
#include <new>

#include "KxArchive.h"
#include "PKRuler.h"
#include "PKRulerArchive.h"
#include "PKRulerSpecialObject.h"
#include "PKRulerVanishV3.h"

namespace PKTOOL {

namespace {

// selection, closed, width, width mode, second width, vertex count.
constexpr uint32_t kRecordHeadBytes = 4 + 4 + 20 + 4 + 20 + 4;
// x, y, selected, segment stamp, attribute.
constexpr uint32_t kVertexBytes = 8 + 8 + 4 + 4 + 4;

}  // namespace

// Returns null for an unknown kind and also when memory runs out, so the result must be checked.
// The caller owns the object.
PKRulerObject* CreateRulerObject(uint32_t kind) {
  switch (kind) {
    case kRulerStraight: case kRulerCurve: return new (std::nothrow) PKRulerObject(kind);
    case kRulerConcentrate: return new (std::nothrow) PKRulerConcentrate();
    case kRulerParallel: return new (std::nothrow) PKRulerParallel();
    case kRulerConcentrateV3: return new (std::nothrow) PKRulerConcentrateV3();
    case kRulerParallelV3: return new (std::nothrow) PKRulerParallelV3();
    case kRulerVanishV3: return new (std::nothrow) PKRulerVanishV3();
    default: return nullptr;
  }
}

PKRulerObject::PKRulerObject(uint32_t kind) : m_kind(kind) {}

PKRulerObject::~PKRulerObject() = default;

int PKRulerObject::IsSelected() const { return m_selection != 0 ? 1 : 0; }

// Copies the PKRulerObjectFields part and nothing else; a class with further data has to add it in
// its own CopyFrom.
void PKRulerObject::CopyPlainFrom(const PKRulerObject& other) {
  if (&other != this) PKRulerObjectFields::operator=(other);
}

void PKRulerObject::CopyFrom(const PKRulerObject& other) { CopyPlainFrom(other); }

int PKRulerObject::GetVertexCount() const { return m_vertices.GetCount(); }

// The index is not checked here or in the other vertex getters; callers stay within 0 to
// GetVertexCount() - 1.
KxPointD PKRulerObject::GetVertex(int index) const { return KxPointD(m_vertices[index].x, m_vertices[index].y); }

// The pointer leads into the vertex array, so it must not be kept across adding, inserting or
// removing vertices.
const double* PKRulerObject::GetVertexData(int index) const { return &m_vertices[index].x; }

void PKRulerObject::SetVertex(int index, double x, double y) {
  if (index < 0 || index >= m_vertices.GetCount()) return;
  m_vertices[index].x = x;
  m_vertices[index].y = y;
  // A full recomputation is needed because moving a vertex inwards may shrink the bounds, and
  // uniting can only enlarge them.
  RecomputeBoundsUnlessFrozen();
}

int PKRulerObject::GetVertexSelection(int index) const { return m_vertices[index].selected; }

int PKRulerObject::IsVertexSelected(int index) const { return GetVertexSelection(index); }

// Any stamp other than zero means selected; GetSegmentStamp returns the stamp itself.
int PKRulerObject::IsSegmentSelected(int index) const { return m_vertices[index].segmentStamp != 0 ? 1 : 0; }

int PKRulerObject::CountSelectedSegments() const {
  const int n = GetVertexCount();
  // An open ruler without vertices gives -1 here, and the loop then simply does not run.
  const int segments = m_closed ? n : n - 1;
  int count = 0;
  for (int i = 0; i < segments; ++i)
    if (IsSegmentSelected(i)) ++count;
  return count;
}

int PKRulerObject::GetVertexAttribute(int index) const { return m_vertices[index].attribute; }

int PKRulerObject::GetSegmentStamp(int index) const { return m_vertices[index].segmentStamp; }

void PKRulerObject::SelectVertex(int index, int value) {
  if (m_owner) m_owner->SelectVertex(this, index, value);
}

void PKRulerObject::SelectSegment(int index, int flag) {
  if (m_owner) m_owner->SelectSegment(this, index, flag);
}

int PKRulerObject::UpdateBounds() {
  // Starts from nothing so that bounds left by earlier vertices do not survive. Frozen bounds are
  // recomputed too: the flag is tested by the callers, not here.
  m_bounds.SetRect(0, 0, 0, 0);
  const int n = GetVertexCount();
  for (int i = 0; i < n; ++i) {
    const KxPointD p = GetVertex(i);
    UniteBoundsWith(p.x, p.y);
  }
  return n;
}

int PKRulerObject::IsActive() const { return 1; }

void PKRulerObject::SetActive(int) { m_active = 1; }

void PKRulerObject::UniteBoundsWith(double x, double y) {
  // The point is given a box of one by one, so a vertex at (5, 7) adds 5 to 6 and 7 to 8 instead
  // of a rectangle without area.
  m_bounds.UnionRect(m_bounds, KxRectD(x, y, x + 1, y + 1));
}

void PKRulerObject::RecomputeBoundsUnlessFrozen() {
  if (!m_boundsFrozen) UpdateBounds();
}

// ---- Vertex primitives ----

void PKRulerObject::AddVertex(const KxPointD& p) {
  RULERVERTEX v;
  v.x = p.x;
  v.y = p.y;
  AddVertexRecord(v);
}

void PKRulerObject::AddVertexRecord(const RULERVERTEX& v) {
  m_vertices.Add(v);
  if (!m_boundsFrozen) UniteBoundsWith(v.x, v.y);
}

void PKRulerObject::InsertVertex(const KxPointD& p, int index) {
  // -1 or an index past the end appends; other negative indices are ignored.
  if (index == -1 || index >= m_vertices.GetCount()) {
    AddVertex(p);
    return;
  }
  if (index < 0) return;
  const int n = m_vertices.GetCount();
  m_vertices.SetSize(n + 1);
  RULERVERTEX* v = m_vertices.GetData();
  // Moves from the back so that no vertex is overwritten before it is copied. With three vertices
  // and index 1, v[2] goes to v[3], then v[1] to v[2].
  for (int i = n; i > index; --i) v[i] = v[i - 1];
  // The slot still holds a copy of its neighbour; resetting it keeps the new vertex from
  // inheriting that selection, stamp and attribute.
  v[index] = RULERVERTEX();
  v[index].x = p.x;
  v[index].y = p.y;
  if (!m_boundsFrozen) UniteBoundsWith(p.x, p.y);
}

void PKRulerObject::RemoveVertex(int index) {
  if (index < 0 || index >= m_vertices.GetCount()) return;
  m_vertices.RemoveAt(index);
  RecomputeBoundsUnlessFrozen();
}

// Creating by kind gives the copy the matching class. If copying throws, the half-filled object is
// deleted and the exception passed on.
PKRulerObject* PKRulerObject::Clone() const {
  PKRulerObject* copy = CreateRulerObject(m_kind);
  if (!copy) return nullptr;
  try {
    copy->CopyFrom(*this);
  } catch (...) {
    delete copy;
    throw;
  }
  return copy;
}

// ---- Ellipses ----

void PKRulerObject::ComputeAxisIndex() {
  const int n = m_vertices.GetCount();
  // Opposite and quarter points exist only when the count is a multiple of four; otherwise -1
  // marks that there is no axis.
  if (n == 0 || n % 4 != 0) {
    m_axisIndex = -1;
    return;
  }
  int best = 0;
  double longest = -1;
  // Half the vertices are enough, as each is paired with its opposite: for n = 8 the pairs are
  // 0-4, 1-5, 2-6 and 3-7. On equal lengths the first pair stays, so a circle with exactly equal
  // diameters gives 0.
  for (int i = 0; i < n / 2; ++i) {
    const RULERVERTEX& a = m_vertices[i];
    const RULERVERTEX& b = m_vertices[i + n / 2];
    const double d = std::hypot(a.x - b.x, a.y - b.y);
    if (d > longest) {
      longest = d;
      best = i;
    }
  }
  m_axisIndex = best;
}

void PKRulerObject::SetEllipseMode(int mode) {
  if (mode == 1)
    ComputeAxisIndex();
  else
    m_axisIndex = -1;
}

// ---- Stored form ----

void PKRulerObject::WritePlainRecord(KxArchive& ar) const {
  ar.BeginSection();
  ar << m_selection << m_closed << m_width << m_widthMode << m_secondWidth;
  const int n = GetVertexCount();
  ar << static_cast<int32_t>(n);
  for (int i = 0; i < n; ++i) {
    const KxPointD p = GetVertex(i);
    ar << p.x << p.y << static_cast<int32_t>(GetVertexSelection(i)) << static_cast<int32_t>(GetSegmentStamp(i))
       << static_cast<int32_t>(GetVertexAttribute(i));
  }
  // These two values close the record, and ReadPlainRecord accepts records that end before them.
  // Kinds other than kRulerStraight store 0 for the flag.
  ar << static_cast<int32_t>(m_kind == kRulerStraight ? m_kind0Flag : 0) << m_axisIndex;
  ar.EndSection();
}

void PKRulerObject::ReadPlainRecord(KxArchive& ar) {
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  // The count is left out of this check because RulerReadCount reads it: 56 - 4 = 52 bytes for the
  // fields before it.
  RulerNeed(ar, end, kRecordHeadBytes - 4);
  int32_t selection = 0, closed = 0, widthMode = 0;
  KxLength width, secondWidth;
  ar >> selection >> closed >> width >> widthMode >> secondWidth;
  const int32_t n = RulerReadCount(ar, end, kVertexBytes);
  // The record holds every vertex: those an object is made with (the older
  // concentration and parallel rulers) give way to it.
  m_vertices.RemoveAll();
  for (int32_t i = 0; i < n; ++i) {
    RULERVERTEX v;
    v.x = RulerReadCoordinate(ar);
    v.y = RulerReadCoordinate(ar);
    ar >> v.selected >> v.segmentStamp >> v.attribute;
    AddVertexRecord(v);
  }
  m_boundsFrozen = 0;
  // Adding the records one by one only enlarged the bounds the object had before, so they are
  // computed afresh from the vertices read.
  UpdateBounds();
  m_kind0Flag = 1;
  if (RulerHas(ar, end, 4)) ar >> m_kind0Flag;
  m_axisIndex = -1;
  if (RulerHas(ar, end, 4)) {
    int32_t axis = -1;
    ar >> axis;
    // The stored index serves only as a yes or no; the axis itself is found again from the
    // vertices, which therefore must have been read by now.
    if (axis != -1) ComputeAxisIndex();
  }
  // These fields are assigned last from locals, so an exception during reading leaves them as they
  // were, although the vertices are already replaced.
  m_selection = selection;
  m_closed = closed;
  m_width = width;
  m_widthMode = widthMode;
  m_secondWidth = secondWidth;
  ar.EndSection();
}

void PKRulerObject::Read(KxArchive& ar) { ReadPlainRecord(ar); }

void PKRulerObject::Write(KxArchive& ar) const { WritePlainRecord(ar); }

// ---- The older concentration and parallel rulers ----

PKRulerConcentrate::PKRulerConcentrate() : PKRulerObject(kRulerConcentrate) { AddVertex(KxPointD(0, 0)); }

// This ruler adds nothing to the plain record, so copying, reading and writing are passed straight
// to the base class.
void PKRulerConcentrate::CopyFrom(const PKRulerObject& other) { PKRulerObject::CopyFrom(other); }
void PKRulerConcentrate::Read(KxArchive& ar) { PKRulerObject::Read(ar); }
void PKRulerConcentrate::Write(KxArchive& ar) const { PKRulerObject::Write(ar); }

PKRulerParallel::PKRulerParallel() : PKRulerObject(kRulerParallel) {
  // The two starting vertices differ, so a new ruler has a direction, along x, before it is given
  // real points.
  AddVertex(KxPointD(0, 0));
  AddVertex(KxPointD(1, 0));
}

void PKRulerParallel::CopyFrom(const PKRulerObject& other) { PKRulerObject::CopyFrom(other); }
void PKRulerParallel::Read(KxArchive& ar) { PKRulerObject::Read(ar); }
void PKRulerParallel::Write(KxArchive& ar) const { PKRulerObject::Write(ar); }

}  // namespace PKTOOL
