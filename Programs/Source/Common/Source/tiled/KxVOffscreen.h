#pragma once
// The tiled raster image: width x height pixels of one depth (1, 2, 8, 16, 24 or 32 bits)
// cut into a grid of 256 x 256-pixel blocks. A block exists only once something was written
// into it under a write lock; readers of a missing block get the depth's default. Pixels are
// reached through one cursor per image: lock the image, move the cursor, read or write the
// pixel at the cursor through the depth class. At most one block of an image, the one under
// the cursor, is locked in the pool. Blocks are row-major: index (y >> 8) x across + (x >> 8),
// each 256 rows of 32 x depth bytes. User-interface thread only.
//
// Colour words are 0xAABBGGRR (red in bits 0-7, alpha 255 opaque).
#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "KxTArray.h"
#include "KxVOffscreenBlock.h"
#include "KxVOffscreenCursor.h"
#include "KxVOffscreenLevels.h"

class KxVirtualMemory;
class KxSwapBlock;
class KxArchive;
class KxVOffscreenCache;
class KxVOffscreenBackup;
class KxFont;

class KxVOffscreen {
public:
  enum AREA_TYPE { AREA_NONE = 0, AREA_EMPTY = 1, AREA_EXIST = 2 };
  enum DEALLOCATE_BLOCK_TYPE : int { DEALLOCATE_LEFT = 0, DEALLOCATE_TOP = 1, DEALLOCATE_RIGHT = 2, DEALLOCATE_BOTTOM = 3 };

  static constexpr int kBlockEdge = 256;
  static constexpr int kBlockShift = 8;

  // ---- Pixel constants ----
  static const uint8_t cbTransmit1Bit, cbNotTransmit1Bit, cbTransmit1BitFill, cbNotTransmit1BitFill;
  static const uint8_t cbTransmit2Bit, cbNotDefine2Bit, cbNotTransmit2Bit, cbWhite2Bit, cbBlack2Bit;
  static const uint8_t cbTransmit2BitFill, cbWhite2BitFill, cbBlack2BitFill, cbNotTransmit2BitFill;
  static const uint8_t cbTransmit8Bit, cbNotTransmit8Bit;
  static const uint8_t cbTransmit, cbNotTransmit, cbBlack, cbWhite;
  static const uint32_t ccrTransmit16Bit, ccrNotTransmit16Bit, ccrBlack16Bit, ccrWhite16Bit;
  static const uint32_t ccrBlack24Bit, ccrWhite24Bit;
  static const uint32_t ccrTransmit32Bit, ccrNotTransmit32Bit, ccrBlack32Bit, ccrWhite32Bit;
  static const uint32_t ccrSelect32Bit, ccrNotSelect32Bit;
  static const uint8_t cb1BitMask[8], cb1BitShift[8], cb2BitMask[4], cb2BitShift[4];
  static const uint8_t cbDitherTable[17][4][4];
  static const uint8_t cbDitherTable2[17][4][4];
  static const uint8_t cbDitherTable256[16][16];

  // ---- Static colour conversions, tolerance tests and dither ----
  static uint8_t QZCOLORREFtoBYTE1(uint32_t color);
  static uint8_t QZCOLORREFtoBYTE2(uint32_t color);
  static uint8_t QZCOLORREFtoBYTE8(uint32_t color);
  static uint32_t BYTE1toQZCOLORREF(uint8_t value);
  static uint32_t BYTE8toQZCOLORREF(uint8_t value);
  static int IsEqualB(uint8_t a, uint8_t b, int tolerance);
  static int IsEqualRGB(uint32_t c1, uint32_t c2, int tolerance);
  static int IsEqualRGBA(uint32_t c1, uint32_t c2, int tolerance);
  static int GetDitherValue255(int level, int x, int y);
  int GetDitherValue16(int level) const;
  int GetDitherValue(int level) const;
  int GetDitherValue255(int level) const;
  // Luminance (R + 2B + 4G) / 7 and ink density ((255 - L) x (A + 1)) >> 8 of a colour word.
  static int Luminance(uint32_t color);
  static int Density(uint32_t color);

  // ---- Creation and deletion ----
  // A new empty image of the depth class for 1, 2, 8, 16, 24 or 32 bits; null otherwise.
  // The caller owns it and deletes it with DeleteOffscreen.
  static KxVOffscreen* CreateOffscreen(int depth);
  static void DeleteOffscreen(KxVOffscreen* image);

