#include "PKDoMng.h"

#include <algorithm>
#include <memory>

#include "PKDoItem.h"
#include "PKPendingDrawTool.h"
#include "PKEditContext.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageServices.h"
#include "PKPageEditViewBase.h"
#include "PKPageViewBase.h"
#include "PKPageWindowBase.h"
#include "PKUndoLimits.h"

namespace PKTOOL {

namespace {

// The lists grow in whole steps and never shrink, so that recording a change
// after room was made cannot fail.
constexpr size_t kGrowStep = 256;

void MakeRoom(std::vector<PKDoItem*>& list) {
  if (list.size() < list.capacity()) return;
  list.reserve((list.size() / kGrowStep + 1) * kGrowStep);
}

void RefreshHistory() { pkGetPageServices()->RefreshHistoryPalette(); }

// The layer the page had current before (after) an undone (redone) step is
// current again, selected alone, when it is there and another is current.
// The page's views keep their own current layer through a change of the
// layer list, so the layer is chosen as the user chooses one.
void GiveBackCurrentLayer(PKEditContext* context, int id) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page || id == -1) return;
  PKLayer* layer = page->GetLayers().FindById(id);
  if (!layer || page->GetCurrentLayer() == layer) return;
  if (page->GetActiveLayerArray()->IndexOf(layer) >= 0) {
    page->SetCurrentLayer(layer);
  } else {
    // A panel's member while the page's own window is the active one.
    int32_t groupId = -1;
    PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), id, groupId);
    if (!holder) return;
    holder->SetCurrentLayerByPointer(layer, 0, 0);
    pkGetPageServices()->NotifyLayerListChanged(page, 0);
  }
  context->currentLayerChanged = 1;
  context->refreshBackup = 1;
  context->palettes = 1;
  context->panel = 1;
}

}  // namespace

PKDoMng::PKDoMng() = default;

PKDoMng::~PKDoMng() {
  try {
    FinishPendingDraw(1);
  } catch (...) {
    // The tool's open change is lost with the page; nothing is left to record it in.
  }
  ClearUndo();
  ClearRedo();
}

PKDoItem* PKDoMng::GetUndoItem(int index) const {
  return index >= 0 && index < GetUndoCount() ? m_undo[static_cast<size_t>(index)] : nullptr;
}

PKDoItem* PKDoMng::GetRedoItem(int index) const {
  return index >= 0 && index < GetRedoCount() ? m_redo[static_cast<size_t>(index)] : nullptr;
}

int PKDoMng::FinishPendingDraw(int force) {
  if (!m_pendingTool) return 0;
  const int answer = m_pendingTool->FinishPendingDraw(force);
  if (answer == 1) m_pendingTool = nullptr;
  return answer;
}

void PKDoMng::SetPendingDraw(PKPendingDrawTool* tool) {
  if (m_pendingTool && m_pendingTool->FinishPendingDraw(1) == 1) m_pendingTool = nullptr;
  m_pendingTool = tool;
}

void PKDoMng::AddItem(PKDoItem* item, PKPageViewBase* view) {
  std::unique_ptr<PKDoItem> owned(item);
  if (!item) return;
  // The open drawing change lands below this one.
  FinishPendingDraw(1);
  // Everything that can fail comes before the lists change: room for the new
  // entry, the limit read and the memory counts.
  MakeRoom(m_undo);
  const size_t countLimit = static_cast<size_t>(std::max(1, PKUndoLimits::CurrentCount()));
  uint64_t total = item->GetUsedMemory(0);
  for (PKDoItem* kept : m_undo) total += kept->GetUsedMemory(0);
  const int windowLayer = view && view->GetOpenedFrame() ? view->GetOpenedFrame()->GetId() : -1;

  ClearRedo();
  // Exactly one item goes for the count, even when more are kept than the
  // preference now allows; the new item is not counted.
  if (!m_undo.empty() && m_undo.size() >= countLimit) {
    PKDoItem* oldest = m_undo.back();
    total -= oldest->GetUsedMemory(0);
    m_lastName = oldest->GetName();
    m_undo.pop_back();
    delete oldest;
  }
  // The new item itself always stays, even when it alone is over the budget.
  while (total > static_cast<uint64_t>(PKUndoLimits::kMemoryLimit) && !m_undo.empty()) {
    PKDoItem* oldest = m_undo.back();
    total -= oldest->GetUsedMemory(0);
    m_lastName = oldest->GetName();
    m_undo.pop_back();
    delete oldest;
  }
  item->SetManager(this);
  item->SetWindowLayerId(windowLayer);
  m_undo.insert(m_undo.begin(), owned.release());
  RefreshHistory();
}

