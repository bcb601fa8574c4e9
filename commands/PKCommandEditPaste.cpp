/*
 * Clones the clipboard's layers into the page and gathers the changes in one undo group. Execute
 * first lets MayPaste refuse or ask, then lets rulers take their role from the current layer,
 * inserts the clones, and makes the undo items last. The order matters: roles are set on the
 * clipboard's items before these are cloned, and the list of pasted layers is what a failure uses
 * to take them out again. The transparent flag, fixed at construction, skips the ruler roles,
 * recentring and folder matching.
 */
#include "PKCommandEditPaste.h"

#include <memory>

#include "KxRect.h"
#include "KxWaitCursor.h"
#include "PKBitmapLayer.h"
#include "PKClipboardCommandSupport.h"
#include "PKCommandEditPasteTransparent.h"
#include "PKCommandContext.h"
#include "PKCommandStrings.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemMulti.h"
#include "PKDoItemRestoreLayer.h"
#include "PKFolderLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerClipboard.h"
#include "PKLayerCommandScope.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerProperties.h"
#include "PKLayerUndoItems.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKPageInfo.h"
#include "PKPageServices.h"
#include "win32/user.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kMaskNeedsPanel = 0x82000831u;
constexpr uint32_t kOneMaskPerPanel = 0x82000836u;
constexpr uint32_t kFinerThanPage = 0xC800081Fu;
constexpr uint32_t kNoPanelInPanel = 0x80000823u;

bool HoldsMask(const PKLayerArray* list) {
  for (int i = list->First(); i < list->GetCount(); ++i)
    if (list->GetLayer(i)->IsMaskLayer()) return true;
  return false;
}

// Kinds whose paste changes the page's layout in the views.
bool NeedsRelayout(uint32_t type, int transparent) {
  // The first column counts for both kinds of paste, the ruler objects only for the plain one.
  if (LayerTypeHas(type, kColRelayoutOnPaste)) return true;
  return !transparent && LayerTypeHas(type, kColRulerObjects);
}

}  // namespace

PKCommandEditPaste::PKCommandEditPaste() : PKCommandEditPaste(0) {}

// The flag also picks the command number, so the derived transparent command is set up from its
// own table entry although it shares all the code.
PKCommandEditPaste::PKCommandEditPaste(int transparent) : m_transparent(transparent) {
  SetupFromTable(transparent ? PKCommandEditPasteTransparent::kNumber : kNumber);
}

int PKCommandEditPaste::MayPaste(PKLayerClipboard* clipboard, PKPageEditViewBase* view, PKLayerArray* list,
                                 double base) {
  const PKLayer* openedPanel = view ? view->GetOpenedFrame() : nullptr;
  // A transparent paste looks at the first item only, a plain one at the whole clipboard.
  // GetItem(0) needs a clipboard that is not empty, which Execute checks beforehand.
  const bool mask = m_transparent ? clipboard->GetItem(0)->IsMaskLayer() : clipboard->HasMaskLayer();
  if (mask) {
    if (!openedPanel) {
      pkCommandAlert(kMaskNeedsPanel);
      return 0;
    }
    if (HoldsMask(list)) {
      pkCommandAlert(kOneMaskPerPanel);
      return 0;
    }
  }
  // The question comes up only when some content is finer than the page, and any answer but OK
  // ends the paste.
  if (clipboard->GetMaxResolution(1) > base && pkCommandAlert(kFinerThanPage) != IDOK) return Cancelled();
  if (clipboard->HasPanelLayer() && openedPanel) {
    pkCommandAlert(kNoPanelInPanel);
    return 0;
  }
  return 1;
}

PKLayer* PKCommandEditPaste::AssignRulerRoles(PKLayerClipboard* clipboard, PKLayerArray* list, PKDoItemMulti* group) {
  const int count = clipboard->GetItemCount();
  // A single item that is not a ruler leaves all roles as they are, so mixed content is pasted
  // without this adjustment.
  for (int k = 0; k < count; ++k)
    if (!clipboard->GetItem(k)->IsRulerLayer()) return nullptr;
  PKLayer* current = list->GetCurrentLayer();
  uint32_t role = kLayerRuler;
  // The current layer passes on its role if it can hold rulers or is itself an attached ruler;
  // otherwise the pasted rulers get the plain ruler role.
  if (current && (current->CanHoldRulers() || current->IsAttachedRuler())) role = current->GetRoleKind();
  for (int k = 0; k < count; ++k) clipboard->GetItem(k)->SetRoleKind(role);
  if (!current || !current->CanHoldRulers()) return nullptr;
  if (current->GetRulerAsLayer() == 0) {
    // The owner shows its rulers as layers from now on, undone with the paste.
    auto item = std::make_unique<PKDoItemLayerProperty>();
    PKLayerProperties properties;
    PKDoItemLayerProperty::Read(*current, properties);
    item->SetBefore(current->GetId(), properties);
    current->SetRulerAsLayer(1);
    PKDoItemLayerProperty::Read(*current, properties);
    item->SetAfter(properties);
    group->AddChild(item.release());
    // Answered only when the setting went from 0 to 1, so that Execute can put it back to 0 if the
    // insertion fails.
    return current;
  }
  // Opened through its array, as the layer list opens a folder: a kind that
  // stands in for its members while closed (a text folder's merged picture)
  // lets that go so that the members draw themselves.
  if (!current->IsOpen())
    if (auto* folder = dynamic_cast<PKFolderLayer*>(current)) folder->ToggleOpenInArray(list);
  return nullptr;
}

