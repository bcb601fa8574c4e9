// Dust removal: small isolated specks of given pixel values erased from a
// raster layer, and the seed fill of a layer that it erases them with.
//
// A region is the 4-connected set of pixels around a seed whose value equals
// the seed's. It is measured with the image store's seed fill, whose changed
// rectangle covers the region's columns exactly and, vertically, also the
// examined line above and below it: an isolated pixel measures 1 x 3, a
// region of w x h pixels away from the edges w x (h + 2). A region whose
// measure fits into size x size is erased.
//
// The page relates the layers' pixel grids (a mask of another resolution or
// position than the target is read through page coordinates); null: every
// grid is the target's. User-interface thread only.
#pragma once

#include <cstdint>

#include "KxPoint.h"
#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

// The 4-connected scan-line seed fill of a layer's image: writes the fill
// value of colour (alpha over the RGB colour, taken to the reference's
// depth) into every target pixel connected to seed whose reference pixel
// (reference pixel = target pixel - offset) equals the reference at the
// seed, that does not hold the fill value yet and, with a mask layer, whose
// mask pixel is drawn. Nothing outside window (target pixels, exclusive right
// and bottom) is written. 1 when it ran, with *outRect the examined lines'
// bounds and *count the pixels written; 0 when the seed lies outside the
// image, the seed pixel already holds the fill value, or the reference is
// not 1, 2 or 8 bits deep. abortable: asks the user abort check; an abort
// keeps what was written, fills the outputs so far and throws 0x20010004.
int LayerFloodFill(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                   KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window, int* count,
                   int abortable);
// The fill by the reference's depth.
int LayerFloodFillFrom1Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable);
int LayerFloodFillFrom2Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable);
int LayerFloodFillFrom8Bit(PKPageDocument* page, PKLayer* target, KxRect* outRect, const KxPoint& seed, uint32_t color,
                           KxVOffscreen* reference, PKLayer* mask, const KxPoint& offset, const KxRect& window,
                           int* count, int abortable);

// Erases the dust of layer's image (image, which must be the layer's own;
// 0 otherwise) inside (x, y, width, height): every region of one of the dust
// values (in the image's depth; count values) whose measure fits into
// size x size pixels is painted with the replacement value by LayerFloodFill. depth 8 and 1 read 8- and 1-bit values,
// any other 2-bit values.
// useSelection 1: a non-empty page selection replaces the area by its bounds
// and only selected pixels start or take part in an erase (a region is still
// measured over its whole extent). useSelection 0: the work layer of the
// page's edit view, when there is one, is the mask and its content extent the
// area (an empty one does nothing and answers 0).
// *outRect (may be null) gets the area worked (image pixels). 1 when done,
// 0 when nothing was done or the user interrupted (what was erased stays).
int RemoveDustRegions(PKPageDocument* page, PKLayer* layer, KxVOffscreen* image, int x, int y, int width, int height,
                      int useSelection, int size, const uint8_t* dustValues, int dustCount, int replacement,
                      int depth, KxRect* outRect, int abortable);

}  // namespace PKTOOL