void PKDoMng::SelectItemLayer(PKPageDocument* page, int windowLayerId) {
  if (!page) return;
  PKPageServices* services = pkGetPageServices();
  if (windowLayerId == -1) {
    // The change was made in the page's own window, not in a panel's. A
    // panel opened in it whose members changed shows them again first.
    if (PKPageEditViewBase* view = PKPageDocument::FindPageEditView(page))
      if (auto* panel = dynamic_cast<PKGroupLayer*>(view->GetOpenedFrame()); panel && panel->IsModified())
        panel->RebuildImage();
    for (PKPageWindowBase* w = PKPageWindowBase::GetFirst(); w; w = PKPageWindowBase::GetNext(w))
      if (w->document == page && !w->frameLayer) {
        w->Activate(1);
        break;
      }
    services->UpdateDigitizingMode();
    return;
  }
  PKLayer* layer = page->GetLayers().FindById(windowLayerId);
  if (!layer) return;
  if (PKPageDocument::FindFrameWindow(page, layer, 1)) {
    services->UpdateDigitizingMode();
    return;
  }
  if (page->OpenFrameLayer(layer) == -1) return;
  // The panel opened in a new window: its own current layer is the one selected.
  if (PKLayerArray* members = page->GetLayers().FindChildArrayById(windowLayerId)) {
    for (int i = 0; i < members->GetCount(); ++i) members->GetLayer(i)->SetSelected(0);
    if (PKLayer* current = members->GetCurrentLayer()) current->SetSelected(1);
    services->NotifyLayerListChanged(page, 0);
  }
  services->UpdateDigitizingMode();
}

void PKDoMng::BringForward(PKEditContext* context, const PKDoItem* item) {
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return;
  SelectItemLayer(page, item->GetWindowLayerId());
  // Only a window of this page: another page's view keeps its own array.
  PKPageWindowBase* top = PKPageWindowBase::GetFirst();
  if (top && top->document == page && top->editView) top->editView->SyncLayerArray();
}

int PKDoMng::StepUndo(PKEditContext* context) {
  FinishPendingDraw(1);
  if (m_undo.empty()) return 0;
  MakeRoom(m_redo);
  PKDoItem* item = m_undo.front();
  BringForward(context, item);
  // An item whose undo throws stays done: it is in the undo list only.
  const int answer = item->Undo(context);
  m_redo.insert(m_redo.begin(), item);
  m_undo.erase(m_undo.begin());
  if (answer) GiveBackCurrentLayer(context, item->GetCurrentLayerId(0));
  return answer;
}

int PKDoMng::StepRedo(PKEditContext* context) {
  FinishPendingDraw(1);
  if (m_redo.empty()) return 0;
  MakeRoom(m_undo);
  PKDoItem* item = m_redo.front();
  BringForward(context, item);
  const int answer = item->Redo(context);
  m_undo.insert(m_undo.begin(), item);
  m_redo.erase(m_redo.begin());
  if (answer) GiveBackCurrentLayer(context, item->GetCurrentLayerId(1));
  return answer;
}

int PKDoMng::Undo(PKEditContext* context) {
  FinishPendingDraw(1);
  if (m_undo.empty()) return 0;
  const int answer = StepUndo(context);
  RefreshHistory();
  return answer;
}

int PKDoMng::Redo(PKEditContext* context) {
  FinishPendingDraw(1);
  if (m_redo.empty()) return 0;
  const int answer = StepRedo(context);
  RefreshHistory();
  return answer;
}

int PKDoMng::UndoTo(PKEditContext* context, PKDoItem* target) {
  m_busy = 1;
  try {
    // The open drawing change is recorded before the target is looked up:
    // recording it clears the redo list, which may hold the target.
    FinishPendingDraw(1);
    int undoSteps = 0, redoSteps = 0;
    bool found = true;
    if (!target) {
      undoSteps = GetUndoCount();
    } else if (auto it = std::find(m_undo.begin(), m_undo.end(), target); it != m_undo.end()) {
      undoSteps = static_cast<int>(it - m_undo.begin());
    } else if (auto jt = std::find(m_redo.begin(), m_redo.end(), target); jt != m_redo.end()) {
      redoSteps = static_cast<int>(jt - m_redo.begin()) + 1;
    } else {
      found = false;
    }
    for (int i = 0; i < undoSteps; ++i) StepUndo(context);
    for (int i = 0; i < redoSteps; ++i) StepRedo(context);
    if (found) RefreshHistory();
    EndJump(context);
    return found ? 1 : 0;
  } catch (...) {
    m_refresh.clear();
    m_busy = 0;
    throw;
  }
}

void PKDoMng::EndJump(PKEditContext* context) {
  std::vector<int> ids;
  ids.swap(m_refresh);
  m_busy = 0;
  PKPageDocument* page = context ? context->document : nullptr;
  if (!page) return;
  for (int id : ids) {
    PKLayer* layer = page->GetLayers().FindById(id);
    if (layer && layer->GetTypeCode() == kLayerFrameLine) layer->RebuildImage();
  }
}

int PKDoMng::AddLayerToRefresh(PKLayer* layer) {
  if (!layer) return -1;
  auto it = std::find(m_refresh.begin(), m_refresh.end(), layer->GetId());
  if (it != m_refresh.end()) return static_cast<int>(it - m_refresh.begin());
  m_refresh.push_back(layer->GetId());
  return static_cast<int>(m_refresh.size());
}

void PKDoMng::ClearRedo() {
  for (PKDoItem* item : m_redo) delete item;
  m_redo.clear();
}

void PKDoMng::ClearUndo() {
  for (PKDoItem* item : m_undo) {
    m_lastName = item->GetName();
    delete item;
  }
  m_undo.clear();
}

void PKDoMng::ClearAll() {
  ClearRedo();
  ClearUndo();
}

std::unique_ptr<PKUndoManager> PKDoMngFactory::CreateUndoManager() { return std::make_unique<PKDoMng>(); }

}  // namespace PKTOOL
