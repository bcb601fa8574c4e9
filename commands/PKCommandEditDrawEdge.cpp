#include "PKCommandEditDrawEdge.h"

#include <memory>

#include "KxException.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandDialogHost.h"
#include "PKCommandFactory.h"
#include "PKCommandHost.h"
#include "PKCommandSettingsDataEditDrawEdge.h"
#include "PKCommandSettingsDataEditSelectPaint.h"
#include "PKFillCommandSupport.h"
#include "PKFilterPaint.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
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

PKCommandEditDrawEdge::PKCommandEditDrawEdge() { Setup(17160, kNumber, kCategoryEdit, 32869); }

void PKCommandEditDrawEdge::CreateSettingsRecord() { SetSettings(new PKCommandSettingsDataEditDrawEdge()); }

int PKCommandEditDrawEdge::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKSelectArea* selection = page ? page->GetSelectArea() : nullptr;
  if (!selection || !selection->GetImage()) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  PKLayer* layer = list ? list->GetCurrentLayer() : nullptr;
  if (!layer) return 0;
  auto* record = dynamic_cast<PKCommandSettingsDataEditDrawEdge*>(GetSettings());

  const uint32_t flags = pkLayerDrawFlags(layer);
  const bool grey = (flags & kDrawGrey) != 0;
  const bool playing = PKActionPalette::IsPlaying() && record;
  bool dialog = ShouldShowDialog() || !record;
  if (!grey && playing && !(flags & kDrawWhite) && record->colorIndex == 1) dialog = true;
  PKFillDialogValues values;
  values.border = 1;
  values.grey = grey ? 1 : 0;
  if (dialog) {
    if (!grey) {
      values.blackAllowed = (flags & kDrawBlack) != 0;
      values.whiteAllowed = (flags & kDrawWhite) != 0;
      values.transparentAllowed = (flags & kDrawTransparent) != 0;
    }
    values.preset = 1;
    if (playing) {
      values.density = record->density;
      values.colorIndex = record->colorIndex;
      values.method = record->method;
      values.width = record->width;
    }
    if (pkGetCommandDialogHost()->RunFillDialog(values) != IDOK) return Cancelled();
  } else {
    values.density = record->density;
    values.colorIndex = record->colorIndex;
    values.method = record->method;
    values.width = record->width;
    values.colorWord = grey ? pkFillDensityWord(values.density) : pkFillColorWord(values.colorIndex);
  }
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

  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      std::unique_ptr<PKCommandBase> recorded(CreateCommand(GetNumber()));
      recorded->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataEditDrawEdge*>(recorded->GetSettings());
      r->grey = values.grey;
      r->density = grey ? values.density : 100;
      r->colorIndex = grey ? 0 : values.colorIndex;
      r->method = values.method;
      r->width = values.width;
      if (palette->RecordCommand(recorded.get())) recorded.release();
    }
  }
  return answer;
}

int PKCommandEditDrawEdge::EditSettings() {
  auto* record = dynamic_cast<PKCommandSettingsDataEditDrawEdge*>(GetSettings());
  if (!record) return 2;
  PKFillDialogValues values;
  values.border = 1;
  values.grey = record->grey;
  values.preset = 1;
  values.density = record->density;
  values.colorIndex = record->colorIndex;
  values.method = record->method;
  values.width = record->width;
  const int answer = pkGetCommandDialogHost()->RunFillDialog(values);
  if (answer != IDOK) return answer;
  record->density = values.density;
  record->colorIndex = values.colorIndex;
  record->method = values.method;
  record->width = values.width;
  SetRecordedFlag(1);
  return answer;
}

}  // namespace PKTOOL
