#include "PKLayerUndoRecorders.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "KxString.h"
#include "KxTArray.h"
#include "PKActionPalette.h"
#include "PKAppHost.h"
#include "PKCommandHost.h"
#include "PKCommandLayerProperty.h"
#include "PKCommandSettingsDataLayerProperty.h"
#include "PKCommandStrings.h"
#include "PKDoItemFrameResize.h"
#include "PKDoItemLayerOrder.h"
#include "PKDoItemMulti.h"
#include "PKDoItemLayerProperty.h"
#include "PKDoItemLayerVisibility.h"
#include "PKDoItemRestoreLayer.h"
#include "PKFolderLayer.h"
#include "PKLayerCommandSupport.h"
#include "PKLayerKindTable.h"
#include "PKLayerNames.h"
#include "PKLayerUndoItems.h"
#include "PKPageServices.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerProperties.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKRasterV3Layer.h"
#include "PKTextFolderLayer.h"
#include "PKTextLayer.h"

namespace PKTOOL {

int SetLayerOpacityWithUndo(PKPageDocument* page, PKLayer* layer, int opacityBefore, int toneAreaOpacityBefore,
                            int opacity, int toneAreaOpacity) {
  if (!page || !layer) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerProperties before;
  layer->GetProperties(before);
  before.opacity = opacityBefore;
  before.toneAreaOpacity = toneAreaOpacityBefore;
  layer->SetOpacity(opacity, 1);
  layer->SetToneAreaOpacity(toneAreaOpacity, 1);
  const uint32_t base = layer->GetBaseKind();
  PKLayerArray* list = view ? view->GetLayerArray() : nullptr;
  if (LayerTypeHas(base, kColWorkLayerMirrors) && list && list->First() == 1 &&
      list->GetCount() > 0 && list->GetLayer(0) != layer) {
    list->GetLayer(0)->SetOpacity(opacity, 1);
    list->GetLayer(0)->SetToneAreaOpacity(toneAreaOpacity, 1);
  }
  layer->MarkModified();
  PKLayerProperties after;
  layer->GetProperties(after);
  try {
    auto item = std::make_unique<PKDoItemLayerProperty>();
    KxString name;
    LoadCommandString(name, 17057);
    item->SetName(name.GetStr());
    item->SetBefore(layer->GetId(), before);
    item->SetAfter(after);
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    return 0;
  }
  pkGetAppHost()->RefreshPropertyPalette();
  if (PKActionPalette::IsRecording()) {
    if (PKActionPalette* palette = pkGetCommandHost()->GetActionPalette()) {
      auto step = std::make_unique<PKCommandLayerProperty>();
      step->CreateSettingsRecord();
      auto* r = static_cast<PKCommandSettingsDataLayerProperty*>(step->GetSettings());
      r->MarkChanges(before, after);
      r->SetValues(after);
      if (palette->RecordCommand(step.get())) step.release();
    }
  }
  return 1;
}

void ReadLayerVisibility(const PKPageDocument* page, std::vector<PKLayerVisibilityState>& out) {
  out.clear();
  if (!page) return;
  // The layers of an opened group are those the palette shows.
  const PKLayerArray* active = page->GetActiveLayerArray();
  const PKLayerArray& layers = active ? *active : page->GetLayers();
  for (int i = layers.First(); i < layers.GetCount(); ++i)
    if (const PKLayer* layer = layers.GetLayer(i)) out.push_back({layer->GetId(), layer->IsVisible() ? 1 : 0});
}

int RecordLayerVisibilityChange(PKPageDocument* page, const std::vector<PKLayerVisibilityState>& before) {
  if (!page) return 0;
  auto item = std::make_unique<PKDoItemLayerVisibility>();
  const PKLayerArray& layers = page->GetLayers();  // searched into the groups
  for (const PKLayerVisibilityState& s : before) {
    const PKLayer* layer = layers.FindById(s.layerId);
    const int now = layer && layer->IsVisible() ? 1 : 0;
    if (layer && now != s.visible) item->Add({s.layerId, s.visible, now});
  }
  if (item->GetChanges().empty()) return 0;
  try {
    KxString name;
    LoadCommandString(name, 17058);
    item->SetName(name.GetStr());
    page->AddUndoItem(item.release(), PKPageDocument::FindPageEditView(page));
  } catch (...) {
    return 0;
  }
  return 1;
}

namespace {

PKDoItemLayerOrder::State ReadOrder(const PKLayerArray& array) {
  PKDoItemLayerOrder::State state = PKDoItemLayerOrder::Read(array);
  for (size_t i = 0; i < state.ids.size(); ++i) {
    const PKLayer* layer = array.GetLayer(array.First() + static_cast<int>(i));
    if (!layer->CanHoldRulers()) state.rulers[i] = 0;
  }
  return state;
}

// A change of a layer list's order as one undo step: the order before is
// read when it is made; Finish refreshes the page and records the step.
class LayerOrderChange {
public:
  LayerOrderChange(PKPageDocument* page, PKPageEditViewBase* view, PKLayerArray* list, uint32_t roleKind)
      : m_page(page), m_view(view), m_list(list) {
    PKLayer* entered = view ? view->enteredGroup : nullptr;
    m_parentId = roleKind == kLayerRaster && entered ? entered->GetId() : -1;
    m_state = roleKind == kLayerRaster && entered && entered->GetChildArray() ? entered->GetChildArray()
              : roleKind == kLayerRaster                                      ? list
                                                                              : &page->GetLayers();
    m_before = ReadOrder(*m_state);
  }
  // 1, or 0 when the undo item could not be made (the change stays).
  int Finish(int openedFolderId) {
    PKPageServices* services = pkGetPageServices();
    services->UpdatePageViews(m_page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout);
    if (m_view) m_view->SyncLayerArray();
    services->NotifyLayerListChanged(m_page, 1);
    m_page->BackupLayer(m_list->GetCurrentLayer());
    m_page->PushModify();
    for (int i = m_state->First(); i < m_state->GetCount(); ++i) {
      PKLayer* layer = m_state->GetLayer(i);
      if (layer->CanHoldRulers() && m_state->CountFolderMembers(layer, 0) == 0) layer->SetRulerAsLayer(0);
    }
    const PKDoItemLayerOrder::State after = ReadOrder(*m_state);
    try {
      auto item = std::make_unique<PKDoItemLayerOrder>();
      KxString name;
      LoadCommandString(name, 17059);
      item->SetName(name.GetStr());
      item->SetParentId(m_parentId);
      item->SetOpenedFolderId(openedFolderId);
      item->SetBefore(m_before);
      item->SetAfter(after);
      m_page->AddUndoItem(item.release(), m_view);
    } catch (...) {
      return 0;
    }
    services->UpdatePageViews(m_page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
    return 1;
  }

private:
  PKPageDocument* m_page;
  PKPageEditViewBase* m_view;
  PKLayerArray* m_list;
  PKLayerArray* m_state;
  int m_parentId;
  PKDoItemLayerOrder::State m_before;
};

}  // namespace

int MoveLayerWithUndo(PKPageDocument* page, uint32_t roleKind, int targetPosition, int sourcePosition) {
  if (!page) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  if (!list) return 0;
  LayerOrderChange change(page, view, list, roleKind);
  list->MoveLayer(roleKind, targetPosition, sourcePosition);
  return change.Finish(-1);
}

int DropSelectedLayersOnFolder(PKPageDocument* page, uint32_t roleKind, PKLayer* folder) {
  if (!page || !folder) return 0;
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  PKLayerArray* list = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
  if (!list || !list->Contains(folder)) return 0;
  LayerOrderChange change(page, view, list, roleKind);
  PKLayer* noted = list->GetCurrentLayer();

  // The selected layers of the kind, bottom up, with their depths below the
  // outermost selected folder that holds them.
  list->UpdateAllInheritedFlags();
  KxTArray<PKLayer*> ofKind;
  list->CollectByRoleKind(ofKind, roleKind);
  std::vector<PKLayer*> kept;
  for (int i = 0; i < ofKind.GetCount(); ++i) {
    PKLayer* layer = ofKind[i];
    if (layer != folder && (layer->IsSelected() || layer->GetInheritedSelected())) kept.push_back(layer);
  }
  if (kept.empty()) return 1;
  std::sort(kept.begin(), kept.end(), [&](PKLayer* a, PKLayer* b) { return list->IndexOf(a) < list->IndexOf(b); });
  std::vector<int> relative(kept.size(), 0);
  for (size_t k = 0; k < kept.size(); ++k) {
    KxTArray<PKLayer*> holders;
    list->CollectAncestorFolders(kept[k], holders);  // innermost first
    for (int h = holders.GetCount() - 1; h >= 0; --h)
      if (holders[h]->IsSelected()) {
        relative[k] = kept[k]->GetFolderDepth() - holders[h]->GetFolderDepth();
        break;
      }
  }

  KxTArray<PKLayer*> members;
  list->CollectFolderMembers(folder, 0, members);
  bool moveIn = false;
  for (PKLayer* layer : kept) {
    bool member = false;
    for (int i = 0; i < members.GetCount() && !member; ++i) member = members[i] == layer;
    moveIn = moveIn || !member;
  }

  std::vector<int> active;
  for (PKLayer* layer : kept) active.push_back(list->GetEntry(list->IndexOf(layer)).active);
  for (auto it = kept.rbegin(); it != kept.rend(); ++it) list->RemoveAt(list->IndexOf(*it), 0);
  // The bottom of the folder's member block.
  const int folderIndex = list->IndexOf(folder);
  int at = folderIndex;
  for (int i = folderIndex - 1; i >= list->First(); --i)
    if (list->GetLayer(i)->GetFolderDepth() <= folder->GetFolderDepth()) {
      at = i + 1;
      break;
    }
  const int base = folder->GetFolderDepth() + (moveIn ? 1 : 0);
  for (size_t k = kept.size(); k-- > 0;) {
    kept[k]->SetFolderDepth(base + relative[k]);
    list->InsertLayer(kept[k], active[k], at);
    kept[k]->PushModify();
  }
  folder->PushModify();
  auto* folderLayer = dynamic_cast<PKFolderLayer*>(folder);
  if (moveIn && folderLayer && !folderLayer->IsOpen()) noted = folder;
  list->SetCurrentLayerByPointer(noted && list->Contains(noted) ? noted : folder, 0, 0);
  int opened = -1;
  if (folderLayer && folder->GetTypeCode() == kLayerTextFolder && !folderLayer->IsOpen()) {
    folderLayer->ToggleOpenInArray(list);
    opened = folder->GetId();
  }
  return change.Finish(opened);
}

namespace {

// One "更改图层设置" step for a layer changed in place: `putBefore` gives the
// layer its old state for the before image, `putAfter` its new one back (also
// when recording fails, so the change stays). 0 when nothing was recorded.
int RecordLayerRestore(PKPageDocument* page, PKLayer* layer, const std::function<void()>& putBefore,
                       const std::function<void()>& putAfter) {
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  try {
    auto item = std::make_unique<PKDoItemRestoreLayer>();
    KxString name;
    LoadCommandString(name, 17054);
    item->SetName(name.GetStr());
    // The array that holds the layer, top level or inside a group; else the
    // one the view edits.
    int32_t groupId = -1;
    PKLayerArray* array = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), layer->GetId(), groupId);
    if (!array) {
      array = view && view->GetLayerArray() ? view->GetLayerArray() : page->GetActiveLayerArray();
      groupId = view && view->enteredGroup ? view->enteredGroup->GetId() : -1;
    }
    if (groupId != -1) item->SetParentId(groupId);
    putBefore();
    item->SaveBefore(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), array, page);
    putAfter();
    item->SaveAfter(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), array, page);
    page->AddUndoItem(item.release(), view);
  } catch (...) {
    putAfter();
    return 0;
  }
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout | PageViewUpdate::Palettes);
  return 1;
}

}  // namespace

