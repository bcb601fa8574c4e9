// Layer merge (layer menu): a contiguous run of selected layers becomes one
// new layer, with its parameters from the new-layer dialog's merge form (or a
// recorded step); the merged layers go unless they are kept. One undo step.
// Merge lower derives from it. Drawing layers merge into a drawing or vector
// layer, reverse layers merged down into a reverse layer, selection layers
// into a selection layer; the rulers and frame lines attached to the run's
// layers go to one new ruler layer and one new frame-line layer below the
// result. A run of guide layers becomes one guide layer holding all their
// guides; a run of ruler layers becomes one ruler layer holding clones of all
// their rulers, or a frame-line layer holding the closed ones. Runs whose
// result is not settled are refused with the different-kinds alert, so that
// no layer is lost.
#pragma once

#include <vector>

#include "PKCommandBase.h"

namespace PKTOOL {

class PKLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageEditViewBase;
struct PKNewLayerDialogValues;

class PKCommandLayerMerge : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumLayerMerge;
  PKCommandLayerMerge();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;
  // A new command of this command's own class, as its constructor makes it.
  virtual PKCommandLayerMerge* NewOfSameClass() const { return new PKCommandLayerMerge(); }

protected:
  explicit PKCommandLayerMerge(int32_t number);
  // Merges entries low..high of the page view's layer array; merge 1 for the
  // merge command, 0 for merge lower. 1 when merged.
  int MergeRun(PKPageDocument* page, int merge, int low, int high);
  // The guide layers low..high become one guide layer named and coloured
  // like the current layer; the run never stays. 1 when merged.
  int MergeGuides(PKPageDocument* page, PKLayerArray* list, int low, int high);
  // The ruler-family layers low..high become one new ruler layer that takes
  // all their rulers, or a frame-line layer that takes the closed ones; its
  // kind, name and whether the run stays come from the dialog or the
  // recorded step when merging or converting. 1 when merged.
  int MergeRulers(PKPageDocument* page, PKLayerArray* list, int merge, int needsConversion, int low, int high);
  // The steps of MergeRun (see there).
  int ChooseResultValues(PKPageDocument* page, PKPageEditViewBase* view, bool asked, bool selectionResult,
                         const std::vector<PKLayer*>& mergeList, PKLayer* top, PKLayer* current,
                         PKNewLayerDialogValues& v, PKLayer*& reference);
  void RecordMergeStep(const PKNewLayerDialogValues& v, uint32_t resultType, bool asked, int32_t base);
  // Shows an alert owned by the main window and answers 0.
  static int Refuse(uint32_t alertId);
};

}  // namespace PKTOOL
