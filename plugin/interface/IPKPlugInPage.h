// The page as filter plug-ins see it: a richer image accessor, one layer of the page and
// the page itself (geometry, rendering, selection). Slot order is a contract between
// separately built modules; the comments give each slot's number.
//
// Coordinates are integers in pixels; page pixels are pixels at the page's base
// resolution. The objects live no longer than the filter call that made them; a plug-in
// deletes what it created through slot 0.
//
// The first 32 slots of IPKOffscreenForPlugIn are those of IKxOffscreen (its 30 pixel
// slots and the two row slots the host added for the format plug-ins), so the
// extended slots start at 32.
#pragma once

#include <cstdint>

#include "IKxOffscreen.h"
#include "win32/base.h"

class IPKOffscreenForPlugIn : public IKxOffscreen {
 public:
  // Draws the image area (sx, sy, sw, sh) stretched into (dx, dy, dw, dh) of the device
  // context; areas without pixels paint white.
  virtual void DrawToDC(HDC dc, int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx, int32_t sy,
                        int32_t sw, int32_t sh) = 0;                                             // slot 32
  virtual void CopyAll(IPKOffscreenForPlugIn* source) = 0;                                      // slot 33
  // Copies a w x h area from (sx, sy) of the source to (dx, dy).
  virtual void CopyRect(int32_t dx, int32_t dy, int32_t w, int32_t h, IPKOffscreenForPlugIn* source, int32_t sx,
                        int32_t sy) = 0;                                                         // slot 34
  virtual void FillAll(uint32_t color) = 0;                                                     // slot 35
  virtual void FillRect(const RECT* rect, uint32_t color) = 0;                                  // slot 36
  virtual void DrawSegment(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t width, uint32_t color) = 0;  // 37
  virtual void ClearAll() = 0;                                                                  // slot 38
  // Bounding rectangle of the content; 0 when the image is empty.
  virtual int32_t GetExtentRect(RECT* out) = 0;                                                 // slot 39
  virtual int32_t GetBlockWidth() = 0;                                                          // slot 40: 256
  virtual int32_t GetBlockHeight() = 0;                                                         // slot 41: 256
  virtual int32_t GetBlockCount() = 0;                                                          // slot 42
  virtual int32_t GetBlockRowBytes() = 0;                                                       // slot 43: 32 x depth
  // At most n block rectangles covering the whole image; answers how many there are.
  virtual int32_t GetBlockRects(RECT* out, int32_t n) = 0;                                      // slot 44
  // Moves the cursor and answers the address of the pixel under it in the open access's
  // block (null where the image has no block or no access is open).
  virtual void* GetPixelAddressAt(const POINT* point) = 0;                                      // slot 45
  virtual void* GetPixelAddress() = 0;                                                          // slot 46
};

class IPKLayerForPlugIn {
 public:
  virtual ~IPKLayerForPlugIn() {}                                                               // slot 0
  // Copies the name as IKxLayer::GetName does.
  virtual void GetName(char* buffer, int32_t size) = 0;                                         // slot 1
  virtual int32_t GetOpacity() = 0;                                                             // slot 2: 256 opaque
  virtual int32_t GetWidth() = 0;                                                               // slot 3
  virtual int32_t GetHeight() = 0;                                                              // slot 4
  // Position of the layer image in base-resolution pixels; answers out.
  virtual POINT* GetPosition(POINT* out) = 0;                                                   // slot 5
  virtual double GetResolution() = 0;                                                           // slot 6
  virtual double GetBaseResolution() = 0;                                                       // slot 7
  // The layer's own image (writing into it changes the layer); null when it has none.
  virtual IPKOffscreenForPlugIn* GetImage() = 0;                                                // slot 8
  // Draws the layer into the accessor's image: the area (page pixels) or the whole page.
  virtual void DrawInto(IPKOffscreenForPlugIn* image, const RECT* area) = 0;                    // slot 9
  // A new 32-bit image on white at that resolution with the layer drawn into it; the
  // plug-in deletes it. Null on failure.
  virtual IPKOffscreenForPlugIn* CreateImage(double resolution, const RECT* area) = 0;          // slot 10
};

class IPKPageForPlugIn {
 public:
  virtual ~IPKPageForPlugIn() {}                                                                // slot 0
  virtual int32_t GetWidth() = 0;                                                               // slot 1
  virtual int32_t GetHeight() = 0;                                                              // slot 2
  virtual double GetResolution() = 0;                                                           // slot 3
  virtual RECT* PageToLayerRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                IPKLayerForPlugIn* layer) = 0;                                  // slot 4
  virtual POINT* PageToLayerPoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) = 0;  // slot 5
  virtual RECT* LayerToPageRect(RECT* out, int32_t left, int32_t top, int32_t right, int32_t bottom,
                                IPKLayerForPlugIn* layer) = 0;                                  // slot 6
  virtual POINT* LayerToPagePoint(POINT* out, int32_t x, int32_t y, IPKLayerForPlugIn* layer) = 0;  // slot 7
  // Non-zero when the page window has a panel frame opened for editing.
  virtual int32_t IsFrameOpen() = 0;                                                            // slot 8
  // The opened frame's rectangle in page pixels, else the whole page; answers out.
  virtual RECT* GetWorkRect(RECT* out) = 0;                                                     // slot 9
  // Renders the visible layers into the accessor's image for the area (page pixels).
  virtual void Render(IPKOffscreenForPlugIn* image, const RECT* area) = 0;                      // slot 10
  // A new image of the page (or the area) at that resolution; the plug-in deletes it.
  virtual IPKOffscreenForPlugIn* CreateImage(double resolution, const RECT* area) = 0;          // slot 11
  virtual int32_t HasSelection() = 0;                                                           // slot 12
  // The selection's bounding rectangle; 0 with (0, 0, 0, 0) when there is none.
  virtual int32_t GetSelectionRect(RECT* out) = 0;                                              // slot 13
  // The layer object over the selection's current mask layer (the page's).
  virtual IPKLayerForPlugIn* GetSelectionLayer() = 0;                                           // slot 14
  // Non-zero when the selection is a full rectangle.
  virtual int32_t IsRectFullySelected() = 0;                                                    // slot 15
};
