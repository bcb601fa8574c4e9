// The rectangle tool (kind 12) and the base of the ellipse and polygon
// tools: a shape inscribed in a dragged frame (from its centre on request,
// with a locked aspect under Shift), turned in a rotation phase after the
// frame is sized, then drawn into the current layer.
#pragma once

#include <functional>
#include <vector>

#include "PKShapeTool.h"

namespace PKTOOL {

class PKRectTool : public PKShapeTool {
public:
  PKRectTool();
  ~PKRectTool() override;

  int CanStart() override;
  void OnButtonDown(PKToolEvent* event) override;
  void OnDrag(PKToolEvent* event) override;
  void OnButtonUp(PKToolEvent* event) override;
  void OnRightButtonDown(PKToolEvent* event) override;
  void OnMove(PKToolHoverEvent* event) override;
  int DrawCursor(PKPageEditView* target) override;
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;
  void Commit() override;

  // The closed outline of the shape in a window frame at an angle (radians),
  // for the feedback.
  virtual std::vector<KxPoint> FrameOutline(const KxRect& frame, double turn);
  bool MitredBand() const override { return true; }
  // Draws the rectangle of the current frame and angle; 1 when anything changed.
  int DrawRect();
  // The vertices of the shape as a closed ruler on the layer (its units), and
  // the ruler's kind; ellipse set when the ruler is an ellipse.
  virtual std::vector<KxPointD> RulerVertices(const PKLayer* layer, uint32_t& kind, bool& ellipse);

protected:
  // Whether gesture points snap to the grid, guides and vector lines.
  virtual bool SnapsPoints() const { return true; }
  // Whether the pointer snaps before the rotation phase measures its angle
  // (the rectangle's corners may meet the grid; a round shape has none).
  virtual bool SnapsRotationPointer() const { return true; }
  KxPoint ConstrainedEnd(const KxPoint& window);
  // The frame's corners in vector units: left top, left bottom, right
  // bottom, right top.
  void FrameCornersInVector(KxPoint out[4]);
  // Straight sides through closed vector outline points, two samples each.
  int DrawSides(const std::vector<KxPoint>& outline);
  void ShowRotatedFeedback();
  // The frame's corners in the layer's pixels: left top, left bottom, right
  // bottom, right top.
  void FrameCornersInLayer(const PKLayer* layer, KxPoint out[4]);
  // The commit of the three shape tools around their draw routine: into a
  // drawable target layer only, which is then marked modified; a ruler
  // layer takes the shape as a closed ruler instead.
  void CommitWith(const std::function<int()>& draw);
};

}  // namespace PKTOOL
