#include "PKWEffectLinePage.h"

#include "PKActionPalette.h"
#include "PKBitmapLayer.h"
#include "PKCommandBase.h"
#include "PKCommandHost.h"
#include "PKFilter.h"
#include "PKFilterControl.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageView.h"

namespace PKTOOL {

PKEffectLineWaitCursor::PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(1);
}

PKEffectLineWaitCursor::~PKEffectLineWaitCursor() {
  if (PKPageServices* services = pkGetPageServices()) services->SetWaitCursor(0);
}

void pkFinishEffectLinePage(PKPageDocument* document, PKFilter* filter, int apply,
                            std::unique_ptr<PKCommandBase> (*makeStep)(const PKFilter& filter)) {
  if (!filter) return;
  PKBitmapLayer* work = filter->GetTargetLayer();
  PKBitmapLayer* source = filter->GetSourceLayer();
  const KxRect area = filter->GetArea();
  const double resolution = filter->GetCoordinateResolution();
  PKPageEditViewBase* view = document ? PKPageDocument::FindPageEditView(document) : nullptr;
  // The settings become the last-used ones, or the saved copy comes back.
  filter->StoreSettings(apply == 1 ? 1 : 0);
  filter->End();
  // The source layer in view again, the temporary layer out of the page.
  if (source) source->SetVisible(1);
  if (work) work->SetVisible(0);
  if (auto* page = dynamic_cast<PKPageView*>(view)) page->SetEffectLineMode(0);
  PKLayerArray* array = document ? document->GetActiveLayerArray() : nullptr;
  if (array && work) array->RemoveLayer(work, 0);
  if (view) view->SyncLayerArray();
  // The handles go with the page.
  if (PKFilterControl* control = document ? document->GetFilterControl() : nullptr) {
    control->SetFilter(nullptr);
    control->SetPointCount(0);
  }
  if (apply != 1) {
    // Nothing changes: the temporary layer goes, with a new filter.
    if (PKActionPalette::IsPlaying()) pkGetCommandHost()->SetStopRequested(1);
    if (work && source && source->GetEffectLine() == filter) work->DetachEffectLine();
    delete work;
  } else if (work && source) {
    // The lines drawn into the source layer as one undo step; the layer
    // keeps the filter.
    PKEffectLineWaitCursor wait;
    PKFilter* lines = work->DetachEffectLine();
    if (lines && lines != source->GetEffectLine()) source->SetEffectLine(lines);
    delete work;
    filter->Begin(source, nullptr, nullptr, area, resolution);
    filter->BeginUndo(document);
    try {
      filter->Render(0, 0);
    } catch (...) {
      filter->End();
      throw;
    }
    filter->CommitUndo();
    filter->End();
    source->MarkModified();
    if (PKActionPalette::IsRecording() && makeStep) {
      try {
        std::unique_ptr<PKCommandBase> command = makeStep(*filter);
        PKActionPalette* palette = pkGetCommandHost()->GetActionPalette();
        if (command && palette && palette->RecordCommand(command.get())) command.release();
      } catch (...) {
        // The step is not recorded; the lines stay.
      }
    }
  }
  if (PKPageServices* services = pkGetPageServices()) {
    services->NotifyLayerListChanged(document, 1);
    services->UpdatePageViews(document, 1, 1, 0, 0);
  }
}

}  // namespace PKTOOL
