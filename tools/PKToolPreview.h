// What the pen-head preview and the option views ask about the page the
// tools work on: a brush size in preview pixels and whether the current layer
// is a vector layer; and the preview control set up from a tool's record.
#pragma once

class KxLength;

namespace PKTOOL {

class PKBrushShapeParam;
class PKTool;
class PKWPenHeadCtrl;

// The size in pixels of the frontmost page window's view (zoomed unless
// unzoomed is set, at the page's base resolution); without a page window the
// size in millimetres, truncated. 0 for a null size.
int GetToolSizeForPreview(const KxLength* size, int unzoomed);
// 1 when the active page edit view's current layer is a vector layer.
int IsVectorLayerCurrent();
// The control shows the head of the shape part: its type, polygon (on a
// 30 x 30 extent), thickness and direction; redraw paints it at once. Nothing
// for a null part.
void SetPenHeadShape(PKWPenHeadCtrl* ctrl, const PKBrushShapeParam* shape, int redraw);
// The control shows the tool's head at the size (GetToolSizeForPreview), with
// its opacity and mirrored as the frontmost page window's view. Nothing for a
// null size.
void UpdatePenHeadCtrl(PKWPenHeadCtrl* ctrl, PKTool* tool, const KxLength* size, int unzoomed, int redraw);

}  // namespace PKTOOL
