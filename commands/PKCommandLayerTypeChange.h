// Layer type change (layer menu): the current drawing or mask layer becomes
// a layer of another kind, with its parameters from the new-layer dialog's
// conversion form or a recorded step; the source goes unless it is kept. One
// undo step. A ruler layer's rulers are drawn as lines instead; frame-line
// layers take a conversion of their own.
#pragma once

#include "KxTArray.h"

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageViewBase;

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageEditViewBase;
struct PKNewLayerDialogValues;

class PKCommandLayerTypeChange : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerTypeChange;
  PKCommandLayerTypeChange();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

private:
  int ConvertDrawingLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, PKLayer* source);
  // A ruler layer's rulers drawn as lines into its holder or a new drawing layer.
  int ConvertRulerLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, PKLayer* source);
};

// The new layer a conversion makes from source with the chosen values, not
// inserted; null for a kind it cannot make yet (drawing layers of the newer
// kind, the 1-bit reverse, selection and mask layers, vector layers traced
// from the source's lines, and ruler layers from a vector layer's strokes are
// made here; tone results wait for the screen tones). A vector result that
// fills up goes on in further layers appended to extras (not inserted
// either); view: the page's edit view, for the page canvas.
PKLayer* pkConvertLayerForTypeChange(PKPageDocument* page, PKLayer* source, const PKNewLayerDialogValues& values,
                                     KxTArray<PKLayer*>* extras = nullptr, PKPageViewBase* view = nullptr);

}  // namespace PKTOOL
