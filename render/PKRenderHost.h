// What the page renderer asks of the program around it that the layer model does not know:
// a transform under way and the view's incremental drawing. The view subsystem's host is the
// registry's renderHost entry (PKServices); without one the renderer sees no transform and
// whole-stroke drawing. The active tool is the application's answer (PKAppHost::GetActiveToolKind).
#pragma once

namespace PKTOOL {

class PKLayer;
class PKPageViewBase;

class PKRenderHost {
public:
  virtual ~PKRenderHost();
  // The preview layer of a selection transform under way in the view's page, or null.
  virtual PKLayer* GetTransformPreviewLayer(PKPageViewBase* view) const = 0;
  // The view's incremental-draw flag: 1 while a stroke is drawn into the work layer piece by
  // piece (the work layer is then drawn on its own, in front of the current layer).
  virtual int GetIncrementalDraw(PKPageViewBase* view) const = 0;
};

}  // namespace PKTOOL