  KxVOffscreen();
  virtual ~KxVOffscreen();
  KxVOffscreen(const KxVOffscreen&) = delete;
  KxVOffscreen& operator=(const KxVOffscreen&) = delete;

  virtual void Initialize();
  // Sizes the grid; no block exists yet. Throws 8 when the block table cannot be built.
  virtual void Create(KxVirtualMemory* pool, int width, int height, double resolution);
  virtual void Destroy();
  // Grows the image so that `rect` fits: whole blocks on the left and top, to the exact
  // edge on the right and bottom. `out` (may be null) gets the old image's place in the new.
  virtual int AllocateRect(const KxRect& rect, KxRect* out);
  virtual int DeallocateBlock(DEALLOCATE_BLOCK_TYPE type);
  virtual int DeallocateRect(KxRect rect, KxPoint& shift);
  // Clears a block that has just been given memory (null: the cursor's block).
  virtual void ClearBlock(uint8_t* address) = 0;

  // ---- Pixel access at the cursor (depth classes) ----
  // NextCursorX and PrevCursorX step through the grid (entering the next block when the
  // step leaves the current one) and use the depth's Fastest step inside a block.
  virtual void NextCursorX();
  virtual void NextCursorXFastest();
  virtual void PrevCursorX();
  virtual void PrevCursorXFastest();
  virtual uint32_t GetColor();
  virtual uint8_t Get1BitColorFast();
  virtual uint8_t Get1BitColor();
  virtual uint8_t Get2BitColorFast();
  virtual uint8_t Get2BitColor();
  virtual uint8_t Get8BitColorFast();
  virtual uint8_t Get8BitColor();
  virtual uint32_t Get16BitColorFast();
  virtual uint32_t Get16BitColor();
  virtual uint32_t Get24BitColorFast();
  virtual uint32_t Get24BitColor();
  virtual uint32_t Get32BitColorFast();
  virtual uint32_t Get32BitColor();
  // Setters write the pixel under the cursor; with no current address they write nothing.
  virtual void SetColor(uint32_t color);
  virtual void Set1BitColor(uint8_t value);
  virtual void Set2BitColor(uint8_t value);
  virtual void Set8BitColor(uint8_t value);
  virtual void Set16BitColor(uint32_t color);
  virtual void Set24BitColor(uint32_t color);
  virtual void Set32BitColor(uint32_t color);
  virtual uint32_t MakeNativeColor(uint32_t color);
  virtual uint8_t Get8BitImageFast();
  virtual uint8_t Get8BitImage();
  virtual uint32_t Get24BitImageFast();
  virtual uint32_t Get24BitImage();
  virtual uint8_t Get8BitMaskFast();
  virtual uint8_t Get8BitMask();

  // ---- Optimisation and extents ----
  // Drops every block whose pixels inside the image are all empty (by the depth's
  // IsPieceEmpty); nothing while locked.
  virtual void Optimize();
  // Drops the block of `piece` (one block's rectangle clipped to the image) when empty.
  virtual void OptimizeBlock(const RECT& piece);
  int GetExtentBlock(RECT& out);
  int GetExtentRect(RECT& out);

  // ---- Image lock and cursor ----
  void Lock(int x, int y, int write);
  void Unlock();
  int GetLockCount() const { return m_lockCount; }
  int GetWriteFlag() const { return m_write; }
  // Changing the flag while the cursor holds a block counts as a write of that block.
  void SetWriteFlag(int write);

