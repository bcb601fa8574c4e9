/*
 * Clones the current layer, has the page split the selected area, and wraps the clone, with its
 * attached ruler if it has one, in a new panel layer over the clipped selection bounds. One undo
 * group carries both the added panel and the current layer's state before and after the split. The
 * clone passes from the page to the panel on the way, so the catch block reads two flags to know
 * which layer to take out before it puts the saved pixels back and rethrows.
 */
#include "PKCommandSelectCreateFrameGroup.h"

#include <memory>
#include <vector>

#include "KxLength.h"
#include "KxTArray.h"
#include "KxVOffscreen.h"
#include "KxWaitCursor.h"
#include "PKAppHost.h"
#include "PKBitmapLayer.h"
#include "PKCloneTarget.h"
#include "PKCommandStrings.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerFactory.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKSelectArea.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

namespace {


// The current layer's pixels as they were before the panel took its part,
// put back when the panel cannot be finished.
class SavedImage {
public:
  explicit SavedImage(PKLayer* layer) : m_layer(layer) {
    KxVOffscreen* image = layer->GetImage();
    if (!image) return;
    m_copy = image->CreateSameSizeOffscr();
    // The destructor does not run for an object whose constructor throws, so the half-filled copy
    // is freed here.
    try {
      m_copy->CopyAll(image);
    } catch (...) {
      KxVOffscreen::DeleteOffscreen(m_copy);
      throw;
    }
  }
  ~SavedImage() {
    if (m_copy) KxVOffscreen::DeleteOffscreen(m_copy);
  }
  SavedImage(const SavedImage&) = delete;
  SavedImage& operator=(const SavedImage&) = delete;
  // The image is asked for again instead of being kept, and a layer without one, then or now, is
  // left alone.
  void PutBack() {
    KxVOffscreen* image = m_layer->GetImage();
    if (!m_copy || !image) return;
    image->DestroyAllBlock();
    image->CopyAll(m_copy);
  }

private:
  // Borrowed: the layer must outlive this object.
  PKLayer* m_layer;
  KxVOffscreen* m_copy = nullptr;
};

}  // namespace

PKCommandSelectCreateFrameGroup::PKCommandSelectCreateFrameGroup() { SetupFromTable(kNumber); }

