#include "PKCommandEditDrawEdge.h"

#include <memory>

#include "KxException.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandSettingsDataEditDrawEdge.h"
#include "PKCommandSettingsDataEditSelectPaint.h"
#include "PKFillCommandSupport.h"
#include "PKFilterPaint.h"
#include "PKLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "PKRasterChangeStep.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

// A copy of the page selection to grow or shrink on its own.
std::unique_ptr<PKSelectArea> CopyOfSelection(PKPageDocument* page, PKSelectArea* selection) {
  KxVOffscreen* image = selection->GetImage();
  PKLayer* layer = selection->GetLayer();
  auto copy = std::make_unique<PKSelectArea>();
  copy->CreateLayers(image->GetVirtualMemory(), page, image->GetWidth(), image->GetHeight(), image->GetResolution());
  copy->GetImage()->CopyAll(image);
  copy->GetLayer()->SetPosition(layer->GetPosition().x, layer->GetPosition().y);
  copy->UpdateBounds();
  return copy;
}

}  // namespace

PKCommandEditDrawEdge::PKCommandEditDrawEdge() { SetupFromTable(kNumber); }

void PKCommandEditDrawEdge::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditDrawEdge()); }

int PKCommandEditDrawEdge::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
  if (!selection || !selection->GetImage()) return 0;
  PKPageEditViewBase* view = nullptr;
  PKLayer* layer = FindFillLayer(page, &view);
  if (!layer) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataEditDrawEdge*>(GetSettings());

  PKFillDialogValues recorded, values;
  if (record) record->ToValues(recorded);
  values.border = 1;
  if (PKActionPalette::IsPlaying() && record) values = recorded;
  if (pkChooseFillValues(layer, ShouldShowDialog() || !record, record ? &recorded : nullptr, values) != IDOK)
    return Cancelled();
  // Vector lines need the line tracer, which this program does not have yet.
  if (layer->GetTypeCode() == kLayerVector) return 0;

  const double base = page->GetPageInfo()->GetBaseResolution();
  const int w = KxLength(values.width, KxLength::kUnitMillimeter, base).GetAsPixel(base);
  KxWaitCursor wait;
  OpenUndoContext(context);
  int answer = 0;
  try {
    PKRasterChangeStep step(page, layer, 17160);
    // The ring between a shrunk (inner) and a grown (outer) copy.
    std::unique_ptr<PKSelectArea> inner = CopyOfSelection(page, selection);
    if (values.method != 0) inner->ExpandArea(values.method == 1 ? -(w / 2) : -w, 0, 1);
    std::unique_ptr<PKSelectArea> outer = CopyOfSelection(page, selection);
    if (values.method != 2) outer->ExpandArea(values.method == 1 ? w / 2 : w, 2, 1);
    inner->ApplyToMask(outer->GetImage(), 0);
    PKFilterPaint fill;
    KxRect changed;
    answer = fill.FillAreaWithMask(values.colorWord, &changed, layer, PKFilterPaint::kModeAll, inner->GetLayer(), 1);
    step.Commit(changed, view);
  } catch (const KxException& error) {
    CloseUndoContext();
    if (error.GetErrorCode() == KXERR_USER_ABORT) throw;
    return 0;
  } catch (...) {
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();
  layer->PushModify();
  pkGetPageServices()->UpdatePageViews(page, 1, 0, 1, 0);

  RecordFillValues(values);
  return answer;
}

}  // namespace PKTOOL
