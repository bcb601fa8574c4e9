// Undo item of a raster layer whose whole image changed in place (the content
// a selection transform redrew): the image before and after, put back by the
// layer's id in the page's layer list.
#pragma once

#include <memory>

#include "KxVOffscreen.h"
#include "PKDoItem.h"

namespace PKTOOL {

class PKLayer;
class PKPageDocument;

class PKDoItemLayerImage : public PKDoItem {
public:
  using Image = std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>;

  // Takes the before image; the after image is copied from the layer now.
  PKDoItemLayerImage(PKPageDocument* page, PKLayer* layer, Image before);
  ~PKDoItemLayerImage() override;

  int Undo(PKEditContext* context) override;
  int Redo(PKEditContext* context) override;
  int RefersToLayer(int layerId) const override { return layerId == m_layerId ? 1 : 0; }
  uint64_t GetUsedMemory(int residentOnly) const override;

private:
  int Put(KxVOffscreen* image);

  PKPageDocument* m_page;
  int32_t m_layerId;
  Image m_before;
  Image m_after;
};

}  // namespace PKTOOL
