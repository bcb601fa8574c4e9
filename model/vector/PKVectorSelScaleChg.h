// Changes the drawn width of the vector lines in a region: thickens or thins
// them by a width, scales their width, or sets it. Width is pen size times
// the pressure of each sample where width follows pressure, so the change is
// made on the pressure samples: their spacing is evened, new pressures are
// computed inside the region and faded out over the samples next to its
// edge, and the pen size is renormalised when the pressures leave a
// comfortable range.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "PKVectorFilter.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKDoItemVectorLayer;
class PKVectorDataBase;

class PKVectorSelScaleChg : public PKVectorFilter {
public:
  enum Type { kThicken = 0, kThin = 1, kScale = 2, kScale2 = 3, kSetWidth = 4 };
  static constexpr int kMaxEntriesPerSegment = 4096;

  struct _VPRESSCALE {
    int32_t x, y;
    int32_t entry;
    int32_t point;
    int32_t inside;
    float pressure;
    int32_t changed;
    float newPressure;
    KxRect box;
  };

  PKVectorSelScaleChg();
  ~PKVectorSelScaleChg() override;
  int Reset() override;

  // out: the changed area in layer pixels.
  int Run(PKVectorDataBase& db, int type, float amount, int wholeStroke, KxVOffscreen* mask, const KxPoint& origin,
          const KxRect& maskRect, KxRect& out, PKDoItemVectorLayer* undo);
  int Apply(PKVectorDataBase& db, const std::vector<int>& strokes, int type, float amount, const KxRect& area,
            KxRect& changed, PKDoItemVectorLayer* undo);
  int EvenSamples(PKVectorPacket& store, int stroke, int spacing, KxRect& rect);
  static int RemoveCloseEntry(std::vector<_VVPRESSURE>& e, int index);
  static int InsertMidEntry(std::vector<_VVPRESSURE>& e, int index);
  int BuildSamples(const PKVectorPacket& store, int stroke, int& lastPoint);
  void ComputePressures(int type, float amount, float tipSize, float& maximum, float& minimum);
  void RenormaliseWidth(PKVectorPacket& store, int stroke, float maximum, float minimum);
  void SmoothEdge(int firstPoint, int lastPoint);
  int ChangedBounds(KxRect& out) const;
  int WritePressures(PKVectorPacket& store, int stroke);

  const std::vector<_VPRESSCALE>& Samples() const { return m_samples; }

private:
  std::vector<_VPRESSCALE> m_samples;
};

// A stroke's drawn width in vector units: round-half-away((tipSize + 18) x widthFactor).
int pkStrokeDrawnWidth(const _VPACKET& stroke);

}  // namespace PKTOOL
