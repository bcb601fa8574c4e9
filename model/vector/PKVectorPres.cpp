/*
 * Keeps pressure samples in a block pool and moves each to or from an archive section of four
 * floats. The checking helpers at the end also serve PKVectorPacket when it reads strokes.
 */
#include "PKVectorPres.h"

#include <cmath>

#include "KxArchive.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKVectorPres::~PKVectorPres() = default;

void PKVectorPres::Initialize() {
  if (m_presInitialized) return;
  m_pres.Clear();
  m_presInitialized = true;
}

void PKVectorPres::Terminate() {
  m_pres.Clear();
  m_presInitialized = false;
}

_VVPRESSURE PKVectorPres::GetPressure(int index) const {
  const _VPRES& p = m_pres.At(index);
  return _VVPRESSURE{p.pressure, p.value1, p.value2, p.position};
}

void PKVectorPres::WritePressure(KxArchive& ar, int index) const {
  const _VPRES& p = m_pres.At(index);
  ar.BeginSection();
  ar << p.pressure << p.value1 << p.value2 << p.position;
  ar.EndSection();
}

int PKVectorPres::ReadPressure(KxArchive& ar) {
  // The minimum of 16 bytes is the four floats read below.
  pkVectorBeginSection(ar, pkVectorRemaining(ar), 16);
  float v[4];
  for (float& f : v) {
    ar >> f;
    pkVectorCheckFinite(f);
  }
  int i = NewPressure();
  _VPRES& p = m_pres.At(i);
  p.pressure = v[0];
  p.value1 = v[1];
  p.value2 = v[2];
  p.position = v[3];
  p.next = i;
  ar.EndSection();
  return i;
}

void pkVectorBeginSection(KxArchive& ar, uint32_t available, uint32_t minimum) {
  if (available < 4) kxThrowError(KXERR_VECTOR_DATA);
  ar.BeginSection();
  uint32_t length = ar.GetSectionSize();
  // Four bytes of the available space go to the stored length itself: with 20 available, a section
  // may hold at most 16. The test above keeps this subtraction from wrapping.
  if (length > available - 4 || length < minimum) {
    ar.EndSection();
    kxThrowError(KXERR_VECTOR_DATA);
  }
}

uint32_t pkVectorRemaining(KxArchive& ar) { return ar.GetRemainingSectionSize(); }

void pkVectorCheckFinite(float v) {
  if (!std::isfinite(v)) kxThrowError(KXERR_VECTOR_DATA);
}

}  // namespace PKTOOL
