/*
 * Keeps the state of the special rulers: copying it, changing it and moving it through the
 * archive. The copy, read and write of a concrete ruler first run the shared part and then add its
 * own, so a stored ruler is the plain record, a section with the centre and two ints, and a
 * section of its own. Reading has to take these in the order they were written.
 */
#include "PKRulerSpecialObject.h"

#include "KxArchive.h"
#include "PKRulerArchive.h"

namespace PKTOOL {

namespace {

// centre x, centre y, selection flag, stored int.
constexpr uint32_t kSpecialBlockBytes = 8 + 8 + 4 + 4;

}  // namespace

// ---- The shared part ----

PKRulerSpecialObject::PKRulerSpecialObject(uint32_t kind) : PKRulerObject(kind) { m_active = 0; }

PKRulerSpecialObject::~PKRulerSpecialObject() = default;

int PKRulerSpecialObject::IsActive() const { return m_active; }

void PKRulerSpecialObject::SetActive(int value) { m_active = value; }

// A source that is not a special ruler gives only its plain fields; the centre, the flag and the
// two ints here then stay as they were.
void PKRulerSpecialObject::CopySpecialFrom(const PKRulerObject& other) {
  CopyPlainFrom(other);
  if (const auto* special = dynamic_cast<const PKRulerSpecialObject*>(&other)) {
    m_centre = special->m_centre;
    m_selectionFlag = special->m_selectionFlag;
    m_copiedInt = special->m_copiedInt;
    m_storedInt = special->m_storedInt;
  }
}

void PKRulerSpecialObject::ReadSpecial(KxArchive& ar) {
  ReadPlainRecord(ar);
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  // Asks for 24 bytes, two doubles and two 32-bit ints, before the first field is read: the same
  // four that WriteSpecial puts down.
  RulerNeed(ar, end, kSpecialBlockBytes);
  const double x = RulerReadCoordinate(ar);
  const double y = RulerReadCoordinate(ar);
  ar >> m_selectionFlag >> m_storedInt;
  m_centre = KxPointD(x, y);
  ar.EndSection();
  UpdateBounds();
}

void PKRulerSpecialObject::WriteSpecial(KxArchive& ar) const {
  WritePlainRecord(ar);
  ar.BeginSection();
  ar << m_centre.x << m_centre.y << m_selectionFlag << m_storedInt;
  ar.EndSection();
}

// ---- Held by the centre ----

KxPointD PKRulerCentreObject::GetVertex(int) const { return m_centre; }

// Points into the ruler itself, so it shows later changes of the centre and must not outlive the
// ruler.
const double* PKRulerCentreObject::GetVertexData(int) const { return &m_centre.x; }

void PKRulerCentreObject::SetVertex(int, double x, double y) {
  m_centre = KxPointD(x, y);
  RecomputeBoundsUnlessFrozen();
}

int PKRulerCentreObject::GetVertexSelection(int) const { return m_selectionFlag; }
int PKRulerCentreObject::IsVertexSelected(int) const { return m_selectionFlag; }
int PKRulerCentreObject::IsSegmentSelected(int) const { return 0; }
int PKRulerCentreObject::GetVertexAttribute(int) const { return 0; }
int PKRulerCentreObject::GetSegmentStamp(int) const { return 0; }
void PKRulerCentreObject::SelectSegment(int, int) {}

// ---- Concentration ruler: the centre is its one vertex ----

PKRulerConcentrateV3::PKRulerConcentrateV3() : PKRulerCentreObject(kRulerConcentrateV3) {}

// Brings the flag to 0 or 1, as SelectVertex stores whatever value it is given: after 2 this
// answers 1, but GetVertexSelection 2.
int PKRulerConcentrateV3::IsSelected() const { return m_selectionFlag != 0 ? 1 : 0; }

void PKRulerConcentrateV3::CopyFrom(const PKRulerObject& other) { CopySpecialFrom(other); }

int PKRulerConcentrateV3::GetVertexCount() const { return 1; }

void PKRulerConcentrateV3::SelectVertex(int, int value) { m_selectionFlag = value; }

void PKRulerConcentrateV3::Read(KxArchive& ar) {
  ReadSpecial(ar);
  // Its own block is empty.
  RulerBeginSection(ar, RulerSectionEnd(ar));
  ar.EndSection();
}

void PKRulerConcentrateV3::Write(KxArchive& ar) const {
  WriteSpecial(ar);
  // Written though it holds nothing: Read opens and closes a section here, and without one it
  // would take whatever follows in the archive.
  ar.BeginSection();
  ar.EndSection();
}

// ---- Parallel ruler: an angle and no vertices ----

PKRulerParallelV3::PKRulerParallelV3() : PKRulerCentreObject(kRulerParallelV3) {}

void PKRulerParallelV3::CopyFrom(const PKRulerObject& other) {
  CopySpecialFrom(other);
  if (const auto* parallel = dynamic_cast<const PKRulerParallelV3*>(&other)) m_angle = parallel->m_angle;
}

int PKRulerParallelV3::GetVertexCount() const { return 0; }

// Selection goes into m_selection here, not into the flag that GetVertexSelection answers with.
// Only 1 selects; 2 or -1 clears it.
void PKRulerParallelV3::SelectVertex(int, int value) { m_selection = value == 1 ? 1 : 0; }

void PKRulerParallelV3::Read(KxArchive& ar) {
  ReadSpecial(ar);
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  RulerNeed(ar, end, 8);
  m_angle = RulerReadFinite(ar);
  ar.EndSection();
}

void PKRulerParallelV3::Write(KxArchive& ar) const {
  WriteSpecial(ar);
  ar.BeginSection();
  ar << m_angle;
  ar.EndSection();
}

}  // namespace PKTOOL
