// The four-plane view's software renderer: a top-down device-independent bitmap with a
// float depth buffer, one draw colour and a few rasterising operations. It knows
// nothing of 3D: coordinates arrive in pixels, (0, 0) top-left, with a depth per vertex
// (0 at the near plane, growing towards 1 far away; smaller is nearer).
//
// Colours are 0xAARRGGBB words. An 8-bit canvas is a grey ramp that takes the low (blue)
// byte of the colour; 24-bit pixels are blue, green, red; 32-bit pixels blue, green,
// red, alpha. Clear writes the colour's own alpha and face fills alpha 255, so after a
// paint alpha 0 marks the background. A 16-bit canvas stores the colour as 5-6-5.
//
// Lines pass a depth test of less-or-equal, faces of strictly less, so an edge drawn at
// a face's depth stays visible. A canvas that could not be created has no buffers and
// every drawing operation on it does nothing.
#pragma once

#include <cstdint>

#include "win32/gdi_types.h"
#include "win32/kernel.h"

namespace PKTOOL {

struct PK3DCanvas {
  // The triangle fill's row tables bound the height; the span bounds the width.
  static constexpr int kMaxHeight = 16383;
  static constexpr int kMaxWidth = 32766;

  BITMAPINFOHEADER header;
  RGBQUAD palette[256];  // follows the header: together they are the BITMAPINFO
  HGLOBAL colourMemory;
  HGLOBAL depthMemory;
  uint8_t* bits;
  float* depth;
  uint32_t colour;
  uint16_t colour16;
  uint8_t colour8;
  int useDepthBuffer;
  int useDepthTest;
  int translucentFill;
  int bitCount;
  float depthClear;
  int width, height;
  int maxX, maxY;
  int stride;
  int depthTest;

  // No memory and the default settings (24 bits, depth buffer and test on, colour
  // 0xFF000000); call once before anything else.
  void Init();
  // 8, 16, 24 or 32, taking effect at the next Create; 0 and no change for any other.
  int SetBitCount(int bits);
  // Allocates the pixel rows (and the depth buffer) for width x height, freeing any
  // earlier ones. 0 and no buffers when a side is not 1..kMaxWidth / 1..kMaxHeight or
  // the memory cannot be had. The pixels and depths are not cleared.
  int Create(int width, int height);
  // Frees both buffers; safe on a canvas that was never created.
  void Free();
  bool IsCreated() const { return bits != nullptr; }
  // The header with its palette (a BITMAPINFO) and the first pixel row; 0 when the
  // canvas has no buffers.
  int GetBitmap(const BITMAPINFO** info, uint8_t** pixels) const;
  float* GetDepthBuffer() const { return depth; }
  void SetColor(uint32_t argb);
  // Every pixel to the colour and every depth to depthClear.
  void Clear();
  // Clipped lines: with the depth test when it is on, without it for DrawLine2D.
  void DrawLine(int x0, int y0, float z0, int x1, int y1, float z1);
  void DrawLineF(float x0, float y0, float z0, float x1, float y1, float z1);
  void DrawLine2D(int x0, int y0, int x1, int y1);
  // A triangle in the current colour; the column of its right edge is left out.
  void FillTriangle(int x0, int y0, float z0, int x1, int y1, float z1, int x2, int y2, float z2);
  // A triangle whose colour channels run between its corners' colours; its right edge
  // column is drawn.
  void FillShadedTriangle(int x0, int y0, float z0, uint32_t c0, int x1, int y1, float z1, uint32_t c1, int x2,
                          int y2, float z2, uint32_t c2);

private:
  void Line(int x0, int y0, float z0, int x1, int y1, float z1, bool useDepth);
  void Triangle(const int* x, const int* y, const float* z, const uint32_t* c, bool shaded);
};

}  // namespace PKTOOL
