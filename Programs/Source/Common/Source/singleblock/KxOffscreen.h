// A raster image of 1, 8, 24 or 32 bits held whole in one utility-library
// image block, with a fore colour, opacity, paint mode and clip for drawing.
//
// Pixel bytes per depth: 1 bit (bit 7 leftmost, 1 = black ink), 8-bit ink
// density (0 white, 255 black), 24-bit red, green, blue, 32-bit alpha, red,
// green, blue; the channel offsets are held per image. Colour words that pass
// through the interface are 0xAABBGGRR.
//
// Pixel addresses are valid only while the image is locked (Lock/Unlock nest);
// every pixel, cursor and drawing operation needs the lock. Operations that
// touch raw memory clip to the images they address, so no call writes outside
// an image. Failures are KxException through kxThrowError.
#pragma once

#include <cstdint>

#include "KxHandle.h"
#include "qzw/qzImage.h"
#include "win32/base.h"

class KxArchive;
class KxOffscreenCursor;
class KxPointer;
class KxFont;
struct tagQZRGBCOLOR16;

class KxOffscreen {
 public:
  static const uint8_t cbBitArray[8];
  static const uint8_t cbXorBitArray[8];
  static const uint8_t cbBlack1Bit, cbWhite1Bit, cbNotTransmit1Bit, cbTransmit1Bit;
  static const uint8_t cbBlack8Bit, cbWhite8Bit, cbNotTransmit8Bit, cbTransmit8Bit;
  static const uint32_t ccrBlack24Bit, ccrWhite24Bit, ccrNotTransmit24Bit, ccrTransmit24Bit;
  static const int cnMostLowLevelRes, cnLowLevelRes, cnHighLevelRes;
  static const tagQZRGBCOLOR crtclTransparencyColor;

  // One segment of a line for the smoothing: [start, end) and its mean colour.
  struct _LData {
    int32_t start;
    int32_t end;
    tagQZRGBCOLOR color;
  };

  KxOffscreen();
  virtual ~KxOffscreen();
  KxOffscreen(const KxOffscreen&) = delete;  // copies are made with operator=
  // Pixels only; the settings of this object stay. Throws after destroying this.
  KxOffscreen& operator=(const KxOffscreen& src);

  void Create(int width, int height, int depth, uint32_t color, int fill);
  void SetQZImage(QZHANDLE image);  // adopts (owns) the handle
  void Destroy();
  void Lock();
  void Unlock();
  uint8_t* GetBaseAddress() const { return m_info.bits; }
  int GetLockCount() const { return m_nLock; }

  operator QZHANDLE() const { return m_image.GetHandle(); }
  bool IsValid() const { return !m_image.IsEmpty(); }
  bool IsValidBuffer() const { return !m_image.IsEmpty(); }
  // Held and locked: what every pixel operation needs.
  bool IsReady() const { return IsValid() && m_nLock > 0 && m_info.bits; }

  int GetWidth() const { return m_info.width; }
  int GetHeight() const { return m_info.height; }
  int GetBitCount() const { return m_info.depth; }
  int GetRowBytes() const { return m_info.rowBytes; }
  int GetPixelSize() const { return m_info.pixelBytes; }
  int GetBufferSize() const { return m_info.rowBytes * m_info.height; }
  int GetLayerKind() const { return m_info.kind; }
  int GetOffsetByteRed() const { return m_info.offRed; }
  int GetOffsetByteGreen() const { return m_info.offGreen; }
  int GetOffsetByteBlue() const { return m_info.offBlue; }
  int GetOffsetByteAlpha() const { return m_info.offAlpha; }
  void GetRect(RECT& r) const;
  bool PointInOffscreen(const int& x, const int& y) const {
    return x >= 0 && x < m_info.width && y >= 0 && y < m_info.height;
  }
  uint32_t GetForeColor() const { return m_crFore; }
  uint8_t Get1BitForeColor() const { return m_bFore1; }
  uint8_t Get8BitForeColor() const { return m_bFore8; }
  int GetTransparency() const { return m_nTransparency; }
  double GetOpacity() const { return m_dOpacity; }
  double GetOpacityComplement() const { return m_dOpacityRest; }
  int GetMode() const { return m_nMode; }
  int GetClipMode() const { return m_nClipMode; }
  void GetClipRect(RECT& r) const { r = m_rcClip; }