  // Cursor moves at three speeds: the plain forms go anywhere (outside the image the cursor
  // stands on no block); the Fast forms take targets inside the image only; the Fastest
  // forms targets inside the current block only (no block change).
  void MoveCursor(int x, int y);
  void MoveCursorFast(int x, int y);
  void MoveCursorFastest(int x, int y);
  void MoveCursorX(int x) { MoveCursor(x, m_cursor.m_y); }
  void MoveCursorXFast(int x) { MoveCursorFast(x, m_cursor.m_y); }
  void MoveCursorXFastest(int x) { MoveCursorFastest(x, m_cursor.m_y); }
  void MoveCursorY(int y) { MoveCursor(m_cursor.m_x, y); }
  void MoveCursorYFast(int y) { MoveCursorFast(m_cursor.m_x, y); }
  void MoveCursorYFastest(int y) { MoveCursorFastest(m_cursor.m_x, y); }
  void OffsetCursor(int dx, int dy) { MoveCursor(m_cursor.m_x + dx, m_cursor.m_y + dy); }
  void OffsetCursorFast(int dx, int dy) { MoveCursorFast(m_cursor.m_x + dx, m_cursor.m_y + dy); }
  void OffsetCursorFastest(int dx, int dy) { MoveCursorFastest(m_cursor.m_x + dx, m_cursor.m_y + dy); }
  void OffsetCursorX(int dx) { MoveCursor(m_cursor.m_x + dx, m_cursor.m_y); }
  void OffsetCursorXFast(int dx) { MoveCursorFast(m_cursor.m_x + dx, m_cursor.m_y); }
  void OffsetCursorXFastest(int dx) { MoveCursorFastest(m_cursor.m_x + dx, m_cursor.m_y); }
  void OffsetCursorY(int dy) { MoveCursor(m_cursor.m_x, m_cursor.m_y + dy); }
  void OffsetCursorYFast(int dy) { MoveCursorFast(m_cursor.m_x, m_cursor.m_y + dy); }
  void OffsetCursorYFastest(int dy) { MoveCursorFastest(m_cursor.m_x, m_cursor.m_y + dy); }
  void NextCursorY();
  void PrevCursorY();
  void NextCursorYFastest();
  void PrevCursorYFastest();
  void SetCurrentBlock();
  int GetCurrentBlock(KxRect& rect, uint8_t*& address);
  void GetCursorPos(int& x, int& y) const { x = m_cursor.m_x; y = m_cursor.m_y; }
  int GetCursorPosX() const { return m_cursor.m_x; }
  int GetCursorPosY() const { return m_cursor.m_y; }
  uint8_t* GetBaseAddress() const { return m_cursor.m_base; }
  uint8_t* GetCurrentAddress() const { return m_cursor.m_address; }
  uint8_t GetCursorMask() const { return m_cursor.m_mask; }
  int GetCursorBlockIndex() const { return m_cursor.m_index; }
  uint32_t Get8BitColorOnlyQuad();
  void Set8BitColorOnlyQuad(uint32_t quad);
  uint8_t* SetCurrentCursorAddressFake32(int x, int y);
  uint8_t* MoveCursorFake32(int x, int y);
  int CheckBlockLock(int index) const;

  // ---- Blocks ----
  int GetBlockCount(int* across, int* down) const;
  int GetBlockIndex(int x, int y) const;
  int GetBlockIndexFast(int x, int y) const { return (y >> kBlockShift) * m_across + (x >> kBlockShift); }
  int GetBlockArea(const KxRect& rect, KxTArray<RECT>& out, int clip) const;
  int GetBlockArea(const KxRect& rect, int index, RECT* out, int clip) const;
  int GetBlockAreaIndex(const KxRect& rect, int& firstColumn, int& lastColumn, int& firstRow, int& lastRow) const;
  int GetBlockExist(int x, int y) const;
  int GetBlockExist(int index) const;
  int IsCreatedBlockByIndex(int column, int row) const;
  int CheckAreaType(int x, int y) const;
  int CheckAreaType(int index) const;
  int IsBlockOnMemory(int x, int y) const;
  int IsBlockOnMemory(int index) const;
  int IsBlockAbsoluteProtect(int x, int y) const;
  int IsBlockAbsoluteProtect(int index) const;
  int DestroyBlock(int index);
  // Exchanges the block at `index` with `other`'s block at the same index (either may be
  // absent) without moving a byte: each image then reads the other's former pixels there.
  // Answers 0 and changes nothing unless both images have the same pool, depth and size,
  // neither is locked or may drop blocks, and neither block is locked, temporary or
  // protected from paging.
  int SwapBlock(KxVOffscreen& other, int index);
  int DestroyBlock(int x, int y);
  int DestroyBlockByIndex(int column, int row);
  void DestroyAllBlock();
  void UnloadAllBlock();
  uint64_t GetUsedMemory(int residentOnly) const;
  const KxVOffscreenBlock* GetBlock(int index) const;
  // The stamp of block `index` (KxVOffscreenBlock::GetStamp); 0 outside the grid.
  uint32_t GetBlockStamp(int index) const;

