// What a 3D group layer asks of the page that edits its scene while the
// property palette shows it: the set-up when the page is bound to the group's
// working copy, and the drawing of the scene's overlay over the page view.
// The page lives in a library above the layer model; the group knows it only
// through this interface and never owns it once bound.
#pragma once

#include <cstddef>

#include "KxGeometryFwd.h"

class KxVirtualMemory;
class KxVOffscreen;

namespace PKTOOL {

class PKBitmap;
class PKGroupLayer;
class PKPageViewBase;

class PK3DLayerView {
public:
  virtual ~PK3DLayerView() = default;

  // The image memory pool, the group's own image (the viewport draws into it)
  // and the group's four output image slots (line, tone, colour, source; may
  // be null). 1 when stored.
  virtual int SetRenderTargets(KxVirtualMemory* pool, KxVOffscreen* layerImage, KxVOffscreen** outSlots) = 0;
  // Room for new layers: 9999 minus the page's layer count.
  virtual void SetLayerRoom(int room) = 0;
  // Page size in pixels (0 or less: the layer image's), base resolution and
  // the model file to import when the page opens (may be null or empty).
  virtual void SetPageInfo(int width, int height, double resolution, const char* importPath) = 0;
  // The area of the page the scene renders into (page pixels; all zero: the
  // whole page).
  virtual void SetRenderArea(int width, int height, int x, int y, const KxRect* rect) = 0;
  // Reads the group's stored 3D stream; false when it cannot be read.
  virtual bool LoadLayerData(const void* data, size_t size) = 0;
  virtual void SetInitialPage(int index) = 0;
  // The working group the page edits.
  virtual void SetWorkingLayer(PKGroupLayer* layer) = 0;
  // Draws the scene's overlay (selection, manipulator) on the view's display
  // bitmap.
  virtual void DrawForLayer(PKBitmap* bitmap, PKPageViewBase* view, int flags) = 0;
};

}  // namespace PKTOOL
