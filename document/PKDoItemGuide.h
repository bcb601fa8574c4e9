// Undo item of a guide layer's guide list: the list before and after a change.
#pragma once

#include <vector>

#include "PKDoItem.h"
#include "PKGuideLayer.h"

namespace PKTOOL {

class PKPageDocument;

class PKDoItemGuide : public PKDoItem {
public:
  explicit PKDoItemGuide(PKPageDocument* doc) : PKDoItem(kKindGuide), m_doc(doc) {}

  void SaveBefore(const PKGuideLayer& layer);
  // 1 when the list differs from the saved one.
  int SaveAfter(const PKGuideLayer& layer);
  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId; }

private:
  int Restore(const std::vector<PKGuide>& guides);

  PKPageDocument* m_doc;  // not owned
  int32_t m_layerId = -1;  // none until SaveBefore
  std::vector<PKGuide> m_before;
  std::vector<PKGuide> m_after;
};

}  // namespace PKTOOL
