// Undo steps for layer changes made outside the commands: the layer palette's
// opacity slider commits its change through here, and the change becomes one
// entry of the page's history and, while recording, a layer property step.
#pragma once

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

// Gives the layer (and, for drawing, mask and selection layers, the view's
// work layer) the new opacities in percent and records the change from the
// old ones. 1 when the undo item went in; 0 when it could not be made, the
// layer keeping the new values.
int SetLayerOpacityWithUndo(PKPageDocument* page, PKLayer* layer, int opacityBefore, int toneAreaOpacityBefore,
                            int opacity, int toneAreaOpacity);

}  // namespace PKTOOL
