// Records handed to the page's layer builders, and the flattening of a layer
// list into its leaf layers.
#pragma once

#include <cstdint>

#include "KxLength.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKGuideLayer.h"
#include "PKLayerTypes.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;

// A guide dragged from a ruler. guide.orientation 0: a horizontal guide, its
// position a y (snaps from the grid's y origin); 1: a vertical one at an x.
struct PKGuideRequest {
  PKGuide guide;
  int32_t snap = 0;  // 1: move the position to the nearest grid line
  KxLength reference;
};

// A group or panel layer made from existing layers (owned by the caller until
// the group takes them).
struct PKGroupRecord {
  KxTArray<PKLayer*> members;
  KxTArray<int32_t> memberIds;
  int32_t compression = 0;
  double resolution = 0.0;
  KxString name;
  int32_t panel = 0;    // 1: a panel group (8193), else a compressed group (4097)
  int32_t ownArea = 0;  // 1: the group's area is the record's length, not the page
  KxLength areaLength;
};

// Layers of an array grouped in place: their ids (bottom first), the group's
// preview depth (1, 2, else 8 bits), resolution, name and kind (0
// compressed, 1 panel); a panel covers the whole page (imageRange 0) or its
// members' images grown by the margin.
struct PKGroupingRequest {
  PKLayerArray* array = nullptr;
  KxTArray<int32_t> ids;
  int32_t previewColor = 2;
  int32_t resolution = 300;
  KxString name;
  int32_t kind = 0;
  int32_t imageRange = 1;
  KxLength margin;
};

// A new panel frame: the frame image's depth and resolution, its name (empty:
// the kind's default), the panel rectangle in the frame image's pixels (left,
// top, right, bottom; empty: the whole page), whether it gets a mask member
// and whether it is selected when inserted.
struct PKPanelRecord {
  int32_t bits = 8;
  double resolution = 0.0;
  KxString name;
  int32_t frameData[4] = {0, 0, 0, 0};
  int32_t withMask = 0;
  int32_t select = 0;
};

// A request for panel frames made from frame rulers: one around all chosen
// frames (merge 1) or one per frame, the margin around each frame, the panel
// setting handed to the panel creation, the panels' resolution (dpi) and
// base name ("name n"), only selected frames, only the frame-line layer that
// is current, whether each panel also gets the frame's content (a drawing
// layer of the content kind, kUiKindVector or kUiKindRasterV3, resolution and name)
// and its mask; the panels made are appended to result when given.
struct _FRAMEGROUPINFO {
  int32_t merge = 0;
  KxLength margin;
  int32_t panelSetting = 2;
  double panelResolution = 0.0;
  KxString baseName;
  int32_t selectedOnly = 1;
  int32_t currentOnly = 0;
  int32_t withContent = 0;
  KxTArray<PKLayer*>* result = nullptr;
  double contentResolution = 0.0;
  KxString contentName;
  int32_t contentKind = kUiKindRasterV3;
};

// Opens a page window onto a panel frame of a page; the window subsystem's
// object is the registry's frameWindowOpener entry (PKServices); without one
// frames cannot be opened in a window. Answers 1 when it opened one.
class PKFrameWindowOpener {
public:
  virtual ~PKFrameWindowOpener() = default;
  virtual int OpenFrameWindow(PKPageDocument* doc, PKLayer* frame) = 0;
};

// Appends to target (which must not own its layers) every layer of source
// from its first real entry on, group layers replaced by their members,
// recursively, each with its entry's active flag.
void CollectLeafLayers(PKLayerArray* target, const PKLayerArray* source);

}  // namespace PKTOOL
