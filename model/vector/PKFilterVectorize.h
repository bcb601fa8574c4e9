// Writes point sequences as strokes of a vector layer: the stroke-writer half
// of the raster-to-vector conversion, which callers that already have their
// polylines (rulers, frame lines) use directly. A caller starts the output
// (BeginStrokes), writes each polyline as BeginStroke, AddStrokePoint for the
// inner points and EndStroke, and finally commits (VectorizeOffscreen), which
// inserts the strokes into the layer and draws its picture again.
//
// Points are pixels of the target layer. Every polyline segment becomes one
// straight curve piece at full pressure, so the strokes follow the points
// exactly. Strokes collect in data bases of their own until the commit; a
// data base that cannot take another stroke is followed by a new one.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageViewBase;
class PKVector;
class PKVectorDataBase;

class PKFilterVectorize {
public:
  // The view is kept for the callers that convert through the page; the
  // stroke writer itself works in the target layer's pixels.
  explicit PKFilterVectorize(PKPageViewBase* view);
  virtual ~PKFilterVectorize();
  PKFilterVectorize(const PKFilterVectorize&) = delete;
  PKFilterVectorize& operator=(const PKFilterVectorize&) = delete;

  // Starts output into a layer holding strokes. colorValue is a 2-bit pixel
  // code: white strokes for KxVOffscreen::cbWhite2Bit, transparent (erasing)
  // strokes for cbTransmit2Bit, black for any other. maxWidth is the stroke
  // width in target pixels, correction the smoothing tolerance. Answers the
  // number of data bases (1), or 0 when the layer holds no strokes.
  int BeginStrokes(PKLayer* target, uint8_t colorValue, int maxWidth, int correction);
  // The width of the strokes begun from now on, in target pixels.
  void SetStrokeWidth(int pixels);
  void BeginStroke(const KxPoint& p);
  void AddStrokePoint(const KxPoint& p);
  // Ends the stroke at p; a stroke whose points all coincide is drawn as a
  // dot one pixel long so that it still shows.
  void EndStroke(const KxPoint& p);
  // Inserts every written stroke into the target layer and draws the layer's
  // picture again (or into image when one is given); the written strokes are
  // then let go. Answers the number of strokes inserted; insertion stops when
  // the layer is full.
  int VectorizeOffscreen(KxVOffscreen* image);

  // The stroke attributes handed to the vector engine.
  uint32_t GetStrokeColor() const { return m_header.color; }
  uint32_t GetStrokeFlags() const { return m_header.drawFlags; }
  float GetStrokeRadius() const { return m_header.pen.tipSize; }
  float GetTolerance() const { return m_tolerance; }
  PKPageViewBase* GetView() const { return m_view; }
  // Strokes written and not yet committed, over all data bases.
  int CountPendingStrokes() const;

private:
  PKVectorDataBase* GetDataBaseWithRoom();
  void FreeDataBases();

  PKPageViewBase* m_view;
  PKLayer* m_target = nullptr;
  PKVector* m_vector = nullptr;
  _VSTROKEHEADER m_header{};
  float m_tolerance = 0;
  int m_maxWidth = 0;
  bool m_inStroke = false;
  std::vector<KxPoint> m_points;  // of the open stroke, in vector units
  std::vector<std::unique_ptr<PKVectorDataBase>> m_dataBases;
};

}  // namespace PKTOOL