int RecordTextLayerChange(PKPageDocument* page, const KxString& textBefore, int xBefore, int yBefore,
                          PKTextLayer* layer) {
  if (!page || !layer) return 0;
  const KxString textAfter = layer->GetText();
  const KxPoint positionAfter = layer->GetPosition();
  return RecordLayerRestore(
      page, layer,
      [&] {
        layer->SetText(textBefore.GetStr());
        layer->SetPosition(xBefore, yBefore);
      },
      [&] {
        layer->SetText(textAfter.GetStr());
        layer->SetPosition(positionAfter.x, positionAfter.y);
      });
}

int AddLayerAddedUndo(PKPageDocument* page, PKLayer* layer, uint32_t nameId, const char* argument) {
  if (!page || !layer) return 1;
  if (PKDoItem* item = CreateLayerAddedItem(page, layer, nullptr)) {
    pkNameUndoItem(item, nameId, argument);
    page->AddUndoItem(item, PKPageDocument::FindPageEditView(page));
  }
  pkGetPageServices()->UpdatePageViews(
      page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return 1;
}

int RecordPanelResize(PKPageDocument* page, PKLayer* panel, const KxRect& before, const KxRect& after) {
  if (!page || !panel || panel->GetTypeCode() != kLayerPanel) return 0;
  auto item = std::make_unique<PKDoItemFrameResize>();
  pkNameUndoItem(item.get(), 17060);
  item->SaveBefore(panel->GetId(), before, panel->GetPosition());
  panel->MarkModified();
  page->PushModify();
  item->SaveAfter(after);
  page->AddUndoItem(item.release(), PKPageDocument::FindPageEditView(page));
  return 1;
}

int RecordTextBlockChange(PKPageDocument* page, const PKText& blockBefore, const KxPoint& positionBefore,
                          PKTextLayer* layer) {
  if (!page || !layer) return 0;
  PKText& block = layer->GetTextBlock();
  const PKText blockAfter(block);
  const KxPoint positionAfter = layer->GetPosition();
  return RecordLayerRestore(
      page, layer,
      [&] {
        block = blockBefore;
        layer->SetPosition(positionBefore.x, positionBefore.y);
        layer->Relayout();
      },
      [&] {
        block = blockAfter;
        layer->SetPosition(positionAfter.x, positionAfter.y);
        layer->Relayout();
      });
}

int AddTextLayerToTextFolder(PKPageDocument* page, PKLayer* text, int place) {
  if (!page || !text) return 1;
  auto group = std::make_unique<PKDoItemMulti>();
  pkNameUndoItem(group.get(), 17062);
  PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page);
  if (place == 1) {
    PKLayerArray* list = page->GetActiveLayerArray();
    PKFolderLayer* folder = nullptr;
    if (text->GetFolderDepth() > 0) {
      KxTArray<PKLayer*> holders;
      list->CollectAncestorFolders(text, holders);  // innermost first
      for (int i = 0; i < holders.GetCount() && !folder; ++i)
        if (holders[i]->GetTypeCode() == kLayerTextFolder) folder = dynamic_cast<PKFolderLayer*>(holders[i]);
    }
    list->RemoveLayer(text, 0);
    if (view) view->SyncLayerArray();
    if (!folder) {
      PKLayer* current = list->GetCurrentLayer();
      if (current && current->GetTypeCode() == kLayerTextFolder) {
        folder = dynamic_cast<PKFolderLayer*>(current);
      } else {
        KxTArray<PKLayer*> folders;
        list->CollectByType(folders, kLayerTextFolder);  // bottom first
        for (int i = folders.GetCount() - 1; i >= 0 && !folder; --i) {
          auto* f = dynamic_cast<PKFolderLayer*>(folders[i]);
          if (f && f->IsOpen()) folder = f;
        }
        if (!folder && folders.GetCount() > 0) folder = dynamic_cast<PKFolderLayer*>(folders[folders.GetCount() - 1]);
      }
    }
    if (!folder) {
      PKLayerProperties stored;
      pkGetAppHost()->CopyLayerKindSettings(stored, kUiKindTextFolder);
      PKLayer* made = page->AddLayer(0, 0, 2, page->GetPageInfo()->GetBaseResolution(), stored.name.GetStr(),
                                     kLayerTextFolder, -1);
      folder = dynamic_cast<PKFolderLayer*>(made);
      if (!folder) {
        delete made;
        // Without a folder the text stays where a new layer goes.
        page->InsertLayer(text, -1, 1);
      } else {
        page->InsertLayer(folder, -1, 1);
        if (PKDoItem* item = CreateLayerAddedItem(page, folder, nullptr)) {
          pkNameUndoItem(item, 17062);
          group->AddChild(item);
        }
      }
    }
    if (folder) {
      text->SetFolderDepth(folder->GetFolderDepth() + 1);
      page->InsertLayer(text, list->IndexOf(folder), 0);
      list->SetCurrentLayerByPointer(folder->IsOpen() ? static_cast<PKLayer*>(text) : folder, 0, 0);
    }
    if (view) view->SyncLayerArray();
    // A closed folder draws its texts from its list: the new text joins it.
    if (auto* texts = dynamic_cast<PKTextFolderLayer*>(folder); texts && !texts->IsOpen())
      texts->CollectTextMembers(list);
  }
  if (PKDoItem* item = CreateLayerAddedItem(page, text, nullptr)) {
    pkNameUndoItem(item, 17062);
    group->AddChild(item);
  }
  page->AddUndoItem(group.release(), view);
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Palettes);
  return 1;
}

