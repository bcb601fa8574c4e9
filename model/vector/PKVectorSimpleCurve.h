// Makes the curve pieces of a new line monotone: every quadratic piece is
// cut where it turns back in y, then where it turns back in x, carrying its
// pressure entries along, so that the crossing tests of the line operations
// can rely on pieces that run one way in both axes.
#pragma once

#include <vector>

#include "PKVectorBase.h"
#include "PKVectorTypes.h"

namespace PKTOOL {

class PKVectorDataBase;

class PKVectorSimpleCurve : public PKVectorBase {
public:
  PKVectorSimpleCurve();
  ~PKVectorSimpleCurve() override;

  void Initialize();
  // Returns the number of final pieces (row 1).
  int Build(const _VCURVE* pieces, int n, const _VVPRESSURE* entries);
  // Empties db and adds the final pieces as one stroke; 0 without pieces.
  int AddToDataBase(PKVectorDataBase* db, const _VSTROKEHEADER& header);

  const std::vector<_VCURVE>& Pieces(int row = 1) const { return m_pieces[row]; }
  const std::vector<_VVPRESSURE>& Pressures(int row = 1) const { return m_pressures[row]; }

private:
  void AppendPiece(const _VCURVE& piece, const _VVPRESSURE* entries, int row);
  bool SplitPiece(const _VCURVE& piece, const _VVPRESSURE* entries, double t, int row);
  void Cut(const _VCURVE& piece, const _VVPRESSURE* entries, bool alongY, int row);

  bool m_initialized = false;
  std::vector<_VCURVE> m_pieces[2];
  std::vector<_VVPRESSURE> m_pressures[2];
};

// Splits the entries of a piece of length h between its two parts of
// lengths a and b: the entries before the cut go to the first part, an entry
// at the cut (exact, or interpolated) ends the first and starts the second,
// and the rest go to the second with positions rescaled to it.
void pkSplitPressures(const _VVPRESSURE* entries, int n, float h, float a, float b,
                      std::vector<_VVPRESSURE>& first, std::vector<_VVPRESSURE>& second);

}  // namespace PKTOOL
