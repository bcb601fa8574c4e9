// Line-end joining on the raster picture of a vector layer: the fragments
// are found and paired as on a raster layer, and each connection becomes a
// new vector stroke of constant width in the layer's data base, inside one
// undo item.
#pragma once

#include "PKVectorRJL.h"

namespace PKTOOL {

class PKDoItemVectorLayer;
class PKVector;

class PKVectorVJL : public PKVectorRJL {
public:
  PKVectorVJL();
  ~PKVectorVJL() override;

  void Initialize();
  // width in vector units; rect and out in layer pixels. 1 when the
  // outlines could be paired.
  int JoinLineEnds(PKVector& vector, KxVOffscreen* image, const KxRect& rect, int colorClass, uint32_t color,
                   int width, double distance, KxRect& out, PKDoItemVectorLayer* undo);
  void AddJoinStrokes(PKVector& vector, const KxRect& rect, uint32_t color, int width, KxRect& out,
                      PKDoItemVectorLayer* undo);

private:
  bool m_ownInitialized = false;
};

}  // namespace PKTOOL
