// The area fill: paints one colour into a raster layer through the page
// selection or a 1-bit mask layer, everywhere in the area or only in its
// closed areas (regions of equal pixel value that reach neither the edge of
// the working rectangle nor a pixel outside the mask), optionally only over
// ink or only over transparent pixels. Callers make one on the stack for one
// call. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKSelectAreaBase;

class PKFilterPaint {
public:
  // Fill modes.
  enum : int {
    kModeAll = 0,                   // everything in the area
    kModeClosed = 1,                // closed areas
    kModeInkOnly = 2,               // keep transparent pixels
    kModeTransparentOnly = 3,       // only transparent pixels
    kModeClosedTransparent = 4,     // transparent pixels of closed areas
    kModeClosedInk = 5,             // ink of closed areas
    kModeClosedStrict = 6,          // closed areas, gaps next to known outside closed too
  };

  PKFilterPaint() = default;
  virtual ~PKFilterPaint();
  PKFilterPaint(const PKFilterPaint&) = delete;
  PKFilterPaint& operator=(const PKFilterPaint&) = delete;

  // Fills the layer through the selection (its 1-bit selection layer) when
  // that is not empty, else the whole page. *changed (layer pixels) is
  // cleared and receives the painted rectangle when something was painted.
  // 1 when it painted; 0 for kinds it does not paint or nothing to do.
  // Colour word: alpha byte over the RGB colour; 0xFFFFFFFF white, 0 transparent.
  int FillArea(uint32_t color, KxRect* changed, PKLayer* layer, int mode, int abortable, PKSelectAreaBase* selection);
  // The same through a 1-bit mask layer.
  int FillAreaWithMask(uint32_t color, KxRect* changed, PKLayer* layer, int mode, PKLayer* mask, int abortable);
  // The pixels the fill in mode would paint, as a new 1-bit image of the
  // layer image's size (owned by the caller, freed with
  // KxVOffscreen::DeleteOffscreen); null when there is nothing or on any error.
  // *area receives the working rectangle.
  KxVOffscreen* FindClosedArea(KxRect* area, PKLayer* layer, int mode, PKLayer* mask, int abortable);

  // The engine: paints into output (null: the layer's own image, else the
  // layer image is only read). 1 when done or interrupted by the user; 0
  // when there was nothing to do or another error happened.
  int PaintArea(PKLayer* layer, PKLayer* mask, KxVOffscreen* output, uint32_t* color, KxRect* changed, int mode);

private:
  int FillCanvas(PKLayer* layer, uint32_t color, KxRect* changed);
  void SetModeFlags(int mode);
  // Writes the fill value at the output's cursor unless the source pixel at
  // its cursor is excluded by the ink-only or transparent-only flag.
  void PutPixel(KxVOffscreen* output, KxVOffscreen* source);
  void PaintClosedAreas(KxVOffscreen* work, KxVOffscreen* source, KxVOffscreen* output, const KxRect& rect);
  void CheckAbort(int extended) const;

  uint32_t m_fillValue = 0;
  int32_t m_abortable = 0;
  int32_t m_inkOnly = 0;
  int32_t m_transparentOnly = 0;
  int32_t m_strictClosing = 0;
  int32_t m_closedAreas = 0;
  int32_t m_ditherLevel = 255;
};

// The pixels an area fill of mode would paint in the layer, with no selection:
// a new 1-bit image of the layer image's size (the caller's), or null. The
// tone layers' finder of their area over a reference layer.
KxVOffscreen* pkFindFillArea(PKLayer* layer, int mode);

}  // namespace PKTOOL
