// Records a plug-in's change of one layer of a page as one undo step: the
// layer's file before the change and after it, restored by undo and redo.
// One recorder per user action.
#pragma once

#include <cstdint>
#include <memory>

#include "PKLayerChangeRecorder.h"

namespace PKTOOL {

class PKDoItemRestoreLayer;
class PKLayerArray;
class PKPageDocument;
class PKPageEditViewBase;

class PKLayerRestoreRecorder : public PKLayerChangeRecorder {
public:
  // The step is named by the document string nameId.
  PKLayerRestoreRecorder(PKPageDocument* page, uint32_t nameId);
  ~PKLayerRestoreRecorder() override;
  PKLayerRestoreRecorder(const PKLayerRestoreRecorder&) = delete;
  PKLayerRestoreRecorder& operator=(const PKLayerRestoreRecorder&) = delete;

  // A layer whose state cannot be kept throws; nothing is then recorded.
  void BeginChange(PKLayer* layer) override;
  void FinishChange(PKLayer* layer, int changed) override;

private:
  PKPageDocument* m_page;
  uint32_t m_nameId;
  PKPageEditViewBase* m_view = nullptr;  // the page's edit view, when one shows it
  PKLayerArray* m_array = nullptr;       // the array holding the layer
  std::unique_ptr<PKDoItemRestoreLayer> m_item;
};

}  // namespace PKTOOL
