// The ruler-cut tool: a straight drag across the frames of a frame-line layer
// (the current layer, or the frame-line ruler attached to it) splits every
// frame the line crosses in two, leaving the tool's cut interval between the
// pieces. One undo step per cut that changed a frame. The drag's ends are the
// tool base's start and last points (window pixels). User-interface thread only.
#pragma once

#include "KxPointD.h"
#include "PKTool.h"

namespace PKTOOL {

class PKRulerCutParam;

class PKRulerCutTool : public PKTool {
public:
  PKRulerCutTool();
  ~PKRulerCutTool() override;

  // 0 for a locked or hidden current layer; 1 for a frame-line layer, or a
  // layer that holds rulers and has a frame-line ruler attached.
  int CanStart() override;
  // The cut line is drawn over the view until the release: the view's
  // stroke flag holds the selection outline's animation back meanwhile.
  void OnButtonDown(PKToolEvent* event) override;
  // With Shift or the angle lock the pointer moves to the nearest multiple
  // of 45 degrees about the start.
  void OnDrag(PKToolEvent* event) override;
  // Cuts the target's frames along the drag.
  void OnButtonUp(PKToolEvent* event) override;
  // The feedback of a drag is the line itself.
  void DrawDragRect(KxGdi* dc, int x0, int y0, int x1, int y1) override;

  // The frame-line layer the tool cuts: the current layer when it is one,
  // else the visible frame-line ruler attached to it; null for neither.
  PKLayer* GetTargetLayer();

private:
  PKRulerCutParam* Param() const;
  int AngleLocked() const;
  // A window point in the target's ruler units (1/9600 inch over the page).
  KxPointD WindowToRuler(KxPoint window);
};

}  // namespace PKTOOL