PKLayer* pkCreateNewLayerWithUndo(PKPageDocument* page, const PKNewLayerRequest& request) {
  if (!page) return nullptr;
  PKPageViewBase* view = PKPageDocument::FindPageEditView(page);
  auto group = std::make_unique<PKDoItemMulti>();
  KxString title;
  LoadCommandString(title, 17050);
  group->SetName(title.GetStr());

  const int leftExclusion = request.leaveExclusionMode && page->IsExclusionMode();
  if (leftExclusion) page->SetExclusionMode(0, 1, group.get());

  PKLayer* layer = page->NewLayer(request.bitDepth, request.resolution, request.name.GetStr(), request.typeCode,
                                  request.outputAttribute, request.role);
  if (!layer) {
    if (group->HasChildren()) page->AddUndoItem(group.release(), view);
    return nullptr;
  }

  std::vector<PKLayer*> added;
  try {
    if (request.reduction && layer->GetTypeCode() == kLayerRasterV3)
      pkSetLayerReduction(layer, request.method, request.threshold);
    KxTArray<PKLayer*> members;
    page->GetActiveLayerArray()->CollectFolderMembers(layer, 1, members);
    for (int i = 0; i < members.GetCount(); ++i) added.push_back(members[i]);
    if (added.empty()) added.push_back(layer);
    RecordNewLayersUndo(page, added, group.release());
  } catch (...) {
    // The page goes back to how it was: no layer without its undo step.
    for (auto it = added.rbegin(); it != added.rend(); ++it) page->RemoveLayer(*it, 1);
    if (added.empty()) page->RemoveLayer(layer, 1);
    if (leftExclusion) page->SetExclusionMode(1, 0, nullptr);
    throw;
  }
  pkGetPageServices()->UpdatePageViews(page, PageViewUpdate::Invalidate | PageViewUpdate::Relayout |
                                                 PageViewUpdate::Palettes | PageViewUpdate::PropertyPalette);
  return layer;
}