KxPoint PKCommandEditPaste::CentringOffset(PKLayerClipboard* clipboard, PKPageDocument* page) const {
  const PKPageInfo* info = page->GetPageInfo();
  const double base = info->GetBaseResolution();
  KxRect content;
  for (int k = 0; k < clipboard->GetItemCount(); ++k) {
    const PKLayer* item = clipboard->GetItem(k);
    KxRect r = item->GetContentRect();
    if (r.IsRectEmpty()) continue;
    // Each item is measured at its own page's resolution, so its rectangle is scaled to this page
    // before joining the union. From 300 to 600 the scale is 2, and a left edge at 100 becomes
    // 200.
    const double from = item->GetPageInfo() ? item->GetPageInfo()->GetBaseResolution() : base;
    if (from > 0.0 && from != base) {
      const double scale = base / from;
      r = KxRect(static_cast<int>(r.left * scale), static_cast<int>(r.top * scale),
                 static_cast<int>(r.right * scale), static_cast<int>(r.bottom * scale));
    }
    if (content.IsRectEmpty())
      content = r;
    else
      content.UnionRect(content, r);
  }
  const KxRect frame = page->GetFrameRect();
  KxRect meet;
  // Content that overlaps the frame even partly stays where it is, as does empty content.
  if (content.IsRectEmpty() || meet.IntersectRect(content, frame) || base <= 0.0) return KxPoint();
  const KxPoint a = frame.CenterPoint(), b = content.CenterPoint();
  // Positions are counted at the high resolution. With base 600 and high 1200, a frame centre at x
  // = 300 and a content centre at 250 give 50 * 2 = 100 position units.
  const double toPosition = info->GetHighResolution() / base;
  return KxPoint(static_cast<int>((a.x - b.x) * toPosition), static_cast<int>((a.y - b.y) * toPosition));
}

void PKCommandEditPaste::InsertCopies(PKLayerClipboard* clipboard, PKPageDocument* page, PKPageEditViewBase* view,
                                      std::vector<PKLayer*>& pasted, int& relayout) {
  const int count = clipboard->GetItemCount();
  // The first item decides for the whole paste, not each item for itself.
  const bool standAlone = clipboard->GetItem(0)->GetDrawOwnImage() != 0;
  const bool follow = !m_transparent && !standAlone;  // recentring, folders, frame lines
  const KxPoint offset = follow ? CentringOffset(clipboard, page) : KxPoint();
  const std::string suffix = PKBitmapLayer::GetCopySuffix().GetStr();

  // The copied area on this page, where white turns transparent.
  KxRect whiteArea;
  if (m_transparent) {
    const int base = static_cast<int>(page->GetPageInfo()->GetBaseResolution());
    const int from = static_cast<int>(clipboard->GetResolution());
    const KxRect a = clipboard->GetArea();
    // Multiplying before dividing keeps the whole-number result close: an edge at 151 copied at
    // 300 lands at 151 * 600 / 300 = 302 on a page of 600. Without a usable source resolution the
    // area stays empty.
    if (from > 0) whiteArea = KxRect(a.left * base / from, a.top * base / from, a.right * base / from,
                                     a.bottom * base / from);
    if (view) {
      const KxPoint origin = view->GetFrameOrigin(page->GetPageInfo()->GetBaseResolution(), 0);
      whiteArea.OffsetRect(-origin.x, -origin.y);
    }
  }

  // The value -1 marks an item that has no pasted copy, such as one whose clone came back null;
  // the folder search below passes over it.
  std::vector<int> pastedDepth(static_cast<size_t>(count), -1);  // per clipboard item
  int at = -1;
  for (int k = 0; k < count; ++k) {
    PKLayer* item = clipboard->GetItem(k);
    std::unique_ptr<PKLayer> copy(
        item->CloneForDocument(1, *page, m_transparent ? &whiteArea : nullptr, suffix.c_str()));
    if (!copy) continue;
    copy->SetPageInfo(page->GetPageInfo());
    // This index is used for the first copy only; each later one goes in at the index InsertLayer
    // answered for the copy before it.
    int index = page->PlaceLayerAboveCurrent(copy.get());
    if (!pasted.empty()) {
      index = at;
      if (follow) {
        // Back into the folder it was a member of in the clipboard.
        const int depth = item->GetFolderDepth();
        for (int j = k - 1; j >= 0; --j) {
          const PKLayer* earlier = clipboard->GetItem(j);
          // The search runs backwards to the nearest pasted item exactly one level up. Attached
          // rulers accept only an owner that can hold rulers, other layers only a folder that
          // cannot. If a folder of depth 0 was pasted at depth 2, its member of depth 1 gets 2 +
          // (1 - 0) = 3.
          if (pastedDepth[j] < 0 || earlier->GetFolderDepth() != depth - 1) continue;
          const bool fits = item->IsAttachedRuler() ? earlier->CanHoldRulers()
                                                    : earlier->CanHoldMembers() && !earlier->CanHoldRulers();
          if (!fits) continue;
          copy->SetFolderDepth(pastedDepth[j] + (depth - earlier->GetFolderDepth()));
          break;
        }
      }
    }
    PKLayer* layer = copy.get();
    // Ownership is given up only after InsertLayer returns, so a throw inside it still frees the
    // copy. The layer then joins the pasted list, where a later failure finds it.
    at = page->InsertLayer(layer, index, 1);
    copy.release();
    pasted.push_back(layer);
    // Read back after the insertion, because members further on build their depth on the one this
    // layer really has.
    pastedDepth[k] = layer->GetFolderDepth();
    if (NeedsRelayout(layer->GetTypeCode(), m_transparent)) relayout = 1;
    if (!follow) continue;
    layer->MoveBy(offset);
    if (offset.x != 0 || offset.y != 0) layer->MoveContentBy(offset.x, offset.y);
    if (layer->IsFrameLineAsRaster()) layer->RebuildImage();
  }
  if (view) view->SyncLayerArray();
}

