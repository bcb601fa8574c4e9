// The page-setting preview: a window showing a page (or a given rectangle) at
// a scale, drawn off-screen and copied on paint, scrollable in both directions.
// This holds what the balloon frame preview builds on: the off-screen picture
// and its drawing operation, resolution, rectangle mode, scale and scroll
// position, the page-to-client mapping and the document's display setting.
#pragma once

#include <cstdint>

#include "KxWWindowImplT.h"
#include "win32/gdi.h"

class PKWPagePreviewCtrl : public KxWWindowImplT<KxWindow> {
 public:
  PKWPagePreviewCtrl() = default;
  ~PKWPagePreviewCtrl() override;

  void GetWndClassName(KxString* out) override;

  // Fills the picture with the button face and draws the page on it.
  virtual void DrawPreview(HDC dc);
  // The display setting of the previewed document that shows text areas (1).
  virtual int GetTextAreaSetting() const { return m_nTextAreaSetting; }

  // Page pixels to client coordinates and back.
  POINT MapPoint(POINT page) const;
  void MapRect(RECT* rect) const;
  POINT UnmapPoint(POINT client) const;
  // A client point as millimetres on the page.
  void ClientToMillimetres(POINT client, double* x, double* y) const;
  double PixelsToMillimetres(int pixels) const;
  int MillimetresToPixels(double mm) const;
  // (0, 0, width, height) of the given rectangle in rectangle mode, else of the paper.
  void GetPageRect(RECT* out) const;

  // Moves the scroll position of one bar (SB_HORZ or SB_VERT) by a signed
  // amount within the bar's range; 0 when it did not change.
  int Scroll(int bar, int amount, int redraw);
  // Draws the picture again (nothing while there is none).
  void RedrawPreview();
  HDC GetPictureDC() const { return m_hPictureDC; }

  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;

  int32_t m_nResolution = 72;  // pixels per inch of page units
  int32_t m_nMode = 0;         // 1: a given rectangle instead of a paper
  RECT m_rcMode{};             // that rectangle, in page pixels
  SIZE m_paper{};              // the paper's size in page pixels
  int32_t m_nScale = 100;      // percent
  POINT m_ptScroll{};
  int32_t m_nTextAreaSetting = 0;

 private:
  void MakePicture();
  void FreePicture();
  HDC m_hPictureDC = nullptr;
  HBITMAP m_hPicture = nullptr;
  HGDIOBJ m_hOldPicture = nullptr;
};
