/*
 * Runs the page operation that belongs to the command's number. All ruler edits share this
 * Execute, so a new edit needs a row in the table as well as its alias.
 */
#include "PKCommandRulerEdit.h"

#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"

namespace PKTOOL {

namespace {

// The page's operation of each edit; its argument 0 performs (1 only tests).
struct RulerEdit {
  int32_t number;
  int (PKPageDocument::*operation)(int test);
};

constexpr RulerEdit kRulerEdits[] = {
    {kNumRulerDeleteRulerPoint, &PKPageDocument::RulerDeletePoint},
    {kNumRulerInsertRulerPoint, &PKPageDocument::RulerInsertPoint},
    {kNumRulerAlignVert, &PKPageDocument::RulerVertical},
    {kNumRulerAlignHorz, &PKPageDocument::RulerHorizontal},
    {kNumRulerAlignSide, &PKPageDocument::RulerAlignEdge},
    {kNumRulerAlignParallel, &PKPageDocument::RulerAlignParallel},
};

}  // namespace

int PKCommandRulerEditBase::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  for (const RulerEdit& edit : kRulerEdits) {
    if (edit.number != GetNumber()) continue;
    // A page operation that answers 0 ends the command without a recorded step.
    if (!(page->*edit.operation)(0)) return 0;
    RecordWithoutSettings();
    return 1;
  }
  // A number without a row in the table changes nothing.
  return 0;
}

}  // namespace PKTOOL
