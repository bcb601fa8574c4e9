/*
 * Keeps the pressure entries of a curve point as a singly linked chain of pool indices. The point
 * holds the first index, where 0 means no entries, and the last entry links to itself, so a walk
 * stops at either sign. SetPressures builds a chain, PutPressures overwrites one without touching
 * its links, and ClearPressures frees one. WritePoint and ReadPoint carry a point and its chain
 * through an archive.
 */
#include "PKVectorRecord.h"

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKVectorRecord::~PKVectorRecord() = default;

void PKVectorRecord::Initialize() {
  if (m_pointsInitialized) return;
  PKVectorPres::Initialize();
  m_points.Clear();
  m_pointsInitialized = true;
}

void PKVectorRecord::Terminate() {
  m_points.Clear();
  m_pointsInitialized = false;
  PKVectorPres::Terminate();
}

void PKVectorRecord::ClearPressures(int point) {
  _VRECORD& r = m_points.At(point);
  int i = r.firstPressure;
  while (i != 0) {
    // The link is read before the entry is freed, since a freed entry can no longer be relied on
    // for it.
    int next = PresAt(i).next;
    FreePressure(i);
    if (next == i) break;
    i = next;
  }
  r.firstPressure = 0;
}

void PKVectorRecord::FreePoint(int index) {
  ClearPressures(index);
  m_points.Free(index);
}

int PKVectorRecord::CountPressures(int point) const {
  int n = 0;
  for (int i = m_points.At(point).firstPressure; i != 0;) {
    ++n;
    int next = PresAt(i).next;
    if (next == i) break;
    i = next;
  }
  return n;
}

float PKVectorRecord::GetMaxPressure(int point) const {
  float m = 1.0f;
  for (int i = m_points.At(point).firstPressure; i != 0;) {
    if (PresAt(i).pressure > m) m = PresAt(i).pressure;
    int next = PresAt(i).next;
    if (next == i) break;
    i = next;
  }
  return m;
}

int PKVectorRecord::GetPressures(int point, KxTArray<_VVPRESSURE>& out) const {
  out.RemoveAll();
  for (int i = m_points.At(point).firstPressure; i != 0;) {
    out.Add(GetPressure(i));
    int next = PresAt(i).next;
    if (next == i) break;
    i = next;
  }
  return out.GetSize();
}

void PKVectorRecord::SetPressures(int point, const KxTArray<_VVPRESSURE>& values) {
  int first = 0, last = 0;
  for (int k = 0; k < values.GetSize(); ++k) {
    int i = NewPressure();
    _VPRES& p = PresAt(i);
    p.pressure = values[k].pressure;
    p.value1 = values[k].value1;
    p.value2 = values[k].value2;
    p.position = values[k].position;
    // A new entry links to itself at first, which already ends the chain; the next round redirects
    // that link.
    p.next = i;
    if (last)
      PresAt(last).next = i;
    else
      first = i;
    last = i;
  }
  // An empty array leaves firstPressure as it was instead of setting it to 0.
  if (first) m_points.At(point).firstPressure = first;
}

void PKVectorRecord::PutPressures(int point, const KxTArray<_VVPRESSURE>& values) {
  int k = 0;
  for (int i = m_points.At(point).firstPressure; i != 0 && k < values.GetSize(); ++k) {
    _VPRES& p = PresAt(i);
    p.pressure = values[k].pressure;
    p.value1 = values[k].value1;
    p.value2 = values[k].value2;
    p.position = values[k].position;
    if (p.next == i) break;
    i = p.next;
  }
}

void PKVectorRecord::WritePoint(KxArchive& ar, int point) const {
  const _VRECORD& r = m_points.At(point);
  ar.BeginSection();
  ar << r.ctrlX << r.ctrlY << r.endX << r.endY;
  for (int i = r.firstPressure; i != 0;) {
    // A 1 goes before each entry and a 0 after the last, so no count is stored: two entries give
    // 1, entry, 1, entry, 0.
    ar << int32_t(1);
    WritePressure(ar, i);
    int next = PresAt(i).next;
    if (next == i) break;
    i = next;
  }
  ar << int32_t(0);
  ar.EndSection();
}

int PKVectorRecord::ReadPoint(KxArchive& ar) {
  pkVectorBeginSection(ar, pkVectorRemaining(ar), 20);
  int32_t c[4];
  for (int32_t& v : c) ar >> v;
  int i = NewPoint();
  _VRECORD& r = m_points.At(i);
  r.ctrlX = c[0];
  r.ctrlY = c[1];
  r.endX = c[2];
  r.endY = c[3];
  r.next = i;
  try {
    int last = 0;
    for (;;) {
      int32_t marker = 0;
      ar >> marker;
      if (marker == 0) break;
      int p = ReadPressure(ar);
      if (last)
        PresAt(last).next = p;
      else
        m_points.At(i).firstPressure = p;
      last = p;
    }
  } catch (...) {
    // Each entry was linked as soon as it was read, so freeing the point also frees the entries
    // read before the failure.
    FreePoint(i);
    throw;
  }
  ar.EndSection();
  return i;
}

}  // namespace PKTOOL
