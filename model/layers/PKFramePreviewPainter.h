// What the balloon preview asks of a layer that carries balloon frames: to
// draw them into the picture of a page area. A layer implements it beside
// PKLayer; the page's balloon-frame picture (PKPageDocument::RenderFramePreview)
// finds them by this base and calls them bottom layer first, and draws the
// selected outlines of ruler layers and the frames of balloons drawn from
// lines itself.
#pragma once

#include <cmath>
#include <cstdint>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

// The picture being drawn and what the preview passed for it.
struct PKFramePreviewTarget {
  KxVOffscreen* picture = nullptr;  // 32 bits per pixel, covering area at resolution
  KxRect area;                      // page pixels at the page's base resolution
  double baseResolution = 0;
  double resolution = 0;            // of the picture
  int32_t option = 0;               // the preview's render option
  double value = 0;                 // the preview's frame render value
  // Colour words (alpha in the top byte): the frames' lines and their inside;
  // an alpha of 0 leaves that part undrawn.
  uint32_t lineColour = 0xff000000u;
  uint32_t fillColour = 0;

  // A page point in picture pixels (nearest pixel).
  int ToPictureX(double pageX) const { return Scale(pageX - area.left); }
  int ToPictureY(double pageY) const { return Scale(pageY - area.top); }
  KxRect ToPicture(const KxRect& page) const {
    return KxRect(ToPictureX(page.left), ToPictureY(page.top), ToPictureX(page.right), ToPictureY(page.bottom));
  }

private:
  int Scale(double pagePixels) const {
    return static_cast<int>(std::lround(pagePixels * resolution / baseResolution));
  }
};

class PKFramePreviewPainter {
public:
  virtual ~PKFramePreviewPainter() = default;
  virtual void DrawFramePreview(const PKFramePreviewTarget& target) = 0;
};

}  // namespace PKTOOL
