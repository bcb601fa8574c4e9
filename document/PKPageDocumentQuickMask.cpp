// Selections turned into selection layers (type kLayerSelectArea, 1-bit, at the
// page's base resolution) and back, and the two page modes built on them:
// the quick mask mode (the selection becomes a temporary layer the user paints
// on) and the exclusion mode (the selection layers are hidden and one picked
// at a time becomes the selection).
//
// Selections are composed block by block (256 x 256) and only where a layer
// has a block, so empty parts of large pages cost nothing.
#include <algorithm>
#include <memory>
#include <new>
#include <vector>

#include "KxException.h"
#include "KxProgressBar.h"
#include "KxString.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "PKDoItemExclusionMode.h"
#include "PKDoItemMulti.h"
#include "PKDoItemQuickMaskMode.h"
#include "PKDoItemSelectArea.h"
#include "PKLayerUndoItems.h"
#include "PKUndoManager.h"
#include "PKDocumentStrings.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageServices.h"
#include "PKPageWindowBase.h"
#include "PKSelectArea.h"

namespace PKTOOL {

namespace {

// Composes the page's visible selection layers into its selection, turns the selection into a
// layer, and runs two page modes on these operations. Visibility decides which layers take part,
// so both modes hide the ones that must stay out before they compose. Composing goes through page
// pixels to shift between the grids of the layers and of the selection. The selection and mode
// undo items save their before state ahead of a change and are handed on only when SaveAfter
// reports a difference. Exceptions caught in the selection operations are shown and become a 0 or
// null result.
constexpr uint32_t kQuickMaskNameId = 2133;
constexpr uint32_t kUndoLayerAddToSelection = 17138;
constexpr uint32_t kUndoLayerToSelection = 17139;
constexpr uint32_t kUndoSubtractLayers = 17140;
constexpr uint32_t kUndoQuickMaskOn = 17141;
constexpr uint32_t kUndoQuickMaskOff = 17142;
constexpr uint32_t kUndoExclusionOn = 17143;
constexpr uint32_t kUndoExclusionOff = 17144;
constexpr uint32_t kProgressComposeId = 20101;

// The visible selection layers of a list from index 1, topmost first.
void CollectVisibleSelectionLayers(const PKLayerArray& list, KxTArray<PKLayer*>& out) {
  // Index 0 is not looked at, and the lists inside groups are not entered. A layer without an
  // image is left out, so callers use GetImage() unchecked.
  for (int i = list.GetCount() - 1; i >= 1; --i) {
    PKLayer* layer = list.GetLayer(i);
    if (layer->IsSelectionLayer() && layer->IsVisible() == 1 && layer->GetImage()) out.Add(layer);
  }
}

// A layer's image origin in page pixels (its position is in pixels of the
// page's high resolution).
KxPoint PageOrigin(const PKLayer* layer, const PKPageInfo& info) {
  // With a layer at 600 dpi and a high resolution of 1200 the scale is 0.5, so position 301 gives
  // 150; the cast drops the fraction toward zero.
  double scale = layer->GetResolution() / info.GetHighResolution();
  KxPoint pos = layer->GetPosition();
  return KxPoint(static_cast<int>(pos.x * scale), static_cast<int>(pos.y * scale));
}

// Whether image has a block under any corner of the rectangle (image pixels).
bool HasBlockAtCorners(const KxVOffscreen* image, const KxRect& r) {
  // Right and bottom are exclusive, hence the minus one. All four corners are tried because the
  // rectangle need not line up with the image's own blocks: 100 to 356 reaches two block columns,
  // and only its right corner 355 lies in the second.
  const KxPoint corners[4] = {{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
  // A corner outside the image counts as having no block, so GetBlockExist gets only coordinates
  // inside it.
  for (const KxPoint& p : corners)
    if (p.x >= 0 && p.y >= 0 && p.x < image->GetWidth() && p.y < image->GetHeight() && image->GetBlockExist(p.x, p.y))
      return true;
  return false;
}

// Null for into means the caller wants no rectangle. An empty into is replaced, not united, so the
// zero corner of a fresh rectangle does not widen the result.
void Unite(KxRect* into, const KxRect& rect) {
  if (!into || rect.IsRectEmpty()) return;
  if (into->IsRectEmpty())
    *into = rect;
  else
    into->UnionRect(*into, rect);
}

// Shows what a failed selection operation reports. Every failure answers 0.
void ShowFailure(std::exception_ptr failure) {
  PKPageServices* services = pkGetPageServices();
  // The exception is thrown again only to sort it by type. An alert or system error of zero shows
  // nothing, and the caller still answers with its failure value.
  try {
    std::rethrow_exception(failure);
  } catch (const KxException& e) {
    if (static_cast<unsigned int>(e.GetAlert()) != 0) services->ShowError(e);
  } catch (const std::bad_alloc&) {
    services->ShowErrorCode(8);
  } catch (...) {
    DWORD error = GetLastError();
    if (error) services->ShowErrorCode(error);
  }
}

}  // namespace

// ---- Mode states ----

void PKPageDocument::SetQuickMaskState(int value) {
  // Saving and restoring the select status must stay paired: without this test a repeated call
  // would save it a second time in the middle of the mode.
  if (value == m_quickMaskMode) return;
  m_quickMaskMode = value;
  for (PKPageEditViewBase* v = FindPageEditView(this); v; v = FindNextPageEditView(this, v)) {
    PKLayerArray* array = v->GetLayerArray();
    if (!array) continue;
    if (value)
      array->SaveSelectStatus();
    else
      array->RestoreSelectStatus();
  }
}

// The mask is looked up by id on each call, so a layer that is gone gives null and not a stale
// pointer. With clearIfGone the mode ends too, which also restores the select status in the views.
PKLayer* PKPageDocument::GetQuickMaskLayer(int clearIfGone) {
  PKLayer* layer = m_quickMaskLayerId == -1 ? nullptr : GetActiveLayerArray()->FindById(m_quickMaskLayerId);
  if (!layer && clearIfGone) {
    SetQuickMaskState(0);
    m_quickMaskLayerId = -1;
  }
  return layer;
}

// Entering hides and deactivates the selection layers, which leaves nothing to compose until one
// is picked. Leaving activates them again but does not show them, and the views are refreshed here
// only on entering.
void PKPageDocument::SetExclusionState(int value) {
  if (value == m_exclusionMode) return;
  m_exclusionMode = value;
  for (int i = 1; i < m_layers.GetCount(); ++i) {
    PKLayer* layer = m_layers.GetLayer(i);
    if (!layer->IsSelectionLayer()) continue;
    if (value) layer->SetVisible(0);
    layer->SetActive(value ? 0 : 1);
  }
  if (value) pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
}

int PKPageDocument::CanUseSelectionLayers() const {
  // In quick mask mode the mask is itself a layer of this type and would be counted.
  if (m_quickMaskMode) return 0;
  PKPageEditViewBase* view = FindPageEditView(this);
  if (!view || !view->GetLayerArray()) return 0;
  return view->GetLayerArray()->CountByType(kLayerSelectArea) > 0;
}

// ---- Selection and selection layers ----

PKLayer* PKPageDocument::SelectionToLayer(int temporary) {
  // The layer gets a copy, so the selection stays as it is. A temporary layer comes without a
  // ruler and without a view update, and the caller has to take it out of the list again.
  PKLayer* selection = m_selectArea ? m_selectArea->GetLayer() : nullptr;
  KxVOffscreen* image = selection ? selection->GetImage() : nullptr;
  if (!image) return nullptr;

  PKLayer* layer = nullptr;
  try {
    layer = AddLayer(image->GetWidth(), image->GetHeight(), 1, image->GetResolution(), nullptr, kLayerSelectArea, -1);
    // Thrown into the handler below, so a half-made layer is cleaned up in one place.
    if (!layer || !layer->GetImage()) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
    layer->GetImage()->CopyAll(image);
    layer->SetPosition(selection->GetPosition().x, selection->GetPosition().y);
    if (temporary) {
      layer->SetActive(1);
      // Index 1 is the lowest place CollectVisibleSelectionLayers looks at, so the copy takes part
      // in the composing, as the last of the sources.
      m_layers.InsertLayer(layer, 1, -1);
    } else {
      int at = InsertLayer(layer, -1, 1);
      if (PKLayer* ruler = layer->CreateAttachedRuler(kLayerRuler)) {
        // Holds the ruler during the insertion: if InsertLayer throws, the ruler is freed here;
        // after success it belongs to the list.
        std::unique_ptr<PKLayer> owned(ruler);
        InsertLayer(ruler, at, 0);
        owned.release();
      }
      pkGetPageServices()->UpdatePageViews(
          this, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
    }
    return layer;
  } catch (...) {
    if (layer) {
      // A layer that reached a list leaves it before it is deleted.
      if (m_layers.IndexOf(layer) >= 0 || GetActiveLayerArray()->IndexOf(layer) >= 0) RemoveLayer(layer, 0);
      // RemoveLayer with 0 only takes the layer out of its list, so this delete is the one that
      // frees it.
      delete layer;
    }
    ShowFailure(std::current_exception());
    return nullptr;
  }
}

// Replaces the selection by the union of the visible layers. The changed area comes back in pixels
// of the new selection image, in whole blocks, and stays empty when nothing was drawn.
void PKPageDocument::UnionSelectionLayers(KxRect* changed) {
  if (changed) *changed = KxRect();
  KxTArray<PKLayer*> sources;
  CollectVisibleSelectionLayers(m_layers, sources);

  // The bounding box in page pixels fixes the size of the new selection: a layer at 100,100 of 500
  // x 400 and one at 300,200 of 600 x 600 give 100,100 to 900,800, an image of 800 x 700.
  KxRect u;
  for (int i = 0; i < sources.GetCount(); ++i) {
    KxPoint o = PageOrigin(sources[i], m_pageInfo);
    Unite(&u, KxRect(o.x, o.y, o.x + sources[i]->GetWidth(), o.y + sources[i]->GetHeight()));
  }
  // Cleared before the empty test, so without sources the selection ends up empty. The old
  // selection is lost here; SelectionFromLayers copies it to a temporary layer first when it is to
  // be kept.
  m_selectArea->Clear(1);
  if (u.IsRectEmpty()) return;
  m_selectArea->CreateLayers(nullptr, this, u.Width(), u.Height(), m_pageInfo.GetBaseResolution());
  PKLayer* selection = m_selectArea->GetLayer();
  KxVOffscreen* target = selection->GetImage();
  // The inverse of PageOrigin: positions are stored in high-resolution pixels, so with a base of
  // 600 dpi and a high resolution of 1200 a left edge of 100 is stored as 200.
  const double toHigh = m_pageInfo.GetHighResolution() / m_pageInfo.GetBaseResolution();
  selection->SetPosition(static_cast<int>(u.left * toHigh), static_cast<int>(u.top * toHigh));

  PKPageServices* services = pkGetPageServices();
  services->SetWaitCursor(1);
  // Takes the wait cursor back on every way out, also when a copy throws.
  struct WaitEnd {
    PKPageServices* s;
    ~WaitEnd() { s->SetWaitCursor(0); }
  } waitEnd{services};

  KxTArray<RECT> blocks;
  target->GetBlockArea(target->GetRect(), blocks, 1);
  KxString progressText;
  LoadDocumentString(progressText, kProgressComposeId);
  KxProgressBar progress(blocks.GetCount(), progressText.GetStr());
  for (int b = 0; b < blocks.GetCount(); ++b) {
    progress.Step();
    const KxRect block(blocks[b]);
    bool drawn = false;
    for (int i = 0; i < sources.GetCount(); ++i) {
      KxVOffscreen* image = sources[i]->GetImage();
      KxPoint o = PageOrigin(sources[i], m_pageInfo);
      // The block in the source layer's pixels.
      KxRect inLayer(block);
      // Adding the box origin turns selection pixels into page pixels, and subtracting the layer
      // origin turns those into layer pixels. With the box at 100,100 and the layer at 300,200,
      // block 256,0 to 512,256 becomes 56,-100 to 312,156.
      inLayer.OffsetRect(u.left - o.x, u.top - o.y);
      if (!HasBlockAtCorners(image, inLayer)) continue;
      target->CommonCopy(block.left, block.top, block.Width(), block.Height(), image, inLayer.left, inLayer.top, 0, 1);
      drawn = true;
    }
    if (drawn) Unite(changed, block);
  }
}

// Clears, in place, the selection pixels that are set in a visible selection layer. The changed
// area takes in each existing block of the selection, whether or not a layer touches it, in pixels
// of the selection image.
void PKPageDocument::CutSelectionByLayers(KxRect* changed) {
  if (changed) *changed = KxRect();
  PKLayer* selection = m_selectArea ? m_selectArea->GetLayer() : nullptr;
  KxVOffscreen* target = selection ? selection->GetImage() : nullptr;
  if (!target) return;
  KxTArray<PKLayer*> sources;
  CollectVisibleSelectionLayers(m_layers, sources);
  const KxPoint so = PageOrigin(selection, m_pageInfo);

  KxTArray<RECT> blocks;
  target->GetBlockArea(target->GetRect(), blocks, 1);
  for (int b = 0; b < blocks.GetCount(); ++b) {
    const KxRect block(blocks[b]);
    // A block that does not exist holds no set pixel that could be cut.
    if (!target->GetBlockExist(block.left, block.top)) continue;
    Unite(changed, block);
    for (int i = 0; i < sources.GetCount(); ++i) {
      KxVOffscreen* image = sources[i]->GetImage();
      KxPoint o = PageOrigin(sources[i], m_pageInfo);
      // These lead from selection pixels to layer pixels: with the selection at 100 and the layer
      // at 300, dx is -200, so selection pixel 250 is layer pixel 50, and subtracting dx leads
      // back.
      const int dx = so.x - o.x;
      const int dy = so.y - o.y;
      KxRect inLayer(block);
      inLayer.OffsetRect(dx, dy);
      if (!HasBlockAtCorners(image, inLayer)) continue;
      KxRect area;
      // A block can hang over the layer's edge although one of its corners hit; the clipping keeps
      // the layer's cursor inside its image.
      if (!area.IntersectRect(inLayer, image->GetRect())) continue;
      KxVOffscreenAutoLock readLock(image, 0);
      KxVOffscreenAutoLock writeLock(target, 1);
      for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
          image->MoveCursor(x, y);
          if (!image->Get1BitColor()) continue;
          target->MoveCursor(x - dx, y - dy);
          target->Set1BitColor(0);
        }
    }
  }
}

// Makes the selection from the visible layers, joined with the current selection when keepCurrent
// is set. The test for visible layers comes before the temporary copy is made, because the copy
// would count as one of them.
int PKPageDocument::SelectionFromLayers(int keepCurrent, int withUndo, int refresh) {
  KxTArray<PKLayer*> visible;
  CollectVisibleSelectionLayers(m_layers, visible);
  if (visible.GetCount() == 0) return 0;

  PKLayer* temporary = nullptr;
  std::unique_ptr<PKDoItemSelectArea> item;
  try {
    if (keepCurrent) {
      temporary = SelectionToLayer(1);
      if (!temporary) return 0;
    }
    if (withUndo) {
      PKEditContext context;
      BeginLayerEdit(context);
      item = std::make_unique<PKDoItemSelectArea>();
      NameDoItem(*item, keepCurrent ? kUndoLayerAddToSelection : kUndoLayerToSelection);
      // Has to come before UnionSelectionLayers, which clears the old selection.
      item->SaveBefore(*m_selectArea);
    }
    if (temporary) temporary->SetSelected(1);
    KxRect rect;
    UnionSelectionLayers(&rect);
    m_selectArea->UpdateBounds(rect);
    PKPageEditViewBase* first = FindPageEditView(this);
    if (item) {
      // The changed area is known only after the composing. When SaveAfter finds no difference,
      // the item is freed and no undo step is made.
      item->AddChangedRect(*m_selectArea, rect);
      if (item->SaveAfter(*m_selectArea)) AddUndoItem(item.release(), first);
      item.reset();
    }
    if (temporary) {
      m_layers.RemoveLayer(temporary, 1);
      // The removal above freed the layer, so the pointer is cleared at once: the handler below
      // must not use it if a later call throws.
      temporary = nullptr;
      pkGetPageServices()->NotifyLayerListChanged(this, 1);
      BackupLayer(first && first->GetLayerArray() ? first->GetLayerArray()->GetCurrentLayer() : nullptr);
    }
    if (refresh) {
      pkGetPageServices()->SetSelectionDisplayMode(this, 0, 1);
      pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    }
    return 1;
  } catch (...) {
    if (temporary && m_layers.IndexOf(temporary) >= 0) m_layers.RemoveLayer(temporary, 1);
    ShowFailure(std::current_exception());
    return 0;
  }
}

// Takes the visible layers away from the selection. No temporary layer is needed, since the
// selection's own image is changed in place.
int PKPageDocument::SubtractLayersFromSelection(int withUndo, int refresh) {
  KxTArray<PKLayer*> visible;
  CollectVisibleSelectionLayers(m_layers, visible);
  if (visible.GetCount() == 0) return 0;
  try {
    std::unique_ptr<PKDoItemSelectArea> item;
    if (withUndo) {
      PKEditContext context;
      BeginLayerEdit(context);
      item = std::make_unique<PKDoItemSelectArea>();
      NameDoItem(*item, kUndoSubtractLayers);
      item->SaveBefore(*m_selectArea);
      // The subtraction clears pixels inside the bounds only: the item keeps
      // them before they are written.
      KxRect bounds;
      if (m_selectArea->GetAreaRect(0, &bounds)) item->AddChangedRect(*m_selectArea, bounds);
    }
    KxRect rect;
    CutSelectionByLayers(&rect);
    m_selectArea->UpdateBounds(rect);
    PKPageEditViewBase* first = FindPageEditView(this);
    if (item) {
      item->AddChangedRect(*m_selectArea, rect);
      if (item->SaveAfter(*m_selectArea)) AddUndoItem(item.release(), first);
    }
    if (refresh) {
      if (first) {
        first->selectionDisplayState = 0;
        first->UpdateSelectionTimer();
      }
      pkGetPageServices()->UpdatePageViews(this, PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    }
    return 1;
  } catch (...) {
    ShowFailure(std::current_exception());
    return 0;
  }
}

// ---- Exclusion mode ----

namespace {

// Only layer stays visible among the selection layers of the list; then the
// selection follows the modifier keys: Shift adds the layer, Alt cuts it
// away, neither makes it the selection.
void SelectOnlyThisLayer(PKPageDocument& doc, PKLayer* layer) {
  // Visibility is what the composing goes by, so it has to be set before the selection is made.
  for (int i = 1; i < doc.GetLayers().GetCount(); ++i) {
    PKLayer* l = doc.GetLayers().GetLayer(i);
    if (l->IsSelectionLayer()) l->SetVisible(l == layer ? 1 : 0);
  }
  // Shift is tested first, so Shift together with Alt adds. The calls ask for neither undo nor a
  // refresh; SetExclusionMode puts its own undo items around them.
  uint32_t keys = pkGetPageServices()->GetModifierKeys();
  if (keys & PKPageServices::kShift)
    doc.SelectionFromLayers(1, 0, 0);
  else if (keys & PKPageServices::kAlt)
    doc.SubtractLayersFromSelection(0, 0);
  else
    doc.SelectionFromLayers(0, 0, 0);
  if (PKPageEditViewBase* first = PKPageDocument::FindPageEditView(&doc)) first->selectionDisplayState = 0;
}

}  // namespace

// Works only in exclusion mode. Taking the pick back hides the layer and empties the whole
// selection, and answers 0 just as a refusal does; 1 means that a layer was picked.
int PKPageDocument::SelectExclusionLayer(PKLayer* layer, int select) {
  if (m_exclusionMode != 1 || !layer || !layer->IsSelectionLayer()) return 0;
  if (!select) {
    layer->SetVisible(0);
    m_selectArea->Clear(1);
    return 0;
  }
  SelectOnlyThisLayer(*this, layer);
  return 1;
}

// A parent given by the caller takes the undo items as children, and adding that parent to the
// undo list is left to the caller. Without a parent they are added to the list here.
void PKPageDocument::SetExclusionMode(int on, int withUndo, PKDoItemMulti* parent) {
  PKEditContext context;
  BeginLayerEdit(context);
  PKPageEditViewBase* first = FindPageEditView(this);
  std::unique_ptr<PKDoItemExclusionMode> modeItem;
  if (!on) {
    if (withUndo) {
      modeItem = std::make_unique<PKDoItemExclusionMode>();
      modeItem->SaveBefore(*this);
    }
    SetExclusionState(0);
    // SaveAfter has to see the mode already switched, or it would find no difference.
    if (modeItem && modeItem->SaveAfter(*this)) {
      NameDoItem(*modeItem, kUndoExclusionOff);
      if (parent)
        parent->AddChild(modeItem.release());
      else
        AddUndoItem(modeItem.release(), first);
    }
    return;
  }

  std::unique_ptr<PKDoItemMulti> group;
  std::unique_ptr<PKDoItemSelectArea> selectionItem;
  if (withUndo) {
    // With an empty selection there is neither a selection item nor a group, and the mode item is
    // handed on alone.
    if (!m_selectArea->IsEmpty()) {
      if (!parent) {
        group = std::make_unique<PKDoItemMulti>();
        NameDoItem(*group, kUndoExclusionOn);
      }
      selectionItem = std::make_unique<PKDoItemSelectArea>();
      NameDoItem(*selectionItem, kUndoExclusionOn);
      selectionItem->SaveBefore(*m_selectArea);
      // Which pixels the pick below will change is not known yet, so the whole page is registered.
      selectionItem->AddChangedRect(*m_selectArea,
                                    KxRect(0, 0, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight()));
    }
    modeItem = std::make_unique<PKDoItemExclusionMode>();
    modeItem->SaveBefore(*this);
  }
  SetExclusionState(1);
  PKLayer* current = GetCurrentLayer();
  // A selection layer that is current is picked at once. This has to follow SetExclusionState,
  // which hides them all.
  if (current && current->IsSelectionLayer()) SelectOnlyThisLayer(*this, current);

  if (!withUndo) return;
  if (selectionItem) {
    if (selectionItem->SaveAfter(*m_selectArea)) {
      if (parent)
        parent->AddChild(selectionItem.release());
      else
        group->AddChild(selectionItem.release());
    }
    selectionItem.reset();
  }
  if (!modeItem->SaveAfter(*this)) return;  // unchanged: the items go with the unique pointers
  NameDoItem(*modeItem, kUndoExclusionOn);
  if (parent) {
    parent->AddChild(modeItem.release());
  } else if (group) {
    // The selection step, if there was a change, is already in the group, so one undo step covers
    // both the selection and the mode.
    group->AddChild(modeItem.release());
    AddUndoItem(group.release(), first);
  } else {
    AddUndoItem(modeItem.release(), first);
  }
}

// ---- Quick mask mode ----

void PKPageDocument::SetQuickMaskMode(int on, int withUndo, PKDoItemMulti* parent) {
  // Turning the mode on moves the selection into a mask layer; turning it off composes the
  // selection from the mask and removes the mask. If the mask cannot be made, or is gone when
  // leaving, the mode ends up off and nothing is recorded.
  PKEditContext context;
  BeginLayerEdit(context);
  PKPageEditViewBase* first = FindPageEditView(this);
  PKPageServices* services = pkGetPageServices();
  std::unique_ptr<PKDoItemQuickMaskMode> item;

  // Finishes the mode item on leaving: it passes to the parent or to the undo list, and an item
  // without a difference is freed.
  auto handOver = [&](uint32_t nameId) {
    if (!item) return;
    if (item->SaveAfter(*this)) {
      NameDoItem(*item, nameId);
      if (parent)
        parent->AddChild(item.release());
      else
        AddUndoItem(item.release(), first);
    }
    item.reset();
  };

  if (on) {
    // Undone, the mode gives back the selection its mask took over and the
    // mask layer goes: one step of the selection, the new layer and the mode.
    std::unique_ptr<PKDoItemSelectArea> selectionItem;
    if (withUndo) {
      item = std::make_unique<PKDoItemQuickMaskMode>();
      item->SaveBefore(*this);
      selectionItem = std::make_unique<PKDoItemSelectArea>();
      NameDoItem(*selectionItem, kUndoQuickMaskOn);
      selectionItem->SaveBefore(*m_selectArea);
      selectionItem->AddChangedRect(*m_selectArea,
                                    KxRect(0, 0, m_pageInfo.GetPagePixelWidth(), m_pageInfo.GetPagePixelHeight()));
    }
    // Comes before the mask is inserted, so the select status that is saved is that of the list
    // without it.
    SetQuickMaskState(1);
    PKLayerArray* active = GetActiveLayerArray();
    for (int i = active->First(); i < active->GetCount(); ++i)
      if (active->GetLayer(i)->IsSelectionLayer()) active->GetLayer(i)->SetVisible(0);
    // SelectionToLayer returns only the mask, though it can insert a ruler as well; comparing the
    // list before and after finds both for the undo step.
    std::vector<PKLayer*> before;
    for (int i = active->First(); i < active->GetCount(); ++i) before.push_back(active->GetLayer(i));
    PKLayer* mask = SelectionToLayer(0);
    if (!mask) {
      // Without its layer the mode would have nothing to paint on.
      SetQuickMaskState(0);
      return;
    }
    // The mask and the ruler it comes with.
    std::vector<PKLayer*> added;
    for (int i = active->First(); i < active->GetCount(); ++i)
      if (std::find(before.begin(), before.end(), active->GetLayer(i)) == before.end()) added.push_back(active->GetLayer(i));
    KxString name;
    LoadDocumentString(name, kQuickMaskNameId);
    mask->SetName(name.GetStr());
    // The low 24 bits come from the setting and the top byte is forced to full: 0x00FF8000 becomes
    // 0xFFFF8000.
    mask->SetMainColor((services->GetQuickMaskColor() & 0x00FFFFFFu) | 0xFF000000u);
    m_quickMaskLayerId = mask->GetId();
    // The selection may be emptied only now that its pixels are in the mask. The selection item's
    // SaveAfter below then records the emptied state.
    m_selectArea->Clear(1);
    if (item) {
      std::unique_ptr<PKDoItemMulti> group;
      PKDoItemMulti* into = parent;
      if (!into) {
        group = std::make_unique<PKDoItemMulti>();
        NameDoItem(*group, kUndoQuickMaskOn);
        into = group.get();
      }
      if (selectionItem->SaveAfter(*m_selectArea)) into->AddChild(selectionItem.release());
      for (PKLayer* layer : added)
        if (PKDoItem* made = CreateLayerAddedItem(this, layer, nullptr)) into->AddChild(made);
      if (item->SaveAfter(*this)) {
        NameDoItem(*item, kUndoQuickMaskOn);
        into->AddChild(item.release());
      }
      // A group that received no children is dropped, so no empty undo step appears.
      if (group && group->HasChildren()) AddUndoItem(group.release(), first);
    }
    BackupLayer(mask);
    services->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes |
                                        PageViewUpdate::PropertyPalette);
    return;
  }

  PKLayerArray* active = GetActiveLayerArray();
  PKLayer* mask = m_quickMaskLayerId == -1 ? nullptr : active->FindById(m_quickMaskLayerId);
  // There is no mask to read from, so the selection stays as it is and only the mode is switched
  // off.
  if (!mask) {
    SetQuickMaskState(0);
    m_quickMaskLayerId = -1;
    return;
  }
  if (active->IndexOf(mask) < 0) {
    // Moved into a group by the user: it is dropped from there.
    int32_t groupId = 0;
    // The array that holds the mask has to do the removal. The selection is not composed from the
    // mask in this case.
    if (PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(active, m_quickMaskLayerId, groupId))
      holder->RemoveLayer(mask, 1);
    SetQuickMaskState(0);
    m_quickMaskLayerId = -1;
    return;
  }
  if (withUndo) {
    item = std::make_unique<PKDoItemQuickMaskMode>();
    item->SaveBefore(*this);
  }
  // With the other selection layers hidden, the mask is the one left for SelectionFromLayers to
  // compose from.
  for (int i = active->First(); i < active->GetCount(); ++i) {
    PKLayer* l = active->GetLayer(i);
    if (l != mask && l->IsSelectionLayer()) l->SetVisible(0);
  }
  // Must run before the removal below, which frees the mask and its pixels.
  SelectionFromLayers(0, 0, 1);
  KxTArray<PKLayer*> members;
  // The members are collected before the first removal, because each removal changes the list they
  // come from.
  active->CollectFolderMembers(mask, 1, members);
  for (int i = members.GetCount() - 1; i >= 0; --i) RemoveLayer(members[i], 1);
  SetQuickMaskState(0);
  m_quickMaskLayerId = -1;
  // Called with the state and the id already reset, so the item's after state is the mode switched
  // off.
  handOver(kUndoQuickMaskOff);
  // The current layer is asked for anew, since the removed mask may have been the current one.
  BackupLayer(GetActiveLayerArray()->GetCurrentLayer());
  services->UpdatePageViews(this, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes |
                                      PageViewUpdate::PropertyPalette);
}

}  // namespace PKTOOL
