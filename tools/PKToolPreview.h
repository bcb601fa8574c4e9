// What the pen-head preview and the option views ask about the page the
// tools work on: a brush size in preview pixels and whether the current layer
// is a vector layer.
#pragma once

class KxLength;

namespace PKTOOL {

// The size in pixels of the frontmost page window's view (zoomed unless
// unzoomed is set, at the page's base resolution); without a page window the
// size in millimetres, truncated. 0 for a null size.
int GetToolSizeForPreview(const KxLength* size, int unzoomed);
// 1 when the active page edit view's current layer is a vector layer.
int IsVectorLayerCurrent();

}  // namespace PKTOOL