int PKCommandEditPaste::Execute(PKCommandContext* context) {
  PKPageDocument* page = pkCommandPage(context);
  PKLayerClipboard* clipboard = pkCommandClipboard();
  if (!page) return 0;
  int answer = 0;
  {
    PKLayerCommandScope scope(*this, context, page);
    PKPageEditViewBase* view = scope.view;
    PKLayerArray* list = scope.list;
    if (!clipboard || clipboard->GetItemCount() == 0 || !list) return 0;
    if (!MayPaste(clipboard, view, list, page->GetPageInfo()->GetBaseResolution())) return 0;

    KxWaitCursor wait;
    auto group = std::make_unique<PKDoItemMulti>();
    pkNameUndoItem(group.get(), m_transparent ? 17102 : 17101);
    // The old selection is cleared before inserting, so that only the pasted layers are selected
    // in the end.
    for (int i = list->First(); i < list->GetCount(); ++i) list->GetLayer(i)->SetSelected(0);

    std::vector<PKLayer*> pasted;
    int relayout = 0;
    PKLayer* switched = nullptr;
    try {
      if (!m_transparent) switched = AssignRulerRoles(clipboard, list, group.get());
      InsertCopies(clipboard, page, view, pasted, relayout);
      for (auto it = pasted.rbegin(); it != pasted.rend(); ++it)
        if (PKDoItem* item = CreateLayerAddedItem(page, *it, nullptr)) group->AddChild(item);
    } catch (...) {
      // The page goes back to how it was: no pasted layer without its undo step.
      group.reset();
      // The layers leave in the reverse of the order they came in, after the group with their undo
      // items has been dropped.
      for (auto it = pasted.rbegin(); it != pasted.rend(); ++it) page->RemoveLayer(*it, 1);
      if (switched) switched->SetRulerAsLayer(0);
      if (view) view->SyncLayerArray();
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                     PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
      return 0;
    }
    if (!pasted.empty()) {
      // Inserting makes each new layer the only selected one; all of them are.
      for (PKLayer* layer : pasted) layer->SetSelected(1);
      list->SetCurrentLayerByPointer(pasted.front(), 1, 0);
      list->UpdateAllInheritedFlags();
      if (view) view->SyncLayerArray();
    }
    if (group->HasChildren()) {
      // The page owns the group from here on. Relayout is requested only if a pasted kind needs
      // it, unlike after a failure, where it is always requested.
      page->AddUndoItem(group.release(), view);
      pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate |
                                                     PageViewUpdateIf(relayout, PageViewUpdate::Relayout) |
                                                     PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
      if (!pasted.empty()) page->BackupLayer(pasted.front());
      answer = 1;
    }
  }
  if (answer) RecordWithoutSettings();
  return answer;
}

}  // namespace PKTOOL
