// What the page preview window asks of the page it shows: its size and base
// resolution, a picture of it (or of a rectangle of it) at a resolution, the
// drawing of its outline, crop marks and frames, and the folder layer a page
// window has entered. The page document's side implements it.
#pragma once

#include <cstdint>

#include "win32/base.h"
#include "win32/gdi.h"

// How the picture is made: renderer 0 is the page's preview renderer, 1 its
// balloon-frame renderer; the rest is passed through to them.
struct PKPagePreviewRender {
  double resolution = 0;     // dots per inch of the picture
  int32_t mode = 0;          // 0 preview, 1 balloon frame
  const RECT* area = nullptr;  // page pixels at the base resolution; null: the whole page
  int32_t flags = 0;
  int32_t option = 0;
  double frameValue = 0;
  uint32_t frameColours[2] = {0xff000000u, 0};
};

class PKPagePreviewSource {
 public:
  virtual ~PKPagePreviewSource() = default;
  virtual double GetBaseResolution() const = 0;
  // The paper's width and height in pixels at the base resolution.
  virtual SIZE GetPaperSize() const = 0;
  // Makes the picture again; 0 when it failed (there is no picture then).
  virtual int Render(const PKPagePreviewRender& render) = 0;
  virtual int HasPicture() const = 0;
  virtual SIZE GetPictureSize() const = 0;
  // Draws the picture's rectangle from (picture pixels) into to.
  virtual void DrawPicture(HDC dc, const RECT& to, const RECT& from) = 0;
  // The page's outline, crop marks and frames into the rectangle, not filled.
  virtual void DrawPage(HDC dc, const RECT& rect) = 0;
  // The rectangle (page pixels) of the folder layer a page window showing the
  // page has entered; 0 when there is none.
  virtual int GetEnteredFolderRect(RECT* out) const = 0;
};