  // ---- Reduced levels (KxVOffscreenLevels) ----
  // The cells at `level` of the block under the cursor, which must hold the block's memory
  // (the image locked): as kept when the block has not been written since they were made;
  // else made from the block now when `make` is set, null when it is not. Null as well for a
  // depth or level without cells.
  const uint8_t* GetLevelCells(int level, int make);
  // Bytes the reduced levels hold.
  uint64_t GetLevelBytes() const { return m_levels.GetBytes(); }

  // ---- Protection from paging ----
  void AllowBreak(int allow) { m_breakAllowed = allow; }
  int IsAllowBreak() const { return m_breakAllowed; }
  void SetProtectArea(const KxRect& rect);
  void SetProtectBlockArea(const KxRect& rect);
  void ClearProtectArea();
  const KxRect& GetProtectArea() const { return m_protect; }

  // ---- Geometry and settings ----
  KxRect GetRect() const { return KxRect(0, 0, m_width, m_height); }
  void GetRect(KxRect& rect) const { rect = KxRect(0, 0, m_width, m_height); }
  int GetWidth() const { return m_width; }
  int GetHeight() const { return m_height; }
  int GetBitCount() const { return m_depth; }
  int GetBlockRowBytes() const { return m_rowBytes; }
  int GetBlockBytes() const { return m_rowBytes * kBlockEdge; }
  double GetResolution() const { return m_resolution; }
  void SetResolution(double resolution) { m_resolution = resolution; }
  KxPoint GetOffset() const { return m_offset; }
  void SetOffset(KxPoint offset) { m_offset = offset; }
  KxVirtualMemory* GetVirtualMemory() const { return m_pool; }
  void ConvertPoint(KxPoint& out, const KxVOffscreen* other, KxPoint p) const;
  int ConvertPointX(const KxVOffscreen* other, int x) const;
  int ConvertPointY(const KxVOffscreen* other, int y) const;
  void GetClearColor(uint8_t* value) const { *value = m_clearByte; }
  void GetClearColor(uint32_t* color) const { *color = m_clearColor; }
  void SetClearColor(uint8_t value) { m_clearByte = value; }
  void SetClearColor(uint32_t color) { m_clearColor = color; }
  void EnableClear(int enable) { m_clearEnabled = enable; }
  int IsEnableClear() const { return m_clearEnabled; }
  int GetTransparency() const { return m_transparency; }
  void SetTransparency(int value) { m_transparency = value; }
  int GetSpecialtyOffscr() const { return m_specialty; }
  void SetSpecialtyOffscr(int value) { m_specialty = value; }
  // A new image of the same depth, width, height and resolution in the process-wide pool.
  KxVOffscreen* CreateSameSizeOffscr() const;

  // ---- Rectangle fills and clearing (KxVOffscreenFill.cpp) ----
  // Fills the rectangle, clipped to the image, with the depth's value of the colour word,
  // or with the erase value (0, or the clear colour for 16, 24 and 32 bits). Takes its own
  // write lock and restores an enclosing lock's cursor. The base class does nothing.
  virtual void RectFill(const KxRect& rect, int erase, uint32_t color);
  // blend 0: the fill above. Otherwise paints the colour behind the existing pixels (erase
  // is not used): opaque pixels keep their colour, clear ones take it.
  virtual void RectFill(const KxRect& rect, int erase, uint32_t color, int blend);
  // Frees the blocks the rectangle covers completely and erases the rest of it.
  void ClrRect(const RECT& rect);

