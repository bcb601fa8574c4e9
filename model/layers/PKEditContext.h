// What undo and redo of a page edit take and give back: the page, the layer
// backup to keep up to date, and what the views need afterwards (a changed
// rectangle in page pixels, or a whole-view update with the relayout and
// invalidate flags; whether the current layer changed and the backup must
// be refreshed). Filled by PKPageDocument::BeginLayerEdit, which names the
// page twice: as the page document for the items above the layer model, and
// as the layer model's narrow view of it (PKEditPage) for the items of the
// layer model's engines (vector strokes).
#pragma once

#include <cstdint>

#include "KxRect.h"

namespace PKTOOL {

class PKBitmapLayerBackup;
class PKEditPage;
class PKPageDocument;

struct PKEditContext {
  PKPageDocument* document = nullptr;  // not owned
  PKEditPage* page = nullptr;          // the same page; not owned
  int32_t currentLayerChanged = 0;  // 1: tell the current tool the current layer changed
  int32_t refreshBackup = 0;        // 1: back up the first view's current layer again
  int32_t reserved[3] = {0, 0, 0};
  PKBitmapLayerBackup* backup = nullptr;  // not owned
  void* item = nullptr;                   // the item being undone, while it runs
  int32_t updateViews = 1;
  KxRect changedRect;  // non-empty: only this part of the views is repainted
  int32_t relayout = 1;
  int32_t invalidate = 0;
  int32_t palettes = 0;  // 1: refresh the palettes (layer list, properties)
  int32_t panel = 0;     // 1: refresh the panel and navigator views
  int32_t noRedo = 0;    // 1: an undo need not keep what a redo would restore
  int32_t groupStep = 0; // 1: the item runs as one child of a group
  int32_t lastStep = 0;  // 1: the last child of a group to run
  // 1: the whole views are updated (a layer added, removed or reordered...), also when a
  // later child of the group adds a changed rectangle.
  int32_t wholeView = 0;
};

}  // namespace PKTOOL
