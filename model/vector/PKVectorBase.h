// A vector class that knows its layer, and with it the conversions between
// the layer's pixels and vector units (1/4800 inch). The layer keeps its
// position in pixels of its base resolution and its image in pixels of its
// own resolution; every conversion truncates toward zero.
#pragma once

#include "KxPointD.h"
#include "KxRect.h"
#include "KxRectD.h"
#include "PKVectorMath.h"

namespace PKTOOL {

class PKLayer;

class PKVectorBase : public PKVectorMath {
public:
  ~PKVectorBase() override;

  void SetLayer(PKLayer* layer) { m_layer = layer; }
  PKLayer* GetLayer() const { return m_layer; }

  static int ToVectorUnits(double inches);
  KxPoint PixelToVectorPoint(const KxPoint& pixel) const;
  KxRect PixelToVectorRect(const KxRect& pixels) const;
  KxPoint VectorToPixelPoint(const KxPoint& v) const;
  KxRect VectorToPixelRect(const KxRect& v) const;

  static KxPointD VectorToInches(const KxPoint& v);
  static KxPointD VectorToInches(int x, int y);
  static KxRectD VectorRectToInches(int left, int top, int right, int bottom);
  int VectorLengthToPixels(int v) const;

private:
  int PixelToVector(int position, int c) const;
  int VectorToPixel(int v, int position) const;

  PKLayer* m_layer = nullptr;
};

}  // namespace PKTOOL
