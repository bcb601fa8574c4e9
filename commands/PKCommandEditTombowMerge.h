// Merge crop marks (edit menu): the crop marks of a two-page spread become
// one set with a centre gap chosen in the merge dialog (limited by the
// page's bleed). The change is one undo step when the page has a crop-mark
// layer. Also the shared work of the separate command, which puts them back.
#pragma once

#include "PKCommandBase.h"

namespace PKTOOL {

class PKPageDocument;

class PKCommandEditTombowMerge : public PKCommandBase {
public:
  static constexpr int32_t kNumber = kNumEditTombowMerge;
  PKCommandEditTombowMerge();
  void CreateSettingsRecord() override;
  int Execute(PKCommandContext* context) override;
  int EditSettings() override;

  // The page's bleed in mm; 0 when its crop marks are off.
  static double BleedMm(const PKPageDocument& page);
  // Sets the page's merge flag and half gap, relayouts its views, stores the
  // undo step named by historyId when the page has a crop-mark layer and
  // marks the page modified.
  static void ApplyMerge(PKPageDocument* page, int merge, double halfGap, int32_t historyId);
};

}  // namespace PKTOOL