int PKCommandSelectCreateFrameGroup::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  if (!page) return 0;
  PKLayerCommandScope scope(*this, context, page);
  PKPageEditViewBase* view = scope.view;
  PKLayerArray* list = page->GetActiveLayerArray();
  KxTArray<PKLayer*> selectedLayers;
  if (list) list->CollectSelectedLayers(selectedLayers, 0, 0, 0);
  if ((view && view->GetOpenedFrame()) || !list || selectedLayers.GetCount() != 1) return 0;
  PKLayer* current = list->GetCurrentLayer();
  if (!current || !current->IsVisible()) return 0;

  // The panel covers the selection's bounds on the page; an empty selection
  // gives the whole page to the panel, as the split takes the whole page then.
  const PKPageInfo* info = page->GetPageInfo();
  const KxRect pageRect(0, 0, info->GetPagePixelWidth(), info->GetPagePixelHeight());
  KxRect panelRect = pageRect;
  PKSelectArea* area = page->GetSelectArea();
  KxRect selected;
  // The bounds are in the selection layer's coordinates and are mapped to the page before
  // clipping: on a page 1000 wide, bounds from x -50 to 400 give a panel from 0 to 400. Bounds
  // wholly off the page give an empty rectangle.
  if (area && !area->IsEmpty() && area->GetLayer() && area->GetAreaRect(0, &selected) &&
      !panelRect.IntersectRect(page->LayerRectToPage(selected, area->GetLayer()), pageRect))
    panelRect = KxRect();

  KxWaitCursor wait;
  std::unique_ptr<PKLayer> made(current->CloneForDocument(0, *page, nullptr, PKBitmapLayer::GetCopySuffix().GetStr()));
  if (!made) return 0;
  PKLayer* copy = made.get();
  page->InsertLayer(made.release(), list->IndexOf(current) + 1, 0);
  copy->SetSelected(1);

  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), 17091);
  auto restore = std::make_unique<PKDoItemRestoreLayer>();
  int32_t parentId = -1;
  PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), current->GetId(), parentId);
  if (!holder) {
    holder = list;
    parentId = view && view->GetOpenedFrame() ? view->GetOpenedFrame()->GetId() : -1;
  }
  restore->SetParentId(parentId);
  const int baseKind = static_cast<int>(current->GetBaseKind());

  std::unique_ptr<SavedImage> saved;
  PKLayer* panel = nullptr;
  bool panelInserted = false;
  bool copyInPanel = false;
  try {
    // Must run before the split, as this is the state that undo returns to; SaveAfter below takes
    // the same id, kind and holder.
    restore->SaveBefore(current, current->GetId(), baseKind, holder, page);
    saved = std::make_unique<SavedImage>(current);
    std::vector<KxPoint> outline;
    // Without a split the clone is taken out and the run ends before any undo item or recorded
    // step is made, yet still answers 1.
    if (!page->SplitSelectedArea(outline)) {
      page->RemoveLayer(copy, 1);
      return 1;
    }

    // The copy and its ruler become the panel's members.
    PKLayerArray members;
    // This array only carries the layers to InitPanel; the page still owns the clone and the
    // unique_ptr the ruler, so it must not delete them.
    members.SetOwnsLayers(0);
    std::unique_ptr<PKLayer> ruler(copy->CreateAttachedRuler(kLayerRuler));
    std::vector<int32_t> ids;
    if (ruler) {
      members.InsertLayer(ruler.get(), ruler->IsActive(), -1);
      ids.push_back(ruler->GetId());
    }
    members.InsertLayer(copy, copy->IsActive(), -1);
    ids.push_back(copy->GetId());

    std::unique_ptr<PKLayer> panelOwner(CreateLayer(kLayerPanel, -1, page->GetPageInfo()));
    auto* frame = dynamic_cast<PKGroupLayer*>(panelOwner.get());
    // The cast gives null both when no layer was made and when it is not a group layer.
    if (!frame) kxThrowError(KXERR_OUT_OF_MEMORY);
    PKLayerProperties settings;
    pkGetAppHost()->CopyLayerKindSettings(settings, kUiKindPanel);
    const double resolution = page->NearestResolution(settings.resolution);
    frame->InitPanel(&members, ids, settings, resolution, KxLength(0.0, KxLength::kUnitMillimeter), panelRect);
    // The panel's children now own the ruler and the copy.
    ruler.release();
    page->RemoveLayer(copy, 0);
    copyInPanel = true;
    frame->SetPanelRect(PKGroupLayer::WithMinimumPanelSize(page->PageRectToLayer(panelRect, frame), resolution));

    panel = panelOwner.release();
    // The clone has left the list by now, so the panel takes its place: with the current layer at
    // index 2, both went in at 3.
    page->InsertLayer(panel, list->IndexOf(current) + 1, 0);
    panelInserted = true;
    // A panel whose file cannot be kept has no undo step: the page goes back.
    PKDoItem* added = CreateLayerAddedItem(page, panel, "");
    if (!added) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    group->AddChild(added);
    copy->MarkModified();
    panel->MarkModified();
    restore->SaveAfter(current, current->GetId(), baseKind, holder, page);
    group->AddChild(restore.release());
    current->MarkModified();
    // Last step in the try block, so a failure in an earlier one leaves no undo item behind.
    page->AddUndoItem(group.release(), view);
  } catch (...) {
    // No change without its undo step: the page goes back to how it was.
    if (panelInserted)
      page->RemoveLayer(panel, 1);
    else if (!copyInPanel)
      page->RemoveLayer(copy, 1);
    // Still null when SaveBefore or the saving itself threw, which is before the split touched any
    // pixels.
    if (saved) saved->PutBack();
    throw;
  }
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  RecordWithoutSettings();
  return 1;
}

}  // namespace PKTOOL
