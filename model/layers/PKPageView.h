// What the layer model reads of a page view: its working layer array and
// current layer, the entered group and the display flags the draw list
// follows. The page view subsystem derives its view from this class.
#pragma once

#include <cstdint>

namespace PKTOOL {

class PKLayer;
class PKLayerArray;

class PKPageView {
public:
  virtual ~PKPageView();
  virtual PKLayerArray* GetLayerArray() const { return layerArray; }
  virtual PKLayer* GetCurrentLayer() const { return currentLayer; }
  // The output preview the view shows: 0 ordinary display, 1 preview with the page
  // document's output settings, any other value with the application's default ones. For a
  // preview the layer-output items of those settings go to the record. The base is an
  // ordinary display. The base answers outputPreviewMode with the record's defaults.
  virtual int GetLayerOutputRules(struct PKLayerOutputRules& out) const;

  PKLayerArray* layerArray = nullptr;  // not owned
  PKLayer* currentLayer = nullptr;     // not owned
  PKLayer* enteredGroup = nullptr;     // the group layer the user entered, or null
  int32_t suppressGroup = 0;           // 1: no entered-group treatment
  int32_t pageDisplayFlag1 = 0;
  int32_t pageDisplayFlag2 = 0;
  int32_t dimming = 128;  // 1/256, for layers outside an entered group
  int32_t showAllText = 0;
  int32_t textKindFlags[3] = {1, 1, 1};
  int32_t outputPreviewMode = 0;  // 0 ordinary display, 1 print preview, other export preview
};

}  // namespace PKTOOL
