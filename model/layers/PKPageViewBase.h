// What the layer model reads of a page view: its working layer array and
// current layer, the entered group and the display flags the draw list
// follows. The page view subsystem derives its view from this class.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxPointD.h"
#include "KxRect.h"
#include "KxSize.h"

namespace PKTOOL {

class PKBitmap;
class PKLayer;
class PKLayerArray;

// The output switches an output preview draws crop marks and the grid with:
// those of the page's print settings (preview mode 1) or of the application's
// export settings (other modes). Colour mode 2 is colour output; the colour
// choices are 0 the layer's own colour, 1 light cyan, 2 black.
struct PKPreviewOutputOptions {
  int32_t cropMarks = 0;
  int32_t basicFrame = 0;
  int32_t colorMode = 0;
  int32_t cropMarkColor = 0;
  int32_t grid = 0;
  int32_t gridColor = 0;
};

class PKPageViewBase {
public:
  virtual ~PKPageViewBase();
  virtual PKLayerArray* GetLayerArray() const { return layerArray; }
  virtual PKLayer* GetCurrentLayer() const { return currentLayer; }
  // The output preview the view shows: 0 ordinary display, 1 preview with the page
  // document's output settings, any other value with the application's default ones. For a
  // preview the layer-output items of those settings go to the record. The base is an
  // ordinary display. The base answers outputPreviewMode with the record's defaults.
  virtual int GetLayerOutputRules(struct PKLayerOutputRules& out) const;

  PKLayerArray* layerArray = nullptr;  // not owned
  PKLayer* currentLayer = nullptr;     // not owned
  PKLayer* enteredGroup = nullptr;     // the group layer the user entered, or null
  int32_t suppressGroup = 0;           // 1: no entered-group treatment
  int32_t pageDisplayFlag1 = 0;
  int32_t pageDisplayFlag2 = 0;
  int32_t dimming = 128;  // 1/256, for layers outside an entered group
  int32_t showAllText = 0;
  int32_t textKindFlags[3] = {1, 1, 1};

  // ---- Overlay drawing: display bitmap and page-to-window transform ----
  // The base is an unzoomed, unscrolled view without a display bitmap; the
  // page view subsystem overrides these. Page points are in pixels of the
  // page's base resolution unless a resolution is given.
  virtual PKBitmap* GetDisplayBitmap() const { return nullptr; }
  virtual double GetZoomScale() const { return 1.0; }
  virtual int GetRotationAngle() const { return 0; }
  // The view's mirrors (0 or 1 each).
  virtual int GetFlipHorizontal() const { return 0; }
  virtual int GetFlipVertical() const { return 0; }
  virtual KxPointD PageToWindowD(double x, double y) const { return KxPointD(x, y); }
  // The inverse of PageToWindowD, unrounded.
  virtual KxPointD WindowToPageD2(double x, double y) const { return KxPointD(x, y); }
  virtual KxPoint PageToWindowPoint(int x, int y) const { return KxPoint(x, y); }
  virtual KxRect PageToWindowRect(const KxRect& rect) const { return rect; }
  // A length in window pixels as a length in page pixels.
  virtual double WindowToPageLength(double length) const { return length / GetZoomScale(); }
  // The drawable rectangle; its left and top are subtracted from window points
  // to get display-bitmap points.
  virtual KxRect GetViewRect(int flag) const;
  // Origin of the opened panel frame at a resolution, (0, 0) when none is open
  // or it is not shown alone (flag 1: also when the whole page is shown); the
  // Px form is in pixels of the page's high resolution.
  virtual KxPoint GetFrameOrigin(double resolution, int flag) const;
  virtual KxPoint GetFrameOriginPx(int flag) const;
  // The size of the page, or of the panel frame edited on its own, in pixels at
  // a resolution (flag as GetFrameOrigin's). The base has no page: (0, 0).
  virtual KxSize GetCanvasSize(double resolution, int flag) const;
  // The panel group layer opened in the view, null when none. The base answers
  // openedFrame; a page window's view answers its window's frame.
  virtual PKLayer* GetOpenedFrame() const { return openedFrame; }
  // The view's snap switches; the base snaps to nothing.
  enum { kSnapMaster = 0, kSnapGuides = 1, kSnapGrid = 2, kSnapRulers = 3 };
  virtual int GetSnapSwitch(int) const { return 0; }
  // 1 while the view has chosen a special ruler of the kind (4 concentration,
  // 5 parallel, 6 vanishing point) for snapping and exactly one such ruler is
  // active; unlike the page edit view's GetConcentrateRuler and its siblings it
  // leaves the choice alone. The base has chosen none.
  virtual int IsSpecialRulerChosen(int kind) const { return 0; }
  // Whether a page window of the view's page is editing the panel frame (the
  // page's views then mark it). The base has no page: 0.
  virtual int IsFrameEditedInWindow(const PKLayer*) const { return 0; }
  virtual void GetPreviewOutputOptions(PKPreviewOutputOptions& out) const { out = PKPreviewOutputOptions(); }
  // Redraws the page window showing the view, and makes the layer palette
  // redraw and show the current layer (after a layer array restored its
  // selection). The window and palette subsystems override these.
  virtual void RedrawPageWindow() {}
  virtual void RefreshLayerPalette() {}
  // A text layer being typed into while the view is in text-frame mode: the
  // page's balloon frame control takes it into its text rectangle and the
  // view is laid out again. The base has no page.
  virtual void ShowTextInFrame(PKLayer* /*text*/) {}

  int32_t outputPreviewMode = 0;     // 0 ordinary display, 1 print preview, other export preview
  PKLayer* openedFrame = nullptr;    // panel group layer opened in the view, not owned
  int32_t frameOutline = 0;          // 1: outline the opened frame
  int32_t frameArea = 1;             // 1: panel frames are outlined on the page
  int32_t printLayoutShown = 0;      // 1: the print layout is shown over the page
  int32_t overlaysSuppressed = 0;    // 1: the page controls draw no overlays
  int32_t textFrameMode = 0;         // 1: a balloon is edited on the page (its frame control answers)
  int32_t textFrameOutline = 1;      // 1: text rectangles are outlined on the page
};

}  // namespace PKTOOL
