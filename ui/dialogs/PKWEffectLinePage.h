// What the effect-line pages of the property palette (concentration and
// stream lines) share: the wait cursor of their redraws and the end of the
// page, which either draws the lines into the layer as one undo step or takes
// the preview away. User-interface thread only.
#pragma once

#include <memory>

namespace PKTOOL {

class PKCommandBase;
class PKFilter;
class PKPageDocument;

// Shows the wait cursor for its lifetime.
struct PKEffectLineWaitCursor {
  PKEffectLineWaitCursor();
  ~PKEffectLineWaitCursor();
  PKEffectLineWaitCursor(const PKEffectLineWaitCursor&) = delete;
  PKEffectLineWaitCursor& operator=(const PKEffectLineWaitCursor&) = delete;
};

// Ends the page of filter, previewed in its temporary layer over the source
// layer. The settings become the last-used ones (apply) or the saved copy
// comes back; the source layer shows again and the temporary layer leaves
// the page with the on-canvas control's hold on the filter. Apply (1): the
// lines are drawn into the source layer as one undo step, a new filter is
// attached to it, and while an action is recorded the step makeStep gives is
// recorded (a failure there records nothing and keeps the lines). Anything
// else cancels: a new filter goes with the temporary layer, a played action
// is asked to stop.
void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter));

}  // namespace PKTOOL
