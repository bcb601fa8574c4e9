// How a raster layer's selection edit is recorded for undo, without the layer
// model knowing the page or its undo items: the page refreshes its pixel
// backup of a layer before the layer changes, an edit is opened before the
// pixels change and closed with the rectangle (layer pixels) that changed.
// An edit that changed nothing leaves no undo step. The commands make one
// recorder per user action; its steps end up in one grouped undo item.
#pragma once

#include "KxRect.h"

namespace PKTOOL {

class PKDoItem;
class PKLayer;

class PKRasterEditRecorder {
public:
  virtual ~PKRasterEditRecorder();
  virtual void BackupLayer(PKLayer* layer) = 0;
  virtual void BeginEdit(PKLayer* layer) = 0;
  // changed empty: nothing changed.
  virtual void FinishEdit(PKLayer* layer, const KxRect& changed) = 0;
  // A finished undo item of another kind of edit (a vector layer's strokes)
  // joins the action's steps and is owned from then on; false when the
  // recorder keeps no steps (the caller keeps the item).
  virtual bool AddUndoItem(PKDoItem*) { return false; }
};

}  // namespace PKTOOL
