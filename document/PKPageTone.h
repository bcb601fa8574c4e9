// Tone layers made by the page: a tone laid over the page's selection.
#pragma once

namespace PKTOOL {

class PKLayerTone;
class PKPageDocument;
class PKToneLayer;

// A tone layer of the page's size carrying a copy of the tone (named after
// its label), inserted above the current layer (insert 1) with the tone laid
// (fill 1) over the selection when the page has one, else over the whole
// layer. Null on failure; a layer not inserted is the caller's.
PKToneLayer* pkAddToneLayer(PKPageDocument& page, const PKLayerTone& tone, int insert, int fill);

// The tone area of a tone layer of the page: the selected pixels when the page
// has a selection, else the whole layer image.
void pkFillToneAreaFromSelection(PKPageDocument& page, PKToneLayer& layer);

}  // namespace PKTOOL
