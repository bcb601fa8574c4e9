// What a selection transform asks of the vector line engine for the vector
// layers among its targets. The page selection (document/) and the engine
// (model/vector) both stand on the layer model, which holds this interface;
// the start-up wiring enters the engine as the registry's selectVectorEngine;
// without it vector layers are not transformed.
//
// Rectangles and corners are in the layer's own pixels; corners run
// top-left, bottom-left, bottom-right, top-right.
#pragma once

#include <memory>

#include "KxPoint.h"
#include "KxRect.h"

namespace PKTOOL {

class PKDoItem;
class PKLayer;
class PKSelectAreaBase;

class PKSelectVectorEngine {
public:
  virtual ~PKSelectVectorEngine();
  // Takes the strokes of layer that the selection holds within area into a
  // pending transform of the layer. Null when nothing was taken; otherwise
  // the undo item a commit records into (the caller's), and found gets the
  // rectangle of the strokes taken.
  virtual std::unique_ptr<PKDoItem> BeginTransform(PKLayer* layer, PKSelectAreaBase* selection, const KxRect& area,
                                                   KxRect& found) = 0;
  // Shows the taken strokes mapped from source onto target in the layer's
  // picture, and their old place (taken, as BeginTransform found it)
  // without them; out gets the area drawn. False when nothing was drawn.
  virtual bool DrawTransformPreview(PKLayer* layer, const KxPoint source[4], const KxPoint target[4], int quality,
                                    const KxRect& taken, KxRect& out) = 0;
  // Draws the layer's picture within clip anew from the strokes the pending
  // transform leaves in place (the taken ones are left out). False without
  // a pending transform.
  virtual bool DrawStrokesLeft(PKLayer* layer, const KxRect& clip) = 0;
  // Ends the pending transform: a commit moves the strokes (recorded in the
  // item given at the start), a cancel keeps them; the picture is drawn
  // again from the strokes over the area both touch and over redraw (out:
  // all of it). True when a commit was recorded.
  virtual bool EndTransform(PKLayer* layer, bool commit, const KxRect& redraw, KxRect& out) = 0;
};

}  // namespace PKTOOL
