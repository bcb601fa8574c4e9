// How a change of one layer made by a plug-in is recorded for undo, without
// the layer model knowing the page or its undo items: the layer's state is
// kept before the change, and after it the change is either recorded as one
// undo step or dropped (the plug-in did not run, or failed). A recorder
// destroyed with a change still open drops it.
#pragma once

namespace PKTOOL {

class PKLayer;

class PKLayerChangeRecorder {
public:
  virtual ~PKLayerChangeRecorder();
  virtual void BeginChange(PKLayer* layer) = 0;
  // changed 0: nothing is recorded.
  virtual void FinishChange(PKLayer* layer, int changed) = 0;
};

}  // namespace PKTOOL