  // ---- Copies between tiled images (KxVOffscreenCopy.cpp); this image is the destination ----
  // Copies the w x h rectangle at (sx, sy) of src to (dx, dy), clipped to both images,
  // converting between depths. fill 0 skips areas where src has no block; fill 1 writes
  // this image's clear colour there. blend (equal depths): ink union for 1, 2 and 8 bits,
  // the source painted behind for 16, 24 and 32 bits.
  void CommonCopy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int fill, int blend);
  // Two 8-bit images at one position with blend: the density union in place; else CommonCopy.
  void CommonCopy2(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int fill, int blend);
  // The depth's copy: block-aware for 1, 2 and 8 bits, CommonCopy for the others.
  virtual void Copy(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int fill);
  // Nearest-neighbour scaling of src's sw x sh rectangle onto dw x dh at (dx, dy); only
  // pixels inside this image are written, positions outside src read as its defaults.
  virtual void StretchCopy(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw, int sh);
  // Same size and depth only: afterwards both images have the same blocks and bytes.
  void CopyAll(KxVOffscreen* src);
  // A new image (the caller's, DeleteOffscreen) with this depth, size, resolution and blocks.
  KxVOffscreen* CreateAndCopyAll();

  // ---- Shapes: polygons, lines, circles, arcs (KxVOffscreenPolygon.cpp, KxVOffscreenLine.cpp,
  //      KxVOffscreenArc.cpp, KxVOffscreenRow.cpp) ----
  // Fills the closed polygon (even-odd rule, both span ends included) with the colour word
  // through FillLineRowForPolygon in mode 0. clip null: the whole image; a clip is cut to
  // the image. Takes its own write lock. Throws 8 when its work arrays cannot be had.
  void FillPolygon(const KxPoint* vertices, int count, const RECT* clip, uint32_t color);
  // Largest value SearchLineRowForPolygon reports over the polygon's spans (0-255); 255 as
  // soon as a full value is met; 0 when the polygon misses every created block.
  int SearchPolygon(const KxPoint* vertices, int count);
  // Row operations: the caller holds a lock (for writing when they write) and the cursor
  // stands on the row. Columns are cut to the image. mode 0 paint, 1 only darker or more
  // opaque, 2 blend, 3 erase (8-bit). A pixel is written only where mask (any depth, cursor
  // on the matching row) reads 1-bit 1 and pattern[column & 3] is non-zero.
  virtual void FillLineRowForPolygon(int first, int last, uint32_t color, int mode, KxVOffscreen* mask,
                                     int maskOffset, const uint8_t* pattern);
  // Fills first..last of row y, both cut to clip (null: the image) and to the image.
  virtual void FillLineRow(int first, int last, int y, uint32_t color, const RECT* clip);
  virtual int SearchLineRowForPolygon(int first, int last);
  // Segment with a square pen of `size` pixels: filled as a polygon, or stamped along a
  // Bresenham line when paintBehind is 1 or the pen is 1 pixel. angleFit shrinks the pen
  // on diagonals. Takes its own write lock; clipped to the image.
  virtual void DrawSegment(int x1, int y1, int x2, int y2, int size, uint32_t color, int paintBehind, int angleFit);
  // As DrawSegment with the pen centred on the points in the polygon form.
  virtual void DrawSegment2(int x1, int y1, int x2, int y2, int size, uint32_t color, int paintBehind, int angleFit);
  // Axis-parallel line across the image (orientation 1 vertical, else horizontal) and run of
  // `count` pixels from `start`; cut to the image. The caller holds a write lock.
  virtual void DrawSimpleLine(int orientation, int position, uint32_t color);
  virtual void DrawSimpleSegment(int orientation, int position, int start, int count, uint32_t color);
  // Disc of `diameter` with its box's top-left at (x, y) through FillLineRowForPolygon;
  // pattern: 16 bytes, four rows of four. The caller holds a write lock.
  void CircleFill(int x, int y, int diameter, const uint32_t& color, int mode, KxVOffscreen* mask,
                  const POINT& maskOffset, const RECT* clip, const uint8_t* pattern);
  // Ellipse inscribed in the rectangle (rows top..top + 2ry, columns left..left + 2rx)
  // through FillLineRow. Takes its own write lock.
  void ArcFill(int left, int top, int right, int bottom, uint32_t color, const RECT* clip);

  // ---- Flood fill (KxVOffscreenFlood.cpp); this image is the target ----
  // Fills the 4-connected region around `seed` whose reference pixels match the seed's
  // reference value (within margin). Answers 1 when it ran, with `changed` the touched
  // rectangle and *count the pixels written; 0 when nothing was done. Always ends.
  int FloodFill(KxRect& changed, const KxPoint& seed, uint32_t color, KxVOffscreen* reference,
                KxVOffscreen* reference2, const KxPoint& offset, const KxRect& area, int margin, int* count,
                int abortable);
  static int FloodFillFrom1Bit(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                               KxVOffscreen* reference, KxVOffscreen* reference2, const KxPoint& offset,
                               const KxRect& area, int* count, int abortable);
  // The fills FloodFill chooses by the reference's depth and margin; each takes one of two forms.
  using FloodFillWithMargin = int(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                  KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int margin,
                                  int* count, int abortable);
  using FloodFillWithoutMargin = int(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                     KxVOffscreen* reference, const KxPoint& offset, const KxRect& area, int* count,
                                     int abortable);
  static FloodFillWithMargin FloodFillFrom8Bit, FloodFillFrom16Bit, FloodFillFrom32Bit;
  static FloodFillWithoutMargin FloodFillFrom2Bit, FloodFillFrom8BitNoMargin, FloodFillFrom16BitNoMargin,
      FloodFillFrom32BitNoMargin;
  static int FloodFillFromGeneric(KxVOffscreen* target, KxRect& changed, const KxPoint& seed, uint32_t color,
                                  KxVOffscreen* reference, KxVOffscreen* reference2, const KxPoint& offset,
                                  int margin, int* count, int abortable);

  // ---- Resolution change (KxVOffscreenResample.cpp); this image is the destination ----
  enum CHANGE_RESOLUTION_MODE : int { CHANGE_RESOLUTION_LOW = 0, CHANGE_RESOLUTION_HIGH = 1 };
  // One destination pixel's span of source pixels along one axis; pixels strictly between
  // first and last weigh 1.
  struct _KxRESOLUTIONTABLE {
    int first;
    int last;
    int count;  // last - first
    double firstWeight;
    double lastWeight;
  };
  // Resamples src's (sx, sy, sw, sh) onto (dx, dy, dw, dh), each cut to its image. mode 0 box
  // average / nearest pixel; mode 1 exact 2x and 4x reductions or area weighting.
  void ChangeResolution(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw, int sh,
                        CHANGE_RESOLUTION_MODE mode, int blend);
  // As ChangeResolution, preferring the fixed-ratio kernels for ratios near 2 and 4.
  void ChangeResolution2(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw, int sh,
                         CHANGE_RESOLUTION_MODE mode, int blend);
  void ChangeResolutionLow(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int sw, int sh,
                           int blend);
  static void SetResolutionTable(_KxRESOLUTIONTABLE* record, const double& start, const double& end);
  // Weighted sum of the source span under the two records (called on the source, which is
  // locked); the value's form depends on this image's depth.
  virtual void CalcPixelValue(_KxRESOLUTIONTABLE* columns, _KxRESOLUTIONTABLE* row, int sx, int sy, double weight,
                              unsigned long& value);
  // Brings a bitmap buffer (depth 1, 8, 24 or 32; channel byte offsets; bh < 0: bottom-up
  // rows) into (dx, dy, dw, dh), resampled when the sizes differ.
  void CopyBitmap(int dx, int dy, int dw, int dh, unsigned char* data, int depth, int stride, int red, int green,
                  int blue, int alpha, int bx, int by, int bw, int bh, CHANGE_RESOLUTION_MODE mode);

  // ---- Fixed-ratio scaling (KxVOffscreenScale.cpp); this image is the destination ----
  // Reductions average 2 x 2 (4 x 4) source pixels, enlargements replicate each source pixel;
  // only created source blocks are read; nothing is written outside the destination rectangle.
  void ChangeResolutionHalf(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend);
  void ChangeResolutionQuarter(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend);
  void ChangeResolutionDouble(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend);
  void ChangeResolutionFourfold(int dx, int dy, int dw, int dh, KxVOffscreen* src, int sx, int sy, int blend);
  void ChangeResolutionHalfAll(KxVOffscreen* src);
  void ChangeResolutionQuarterAll(KxVOffscreen* src);
  void ChangeResolutionDoubleAll(KxVOffscreen* src);
  void ChangeResolutionFourfoldAll(KxVOffscreen* src);

  // ---- Rotation (KxVOffscreenRotate.cpp) ----
  // Creates this image anew holding src turned by `angle` degrees (counter-clockwise on
  // screen); quality non-zero interpolates bilinearly. On failure this image is destroyed and
  // the exception passes on.
  void CreateRotationImage(KxVOffscreen& src, int angle, int quality);
  // A new image (the caller's) holding this one turned 90 degrees counter-clockwise; null on
  // any failure.
  KxVOffscreen* CreateAndRotate90();

  // ---- Tone conversions (KxVOffscreenTone.cpp); this image is written ----
  // Two-level conversion (transparent, white, black) of src's (sx, sy, w, h) to (dx, dy).
  void Monochromic(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int reverse, int dither);
  // 8-bit grey of src's area: light non-zero the luminance, else the ink density.
  void Grayish(int dx, int dy, int w, int h, KxVOffscreen* src, int sx, int sy, int light);
  // Paints the transparent pixels of (x, y, w, h) black (marker odd) or white (marker even,
  // not 0) from the 8-bit marker at the same position.
  void ReverseImage(KxVOffscreen* marker, int x, int y, int w, int h);

  // ---- Image stream (KxVOffscreenStream.cpp) ----
  // Appends the image's sections to a saving archive; compress non-zero stores the blocks
  // through KxZLib.
  static void Write(KxArchive& ar, KxVOffscreen* image, int compress);
  // A new image (the caller's) read from the archive, in the process-wide pool. A damaged
  // stream throws 0x2001000B (0x2001000C for a newer version) and returns nothing.
  static KxVOffscreen* Read(KxArchive& ar);

  // ---- View caches and backups (KxVOffscreenCache.cpp, KxVOffscreenBackup.cpp) ----
  // Null for a depth without an image class or when memory runs out.
  static KxVOffscreenCache* CreateOffscreenCache(int depth);
  static KxVOffscreenBackup* CreateOffscreenBackup(int depth);
  static void DeleteOffscreenCache(KxVOffscreenCache* cache);
  static void DeleteOffscreenBackup(KxVOffscreenBackup* backup);

  // ---- One line of text in one colour (KxVOffscreenText.cpp) ----
  // The caller holds a write lock. The text (ANSI code page, one line, '&' is literal) is
  // rendered with `font` and every pixel that comes out pure black is written with the
  // colour word converted by MakeNativeColor. hAlign: 1 right, 2 centred, else left;
  // vAlign: 3 top, 2 centred, else bottom. A text larger than the rectangle draws nothing.
  // The cursor is left on the last pixel visited. Pixels outside the image are skipped.
  // DrawString tries with the running system's bitmap budget and, after any exception,
  // once more with 2 MiB; the second attempt's exception reaches the caller.
  void DrawString(const char* text, RECT rect, KxFont& font, unsigned long color, int hAlign, int vAlign);
  // One attempt. budget: the largest temporary bitmap in bytes (width x height x 3); a
  // rectangle above it is narrowed to a band of budget / (width x 3) rows when that is at
  // least 100 rows. 0 or less: no limit. Throws the bitmap layer's code when the bitmap
  // cannot be made, 8 when it cannot be locked or converted.
  void DrawString2(const char* text, RECT rect, KxFont& font, unsigned long color, int hAlign, int vAlign,
                   int budget);

