// The page around a layer under edit on an editor page (the layer page's
// editors, the transform page): the layers visible when the edit began are
// hidden and shown again by the page-image check, and a page view that edits
// inside a panel switches its page image around the panel with them.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxTArray.h"

namespace PKTOOL {

class PKPageDocument;
class PKPageViewBase;

class PKPropertyViewImage {
public:
  // The page view's page image while it edits inside a panel.
  enum : int32_t { kNoPanel = 0, kAroundPanel = 1, kWholePage = 2 };

  PKPropertyViewImage() = default;

  void Clear() { m_layerIds.RemoveAll(); }
  // Notes the visible raster, ruler, selection, mask and template layers of
  // the document (null: the top page document) and the view's mode.
  void Capture(PKPageDocument* document);
  void UpdateMode(PKPageViewBase* view);
  // Shows (1) or hides (0) the noted layers but the palette's target, and
  // the page image around an opened panel with them.
  void Apply(int show);

  const KxTArray<int32_t>& GetLayerIds() const { return m_layerIds; }
  int32_t GetMode() const { return m_mode; }

protected:
  // The top page document; null without a page window.
  virtual PKPageDocument* GetActivePageDocument();
  virtual int32_t GetTargetLayerId();

private:
  KxTArray<int32_t> m_layerIds;
  int32_t m_mode = kNoPanel;
};

}  // namespace PKTOOL
