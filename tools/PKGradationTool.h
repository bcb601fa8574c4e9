// The gradation tool (kind 26): lays a gradation screen tone by dragging. In
// line mode the drag gives the gradation's start, direction and length; in
// circle mode the dragged (and turned) frame gives a radial gradation with
// its size, aspect and angle. The result is a new tone layer carrying the
// gradation ("60L 5.00cm"), or, with "draw on the selected layer" on and a
// raster or grey current layer, the gradation's densities painted into it.
#pragma once

#include "KxPoint.h"
#include "KxRect.h"
#include "PKEllipseTool.h"

class KxVOffscreen;

namespace PKTOOL {

class PKGradationParam;
class PKTone;
class PKToneLayer;

class PKGradationTool : public PKEllipseTool {
public:
  // The geometry of one gradation, page pixels and degrees.
  struct Geometry {
    double lengthPixels = 0;  // page pixels
    double angle = 0;         // degrees in [0, 360), y axis pointing down
    double aspect = 100;      // percent
    KxPoint origin;           // page point the gradation starts (line) or centres (circle) at
  };

  PKGradationTool();
  ~PKGradationTool() override;

  int CanStart() override;
  int GetDisplayName(KxString& out, int flags) override;
  void LoadDrawSettings(PKToolEvent* event) override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;
  // Circle mode: the frame is final.
  void Commit() override;

  // Makes the gradation of the release at the event's window point (line
  // mode) or of the current frame (circle mode); 1 when a tone layer was made.
  int Commit(PKToolEvent* event);
  // Applies a gradation value (0..4096) to the pixel under the image's
  // cursor: 8-bit densities add (colour 0) or lose (any other colour) v / 16;
  // 2-bit and 1-bit pixels follow their dither at v / 16.
  static void AddGradationPixel(KxVOffscreen* image, int value, uint32_t color);
  // Keeps the tone layer's area inside the ellipse of the current frame.
  void ClipToEllipse(PKToneLayer* layer);

  // Line mode: the gradation from page point s to page point e.
  static Geometry LineGeometry(const KxPoint& s, const KxPoint& e);
  // Circle mode: the frame (window pixels) turned by the angle (radians) in a
  // view at the zoom scale, turned by viewDegrees and flipped on one axis or not.
  static Geometry CircleGeometry(const KxRect& frame, double turn, double zoomScale, int viewDegrees, bool oneFlip);
  // The length in centimetres at the base resolution: 0 below 0.1 cm (nothing
  // is made), at most 50.
  static double LengthInCm(double pixels, double baseResolution);
  // The gradation's repeat mode of the record's repeat type (circle mode
  // inside the circle only: no repeat).
  static int RepeatMode(int repeatType, int circle, int inCircleOnly);
  // The colour word of the application's colour index, for a new tone layer or the current layer.
  static uint32_t ColorWord(int colorIndex, int intoLayer);
  // The tone layer's name: "%dL %02.2fcm".
  static void LayerName(char* out, size_t size, double lines, double cm);

private:
  PKGradationParam* Params() const;
  int CircleMode() const;
  // Whether the gradation goes into the current layer instead of a new tone layer.
  int PaintsIntoCurrentLayer() const;
  int MakeGradation(const Geometry& g);
  void PaintIntoCurrentLayer(PKToneLayer* work, uint32_t color);
  int CurrentColorIndex() const;

  int32_t m_lineInProgress = 0;
  int32_t m_clippedToEllipse = 0;
};

}  // namespace PKTOOL
