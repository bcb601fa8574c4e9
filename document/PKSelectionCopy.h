// Copies the selected pixels of the current layer into the other selected
// layer of a page (the panel-from-selection command fills a duplicate this
// way before it groups it). The copy follows both layers' positions and
// resolutions, includes transparent pixels (the destination becomes an exact
// copy inside the selection) and works for a rectangular selection, a
// free-form one, or none (the whole page). A text group layer of one raster
// member and the member made from its text stands for that raster member.
#pragma once

#include "KxRect.h"

class KxVOffscreen;

namespace PKTOOL {

class PKLayer;
class PKPageDocument;
class PKSelectArea;

class PKSelectionCopy {
public:
  // 1 when pixels were copied; 0 unless exactly two layers of the active
  // array are selected, or when the selection lies off the canvas.
  int Run(PKPageDocument* doc);
  // The raster member a text group layer stands for, else the layer itself.
  static PKLayer* ResolveLayer(PKLayer* layer);
  // rect in page pixels at the base resolution (canvas coordinates).
  int CopyRect(PKPageDocument* doc, PKLayer* a, PKLayer* b, KxRect rect);
  int CopyMasked(PKPageDocument* doc, PKLayer* a, PKLayer* b, PKSelectArea* selection);
  // area in the selection image's pixels.
  int CopyMaskedArea(PKPageDocument* doc, PKLayer* a, PKLayer* b, PKSelectArea* selection, const KxRect& area);
  // One value from the source cursor to the destination cursor: a finer source
  // gives the mean of its e x e block, a finer destination takes the value in
  // an f x f block (cut to clip, destination pixels).
  static void CopyPixel(KxVOffscreen* source, KxVOffscreen* destination, const KxRect& clip);
};

}  // namespace PKTOOL
