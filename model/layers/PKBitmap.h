// The device-independent bitmap through which pictures reach the screen: an
// uncompressed top-down DIB of 1, 8, 16, 24 or 32 bits per pixel (the header
// also accepts 4). Page views keep their display buffers in it, renderer
// blocks are converted into it by the row kernels (PKRowKernels.h), overlays
// draw their lines, polygons and labels into it, and it goes to a device
// context through StretchDIBits.
//
// Rows are padded to 32 bits. A bitmap made by Create owns its pixel block;
// an attached buffer stays the caller's.
//
// Pixel formats: 1-bit most significant bit first; 8-bit one byte; 16-bit
// coverage then grey; 24-bit B, G, R; 32-bit B, G, R and a fourth byte of
// alpha or accumulated coverage (0 = nothing drawn yet).
// Colour words: bits 0-7 red, 8-15 green, 16-23 blue, 24-31 alpha. An 8-bit
// pixel takes the grey level (R + 4 G + 2 B) / 7 of a colour.
// "mode" 1 asks for the coverage blend on 32-bit pixels; any other value
// writes.
#pragma once

#include <cstdint>

#include "KxGeometryFwd.h"
#include "win32/gdi_types.h"

class KxHandle;
class KxGdi;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmap {
public:
  PKBitmap();
  virtual ~PKBitmap();
  PKBitmap(const PKBitmap&) = delete;
  PKBitmap& operator=(const PKBitmap&) = delete;

  // Allocates height x row bytes in a new pixel block (the allocator hands
  // out zeroed blocks; callers that need a background fill it). Sizes
  // whose block would not fit in 32 bits, negative sizes and depths other
  // than 1, 4, 8, 16, 24, 32 throw the invalid-parameter error; memory
  // running out throws 8. On any
  // failure the bitmap is left without pixels. A size of 0 leaves it empty.
  void Create(int width, int height, int depth);
  // The same with pixels left as the allocator hands them out (a block kept from an earlier
  // bitmap holds its old bytes), for a bitmap the caller writes whole before it is read.
  void CreateUncleared(int width, int height, int depth);
  // Describes a caller's buffer (same header rules and checks as Create);
  // the buffer is never freed by the bitmap.
  void Attach(uint8_t* pixels, int width, int height, int depth);
  void Free();

  // Copies, reduces or enlarges a rectangle of this bitmap into dst with a
  // row kernel, clipped to dst. 0 when nothing is visible (or the request is
  // malformed: a size below 1, a source rectangle outside this bitmap, a
  // bitmap without pixels), else 1, also when no kernel applies.
  int StretchTo(PKBitmap* dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const;
  // 1-bit to 1-bit of different sizes: scaling that only sets destination
  // bits, so several masks gather in one; everything else goes to StretchTo.
  int StretchMaskTo(PKBitmap* dst, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const;
  // StretchDIBits with DIB_RGB_COLORS and the raster operation; sy is in that
  // function's convention (height - bottom for a part of this bitmap).
  int StretchToDC(KxGdi& gdi, int dx, int dy, int dw, int dh, int sx, int sy, int sw, int sh) const;
  int StretchToDC(KxGdi& gdi, int dx, int dy, int dw, int dh) const;

  // Bresenham line of square pen stamps (8, 24 and 32 bits only).
  void DrawLine(int x0, int y0, int x1, int y1, int penWidth, uint32_t color, int mode);
  // Top edge left to right, right edge down, bottom right to left, left up.
  void DrawFrame(int left, int top, int right, int bottom, int penWidth, uint32_t color, int mode);
  // vertical 1: a run in column `fixed`; otherwise a run in row `fixed`.
  // Not clipped: callers keep the run inside the bitmap.
  void DrawSpan(int vertical, int fixed, int start, int count, uint32_t color, int mode);
  // Right and bottom edges excluded; clipped to the bitmap.
  void FillRect(const KxRect& rect, uint32_t color, int mode);
  // Each row filled between its leftmost and rightmost edge crossing (exact
  // for convex outlines). No allocation up to 64 points.
  void FillPolygon(const POINT* points, int count, uint32_t color, int mode);
  // Even-odd scan-line fill with double-precision edges; throws 8 when its
  // working arrays cannot be allocated.
  void FillPolygonEvenOdd(const POINT* points, int count, uint32_t color, int mode);
  // One line of text in the screen's default font (8, 24 and 32 bits);
  // alignment 1 right, 2 centre; centred 1 moves the text up and left by
  // half its size.
  void DrawText(const char* text, int x, int y, uint32_t color, int centred, int alignment, int mode);
  // This 1-bit mask, with a one-pixel margin on each side, drawn into a
  // 32-bit bitmap as black and white dashes four pixels long; `phase` moves
  // the dashes along.
  void DrawOutlineDashes(PKBitmap* dst, int left, int top, int right, int bottom, int phase) const;
  // Turns a filled 1-bit mask into its one-pixel outline.
  void HollowOut(int left, int top, int right, int bottom);

  // A rectangle of a tiled image to a device context, block by block; a
  // missing block shows white.
  static void DrawOffscreen(KxGdi& gdi, int dx, int dy, int dw, int dh, KxVOffscreen* image, int sx, int sy,
                            int sw, int sh);

  uint8_t* GetPixels() const { return m_pixels; }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetDepth() const { return m_depth; }
  int GetRowBytes() const { return m_rowBytes; }
  const BITMAPINFOHEADER& GetHeader() const { return m_info.header; }
  // The colour table that StretchDIBits reads for 1- and 8-bit bitmaps.
  RGBQUAD* GetColorTable() { return m_info.colors; }
  uint32_t GetRop() const { return m_rop; }
  void SetRop(uint32_t rop) { m_rop = rop; }
  // The pixel as a colour word (8-bit: grey in all three channels, 24-bit and
  // 8-bit: alpha 255; 1-bit: white or black); 0 outside the bitmap.
  uint32_t GetPixel(int x, int y) const;

private:
  // The header and the colour table side by side, as StretchDIBits reads a
  // BITMAPINFO.
  struct Info {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
  };

  void Describe(uint8_t* pixels, int width, int height, int depth, int rowBytes);
  void ReleaseBlock();
  void Allocate(int width, int height, int depth, uint32_t flags);
  void PutPixel(int x, int y, uint32_t color, int mode);

  KxHandle* m_block = nullptr;
  uint8_t* m_pixels = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  int m_rowBytes = 0;
  Info m_info;
  uint32_t m_rop;
};

}  // namespace PKTOOL
