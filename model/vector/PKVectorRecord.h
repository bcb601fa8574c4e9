// The curve-point pool of a stroke store, over the pressure pool: each point
// ends one quadratic piece and owns a chain of pressure entries. 256 blocks
// of 1024 points at most.
#pragma once

#include "KxTArray.h"
#include "PKVectorPres.h"

namespace PKTOOL {

class PKVectorRecord : public PKVectorPres {
public:
  static constexpr int kMaxBlocks = 256;
  using Pool = PKVectorPool<_VRECORD, kMaxBlocks, &_VRECORD::freeLink>;

  ~PKVectorRecord() override;

  void Initialize();
  void Terminate();

  int NewPoint() { return m_points.New(); }
  // Frees the point with its pressure chain.
  void FreePoint(int index);
  _VRECORD& PointAt(int index) { return m_points.At(index); }
  const _VRECORD& PointAt(int index) const { return m_points.At(index); }
  const Pool& PointPool() const { return m_points; }

  int CountPressures(int point) const;
  // Largest pressure of the chain, never below 1.0.
  float GetMaxPressure(int point) const;
  int GetPressures(int point, KxTArray<_VVPRESSURE>& out) const;
  // Makes new entries from the array the point's chain; the old chain is
  // not freed (call ClearPressures first).
  void SetPressures(int point, const KxTArray<_VVPRESSURE>& values);
  // Overwrites the existing chain in place, element k into the k-th entry.
  void PutPressures(int point, const KxTArray<_VVPRESSURE>& values);
  void ClearPressures(int point);

  void WritePoint(KxArchive& ar, int point) const;
  // Reads a point section; on failure nothing read stays in the pools.
  int ReadPoint(KxArchive& ar);

protected:
  void ResetPoints() {
    m_points.Reset();
    ResetPressures();
  }
  bool m_pointsInitialized = false;

private:
  Pool m_points;
};

}  // namespace PKTOOL
