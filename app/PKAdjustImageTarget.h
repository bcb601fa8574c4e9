// What the image-placement popup changes: the placement of a read image under
// the transform tool, which the transform dialog carries out; and what the
// popup needs to know of the page and of the last imports.
#pragma once

#include <cstdint>

#include "KxPointD.h"
#include "win32/base.h"

namespace PKTOOL {

class PKAdjustImageTarget {
public:
  virtual ~PKAdjustImageTarget() = default;
  // Aligns the image with the reference frame at the side and page of the
  // placement flags (PKWAdjustImagePopup's bits).
  virtual void PlaceByReference(uint16_t flags) = 0;
  // The source image's pixel ratio: 1, 2, 4 or 8.
  virtual void SetPixelRatio(int ratio) = 0;
  // Puts the image's corners on the quadrilateral (page pixels).
  virtual void PlaceOnQuad(const POINT corners[4], int merge) = 0;
  // The window the focus goes back to when the popup closes.
  virtual HWND GetTargetWindow() = 0;

  // ---- The page and the application's stored placements ----
  virtual int HasOpenedFrame() = 0;
  // "PageStructure" of the active page: 1 for a single page.
  virtual int IsSinglePage() = 0;
  virtual double GetBaseResolution() = 0;
  // The application's import placement 0 or 1 (four corners in mm).
  virtual void GetStoredPlacement(int index, KxPointD corners[4]) = 0;
};

}  // namespace PKTOOL
