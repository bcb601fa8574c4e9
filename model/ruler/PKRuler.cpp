/*
 * Manages the membership, ids, selection stamps and stored form of a ruler set, and converts
 * between page pixels and ruler units. Cloned and loaded objects alike enter through AddObject,
 * which makes the set their owner and replaces whatever id they came with. Copying builds the
 * complete list of clones before the old members go, and RestoreFrom adjusts that list in between.
 * Reading opens and closes sections in the same nesting as writing, so the two must change
 * together. The conversions depend on the resolution, which has to be set before PageToRuler
 * divides by it.
 */
#include "PKRuler.h"

#include <memory>
#include <vector>

#include "KxArchive.h"
#include "PKRulerArchive.h"
#include "PKRulerObject.h"
#include "PKRulerVanishV3.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzNumber.h"

namespace PKTOOL {

namespace {

constexpr double kRulerUnitsPerInch = 9600.0;
constexpr double kInchesPerRulerUnit = 1.0 / 9600.0;

}  // namespace

// ---- The set ----

PKRulerDataBase::PKRulerDataBase() {
  // Held by a smart pointer until the second allocation succeeds: if that one throws, the
  // destructor does not run for this half-built set, and a raw pointer would leak.
  auto concentrate = std::make_unique<PKRulerConcentrate>();
  m_defaultParallel = new PKRulerParallel();
  m_defaultConcentrate = concentrate.release();
}

PKRulerDataBase::~PKRulerDataBase() {
  RemoveAll();
  delete m_defaultConcentrate;
  delete m_defaultParallel;
}

int PKRulerDataBase::IndexOf(const PKRulerObject* object) const {
  for (int i = 0; i < m_objects.GetCount(); ++i)
    if (m_objects[i] == object) return i;
  return -1;
}

// The new id comes from the largest id present, not from the count: after removing id 1 from 0, 1,
// 2 the next object gets 3, not a second 2. The pointer passes to the set only on return, which is
// why callers release their smart pointer afterwards.
int PKRulerDataBase::AddObject(PKRulerObject* object) {
  if (!object) return -1;
  const int present = IndexOf(object);
  if (present >= 0) return present;
  int32_t largest = -1;
  for (const PKRulerObject* o : m_objects)
    if (o->GetId() > largest) largest = o->GetId();
  m_objects.Add(object);
  object->SetOwner(this);
  object->SetId(largest + 1);
  return m_objects.GetCount() - 1;
}

void PKRulerDataBase::RemoveObject(int index) {
  if (index < 0 || index >= m_objects.GetCount()) return;
  PKRulerObject* object = m_objects[index];
  // Closing the gap shifts later objects down by one index but leaves their ids alone, so an index
  // held across a removal may name another object.
  m_objects.RemoveAt(index);
  delete object;
}

void PKRulerDataBase::RemoveAll() {
  // Emptied first, so that no member is reachable once it is deleted.
  KxTArray<PKRulerObject*> objects = m_objects;
  m_objects.RemoveAll();
  for (PKRulerObject* object : objects) delete object;
}

namespace {

// Clones of the objects of a set, in order, leaving out kinds the factory does not make.
std::vector<std::unique_ptr<PKRulerObject>> CloneAll(const PKRulerDataBase& set) {
  std::vector<std::unique_ptr<PKRulerObject>> clones;
  clones.reserve(set.GetCount());
  for (int i = 0; i < set.GetCount(); ++i)
    if (PKRulerObject* clone = set.GetObjectAt(i)->Clone()) clones.emplace_back(clone);
  return clones;
}

}  // namespace

void PKRulerDataBase::ReplaceWith(std::vector<std::unique_ptr<PKRulerObject>>& clones, const PKRulerDataBase& other) {
  // Emptying first makes the ids start again at 0. It leaves the two defaults alone, so they can
  // still be read below when other is this very set.
  RemoveAll();
  for (auto& clone : clones) {
    AddObject(clone.get());
    clone.release();
  }
  m_defaultConcentrate->CopyFrom(*other.m_defaultConcentrate);
  m_defaultParallel->CopyFrom(*other.m_defaultParallel);
}

void PKRulerDataBase::CopyFrom(const PKRulerDataBase& other) {
  // Copying a set onto itself would delete its objects, leaving outside pointers to them dangling,
  // and renumber the clones.
  if (&other == this) return;
  std::vector<std::unique_ptr<PKRulerObject>> clones = CloneAll(other);
  ReplaceWith(clones, other);
}

void PKRulerDataBase::RestoreFrom(const PKRulerDataBase& other) {
  // Cloned before anything is removed, so that a failed copy leaves this set
  // as it was and a set can be restored from itself.
  std::vector<std::unique_ptr<PKRulerObject>> clones = CloneAll(other);
  // Undo and redo leave each vanishing point's snap switch as the user has it
  // now: when the sets match one for one, a vanishing-point ruler put back in
  // place of one with as many points takes over the current switches.
  if (other.GetCount() == GetCount() && int(clones.size()) == GetCount()) {
    // Pairs are matched by index. Requiring as many clones as objects rules out a kind dropped by
    // CloneAll, which would shift the later clones against their counterparts.
    for (int j = 0; j < GetCount(); ++j) {
      const auto* now = dynamic_cast<const PKRulerVanishV3*>(m_objects[j]);
      auto* back = dynamic_cast<PKRulerVanishV3*>(clones[j].get());
      if (!now || !back || now->GetVanishPointCount() != back->GetVanishPointCount()) continue;
      for (int i = 0; i < back->GetVanishPointCount(); ++i) {
        PKRulerVanishV3::_VANISHPOINTINFO2 point;
        // The whole record is fetched and written back, so everything but the snap switch stays as
        // the stored set had it.
        back->GetVanishPoint(point, i);
        point.snap = now->GetEntry(i).snap;
        back->SetVanishPoint(point, i);
      }
    }
  }
  ReplaceWith(clones, other);
}

// ---- Selection stamps ----

void PKRulerDataBase::AdvanceStamp() {
  if (!m_stampMode) ++m_stampCounter;
}

void PKRulerDataBase::SelectObject(PKRulerObject* object, int flag) {
  if (!object) return;
  if (!flag) {
    object->SetSelection(0);
    return;
  }
  // The counter starts at 1 because a selection of 0 means unselected. With the mode off, two
  // objects selected in a row both get 1, and after AdvanceStamp the next gets 2; with the mode on
  // they get 1 and 2 directly.
  object->SetSelection(m_stampCounter);
  if (m_stampMode) ++m_stampCounter;
}

void PKRulerDataBase::SelectVertex(PKRulerObject* object, int index, int value) {
  if (!object || index < 0 || index >= object->GetVertexRecordCount()) return;
  // A vertex keeps the caller's value rather than the current stamp, but with the mode on a
  // nonzero value still uses up one stamp.
  object->VertexArray()[index].selected = value;
  if (value && m_stampMode) ++m_stampCounter;
}

void PKRulerDataBase::SelectSegment(PKRulerObject* object, int index, int flag) {
  if (!object || index < 0 || index >= object->GetVertexRecordCount()) return;
  // The last vertex of an open ruler has no segment.
  if (!object->IsClosed() && index == object->GetVertexRecordCount() - 1) return;
  // A segment is recorded on the vertex it starts from; in a closed ruler the last vertex
  // therefore holds the segment back to the first.
  RULERVERTEX& v = object->VertexArray()[index];
  if (!flag) {
    v.segmentStamp = 0;
    return;
  }
  v.segmentStamp = m_stampCounter;
  if (m_stampMode) ++m_stampCounter;
}

// ---- Stored form ----

void PKRulerDataBase::Write(KxArchive& ar) const {
  ar.BeginSection();
  ar.BeginSection();
  ar << static_cast<int32_t>(m_objects.GetCount());
  ar.EndSection();
  for (const PKRulerObject* object : m_objects) {
    // Three sections are opened together: the innermost closes after kind and id, and the object's
    // own data follows in the middle one. A reader can thus skip an entry whose kind it does not
    // know.
    ar.BeginSection();
    ar.BeginSection();
    ar.BeginSection();
    ar << object->GetKind() << object->GetId();
    ar.EndSection();
    object->Write(ar);
    ar.EndSection();
    ar.EndSection();
  }
  ar.EndSection();
}

void PKRulerDataBase::Read(KxArchive& ar) {
  const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
  const uint32_t countEnd = RulerBeginSection(ar, end);
  // No entry size is passed because the entries lie outside the count's own section; their number
  // is checked against the outer end once this section is closed.
  const int32_t n = RulerReadCount(ar, countEnd, 0);
  ar.EndSection();
  // Every entry takes at least its length word.
  if (static_cast<uint64_t>(n) * 4 > end - ar.GetPosition()) kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
  for (int32_t i = 0; i < n; ++i) {
    std::unique_ptr<PKRulerObject> object(ReadObject(ar));
    if (!object) continue;
    AddObject(object.get());
    object.release();
  }
  ar.EndSection();
}

PKRulerObject* PKRulerDataBase::ReadObject(KxArchive& ar) {
  const uint32_t entryEnd = RulerBeginSection(ar, RulerSectionEnd(ar));
  const uint32_t innerEnd = RulerBeginSection(ar, entryEnd);
  const uint32_t headEnd = RulerBeginSection(ar, innerEnd);
  RulerNeed(ar, headEnd, 4);
  uint32_t kind = 0;
  ar >> kind;
  std::unique_ptr<PKRulerObject> object(CreateRulerObject(kind));
  if (!object) {
    // A kind this program does not make: its bytes are passed over.
    ar.EndSection();
    ar.EndSection();
    ar.EndSection();
    return nullptr;
  }
  // The id is checked apart from the kind, so an entry of an unknown kind is passed over even when
  // its head holds nothing else.
  RulerNeed(ar, headEnd, 4);
  int32_t id = -1;
  ar >> id;
  // Read replaces this id through AddObject; it survives only for a caller that uses ReadObject
  // directly.
  object->SetId(id);
  ar.EndSection();
  object->Read(ar);
  ar.EndSection();
  ar.EndSection();
  return object.release();
}

// ---- PKRuler ----

PKRuler::PKRuler() : m_dataBase(new PKRulerDataBase()) {}

PKRuler::~PKRuler() { delete m_dataBase; }

KxPointD PKRuler::PageToRuler(int x, int y) const {
  // The casts select the overload for doubles; without them this method would call itself without
  // end.
  return PageToRuler(static_cast<double>(x), static_cast<double>(y));
}

KxPointD PKRuler::PageToRuler(double x, double y) const {
  // At 300 dpi, pixel 150 becomes 150 / 300 x 9600 = 4800 units, and RulerToPage turns 4800 back
  // into 150.
  return KxPointD(x / m_resolution * kRulerUnitsPerInch, y / m_resolution * kRulerUnitsPerInch);
}

KxPoint PKRuler::RulerToPage(double x, double y) const {
  return KxPoint(qzDouble2Int(x * m_resolution * kInchesPerRulerUnit),
                 qzDouble2Int(y * m_resolution * kInchesPerRulerUnit));
}

KxPointD PKRuler::RulerToPageD(double x, double y) const {
  return KxPointD(x * m_resolution * kInchesPerRulerUnit, y * m_resolution * kInchesPerRulerUnit);
}

void PKRuler::Serialize(KxArchive& ar) {
  if (ar.ModeChk(KxArchive::kLoading)) {
    const uint32_t end = RulerBeginSection(ar, RulerSectionEnd(ar));
    const uint32_t colourEnd = RulerBeginSection(ar, end);
    RulerNeed(ar, colourEnd, 16);
    // The segment colour is stored before the mark colour.
    ar >> m_normalColor >> m_selectedColor >> m_segmentColor >> m_markColor;
    // The two extra words are optional on reading: a colour section of 16 bytes leaves them at
    // their present values, while writing stores all 24 bytes.
    if (RulerHas(ar, colourEnd, 8)) ar >> m_reserved1 >> m_reserved2;
    ar.EndSection();
    m_dataBase->Read(ar);
    ar.EndSection();
    return;
  }
  ar.BeginSection();
  ar.BeginSection();
  ar << m_normalColor << m_selectedColor << m_segmentColor << m_markColor << m_reserved1 << m_reserved2;
  ar.EndSection();
  m_dataBase->Write(ar);
  ar.EndSection();
}

}  // namespace PKTOOL
