// Laying a tone on a page as a new tone layer.
#pragma once

namespace PKTOOL {

class PKPageDocument;
class PKTone;
class PKToneLayer;

// A page-sized tone layer carrying a copy of the tone, its tone area the
// page's selection (the whole page without one). With insert 1 the layer is
// placed above the current layer and made current; with insert and undo both
// 1 it is recorded (with its members) as one undo step "新建网纸" and the
// page's views are refreshed. Null when the page made no layer (nothing
// changed); a failure while recording takes the layer out again and passes on.
PKToneLayer* PasteToneAsLayer(PKPageDocument* page, const PKTone& tone, int insert, int undo);

// A page-sized tone layer carrying a copy of the tone with no tone area yet,
// placed above the current layer and made current, recorded (with its
// members) as one undo step "新建网纸": the layer a stroke drawn with the tone
// colour paints the tone's area on. Null when the page made no layer; a
// failure while recording takes the layer out again and passes on.
PKToneLayer* NewToneLayerToDrawOn(PKPageDocument* page, const PKTone& tone);

// The current tone layer takes a copy of the tone and its name, recorded with
// undo 1 as one undo step "网纸的张力调换"; when the current layer is no tone
// layer the tone is pasted as a new one (PasteToneAsLayer with insert 1).
// The layer, or null when nothing changed (a failure changes nothing).
PKToneLayer* ReplaceToneOfCurrentLayer(PKPageDocument* page, const PKTone& tone, int undo);

}  // namespace PKTOOL