protected:
  // Recomputes the cursor's pixel address (and mask) for (x, y) in the current block.
  virtual void SetCurrentCursorAddress(int x, int y);
  void InitBlock();
  uint8_t* LockBlock(int index);
  void UnlockBlock(int index);
  int IsProtected(int index) const;
  // Resets the shared fields; the depth classes' Initialize add their depth.
  void InitializeCommon(int depth);
  // Tests the pixels of one block piece against the depth's emptiness rule.
  virtual bool IsPieceEmpty(const uint8_t* base, const RECT& piece, const KxRect& block) const;
  // Pixel test of the extent search: non-zero when the pixel under the cursor has content.
  virtual int HasContentAtCursor();
  // Unlocks the cursor's block (if the cursor holds it) and nulls the addresses.
  void ReleaseCursorBlock();
  // Makes `index` the cursor's block and locks it; the cursor position must be set.
  // On failure the cursor is left on no block and the exception passes on.
  void EnterBlock(int index);
  void MoveCursorTo(int index, int x, int y);
  void StepCursorX(int dx);
  void StepCursorY(int dy);
  KxSwapBlock* GetRecord(int index) const;
  void RebuildGrid(int across, int down, int columnShift, int rowShift, int keepFirstColumn, int keepFirstRow);

  KxVirtualMemory* m_pool = nullptr;
  int m_width = 0;
  int m_height = 0;
  int m_depth = 0;
  double m_resolution = 0.0;
  KxPoint m_offset;
  int m_rowBytes = 0;
  int m_across = 0;
  int m_down = 0;
  std::vector<KxVOffscreenBlock> m_blocks;
  int m_lockCount = 0;
  int m_write = 0;
  int m_breakAllowed = 0;
  KxRect m_protect;
  KxVOffscreenCursor m_cursor;
  // The blocks' stamps come from this clock; the levels are kept per block.
  uint32_t m_stampClock = 0;
  KxVOffscreenLevels m_levels;
  void TouchBlock(int index);
  uint8_t m_clearByte = 0;
  uint32_t m_clearColor = 0x00FFFFFF;
  int m_clearEnabled = 1;
  int m_transparency = 256;
  int m_specialty = 0;
};
