// What the page renderer asks of the program around it that the layer model does not know:
// the active tool, a transform under way and the view's incremental drawing. The tool and
// view subsystems install one process-wide host; without one the renderer sees no tool, no
// transform and whole-stroke drawing.
#pragma once

namespace PKTOOL {

class PKLayer;
class PKPageView;

class PKRenderHost {
public:
  virtual ~PKRenderHost();
  // Kind number of the tool that pointer input goes to; 0 when there is none.
  virtual int GetActiveToolKind() const = 0;
  // The preview layer of a selection transform under way in the view's page, or null.
  virtual PKLayer* GetTransformPreviewLayer(PKPageView* view) const = 0;
  // The view's incremental-draw flag: 1 while a stroke is drawn into the work layer piece by
  // piece (the work layer is then drawn on its own, in front of the current layer).
  virtual int GetIncrementalDraw(PKPageView* view) const = 0;

  static PKRenderHost* Get();
  static void Set(PKRenderHost* host);  // not owned; null removes it
};

}  // namespace PKTOOL
