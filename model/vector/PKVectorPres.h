// The pressure pool of a stroke store: the pen samples of each curve point,
// chained from the point, 256 blocks of 1024 entries at most.
#pragma once

#include "PKVectorBase.h"
#include "PKVectorPool.h"
#include "PKVectorTypes.h"

class KxArchive;

namespace PKTOOL {

class PKVectorPres : public PKVectorBase {
public:
  static constexpr int kMaxBlocks = 256;
  using Pool = PKVectorPool<_VPRES, kMaxBlocks, &_VPRES::freeLink>;

  ~PKVectorPres() override;

  void Initialize();
  void Terminate();

  int NewPressure() { return m_pres.New(); }
  void FreePressure(int index) { m_pres.Free(index); }
  _VVPRESSURE GetPressure(int index) const;
  _VPRES& PresAt(int index) { return m_pres.At(index); }
  const _VPRES& PresAt(int index) const { return m_pres.At(index); }
  const Pool& PressurePool() const { return m_pres; }

  void WritePressure(KxArchive& ar, int index) const;
  // Reads one pressure section into a new entry and returns its index;
  // a section that does not fit or holds a value that is not a number
  // throws KXERR_VECTOR_DATA and takes no entry.
  int ReadPressure(KxArchive& ar);

protected:
  void ResetPressures() { m_pres.Reset(); }
  bool m_presInitialized = false;

private:
  Pool m_pres;
};

// Opens a section of a vector stream for reading and checks that its stored
// length fits in the bytes that remain around it (`available`, the enclosing
// section's remaining bytes) and holds at least `minimum` bytes.
void pkVectorBeginSection(KxArchive& ar, uint32_t available, uint32_t minimum);
// The bytes that remain in the section being read.
uint32_t pkVectorRemaining(KxArchive& ar);
// Throws KXERR_VECTOR_DATA unless the value is a finite number.
void pkVectorCheckFinite(float v);

}  // namespace PKTOOL
