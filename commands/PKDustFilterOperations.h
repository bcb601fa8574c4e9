// The dust filter on the current layer of a page (the current layer of the
// page's edit view): connected regions of the dust colour smaller than a size
// in millimetres are painted with the drawing colour. Colours are 2-bit codes:
// black (KxVOffscreen::cbBlack2Bit, 3), white (cbWhite2Bit, 2), transparent
// (cbTransmit2Bit, 0); each layer depth takes them as its own values.
// Every run starts from the page's backup of the layer (the image before any
// preview), so a preview can be repeated and a cancel restores the layer
// exactly. User-interface thread only.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKPageDocument;

// History name of the dust filter (the text in the undo step's brackets).
enum : uint32_t { kDustFilterName = 15409 };

// The dust removal on the page's current raster layer (nothing without a
// page or on a vector layer); redraws the page's views.
void RunDustFilterOnCurrentLayer(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour);
// The same as one undo step named "滤镜[去除杂点]", or with alreadyApplied (a
// preview shows the result) only the step. On a vector layer its strokes
// shorter than the size go instead, as one step "画像補正:去除杂点" (the
// colours are not used). 1 when a step was stored.
int ApplyDustFilterWithUndo(PKPageDocument* page, double sizeMm, uint8_t dustColour, uint8_t drawColour,
                            int alreadyApplied);

// The speck size in pixels of a layer at resolution dpi: size x dpi / 25.4,
// halves away from zero.
int DustSizeInPixels(double sizeMm, double dpi);

}  // namespace PKTOOL
