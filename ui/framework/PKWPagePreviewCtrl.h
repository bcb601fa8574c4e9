// A scrollable, zoomable window showing a page at a reduced resolution: its
// picture, crop marks and frames, the folder layer a page window has entered
// framed in red and the paper framed in blue. The user scrolls it with its
// scroll bars or by dragging. The picture is painted into an off-screen
// buffer that paint copies; a derived window draws over it (the balloon
// frame preview, which also sets the page geometry itself, without a page).
//
// Page points are pixels at the page's base resolution. The window works on
// a canvas of the paper at the zoom plus one and a half client extents; the
// scroll bars' positions are positions on that canvas. A page point p is
// drawn at client / 2 + p x zoom / 100 - m_ptScroll, so a scroll of p x zoom
// / 100 centres p.
#pragma once

#include <cstdint>

#include "KxWWindowImplT.h"
#include "PKPagePreviewSource.h"
#include "win32/gdi.h"

class PKWPagePreviewCtrl : public KxWWindowImplT<KxWindow> {
 public:
  PKWPagePreviewCtrl() = default;
  ~PKWPagePreviewCtrl() override;

  void GetWndClassName(KxString* out) override;

  // Before the window is made: the page (not owned) and the picture's
  // resolution. The page's size and base resolution are taken from it.
  void SetSource(PKPagePreviewSource* source, double renderResolution);
  // A child window with both scroll bars and a sunken edge; 1 when made (a
  // page whose picture cannot be made refuses the window).
  int CreateInRect(HWND parent, int id, int left, int top, int right, int bottom);
  int CreatePreview(HWND parent, int id, int x, int y, int width, int height);

  // Makes the picture again and repaints; 0 when it failed.
  virtual int Rerender();
  virtual int Redraw();
  int GetZoom() const { return m_nScale; }
  // Zoom (1 to 100 %) keeping the page point at the window's centre there.
  virtual void SetZoom(int percent);
  // Zoom (1 to 100 %) centring the page point.
  virtual void SetZoomAt(POINT page, int percent);
  // Fits the entered folder (clipped to the paper), or the paper.
  virtual void ZoomToFolder();
  virtual void ZoomToFit();
  int IsImageShown() const { return m_bShowImage; }
  virtual void ShowImage(int show);
  virtual void Refresh();
  // Area mode 1 shows only the rectangle (page pixels); no repaint.
  void SetArea(int mode, const RECT& area);
  void SetOption(int option) { m_nOption = option; }
  int GetOption() const { return m_nOption; }
  void SetRenderFlags(int flags) { m_render.flags = flags; }
  void SetRenderMode(int mode) { m_render.mode = mode; }
  int GetRenderMode() const { return m_render.mode; }
  void SetRenderOption(int option) { m_render.option = option; }
  void SetFrameRenderParams(double value, uint32_t colour0, uint32_t colour1);
  void SetAuxValue(double value) { m_dAuxValue = value; }
  double GetAuxValue() const { return m_dAuxValue; }
  // Paints the off-screen buffer: DrawPreview into it.
  void PaintBuffer();
  // Drawn over the copied buffer at the end of every paint.
  virtual void PaintOverlay(HDC dc) {}

  // Fills the buffer with the button face and draws the page on it.
  virtual void DrawPreview(HDC dc);
  // The display setting of the previewed document that shows text areas (1).
  virtual int GetTextAreaSetting() const { return m_nTextAreaSetting; }

  // Page points and client points.
  POINT PageToWindow(POINT page) const;
  POINT WindowToPage(POINT client) const;
  // Two page corners to a client rectangle, in place; and back.
  void MapRect(RECT* rect) const;
  void UnmapRect(RECT* rect) const;
  // A client rectangle to picture pixels.
  RECT WindowRectToImage(const RECT& client) const;
  // A client point as lengths of the unit on the page.
  void WindowToUnits(POINT client, int unit, double* x, double* y) const;
  void ClientToMillimetres(POINT client, double* x, double* y) const;
  double PixelsToMillimetres(int pixels) const;
  int MillimetresToPixels(double mm) const;
  // (0, 0, width, height) of the area in area mode 1, else of the paper.
  void GetPaperRect(RECT* out) const;
  // Scrolls by the amounts within the scroll bars' ranges; 1 when it moved.
  // With redraw the buffer is painted and the window updated at once.
  int ScrollBy(int dx, int dy, int redraw);
  // The scroll bars after a change of zoom or paper.
  void UpdateScrollBars();
  // Draws the buffer again (nothing while there is none).
  void RedrawPreview();
  HDC GetPictureDC() const { return m_hPictureDC; }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int32_t m_nResolution = 72;  // pixels per inch of page units
  int32_t m_nMode = 0;         // area mode: 1 shows a given rectangle instead of the paper
  RECT m_rcMode{};             // that rectangle, in page pixels
  SIZE m_paper{};              // the paper's size in page pixels
  int32_t m_nScale = 100;      // zoom, percent
  POINT m_ptScroll{};
  int32_t m_nTextAreaSetting = 0;

 private:
  // The scroll bar position along an axis (0 x, 1 y) is the scroll plus this.
  int ScrollOffset(int axis) const;
  int ClientExtent(int axis) const;
  void CentrePagePoint(POINT page);
  void ZoomToRect(const RECT& rect);
  void DragScroll(POINT start);
  void MakePicture();
  void FreePicture();

  PKPagePreviewSource* m_pSource = nullptr;
  PKPagePreviewRender m_render;
  RECT m_renderArea{};
  int32_t m_bShowImage = 1;
  int32_t m_nOption = 1;
  double m_dAuxValue = 0;
  HDC m_hPictureDC = nullptr;
  HBITMAP m_hPicture = nullptr;
  HGDIOBJ m_hOldPicture = nullptr;
};
