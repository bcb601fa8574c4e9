#include "PKOutputSize.h"

#include "KxLength.h"
#include "PKOutputSettings.h"
#include "PKPageInfo.h"

namespace PKTOOL {

void SetOutputSourceSizes(PKOutputSettings& block, const PKPageInfo& info) {
  // Whole pixels for the page, the finished size and the bleed, as the export takes
  // them (summed as lengths first, the finished size with the bleed would come out one
  // pixel larger than the file whenever both round down). A spread's whole area is one
  // page: half the spread, kept to the half pixel so that both pages together are the
  // spread again.
  const double base = info.GetBaseResolution();
  const auto pixels = [base](double count) { return KxLength(count, KxLength::kUnitPixel, base); };
  const int pageWidth = info.GetPageWidth().GetAsPixel(base);
  block.WholeWidth = pixels(info.IsSpread() ? pageWidth / 2.0 : pageWidth);
  block.WholeHeight = pixels(info.GetPageHeight().GetAsPixel(base));
  const int finishWidth = info.GetEffectiveFinishWidth().GetAsPixel(base);
  const int finishHeight = info.GetEffectiveFinishHeight().GetAsPixel(base);
  block.FinishWidth = pixels(finishWidth);
  block.FinishHeight = pixels(finishHeight);
  const int bleed = 2 * info.GetEffectiveBleed().GetAsPixel(base);
  block.BleedWidth = pixels(finishWidth + bleed);
  block.BleedHeight = pixels(finishHeight + bleed);
  block.SrcResolution = base;
  block.Details.HasTombow = info.GetFinishDimensions() ? 1 : 0;
}

}  // namespace PKTOOL
