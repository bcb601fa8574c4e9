// Layer type change (layer menu): the current drawing or mask layer becomes
// a layer of another kind, with its parameters from the new-layer dialog's
// conversion form or a recorded step; the source goes unless it is kept. One
// undo step. A ruler layer's rulers are drawn as lines instead; a frame-line
// layer's frames become lines, a ruler layer and panel layers.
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
struct PKFrameLineChangeDialogValues;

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
  // A frame-line layer's frames drawn into its holder, or made into a layer
  // of their lines, a ruler layer and panel layers
  // (PKCommandLayerTypeChangeFrameLine.cpp).
  int ConvertFrameLineLayer(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, PKLayer* source);
  // The frame-line conversion's values: the recorded step's, or the dialog's
  // when it is to be shown or the step cannot be followed on this page; 0
  // when the dialog is cancelled.
  int TakeFrameLineValues(PKPageDocument* page, PKPageEditViewBase* view, int32_t base, int panelsBarred,
                          bool holder, int locked, PKFrameLineChangeDialogValues& v);
  int EditFrameLineSettings(class PKCommandSettingsDataLayerTypeChange& record);
  // The unlocked drawing layer that holds the ruler or frame-line layer, when
  // lines may be drawn into it; null otherwise. The caller decides whether
  // the layer is held as the holder's own rulers or lines.
  static PKLayer* DrawableHolder(const PKLayerArray& list, PKLayer* held);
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
