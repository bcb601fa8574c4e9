// The library's drawing surface: a wrapper of a device context with one-call
// drawing operations, each making and releasing its own pens and brushes, and
// three stacks that save and restore the clip region, the font and the pen mix.
// Colours are colour words whose low 24 bits (red in bits 0-7) are used. The
// surface never releases or deletes its device context.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "win32/gdi.h"

class KxGdi {
 public:
  KxGdi();
  explicit KxGdi(HDC dc);
  KxGdi(HDC dc, HBITMAP bitmap);
  KxGdi(const KxGdi& other);
  KxGdi& operator=(const KxGdi& other);
  virtual ~KxGdi();

  void Attach(HDC dc);
  void Attach(HDC dc, HBITMAP bitmap);
  void Detach();
  BOOL IsValid() const { return m_hDC != nullptr || m_hBitmap != nullptr; }
  operator HDC() const { return m_hDC; }
  int GetOfStudy() const { return m_nBitmapMode; }
  void LockPort() { ++m_nPortLock; }
  void UnlockPort() { --m_nPortLock; }
  void FlushBuffer(class KxRgn*) {}

  // Load and free the selection-outline patterns (process-wide).
  static void InitGDI();
  static void ExitGDI();

  // Lines: DrawLine includes its end point, DrawLine2 leaves it out.
  void DrawLine(int x1, int y1, int x2, int y2, int width, uint32_t colour, int = 0);
  void DrawLine(POINT a, POINT b, int width, uint32_t colour, int = 0);
  void DrawLine(const POINT* points, int count, int width, uint32_t colour, int = 0);
  void DrawLine2(int x1, int y1, int x2, int y2, int width, uint32_t colour, int = 0);
  void DrawLine2(POINT a, POINT b, int width, uint32_t colour, int = 0);

  // Rectangles are (left, top, right, bottom); RectFill covers the right and bottom edges too.
  void RectFill(const RECT& r, uint32_t colour, int = 0);
  void RectFill(int l, int t, int r, int b, uint32_t colour, int = 0);
  void FrameRect(const RECT& r, int width, uint32_t colour, int = 0);
  void FrameRect(int l, int t, int r, int b, int width, uint32_t colour, int = 0);
  void RoundFill(const RECT& r, int cornerWidth, int cornerHeight, uint32_t colour, int = 0);
  void FrameRound(const RECT& r, int cornerWidth, int cornerHeight, int width, uint32_t colour, int = 0);
  void CircleFill(const RECT& r, uint32_t colour, int = 0);
  void FrameCircle(const RECT& r, int width, uint32_t colour, int = 0);
  void RgnFill(HRGN rgn, uint32_t colour, int = 0);
  void FrameRgn(HRGN rgn, int width, uint32_t colour, int = 0);
  void PolygonFill(const POINT* points, int count, int width, uint32_t penColour, uint32_t fillColour, int filled,
                   int = 0, int = 0);
  // The marching selection outline; phase 0 to 3 steps the stripes along.
  void PolygonFrameSelect(const POINT* points, int count, int phase);

  // Inverted shapes: the current pen and brush in the invert mix, or white
  // outlines in the exclusive-or mix; drawing one twice removes it.
  void InvertRect(const RECT& r);
  void InvertRound(const RECT& r, int cornerWidth, int cornerHeight);
  void InvertCircle(const RECT& r);
  void InvertRgn(HRGN rgn);
  void InvertLine(int x1, int y1, int x2, int y2, int width);
  void InvertLine(POINT a, POINT b, int width);
  void InvertFrameRect(const RECT& r, int width);
  void InvertFrameRound(const RECT& r, int cornerWidth, int cornerHeight, int width);
  void InvertFrameCircle(const RECT& r, int width);
  void InvertFrameRgn(HRGN rgn, int width);

  void SetPixel(int x, int y, uint32_t colour);
  void SetPixel(POINT p, uint32_t colour);

  // Text with a transparent background; DrawStringEx fits one line into the box
  // (x, y, right, y + 20) with an end ellipsis: align 1 right, 2 centred, else left.
  void DrawString(int x, int y, const char* text, uint32_t colour, int = 0);
  void DrawStringEx(int x, int y, int right, const char* text, uint32_t colour, int align, int = 0, short = 0);
  SIZE GetTextSize(const char* text);

  // Blits: rop 0 copy, 1 OR, 2 AND, 3 exclusive or, else a raster-operation code.
  void DrawGDI(int x, int y, int width, int height, KxGdi* source, int sx, int sy, int rop);
  void TransparentDrawGDI(int x, int y, int width, int height, KxGdi* image, KxGdi* mask, int sx, int sy);
  void DrawPicture(int x, int y, int width, int height, HBITMAP bitmap);
  void TransparentDrawPicture(int x, int y, int width, int height, HBITMAP image, HBITMAP mask);
  void TransparentDrawPicture(int x, int y, int width, int height, HBITMAP bitmap, uint32_t transparent);
  // Draws the source area (sx, sy, sw, sh) of a single-block image stretched
  // into (x, y, width, height); sw or sh of 0 or less means the whole image,
  // rop 0 means a plain copy. Nothing for a null image.
  void DrawOffscreen(int x, int y, int width, int height, class KxOffscreen* image, int sx, int sy, int sw, int sh,
                     int rop);

  // The stacks. Pushed regions, fonts and modes are not owned.
  void PushRgn(HRGN rgn);
  void PopRgn();
  void PushFont(HFONT font);
  void PopFont();
  void PushROP(int mode);
  void PopROP();

  // Line patterns 0 to 3 (packed one-bit DIBs in global blocks) and the older
  // systems' pattern (a device bitmap); valid between InitGDI and ExitGDI.
  static HGLOBAL s_qzhDotLine[4];
  static HBITMAP s_hbmpDotLine;

 protected:
  void Initialize();

 private:
  bool CanDraw() const { return IsValid(); }

  int m_nAttached;
  HDC m_hDC;
  HBITMAP m_hBitmap;
  int m_nPortLock;
  int m_nBitmapMode;
  KxTArray<HRGN> m_rgnStack;
  KxTArray<HFONT> m_fontStack;
  KxTArray<int> m_ropStack;
};
