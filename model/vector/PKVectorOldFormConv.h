// Reads vector lines kept in the older stored form and draws them into a
// raster layer's image; the result is pixels only. The record form (version
// 0x10000) is a tree of group, stroke and fill records with coordinates in
// inches; the table form (version 0x20000) is a compressed set of integer
// tables of points, pressures, areas, attributes and pens. Converted strokes are rebuilt through the pen sampler's curve
// fitting and drawn by the stroke drawer. The layer model reaches it through
// its converter interface (PKVectorFileConv).
//
// The block comes from a file: every count and size is checked against the
// bytes that remain, group nesting is bounded, and values that are not
// numbers end the conversion with error 0x2001000F. What was drawn before
// stays.
#pragma once

#include <cstdint>
#include <vector>

#include "PKVectorBase.h"
#include "PKVectorDataBase.h"
#include "PKVectorDraw.h"
#include "PKVectorFileConv.h"
#include "PKVectorSampling.h"

namespace PKTOOL {

class PKVectorOldFormConv : public PKVectorFileConv, public PKVectorBase {
public:
  static constexpr uint32_t kRecordForm = 0x10000;
  static constexpr uint32_t kTableForm = 0x20000;
  static constexpr int kMaxDepth = 64;

  PKVectorOldFormConv();
  ~PKVectorOldFormConv() override;

  void Initialize() override;
  void Terminate();
  // flag 1: an opaque white colour becomes transparent.
  void Convert(const uint8_t* data, uint32_t size, const KxRect& rect, PKBitmapLayer* layer, int flag) override;

  const std::vector<_VSTROKE>& Samples() const { return m_samples; }
  // Pen from an outline in inches, at most 32 vertices; the two forms scale
  // the vertices with different rounding.
  static _VBIGPENHEAD BuildPen(const float* xy, int count, bool tableForm = false);
  // The table form's inflated tables are kept at most this large.
  static constexpr uint32_t kMaxTableBytes = 256u << 20;
  uint32_t ColorOf(uint32_t stored, bool noColor) const;

private:
  struct Cursor;
  void ReadAnyRecord(Cursor& c, int depth);
  void ReadGroupRecord(Cursor& c, uint32_t children, int depth);
  void ReadStrokeRecord(Cursor& c);
  void ReadFillRecord(Cursor& c);
  KxPoint RecordPoint(float x, float y) const;

  // Table form.
  struct TableStroke {
    int32_t pointStart, pointCount;
    int32_t scaleStart, scaleCount;
    int32_t cornerStart, cornerCount;
    int32_t attributes, color, penIndex, taperInLength, taperOutStart, unused1, unused2, sprayParams;
  };
  struct TablePoint {
    int32_t x, y, length, flags;
  };
  struct TableScale {
    int32_t pressure, position;
  };
  void ReadTables(Cursor& block);
  void ReadPointTable(Cursor& c);
  void ReadScaleTable(Cursor& c);
  void MatchEnds();
  void SkipTable(Cursor& c);
  void ReadQuadTable(Cursor& c);
  void ReadAttributeTable(Cursor& c);
  void ReadPenTable(Cursor& c);
  void DrawTables();
  void DrawTableLine(const TableStroke& d, uint32_t argb);
  float TableLength(double v) const;
  KxPoint TablePointAt(int32_t x, int32_t y) const;
  std::vector<TableStroke> m_strokes;
  std::vector<TablePoint> m_points;
  std::vector<TableScale> m_scales;
  std::vector<KxPoint> m_corners;  // stored coordinates, converted when drawn
  std::vector<_VBIGPENHEAD> m_pens;
  double m_unitsPerInch = 0;      // R
  double m_pressureScale = 0;     // 2^P
  double m_lengthScale = 0;       // R x 2^Q
  // Spray positions along fitted pieces, about one per `step` units.
  void ResampleCurves(const _VCURVE* pieces, int count, const _VVPRESSURE* entries, float step);

  bool m_initialized = false;
  PKVectorDataBase m_dataBase;
  PKVectorDraw m_drawer;
  PKVectorSampling m_sampler;
  std::vector<_VSTROKE> m_samples;
  std::vector<_VVPRESSURE> m_changePoints;
  _VBIGPENHEAD m_pen{};
  bool m_hasPen = false;
  KxPoint m_origin;
  int m_whiteTransparent = 0;
};

}  // namespace PKTOOL
