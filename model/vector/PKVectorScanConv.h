// Fills polygons given in floating-point pixel coordinates into a tiled image,
// row by row, by the even-odd rule. Vertices are bucketed into rows of equal
// y; non-horizontal edges become active at their upper end and leave at their
// lower end; each pixel row takes its span ends at the row's lower boundary
// (or where the next vertex row starts). The stroke drawer sends every
// outline through it.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "PKVectorBase.h"
#include "win32/base.h"

class KxVOffscreen;

namespace PKTOOL {

class PKVectorScanConv : public PKVectorBase {
public:
  PKVectorScanConv();
  ~PKVectorScanConv() override;

  void Initialize();
  void Terminate();
  bool IsInitialized() const { return m_initialized; }

  // Fills the point lists (x, y float pairs in target pixels); lists are not
  // closed automatically. flags: 0x8 keep the denser value, 0x10 dither by
  // alpha, 0x20 erase, 0x40 lighten. The selection image (1-bit, or null)
  // is read at target position + maskOffset. Returns whether any span was
  // written; `changed` gets the written rows' extent, or (1, 1, 0, 0).
  bool FillPolygons(KxVOffscreen* target, const float* const* lists, const int* counts, int listCount,
                    uint32_t color, int flags, RECT* changed, KxVOffscreen* selection, POINT maskOffset,
                    const RECT* clip);
  bool FillPolygon(KxVOffscreen* target, const float* points, int count, uint32_t color, int flags,
                   RECT* changed, KxVOffscreen* selection, POINT maskOffset, const RECT* clip);

  // The 4 x 4 ordered-dither pattern with k of 16 cells set (k = 0..16).
  static const uint8_t* DitherPattern(int k);

private:
  struct Node {
    float x, y;
    int edge;  // index into m_edges of the edge this node is the upper end of, or -1
    int order;
  };
  struct Edge {
    float x0, y0, x1, y1;
    float topX, bottomX;
    float slope;  // x per row, fixed per edge
  };

  void AddEdge(float ax, float ay, float bx, float by);
  bool Scan(KxVOffscreen* target, uint32_t color, int flags, RECT* changed, KxVOffscreen* selection,
            POINT maskOffset, const RECT* clip);

  bool m_initialized = false;
  std::vector<Node> m_nodes;
  std::vector<Edge> m_edges;
  std::vector<int> m_active;
};

}  // namespace PKTOOL
