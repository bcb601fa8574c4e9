// Records of the vector line engine. Coordinates are integers in vector units
// (1/4800 inch); strokes, points, pressure entries and search nodes are
// integer indices into pools of 1024-entry blocks, index 0 meaning "none",
// and every chain ends in an element that links to itself.
#pragma once

#include <cstdint>

namespace PKTOOL {

// Vector units per inch.
constexpr int kVectorUnitsPerInch = 4800;

// Pen settings copied from the drawing tool with every stroke: 48 bytes,
// stored as one little-endian block.
struct _VPEN {
  float tipRatio;          // 0.001 .. 1 in valid data
  float tipAngle;          // radians, added to the tip direction
  float tipSize;           // pen width in vector units
  uint16_t tipShape;       // 0 round, 1 square, 2 polygon
  uint16_t tipVertexCount; // 0 .. 8 vertices of a polygon tip
  int16_t vertices[16];    // x, y pairs in thirtieths of tipSize
};
static_assert(sizeof(_VPEN) == 48, "pen settings are a 48-byte block");

// The larger pen form of the older stored strokes: the pen settings with
// room for 32 vertex pairs. The drawer reads every pen in this form.
struct _VBIGPENHEAD {
  float tipRatio;
  float tipAngle;
  float tipSize;
  uint16_t tipShape;
  uint16_t tipVertexCount;  // 0 .. 32
  int16_t vertices[64];
};

inline _VBIGPENHEAD pkBigPen(const _VPEN& pen) {
  _VBIGPENHEAD big{pen.tipRatio, pen.tipAngle, pen.tipSize, pen.tipShape, pen.tipVertexCount, {}};
  if (big.tipVertexCount > 8) big.tipVertexCount = 8;
  for (int i = 0; i < 16; ++i) big.vertices[i] = pen.vertices[i];
  return big;
}

// A stroke record.
struct _VPACKET {
  uint32_t flags;      // bit 0: outline of a closed area, drawn filled
  uint32_t drawFlags;  // 1 width by pressure, 2 opacity by pressure, 4 tip by direction, 0x20 erase
  uint32_t color;
  int32_t firstPoint;
  int32_t next;
  int32_t prev;
  int32_t startX, startY;
  int32_t bounds[4];   // left, top, right, bottom
  int32_t searchNode;
  int32_t searchSlot;
  int32_t serial;
  float widthFactor;
  _VPEN pen;
  int32_t freeLink;
};

// A curve point: the end of one quadratic piece that starts where the
// previous one ended (the stroke's start point for the first).
struct _VRECORD {
  int32_t ctrlX, ctrlY;
  int32_t endX, endY;
  int32_t firstPressure;
  int32_t next;
  int32_t freeLink;
};

// A pressure entry of a curve point.
struct _VPRES {
  float pressure;  // width or opacity factor, 1.0 = full
  float value1;    // factor on the pen's tipRatio
  float value2;    // tip direction in radians
  float position;  // distance from the start of the piece, vector units
  int32_t next;
  int32_t freeLink;
};

// The values of a pressure entry as handed in and out.
struct _VVPRESSURE {
  float pressure;
  float value1;
  float value2;
  float position;
};

// A curve piece handed to the data base when a stroke is added.
struct _VCURVE {
  int32_t startX, startY;
  int32_t ctrlX, ctrlY;
  int32_t endX, endY;
  float length;
  int32_t pressureStart;
  int32_t pressureCount;
  int32_t sampleNo;
};

// One pen sample of a stroke being drawn.
struct _VSTROKE {
  int32_t x, y;     // vector units
  float pressure;   // 0..1 from the tablet
  float angle;      // tip direction, radians
  float ratio;      // factor on the pen's tipRatio
  float length;     // distance from the first sample
  int32_t sampleNo; // 0 first, 0x7FFFFFFF last
  int32_t kind;     // 1 first, 2 last, 0 other, 4 pressure change point
  int32_t flags;    // bit 0: a run ends here
};

// The header of a stroke handed to PKVectorDataBase::AddStroke.
struct _VSTROKEHEADER {
  uint32_t flags;
  uint32_t color;
  uint32_t drawFlags;
  _VPEN pen;
};

// Drawing flags of a stroke or a drawing call.
enum : uint32_t {
  kVDrawWidthPressure = 0x1,
  kVDrawOpacityPressure = 0x2,
  kVDrawTipDirection = 0x4,
  kVDrawKeepDenser = 0x8,
  kVDrawDither = 0x10,
  kVDrawErase = 0x20,
  kVDrawLighten = 0x40,
};

}  // namespace PKTOOL
