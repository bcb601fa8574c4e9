/*
 * Turns a finished selection gesture into a command for the action palette: it creates the command
 * by the step's number, fills its settings record and offers it for recording. The geometry is
 * converted from page pixels to millimetres, and which part of the step is copied depends on the
 * concrete class of the settings record. A step that cannot be recorded gives 0 and leaves the
 * selection itself untouched.
 */
#include "PKSelectStepRecorder.h"

#include <memory>

#include "KxLength.h"
#include "PKActionPalette.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataToolSelectFree.h"
#include "PKCommandSettingsDataToolSelectMagicWand.h"
#include "PKCommandSettingsDataToolSelectRect.h"
#include "PKCommandToolSelect.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKSelectParam.h"

namespace PKTOOL {

int pkRecordSelectStep(const PKSelectStep& step, int mode, const PKSelectParam* options, const PKPageDocument& page) {
  if (!step.number || !PKActionPalette::IsRecording()) return 0;
  PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
  if (!palette || !page.GetPageInfo()) return 0;
  std::unique_ptr<PKCommandBase> command(CreateCommand(step.number));
  auto* select = dynamic_cast<PKCommandToolSelect*>(command.get());
  if (!select) return 0;
  select->CreateSettingsRecord();
  auto* record = dynamic_cast<PKCommandSettingsDataToolSelect*>(select->GetSettings());
  if (!record) return 0;

  // Millimetres free the stored shape from the pixel grid of this page.
  const double base = page.GetPageInfo()->GetBaseResolution();
  auto mm = [base](int pixels) { return KxLength(pixels, KxLength::kUnitPixel, base).GetAs(KxLength::kUnitMillimeter); };
  // The wand's region is not shrunk.
  const int shrink = options && step.shape != PKSelectStep::kShapeMagicWand ? options->selectionMode : 0;
  // A shrunk shape was combined before it is recorded: it plays back as new.
  record->mode = mode == PKSelectStep::kModeClear ? mode : shrink != 0 ? 0 : mode;
  record->shape = step.shape;
  record->shrinkMode = shrink;
  record->expandOn = options ? options->effectPowerOn : 0;
  // Without options the width that CreateSettingsRecord left in the record stays.
  record->expandWidth = options ? options->effectPower : record->expandWidth;
  if (auto* rect = dynamic_cast<PKCommandSettingsDataToolSelectRect*>(record)) {
    rect->left = mm(step.pageRect.left);
    rect->top = mm(step.pageRect.top);
    rect->right = mm(step.pageRect.right);
    rect->bottom = mm(step.pageRect.bottom);
  } else if (auto* free = dynamic_cast<PKCommandSettingsDataToolSelectFree*>(record)) {
    for (const KxPoint& p : step.pagePoints) free->points.push_back({mm(p.x), mm(p.y)});
  } else if (auto* wand = dynamic_cast<PKCommandSettingsDataToolSelectMagicWand*>(record)) {
    wand->seedX = mm(step.seed.x);
    wand->seedY = mm(step.seed.y);
    wand->allLayers = step.allLayers;
    if (options) {
      wand->closeGapOn = options->flood.closeGapOn;
      wand->closeGap = options->flood.closeGap;
      wand->tolerance = options->flood.colorMargin;
    }
  }
  // Called once the fields above are filled, so the text can reflect them.
  select->UpdateText();
  // Ownership passes to the palette on success alone. On a refusal command still holds the object
  // and deletes it, and releasing it earlier would leak it there.
  if (!palette->RecordCommand(select)) return 0;
  command.release();
  return 1;
}

}  // namespace PKTOOL
