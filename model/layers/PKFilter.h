// An effect-line object attached to a raster layer (concentration lines,
// vanishing-point lines, stream lines). The effect-line subsystem implements
// the kinds and registers a maker for them; the layer model only stores,
// copies and serialises them through this interface.
#pragma once

#include <cstdint>

class KxArchive;
#include "KxGeometryFwd.h"

namespace PKTOOL {

class PKBitmapLayer;

class PKFilter {
public:
  enum Kind : uint32_t { kConcentrateLine = 1, kVanishingPoint = 2, kStreamLine = 3 };

  virtual ~PKFilter();
  virtual uint32_t GetKind() const = 0;
  // Writes (saving archive) or reads (loading archive) the settings.
  virtual void Serialize(KxArchive& ar) = 0;
  // Takes the settings of another object of the same kind.
  virtual void CopyFrom(const PKFilter& source) = 0;
  // The bitmap resource that pictures the kind (0: none).
  virtual int GetBitmapId() const { return 0; }
  virtual void SetOffset(int32_t, int32_t) {}
  virtual void SetState(int32_t) {}
  // Draws the lines into target, with source as the layer that carried the
  // effect, over rect (pixels at resolution).
  virtual void Render(PKBitmapLayer* target, PKBitmapLayer* source, const KxRect& rect, double resolution) {}

  // A new object of an effect kind (1 to 3), or null when the registry has
  // no makeFilter or the kind is unknown. The caller owns it.
  static PKFilter* Create(uint32_t kind);
};

}  // namespace PKTOOL
