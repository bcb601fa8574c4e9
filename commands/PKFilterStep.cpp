#include "PKFilterStep.h"

#include <memory>

#include "KxString.h"
#include "KxVOffscreen.h"
#include "PKDoItemBitmapLayer.h"
#include "PKDoItemRestoreLayer.h"
#include "PKDocumentStrings.h"
#include "PKEditContext.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKPageDocument.h"
#include "PKPageEditViewBase.h"
#include "PKRasterChangeStep.h"
#include "PKRasterEditRecorder.h"
#include "PKServices.h"
#include "PKUndoManager.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kFilterHistoryName = 17001;  // "滤镜"

// The array of the page that holds the layer (also inside a group, with the
// group's id); else the array the page's edit view edits, with the id of the
// panel opened in it.
PKLayerArray* HoldingArray(PKPageDocument* page, PKLayer* layer, PKPageEditViewBase* view, int32_t& groupId) {
  groupId = -1;
  if (PKLayerArray* array = PKLayerArray::FindArrayHoldingId(&page->GetLayers(), layer->GetId(), groupId))
    return array;
  if (!view || !view->GetLayerArray()) return nullptr;
  groupId = view->GetOpenedFrame() ? view->GetOpenedFrame()->GetId() : -1;
  return view->GetLayerArray();
}

class WholeLayerStep : public PKRasterEditRecorder {
public:
  WholeLayerStep(PKPageDocument* page, const char* filterName) : m_page(page), m_name(filterName ? filterName : "") {}

  void BackupLayer(PKLayer*) override {}

  void BeginEdit(PKLayer* layer) override {
    m_restore.reset();
    m_draw.reset();
    if (!layer) return;
    if (PKUndoManager* undo = m_page->GetUndoManager()) undo->FinishPendingDraw(1);
    m_view = PKPageDocument::FindPageEditView(m_page);
    KxString name;
    FormatNameWithArg(name, kFilterHistoryName, m_name.GetStr());
    int32_t groupId = -1;
    if (PKLayerArray* array = HoldingArray(m_page, layer, m_view, groupId)) {
      auto item = std::make_unique<PKDoItemRestoreLayer>();
      item->SetParentId(groupId);
      item->SetName(name.GetStr());
      item->SaveBefore(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), array, m_page);
      m_restore = std::move(item);
      return;
    }
    // A layer outside the page's arrays: its pixels over the whole image.
    m_page->BeginLayerEdit(m_context);
    auto item = std::make_unique<PKDoItemBitmapLayer>();
    item->SetName(name.GetStr());
    item->SetLayerId(layer->GetId());
    item->Begin(layer);
    if (KxVOffscreen* image = layer->GetImage()) item->AddChangedRect(image->GetRect());
    m_draw = std::move(item);
  }

  void FinishEdit(PKLayer* layer, const KxRect&) override {
    if (!layer) return;
    if (std::unique_ptr<PKDoItemBitmapLayer> item = std::move(m_draw)) {
      if (item->Finish(layer, &m_context)) m_page->AddUndoItem(item.release(), m_view);
      return;
    }
    std::unique_ptr<PKDoItemRestoreLayer> item = std::move(m_restore);
    if (!item) return;
    int32_t groupId = -1;
    PKLayerArray* array = HoldingArray(m_page, layer, m_view, groupId);
    if (array) {
      item->SaveAfter(layer, layer->GetId(), static_cast<int>(layer->GetBaseKind()), array, m_page);
      m_page->AddUndoItem(item.release(), m_view);
    }
    // The next filter starts from the pixels drawn now.
    m_page->BackupLayer(layer);
  }

private:
  PKPageDocument* m_page;
  KxString m_name;
  PKPageEditViewBase* m_view = nullptr;
  PKEditContext m_context;
  std::unique_ptr<PKDoItemRestoreLayer> m_restore;
  std::unique_ptr<PKDoItemBitmapLayer> m_draw;
};

class PixelStep : public PKRasterEditRecorder {
public:
  PixelStep(PKPageDocument* page, const char* filterName) : m_page(page), m_name(filterName ? filterName : "") {}

  void BackupLayer(PKLayer*) override {}

  void BeginEdit(PKLayer* layer) override {
    m_step.reset();
    if (layer) m_step = std::make_unique<PKRasterChangeStep>(m_page, layer, kFilterHistoryName, m_name.GetStr());
  }

  void FinishEdit(PKLayer* layer, const KxRect& changed) override {
    std::unique_ptr<PKRasterChangeStep> step = std::move(m_step);
    if (!step || !layer) return;
    if (step->Commit(changed, PKPageDocument::FindPageEditView(m_page))) layer->PushModify();
  }

private:
  PKPageDocument* m_page;
  KxString m_name;
  std::unique_ptr<PKRasterChangeStep> m_step;
};

}  // namespace

PKRasterEditRecorder* pkMakeFilterStep(PKPageDocument* page, const char* filterName, int wholeLayer) {
  if (!page) return nullptr;
  if (wholeLayer) return new WholeLayerStep(page, filterName);
  return new PixelStep(page, filterName);
}

void pkWireFilterSteps(PKServices& services) { services.makeFilterStep = &pkMakeFilterStep; }

}  // namespace PKTOOL
