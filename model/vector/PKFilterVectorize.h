// Raster lines to vector strokes, and the stroke writer behind it.
//
// Conversion (ConvertLayer): the line pixels of a raster layer are thinned to
// a skeleton whose cells remember the iteration that kept them (the local
// half width); every skeleton cell gets the direction of the line through it;
// the skeleton is followed into point sequences (bridging short gaps along
// the line's direction, splitting where the width jumps); each sequence runs
// through the pen sampler, which fits curve pieces with pressure (the width);
// the strokes are smoothed and inserted into the vector layer, spilling into
// new layers when it fills up and an overflow list is given.
//
// Stroke writer (for callers that have polylines: rulers, frame lines): a
// caller starts the output (Setup / BeginStrokes), writes each polyline as
// BeginStroke, AddPoint / AddStrokePoint for the inner points and EndStroke,
// and finally commits (Commit / VectorizeOffscreen), which inserts the
// strokes into the layer (spilling into new layers as the conversion does)
// and draws its picture again. Outside a conversion
// every polyline segment becomes one straight piece at full pressure, so
// outlines keep their corners exactly.
//
// Strokes collect in data bases of their own until they are inserted; a data
// base that cannot take another stroke is followed by a new one.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "PKFilterThining.h"
#include "PKVectorSampling.h"
#include "PKVectorTypes.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageViewBase;
class PKVector;
class PKVectorDataBase;

struct PKVectorizeSettings {
  // 2-bit code: cbWhite2Bit gives white strokes, anything else black.
  uint8_t strokeColor;
  // The 2-bit value that is line in 1- and 2-bit sources (8-bit: any ink).
  uint8_t lineValue;
  int32_t maxWidth = 32;    // largest line width, source pixels
  int32_t correction = 4;   // smoothing tolerance
  // When the layer fills up the strokes go on in new vector layers appended
  // here (the caller inserts them); null: the conversion stops there.
  KxTArray<PKLayer*>* overflow = nullptr;
  // Source pixels to convert; null: the content extent grown by 1.
  const KxRect* area = nullptr;
  int32_t uniformWidth = 0;  // one thinning iteration, pressure 1 everywhere
  // The ink density of 8-bit sources is the pressure; no width tests,
  // rescaling or smoothing.
  int32_t densityMode = 0;

  PKVectorizeSettings();
};

class PKFilterVectorize : public PKFilterThining {
public:
  // Grid values beyond the thinning's: a skeleton cell whose direction is
  // measured, and one a stroke has taken.
  enum : uint8_t { kMeasured = 8, kConsumed = 9 };

  // The view is kept for the page canvas; the conversion works in layer pixels.
  explicit PKFilterVectorize(PKPageViewBase* view);
  ~PKFilterVectorize() override;

  // Converts source's line pixels into strokes of target. A user abort ends
  // the conversion quietly (strokes already inserted stay); other errors
  // pass on after the clean-up. Answers the number of strokes made.
  int ConvertLayer(PKLayer* source, PKLayer* target, const PKVectorizeSettings& settings);

  // Starts output into a layer holding strokes. colorValue is a 2-bit pixel
  // code: white strokes for cbWhite2Bit, transparent (erasing) strokes for
  // cbTransmit2Bit, black for any other. maxWidth is the stroke width in
  // target pixels, correction the smoothing tolerance. Answers the number of
  // data bases (1), or 0 when the layer holds no strokes.
  int Setup(PKLayer* target, uint8_t colorValue, int maxWidth, int correction);
  int BeginStrokes(PKLayer* target, uint8_t colorValue, int maxWidth, int correction) {
    return Setup(target, colorValue, maxWidth, correction);
  }
  // The largest line width: the pen's width, and in a conversion the width
  // that full pressure stands for (in source pixels).
  void SetMaxWidth(int width);
  // The width of the strokes begun from now on, in target pixels.
  void SetStrokeWidth(int pixels);

  // Points are grid cells during a conversion, else pixels of the target.
  void BeginStroke(const KxPoint& p);
  void AddPoint(const KxPoint& p);
  void AddStrokePoint(const KxPoint& p) { AddPoint(p); }
  // Ends the stroke at p; outside a conversion a stroke whose points all
  // coincide is drawn as a dot one pixel long so that it still shows.
  void EndStroke(const KxPoint& p);

