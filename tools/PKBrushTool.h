// The drawing tool base of the pen, pencil, magic (marker), eraser, airbrush and
// custom brush tools. At button-down it takes a snapshot of the brush
// parameters (head, colour, drawer flags, correction, tapers); every pen sample
// then becomes a page point with a control value and a head angle, and the
// stroke (PKBrushStroke) turns them into segments drawn into the current layer,
// or provisionally into the view's scratch layer, each changed rectangle
// reported to the raster undo item the drawing tool base opened and shown at
// once. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxPoint.h"
#include "KxRect.h"
#include "PKBrushStroke.h"
#include "PKBrushStrokeCanvas.h"
#include "PKBrushVectorStroke.h"
#include "PKCommandTable.h"
#include "PKDrawTool.h"
#include "PKPageRulerGuideSource.h"

class KxGdi;
class KxVOffscreen;

namespace PKTOOL {

class PKBrushParam;
class PKLayer;
class PKRulerGuideSource;

class PKBrushTool : public PKDrawTool, protected PKBrushStrokeCanvas {
public:
  enum : int32_t { kPen = 15, kPencil = 16, kMagic = 17, kEraser = 18, kAirbrush = 19, kCustomBrush = 20 };
  enum : int { kDotCursorId = 460, kCommandRemoveOverlap = kCmdToolCheckRemoveVector };

  PKBrushTool();
  ~PKBrushTool() override;

  // ---- PKTool ----
  // flags bit 2: the brush size in millimetres, "%.1f".
  int GetDisplayName(KxString& out, int flags) override;
  // Builds the process-wide pressure and tilt tables from this tool's curves.
  int Activate() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  // Ends a running stroke exactly as a release at that point would.
  void OnRightButtonDown(PKToolEvent* event) override;
  int OnToolCommand(int command) override;
  void DrawCursorShape(KxGdi* dc, int x, int y) override;
  void PrepareStroke(PKToolEvent* event) override;
  // Draws from the last point to a page point with the event's controls.
  virtual void StampSegment(const KxPoint& point, const PKToolEvent& controls);

  // The head outline around (0, 0) for a radius in pixels: 20 points of a circle
  // (head types 0 and 3), a square's corners (1) or the polygon head scaled from
  // thirtieths (2), turned by 360 - orientation degrees with the roundness applied
  // across the head.
  static std::vector<KxPoint> HeadOutline(int headType, int radius, double roundness, double orientation,
                                          const POINT* polygon, int polygonCount);
  // The cursor outline at a view point; out gets its rectangle with the margin.
  void DrawHeadOutline(KxGdi* dc, int x, int y, KxRect& out);

  // The control value of a pen sample: the opacity control for the pencil, the
  // size control for the others.
  float ControlValue(const PKToolEvent& event) const;
  // The head angle from the controls; 0 when the head follows the stroke.
  float ControlAngle(const PKToolEvent& event) const;

  PKBrushParam* BrushParam() const;
  // The stroke settings PrepareStroke took.
  const PKBrushStrokeSettings& StrokeSettings() const { return m_settings; }
  PKBrushStroke& Stroke() { return m_stroke; }
  // On a vector layer the stroke paints the mask of the lines it erases (the
  // eraser, or a pen turned over) instead of drawing.
  int IsVectorErase() const { return m_vectorErase; }

  // The end of a stroke on a vector layer: the pen and the magic add the
  // stroke as a vector stroke; an erasing stroke removes the lines under the
  // mask it painted into the scratch layer (the mask is cleared, the layer's
  // picture drawn again where lines went). 1 when the strokes changed.
  int CommitVectorStroke();
  int EraseVectorLines();
  // Where guided strokes find rulers and snap lines; null: free strokes only.
  void SetGuideSource(const PKRulerGuideSource* source) { m_stroke.Guide().SetSource(source); }

protected:
  // ---- PKBrushStrokeCanvas ----
  int DrawSegment(Target target, const KxPoint points[2], const float values[2], const float angles[2],
                  const float thirds[2], const PKBrushStamp& stamp, uint32_t color, int32_t flags,
                  KxRect& out) override;
  int DrawCurve(Target target, const _VCURVE& curve, const _VVPRESSURE* entries, int count,
                const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out) override;
  int ClearScratch(const KxRect& rect) override;
  void ReportChanged(const KxRect& rect) override;
  void Redraw(const KxRect& rect) override;

  // Paints a changed page rectangle at once and grows the stroke's dirty area.
  void RedrawStrokeRect(const KxRect& pageRect);
  // Empties a page rectangle of a layer's image (freeAll: every block).
  int ClearLayerRect(PKLayer* layer, const KxRect& pageRect, int freeAll);
  // Draws one segment between page points into a layer with per-point values.
  int DrawSegmentWithValues(PKLayer* layer, const KxPoint points[2], const float values[2], const float angles[2],
                            const float thirds[2], const PKBrushStamp& stamp, uint32_t color, int32_t flags,
                            KxRect& out, const KxRect& bounds);
  // Draws one curve piece (page pixels) with its pressure entries into a layer.
  int DrawCurvePiece(PKLayer* layer, const _VCURVE& curve, const _VVPRESSURE* entries, int count,
                     const PKBrushStamp& stamp, uint32_t color, int32_t flags, KxRect& out, const KxRect& bounds);
  // The end of a stroke shared by every brush: the deferred undo item, the
  // layer marked modified.
  void FinishStroke();

  PKBrushStroke m_stroke;
  PKPageRulerGuideSource m_pageGuide{this};  // the stroke's guide unless a test sets another
  PKBrushStrokeSettings m_settings;
  int32_t m_running = 0;
  int32_t m_outlineLeft = -1, m_outlineTop = -1, m_outlineRight = -1, m_outlineBottom = -1;
  int32_t m_firstDrag = 0;  // no drag of the stroke has arrived yet
  PKBrushVectorStroke m_vectorStroke;  // the pieces of a pen or magic stroke on a vector layer
  int32_t m_vectorErase = 0;           // the stroke paints an erase mask on a vector layer
  int32_t m_eraseSetting = 0;          // the user's line-erase choice for that mask
};

// Layer draw flags the brushes test: 0x10000 images of 1 or 2 bits, 0x20000 of 8 bits.
uint32_t GetLayerDrawFlags(const PKLayer* layer);

}  // namespace PKTOOL
