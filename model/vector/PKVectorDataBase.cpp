/*
 * Keeps a stroke store, a search tree over it and a serial counter in step. A stroke that is
 * added, imported or read goes into the store first, then the counter is settled, and last its
 * index enters the tree; deletion starts with the tree. Sections are written as a header and a run
 * of marked strokes, which reading adds to what is already there. Terminate and Reset do nothing
 * before Initialize.
 */
#include "PKVectorDataBase.h"

#include <climits>
#include <memory>
#include <vector>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKVectorDataBase::PKVectorDataBase() = default;

PKVectorDataBase::~PKVectorDataBase() = default;

void PKVectorDataBase::Initialize() {
  if (m_initialized) return;
  m_store.Initialize();
  m_serialCounter = 0;
  m_initialized = true;
}

void PKVectorDataBase::Terminate() {
  if (!m_initialized) return;
  m_store.Terminate();
  m_search.Terminate();
  m_initialized = false;
}

void PKVectorDataBase::Reset() {
  if (!m_initialized) return;
  m_store.Reset();
  m_search.Reset();
  m_serialCounter = 0;
}

void PKVectorDataBase::DeleteStroke(int stroke) {
  // The tree is handed the store along with the index, so the stroke's record must still exist at
  // this point.
  m_search.RemoveStroke(m_store, stroke);
  m_store.DeleteStroke(stroke);
}

int PKVectorDataBase::AddStroke(const _VCURVE* pieces, int count, const _VVPRESSURE* pressures,
                                int pressureCount, const _VSTROKEHEADER& header) {
  if (count <= 0 || !pieces || m_serialCounter == INT_MAX) return 0;
  int s = 0;
  try {
    s = m_store.NewStroke();
    _VPACKET& st = m_store.StrokeAt(s);
    st.flags = header.flags;
    st.color = header.color;
    st.drawFlags = header.drawFlags;
    st.pen = header.pen;
    st.startX = pieces[0].startX;
    st.startY = pieces[0].startY;
    st.serial = m_serialCounter;
    int last = 0;
    for (int k = 0; k < count; ++k) {
      const _VCURVE& c = pieces[k];
      int p = m_store.NewPoint();
      _VRECORD& r = m_store.PointAt(p);
      r.ctrlX = c.ctrlX;
      r.ctrlY = c.ctrlY;
      r.endX = c.endX;
      r.endY = c.endY;
      // A record that names itself as next ends the chain, and linking a successor overwrites
      // that. Points 5, 6 and 7 end up as 5 to 6, 6 to 7 and 7 to 7; the pressure entries below
      // follow the same rule.
      r.next = p;
      if (last)
        m_store.PointAt(last).next = p;
      else
        st.firstPoint = p;
      last = p;
      int lastPres = 0;
      for (int j = 0; j < c.pressureCount; ++j) {
        int idx = c.pressureStart + j;
        // An index outside the pressure array ends this piece's list; the entries already linked
        // stay.
        if (!pressures || idx < 0 || idx >= pressureCount) break;
        int e = m_store.NewPressure();
        _VPRES& v = m_store.PresAt(e);
        v.pressure = pressures[idx].pressure;
        v.value1 = pressures[idx].value1;
        v.value2 = pressures[idx].value2;
        v.position = pressures[idx].position;
        v.next = e;
        if (lastPres)
          m_store.PresAt(lastPres).next = e;
        else
          r.firstPressure = e;
        lastPres = e;
      }
    }
    m_store.UpdateStrokeBounds(s);
  } catch (...) {
    // Neither the counter nor the tree has changed yet, so deleting the half-built stroke is
    // enough to undo the addition. s is still 0 when NewStroke itself threw.
    if (s) m_store.DeleteStroke(s);
    return 0;
  }
  ++m_serialCounter;
  m_search.InsertStroke(m_store, s);
  return s;
}

// A kept serial pushes the counter past it: with the counter at 5, serial 9 makes it 10, while
// serial 3 leaves it at 5. At INT_MAX the counter stops instead of overflowing, and AddStroke then
// refuses new strokes.
void PKVectorDataBase::TakeSerial(int stroke, bool newSerial) {
  _VPACKET& s = m_store.StrokeAt(stroke);
  if (newSerial) {
    s.serial = m_serialCounter;
    if (m_serialCounter < INT_MAX) ++m_serialCounter;
  } else if (s.serial >= m_serialCounter) {
    m_serialCounter = s.serial < INT_MAX ? s.serial + 1 : INT_MAX;
  }
}

int PKVectorDataBase::ImportStroke(const PKVectorPacket& source, int stroke, bool newSerial, int dx, int dy) {
  int s = m_store.CopyStroke(source, stroke);
  // The move comes before the insertion below, so the tree indexes the stroke at its new place.
  if (dx || dy) m_store.MoveStroke(s, dx, dy);
  m_store.NormalizePressurePositions(s);
  TakeSerial(s, newSerial);
  m_search.InsertStroke(m_store, s);
  return s;
}

