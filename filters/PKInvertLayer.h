// Tone inversion of a layer's image, inside the page's selection when there is
// one: 8-bit densities v other than 0 become 255 - v (transparent stays), 1- and
// 2-bit pixels that are not transparent swap black and white; other depths are
// left alone.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

// The area inverted (layer pixels); empty when the layer has no image. page
// null: no selection.
KxRect InvertLayerImage(PKPageDocument* page, PKLayer* layer);

// The invert filter on the current layer of the page's edit view: one undo
// step "滤镜[阶调翻转]" (none when no pixel changed or no recorder is wired),
// the layer marked modified and every view of the page redrawn. Answers 1;
// a failure passes on.
int InvertLayer(PKPageDocument* page);

}  // namespace PKTOOL