  void SetForeColor(const uint32_t& color);
  void SetForeColor(tagQZRGBCOLOR16 color);
  void SetTransparency(int t);
  void SetMode(int mode) { m_nMode = mode; }
  void SetClipRect(const RECT& r);
  void SetClipMask(KxOffscreen* mask, int ox, int oy, int scale);
  void ResetClip();

  static int Align32Bit(int n);
  static int Align64Bit(int n);
  static int CalcRowLineBufferSize(int width, int depth);
  static int CalcBufferSize(int width, int height, int depth);
  static void CalcAlign8BitRect(RECT& r, int depth);
  static int CalcSafetyArea(const RECT* bounds, POINT* origins, int count, int& width, int& height);

  uint8_t Get1BitPixel(const int& x, const int& y);
  uint8_t Get8BitPixel(const int& x, const int& y);
  uint32_t Get24BitPixel(const int& x, const int& y);
  uint32_t Get32BitPixel(const int& x, const int& y);
  void Set1BitPixel(const uint8_t& value, const int& x, const int& y);
  void Set8BitPixel(const uint8_t& value, const int& x, const int& y);
  void Set24BitPixel(const uint32_t& color, const int& x, const int& y);
  void Set32BitPixel(const uint32_t& color, const int& x, const int& y);

  void Serialize(KxArchive& ar, int reverse);

  // Copies and masks (all need every image held and locked; none throws).
  void Copy(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY, int mode);
  void CopyMask(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                KxOffscreen* mask, int maskX, int maskY);
  void CopyMaskColor(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                     uint32_t color);
  void CopyMaskColorEx(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
                       uint32_t color);
  void CopyEx(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY,
              int forwardX, int forwardY);
  void CopyScamp(int x, int y, int width, int height, KxOffscreen* src);
  void CopyAlign8Bit(int dstX, int dstY, int width, int height, KxOffscreen* src, int srcX, int srcY);
  void Reverse();
  int GetExtentRect(RECT& extent);

  // Transforms.
  void ChangeResolution(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX, int srcY,
                        int srcW, int srcH, int quality);
  void RotationImage(KxOffscreen& src, int degrees, int x, int y, int w, int h, uint32_t background);
  void CreateRotationImage(KxOffscreen& src, int degrees, int smooth);
  void CreateFlipImage(int vertical);
  void FlipImage(KxOffscreen& src, int vertical, int x, int y, int w, int h);

  // Seed fills (lock what they touch themselves).
  void SeedScanFill(const POINT& seed, RECT* changed);
  void SeedScanFill1BitMask(KxOffscreen& mask, const POINT& seed, RECT* changed);

  // Colour extraction: new unlocked images owned by the caller, or null when
  // this image is empty or unlocked.
  KxOffscreen* ExtractionColor(tagQZRGBCOLOR16* find, tagQZRGBCOLOR16* replace);
  KxOffscreen* ExtractionColorMask(tagQZRGBCOLOR16* find);
  KxOffscreen* ExtractionColorMaskEx(tagQZRGBCOLOR16* find);
  KxOffscreen* CreateMask();

  // Fills and shapes with the fore colour.
  void Fill();
  void RectFill(const RECT& r);
  void RectFillScamp(const RECT& r);
  void FillLineRow(int count, const KxOffscreenCursor& start);
  void FillLineRow(int x1, int x2, int y);
  void RectFrame(const RECT& r, int pen);
  void Line(int x1, int y1, int x2, int y2, int pen);
  void ArcFill(int left, int top, int right, int bottom);
  void TrueArcFill(int left, int top, int right, int bottom);
  void FillPolygon(POINT* points, int count);
  void FillPolygonConvex(POINT* points, int count);
  void TransrateFillLineRow(int x1, int x2, int y, int withAlpha);
  void TransparentPlot(int x, int y);
  // Text in the font, single line, align 1 right, 2 centred, else left, cut
  // to r; the pixels of the text get the fore colour.
  void DrawString(const char* text, RECT r, KxFont& font, int align);