  // Inserts every written stroke into the target layer and draws the layer's
  // picture again (or into image when one is given); the written strokes are
  // then let go. When the layer is full the strokes go on in new vector
  // layers appended to overflow (the caller inserts them into the page; the
  // strokes continue in its last layer when it holds some already), whose
  // pictures are drawn too; without a list insertion stops there. Answers
  // the number of strokes inserted.
  int Commit(KxVOffscreen* image, KxTArray<PKLayer*>* overflow = nullptr);
  int VectorizeOffscreen(KxVOffscreen* image, KxTArray<PKLayer*>* overflow = nullptr) {
    return Commit(image, overflow);
  }

  // The stroke attributes handed to the vector engine.
  uint32_t GetStrokeColor() const { return m_header.color; }
  uint32_t GetStrokeFlags() const { return m_header.drawFlags; }
  float GetStrokeRadius() const { return m_header.pen.tipSize; }
  float GetTolerance() const { return m_tolerance; }
  int GetMaxWidth() const { return m_maxWidth; }
  PKPageViewBase* GetView() const { return m_view; }
  // Strokes written and not yet inserted, over all data bases.
  int CountPendingStrokes() const;

  // ---- Conversion stages (public for the tests) ----
  // Measures the line direction (0..179 degrees) of every skeleton cell.
  void ComputeDirections();
  void ComputeDirectionsAlong(const KxPoint& start, int direction);
  // Follows the measured cells into strokes.
  void TraceStrokes();
  // Extends list from start in one of the two senses of its direction.
  void FollowDirection(const KxPoint& start, int sense, std::vector<KxPoint>& list, bool gapsAllowed,
                       const std::vector<KxPoint>* other);
  bool IsContinuation(const KxPoint& cell, int g, int b, int w) const;
  bool JumpGap(std::vector<KxPoint>& list, const std::vector<KxPoint>* other, bool forward, KxPoint& found);
  // Cells of the area; a cell never written reads 0.
  uint8_t GetDirection(int x, int y) const {
    const uint32_t tile = m_directionTiles[size_t(y >> kTileShift) * size_t(m_tilesPerRow) + size_t(x >> kTileShift)];
    return tile ? m_directionCells.Get()[(size_t(tile - 1) << (2 * kTileShift)) + TileCell(x, y)] : 0;
  }
  void SetDirection(int x, int y, uint8_t degrees);
  // Throws 8 when the map cannot be had.
  void PrepareDirections();

private:
  struct Sample {
    KxPoint point;  // source pixels in a conversion, target pixels outside
    float pressure;
  };
  Sample ToPagePoint(const KxPoint& p) const;
  void FeedSample(const Sample& s, int32_t kind);
  void ConvertPieces();
  // Straight pieces through the fed samples, for a stroke the sampler made
  // nothing of (a stroke of a pixel or two may give no fitted piece).
  void StraightPieces();
  PKVectorDataBase* GetDataBaseWithRoom();
  PKVectorDataBase* NewDataBase(const KxRect& searchArea);
  void FreeDataBases();
  void FreeConversion();
  void SmoothDataBases(const KxRect& area);
  void EndPolyline(const KxPoint& p);

  PKPageViewBase* m_view;
  PKLayer* m_source = nullptr;
  PKLayer* m_target = nullptr;
  PKVector* m_vector = nullptr;
  _VSTROKEHEADER m_header{};
  float m_tolerance = 0;
  int m_maxWidth = 0;
  bool m_converting = false;
  int32_t m_uniformWidth = 0, m_densityMode = 0;
  KxPoint m_gridOffset;
  // Per grid cell, degrees 0..179; written only where the skeleton is, so
  // the map is kept in tiles of 16 x 16 cells made when first written, one
  // after another in memory with room for all: the skeleton of a page
  // crosses few of them, and only the memory of those is ever touched.
  static constexpr int kTileShift = 4;
  static size_t TileCell(int x, int y) {
    constexpr int mask = (1 << kTileShift) - 1;
    return size_t((y & mask) << kTileShift | (x & mask));
  }
  std::vector<uint32_t> m_directionTiles;  // per tile: 1 + its number in m_directionCells, or 0
  PKZeroedMemory m_directionCells;         // the tiles made, one after another
  uint32_t m_tilesMade = 0;
  int m_tilesPerRow = 0;

  // The stroke in the sampler.
  PKVectorSampling m_sampler;
  int32_t m_sampleIndex = 0;
  int m_startCountdown = 0;
  Sample m_start{};
  std::vector<_VCURVE> m_curves;
  std::vector<_VVPRESSURE> m_pressures;
  std::vector<Sample> m_fed;  // the samples of the stroke

  // The polyline of the open stroke outside a conversion, in vector units.
  bool m_inStroke = false;
  std::vector<KxPoint> m_points;

  std::vector<std::unique_ptr<PKVectorDataBase>> m_dataBases;
};

}  // namespace PKTOOL
