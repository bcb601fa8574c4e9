/*
 * Carries a cell size in mm from the dialog, the played step or the last run to the page's mosaic
 * filter. Execute settles the size first, converts it with CellPixels, applies the filter and then
 * offers a step holding the size in mm rather than in pixels, so playback converts it again for
 * its own page. EditSettings changes the size in a step's record and leaves the remembered size
 * alone.
 */
#include "PKCommandFilterMosaic.h"

#include <memory>

#include "KxLength.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataFilterMosaic.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "win32/user.h"

namespace PKTOOL {

PKCommandFilterMosaic::PKCommandFilterMosaic() { SetupFromTable(kNumber); }

void PKCommandFilterMosaic::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataFilterMosaic()); }

// At 600 dots per inch, 5 mm gives 5 / 25.4 * 600, about 118 pixels.
int PKCommandFilterMosaic::CellPixels(double sizeMm, double baseResolution) {
  return KxLength(sizeMm, KxLength::kUnitMillimeter, baseResolution).GetAsPixel(baseResolution);
}

int PKCommandFilterMosaic::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  const bool playing = PKActionPalette::IsPlaying() != 0;
  auto* record = dynamic_cast<PKCommandSettingsDataFilterMosaic*>(GetSettings());
  double size = playing && record ? record->blockSize : s_lastBlockSize;

  // A command without a record has no stored size to play, so it asks as well. A size confirmed
  // during playback serves this run but does not replace the remembered one.
  if (ShouldShowDialog() || !record) {
    if (pkGetCommandDialogHost()->RunMosaicFilterDialog(size) != IDOK) return Cancelled();
    if (!playing) s_lastBlockSize = size;
  }

  const double base = page->GetPageInfo()->GetBaseResolution();
  const int pixels = CellPixels(size, base);
  // Leaving here keeps a zero cell size away from the filter and adds no step.
  if (pixels <= 0) return 0;
  {
    KxWaitCursor wait;
    pkGetCommandDialogHost()->ApplyMosaicFilter(page, pixels);
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                   PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  }

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> step(CreateCommand(GetNumber()));
      step->CreateSettingsRecord();
      if (auto* r = dynamic_cast<PKCommandSettingsDataFilterMosaic*>(step->GetSettings())) r->blockSize = size;
      // Ownership passes to the palette when it accepts the step; otherwise the unique_ptr deletes
      // it.
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

int PKCommandFilterMosaic::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataFilterMosaic*>(GetSettings());
  if (!record) return 2;
  double size = record->blockSize;
  const int answer = pkGetCommandDialogHost()->RunMosaicFilterDialog(size);
  if (answer != IDOK) return answer;
  record->blockSize = size;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