PKSpilledLayers::~PKSpilledLayers() {
  for (int i = 0; i < list.GetSize(); ++i) delete list[i];
}

void pkInsertSpilledLayers(PKPageDocument* page, PKLayer* layer, KxTArray<PKLayer*>& spilled, PKDoItemMulti& group) {
  std::vector<PKLayer*> inserted;
  try {
    PKLayerArray* list = page->GetActiveLayerArray();
    for (int i = 0; i < spilled.GetSize(); ++i) {
      PKLayer* more = spilled[i];
      const int at = list ? list->IndexOf(layer) : -1;
      more->SetFolderDepth(layer->GetFolderDepth());
      page->InsertLayer(more, at < 0 ? -1 : at + 1 + i, 0);
      inserted.push_back(more);
      PKDoItem* item = CreateLayerAddedItem(page, more, nullptr);
      if (!item) throw std::bad_alloc();
      group.AddChild(item);
    }
  } catch (...) {
    for (PKLayer* more : inserted) page->RemoveLayer(more, 0);
    for (int i = 0; i < spilled.GetSize(); ++i) delete spilled[i];
    spilled.RemoveAll();
    throw;
  }
  spilled.RemoveAll();
}

void pkAddUndoWithSpilledLayers(PKPageDocument* page, PKPageViewBase* view, PKLayer* layer, PKDoItem* item,
                                KxTArray<PKLayer*>& spilled) {
  std::unique_ptr<PKDoItem> own(item);
  if (spilled.GetSize() == 0) {
    if (own) page->AddUndoItem(own.release(), view);
    return;
  }
  auto group = std::make_unique<PKDoItemMulti>();
  if (own) {
    group->SetName(own->GetName());
    group->AddChild(own.release());
  }
  pkInsertSpilledLayers(page, layer, spilled, *group);
  page->AddUndoItem(group.release(), view);
}

}  // namespace PKTOOL
