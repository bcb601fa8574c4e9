/*
 * Builds a band along the selection's edge as a mask of its own and puts it into the current
 * layer. A vector layer gets the band traced into strokes; other layers get it filled with the
 * chosen colour. Both routes take their values from the same dialog or recorded settings, share
 * the ring builder, and run between opening and closing the undo context, which is closed on
 * failure too. The page's own selection is only read, since the growing and shrinking happen on
 * copies.
 */
#include "PKCommandEditDrawEdge.h"

#include <algorithm>
#include <memory>

#include "KxException.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "PKDoItemVectorLayer.h"
#include "PKFilterVectorize.h"
#include "PKLayerUndoRecorders.h"
#include "PKVector.h"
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
  // The copy gets the same size, resolution and position as the original, so that two copies can
  // later be combined pixel by pixel. The bounds are updated last, once the pixels and the
  // position are in place. The caller must have checked that the selection has an image.
  KxVOffscreen* image = selection->GetImage();
  PKLayer* layer = selection->GetLayer();
  auto copy = std::make_unique<PKSelectArea>();
  copy->CreateLayers(image->GetVirtualMemory(), page, image->GetWidth(), image->GetHeight(), image->GetResolution());
  copy->GetImage()->CopyAll(image);
  copy->GetLayer()->SetPosition(layer->GetPosition().x, layer->GetPosition().y);
  copy->UpdateBounds();
  return copy;
}

// The band between a shrunk (inner) and a grown (outer) copy of the page
// selection, left in the inner copy: w page pixels wide, outside the edge
// (method 0), across it (1) or inside it (2).
std::unique_ptr<PKSelectArea> BorderRing(PKPageDocument* page, PKSelectArea* selection, int method, int w) {
  std::unique_ptr<PKSelectArea> inner = CopyOfSelection(page, selection);
  // With w = 6, method 1 shrinks this copy by 3 and grows the outer one by 3, giving a band 6 wide
  // across the edge. Method 0 leaves this copy at the selection and grows the outer by 6; method 2
  // shrinks this one by 6 and leaves the outer as it is.
  if (method != 0) inner->ExpandArea(method == 1 ? -(w / 2) : -w, 0, 1);
  std::unique_ptr<PKSelectArea> outer = CopyOfSelection(page, selection);
  if (method != 2) outer->ExpandArea(method == 1 ? w / 2 : w, 2, 1);
  inner->ApplyToMask(outer->GetImage(), 0);
  return inner;
}

// On a vector layer the band is traced into strokes of its width, as one
// undo step of the layer's strokes.
int DrawEdgeStrokes(PKPageDocument* page, PKPageEditViewBase* view, PKLayer* layer, PKSelectArea* selection,
                    const PKFillDialogValues& values) {
  auto* strokes = dynamic_cast<PKVector*>(layer->GetVectorData());
  // Leaves before anything is changed when the layer has no strokes to add to or no image to take
  // the area from.
  if (!strokes || !layer->GetImage()) return 0;
  const double base = page->GetPageInfo()->GetBaseResolution();
  // The width in millimetres is converted twice: at the page's resolution for the ring, which is a
  // page selection, and at the layer's resolution for the strokes. On a layer of twice the page's
  // resolution wLayer is about twice w.
  const int w = KxLength(values.width, KxLength::kUnitMillimeter, base).GetAsPixel(base);
  const int wLayer =
      KxLength(values.width, KxLength::kUnitMillimeter, layer->GetResolution()).GetAsPixel(layer->GetResolution());
  std::unique_ptr<PKSelectArea> ring = BorderRing(page, selection, values.method, w);
  auto item = std::make_unique<PKDoItemVectorLayer>(layer->GetId());
  pkNameUndoItem(item.get(), 17160);
  const KxRect area = strokes->PixelToVectorRect(layer->GetImage()->GetRect());
  // The strokes must be saved before the trace changes them and again after Commit, over the same
  // area, so that the item holds both states.
  item->SaveRect(PKDoItemVectorLayer::kBefore, &area, *strokes, area);
  PKVectorizeSettings settings;
  // Only the low 24 bits count: 0x01FFFFFF still gives white strokes, while 0x00FFFFFE gives black
  // ones.
  settings.strokeColor = (values.colorWord & 0xFFFFFFu) == 0xFFFFFFu ? KxVOffscreen::cbWhite2Bit
                                                                      : KxVOffscreen::cbBlack2Bit;
  settings.lineValue = KxVOffscreen::cbBlack2Bit;  // selected pixels of the 1-bit ring
  // A width that rounds to 0 is raised to 1 here, and a width of 0 or 1 also asks for uniform
  // strokes.
  settings.maxWidth = std::max(1, wLayer);
  settings.uniformWidth = wLayer <= 1;
  // Strokes that do not fit into a full layer go on in new layers above it.
  PKSpilledLayers spilled;
  settings.overflow = &spilled.list;
  PKFilterVectorize trace(view);
  trace.ConvertLayer(ring->GetLayer(), layer, settings);
  trace.Setup(layer, settings.strokeColor, settings.maxWidth, settings.correction);
  trace.Commit(nullptr, &spilled.list);
  item->SaveRect(PKDoItemVectorLayer::kAfter, &area, *strokes, area);
  // An incomplete item is not released, so it is freed on return and a null goes in its place; the
  // spilled layers are passed on either way.
  pkAddUndoWithSpilledLayers(page, view, layer, item->IsComplete() ? item.release() : nullptr, spilled.list);
  return 1;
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
  // While an action plays, the recorded values replace the defaults, including the border flag set
  // just above. Without a record the dialog is requested whatever ShouldShowDialog answers, as
  // there is nothing else to take values from.
  if (PKActionPalette::IsPlaying() && record) values = recorded;
  if (pkChooseFillValues(layer, ShouldShowDialog() || !record, record ? &recorded : nullptr, values) != IDOK)
    return Cancelled();
  if (layer->GetTypeCode() == kLayerVector) {
    KxWaitCursor wait;
    OpenUndoContext(context);
    int answer = 0;
    try {
      answer = DrawEdgeStrokes(page, view, layer, selection, values);
    } catch (...) {
      CloseUndoContext();
      throw;
    }
    CloseUndoContext();
    layer->PushModify();
    pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
    RecordFillValues(values);
    return answer;
  }

  const double base = page->GetPageInfo()->GetBaseResolution();
  const int w = KxLength(values.width, KxLength::kUnitMillimeter, base).GetAsPixel(base);
  KxWaitCursor wait;
  OpenUndoContext(context);
  int answer = 0;
  try {
    // The step is set up before the fill touches the layer. Commit is given the rectangle the fill
    // reports as changed, and it is not reached if the ring or the fill throws.
    PKRasterChangeStep step(page, layer, 17160);
    std::unique_ptr<PKSelectArea> inner = BorderRing(page, selection, values.method, w);
    PKFilterPaint fill;
    KxRect changed;
    answer = fill.FillAreaWithMask(values.colorWord, &changed, layer, PKFilterPaint::kModeAll, inner->GetLayer(), 1);
    step.Commit(changed, view);
  } catch (const KxException& error) {
    CloseUndoContext();
    // A user abort goes on to the caller, other KxException errors end quietly with 0, and foreign
    // exceptions are rethrown below. None of these paths marks the layer modified or records the
    // values.
    if (error.GetErrorCode() == KXERR_USER_ABORT) throw;
    return 0;
  } catch (...) {
    CloseUndoContext();
    throw;
  }
  CloseUndoContext();
  layer->PushModify();
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);

  RecordFillValues(values);
  return answer;
}

}  // namespace PKTOOL
