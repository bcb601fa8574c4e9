// One raster change of a layer as one undo step: the layer's state is taken
// before the change, and the step is stored with the view when the change
// altered pixels, else dropped. A step never committed leaves no trace. A
// layer that is not the page's current one is backed up for the step.
#pragma once

#include <cstdint>
#include <memory>

#include "KxRect.h"
#include "PKEditContext.h"

namespace PKTOOL {

class PKDoItemBitmapLayer;
class PKLayer;
class PKPageDocument;
class PKPageViewBase;

class PKRasterChangeStep {
public:
  // The step is named by the history string nameId, followed by "[arg]"
  // when arg is given.
  PKRasterChangeStep(PKPageDocument* page, PKLayer* layer, uint32_t nameId, const char* arg = nullptr);
  ~PKRasterChangeStep();
  PKRasterChangeStep(const PKRasterChangeStep&) = delete;
  PKRasterChangeStep& operator=(const PKRasterChangeStep&) = delete;
  // changed: layer pixels, empty when nothing changed. 1 when stored.
  int Commit(const KxRect& changed, PKPageViewBase* view);

private:
  PKPageDocument* m_page;
  PKLayer* m_layer;
  PKEditContext m_context;
  std::unique_ptr<PKDoItemBitmapLayer> m_item;
  // The page's backup copy was taken of this layer for the step; it goes
  // back to the current layer afterwards.
  bool m_backupMoved = false;
};

}  // namespace PKTOOL