void PKVectorDataBase::ImportAllStrokes(const PKVectorPacket& source, bool newSerial, int dx, int dy,
                                        KxTArray<int>* newIndices) {
  for (int s = source.GetFirstStroke(); s != 0; s = source.NextStroke(s)) {
    int i = ImportStroke(source, s, newSerial, dx, dy);
    if (newIndices) newIndices->Add(i);
  }
}

bool PKVectorDataBase::CopyAllStrokesTo(PKVectorDataBase& dst, int dx, int dy) const {
  for (int s = m_store.GetFirstStroke(); s != 0; s = m_store.NextStroke(s)) {
    dst.ImportStroke(m_store, s, true, dx, dy);
    if (!dst.m_store.CheckCapacity(false, 1)) {
      dst.m_store.CheckCapacity(true, 2);
      // The strokes copied so far, this one included, stay in dst when the copy stops here.
      return false;
    }
  }
  dst.m_store.CheckCapacity(true, 2);
  return true;
}

// Rebuilds the store through a temporary copy, leaving out strokes without points. Serials restart
// in store order, so 4, 9, 12 become 0, 1, 2. Stroke indices held by a caller must not be used
// afterwards.
void PKVectorDataBase::Compact() {
  if (m_store.GetFirstStroke() == 0) return;
  auto temp = std::make_unique<PKVectorPacket>();
  temp->Initialize();
  for (int s = m_store.GetFirstStroke(); s != 0; s = m_store.NextStroke(s))
    if (m_store.StrokeAt(s).firstPoint != 0) temp->CopyStroke(m_store, s);
  Reset();
  for (int s = temp->GetFirstStroke(); s != 0; s = temp->NextStroke(s)) {
    int i = m_store.CopyStroke(*temp, s);
    m_store.NormalizePressurePositions(i);
    TakeSerial(i, true);
    m_search.InsertStroke(m_store, i);
  }
}

void PKVectorDataBase::WriteHeader(KxArchive& ar) const {
  ar << kKind << kType << kVersion;
}

// No stroke count is stored: each stroke follows a marker 1, and a marker 0 ends the list.
void PKVectorDataBase::Write(KxArchive& ar) const {
  ar.BeginSection();
  WriteHeader(ar);
  for (int s = m_store.GetFirstStroke(); s != 0; s = m_store.NextStroke(s)) {
    ar << int32_t(1);
    m_store.WriteStroke(ar, s);
  }
  ar << int32_t(0);
  ar.EndSection();
}

void PKVectorDataBase::WriteStrokesInRect(KxArchive& ar, const KxRect& rect) {
  std::vector<int32_t> found;
  // An empty rectangle skips the search but still yields a complete section with no strokes, which
  // Read accepts.
  if (rect.left < rect.right && rect.top < rect.bottom) {
    m_search.FindInRect(m_store, rect);
    found = m_search.GetResults();
  }
  ar.BeginSection();
  WriteHeader(ar);
  for (int s : found) {
    ar << int32_t(1);
    m_store.WriteStroke(ar, s);
  }
  ar << int32_t(0);
  ar.EndSection();
}

// Strokes are written in list order, and an index listed twice is written twice.
void PKVectorDataBase::WriteStrokes(KxArchive& ar, const KxTArray<int>& strokes) const {
  ar.BeginSection();
  WriteHeader(ar);
  for (int k = 0; k < strokes.GetSize(); ++k) {
    ar << int32_t(1);
    m_store.WriteStroke(ar, strokes[k]);
  }
  ar << int32_t(0);
  ar.EndSection();
}

void PKVectorDataBase::Read(KxArchive& ar) {
  uint32_t available = ar.GetRemainingSectionSize();
  // With no section size to go by, the rest of the archive is the limit; the min keeps the
  // difference from going below zero when the position is past the end.
  if (available == 0) available = ar.GetLength() - std::min(ar.GetLength(), ar.GetPosition());
  pkVectorBeginSection(ar, available, 16);
  uint32_t kind = 0, type = 0, version = 0;
  ar >> kind;
  if (kind != kKind) kxThrowError(KXERR_FILE_FORMAT);
  ar >> type;
  if (type != kType) kxThrowError(KXERR_FILE_FORMAT);
  ar >> version;
  if (version != kVersion) kxThrowError(KXERR_FILE_VERSION);
  std::vector<int> added;
  int32_t oldCounter = m_serialCounter;
  try {
    for (;;) {
      int32_t marker = 0;
      ar >> marker;
      if (marker == 0) break;
      int s = m_store.ReadStroke(ar);
      // Noted as soon as it is in the store, so that a failure in a later step can take it out
      // again.
      added.push_back(s);
      int serial = m_store.StrokeAt(s).serial;
      if (serial >= m_serialCounter) m_serialCounter = serial + 1;
      m_search.InsertStroke(m_store, s);
    }
  } catch (...) {
    // Only strokes added by this call are removed, newest first; those present before keep their
    // indices and serials.
    for (auto it = added.rbegin(); it != added.rend(); ++it) DeleteStroke(*it);
    m_serialCounter = oldCounter;
    throw;
  }
  ar.EndSection();
}

}  // namespace PKTOOL