  // Smoothing of a 32-bit image (other depths are left alone). Null arguments
  // are made inside; given work images must be 32-bit images of this size
  // (else nothing happens) and given tables must hold max(width, height) x 3
  // entries each.
  void DoSmoothing(RECT* area, KxOffscreen* work1, KxOffscreen* work2, _LData* segments, int32_t* positions);

 protected:
  void Write(KxArchive& ar, int reverse);
  void Read(KxArchive& ar, int reverse);
  void FillRowLineBuffer();
  // Paints x1..x2 of the cursor's row with transparency, mode and clip mask.
  void FillLineRowForPolygon(const int& x1, const int& x2, KxOffscreenCursor& cursor, KxOffscreenCursor& maskCursor,
                             RECT* unused1, RECT* unused2);
  bool IsRowLineBufferStale() const { return m_bRowLineStale != 0; }
  // Whether a polygon paints at all (transparency, a ready clip mask), the mask it is
  // clipped by and the rows and columns it may paint: the image, or with a clip mask the
  // mask's area in image pixels cut to the image. False when nothing may be painted.
  bool PolygonArea(KxOffscreen*& mask, RECT& out);

  int OffscreenToClipMaskX(int v) const;
  int OffscreenToClipMaskY(int v) const;
  int OffscreenToClipMask(int v) const;
  int ClipMaskToOffscreen(int v) const;
  int ClipMaskToOffscreenX(int v) const;
  int ClipMaskToOffscreenY(int v) const;

  void ChangeResolutionLow(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX, int srcY,
                           int srcW, int srcH);
  void ChangeResolutionMostLow(int dstX, int dstY, int dstW, int dstH, KxOffscreen* src, int srcX,
                               int srcY, int srcW, int srcH);
  void CalcPixelValue(int srcX, int srcY, double x0, double x1, double y0, double y1, uint32_t& out);
  void CalcPixValueHalf(int x, int y, uint32_t& out);

  void ReadyLineData(_LData* segments, int32_t* positions, int columnPass, int line, int slot, int start,
                     int end);
  void ExeSmoothing(KxOffscreen* work1, KxOffscreen* work2, _LData* segments, int32_t* positions,
                    int columnPass, int firstPos, int firstLine, int endPos, int endLine);
  void FinishSmoothing(KxOffscreen* work1, KxOffscreen* work2, int left, int top, int right, int bottom);
  static int FindBorder(tagQZRGBCOLOR* a, tagQZRGBCOLOR* b, int threshold);
  static tagQZRGBCOLOR CalcRGBValue(tagQZRGBCOLOR* c1, tagQZRGBCOLOR* c2, double t, double s);
  static tagQZRGBCOLOR AveragePixel(tagQZRGBCOLOR* a, tagQZRGBCOLOR* b);
  static tagQZRGBCOLOR GetPixelValue(KxOffscreen* image, int x, int y);
  static void PutPixelValue(KxOffscreen* image, int x, int y, tagQZRGBCOLOR* color);

 private:
  // What the image block says about itself, refreshed by SetKxImageInfo.
  struct ImageInfo {
    uint32_t size;  // always 76
    uint8_t* bits;  // first pixel while locked, else null
    int32_t width, height, depth, rowBytes, pixelBytes, kind;
    int32_t offAlpha, offRed, offGreen, offBlue;
    QZIMAGELOCK lock;
  };

  void SetKxImageInfo();
  void ClearInfo();
  void SetChannelOffsets(int depth);
  void AdoptFrom(KxOffscreen& other);  // takes other's image and buffer

  KxHandle m_image;
  KxHandle m_rowLine;
  ImageInfo m_info;
  uint8_t* m_pRowLine;
  int m_nLock;
  uint32_t m_crFore;
  uint8_t m_bFore1;
  uint8_t m_bFore8;
  int m_bRowLineStale;
  int m_nTransparency;
  double m_dOpacity;
  double m_dOpacityRest;
  int m_nMode;
  int m_nClipMode;
  RECT m_rcClip;
  KxOffscreen* m_pClipMask;
  int m_nMaskX, m_nMaskY, m_nMaskScale;
  int m_nStepThreshold;
  int m_nSimilarThreshold;

  friend class KxOffscreenCursor;
};
