// Flat layer lists for output: printing, export and previews draw a page from one flat,
// non-owning list instead of the nested layer array. Each entry carries what the output
// renderer needs: the layer's mask link, a panel member's clip rectangle, reverse mode 1
// for the copies that open a group's reversed range, and text-folder data 1 for the entry
// that stands for a text folder's texts.
#include "PKPageDocument.h"

#include <vector>

#include "KxTArray.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerKindTable.h"

namespace PKTOOL {

namespace {

constexpr uint32_t kRasterRole = 1;
constexpr uint32_t kNeverOutput = 3;

// Layers hidden for one output run, shown again when the run ends, also after a failure.
class HiddenForOutput {
public:
  HiddenForOutput() = default;
  HiddenForOutput(const HiddenForOutput&) = delete;
  HiddenForOutput& operator=(const HiddenForOutput&) = delete;
  ~HiddenForOutput() {
    for (PKLayer* layer : m_layers) layer->SetVisible(1);
  }
  void Hide(PKLayer* layer) {
    m_layers.push_back(layer);
    layer->SetVisible(0);
  }

private:
  std::vector<PKLayer*> m_layers;
};

// Index of the destination entry that is `layer`, or that is a group holding it; -1 else.
int FindInOutput(const PKLayerArray& dst, const PKLayer* layer) {
  for (int i = 0; i < dst.GetCount(); ++i) {
    const PKLayer* entry = dst.GetLayer(i);
    if (entry == layer) return i;
    if (const PKLayerArray* children = entry->GetChildArray())
      if (children->FindById(layer->GetId())) return i;
  }
  return -1;
}

// Drawing layers that keep a raster image (raster and raster V3 kinds); text, vector and tone
// layers share their role kind but are not rasters of the page.
bool IsRasterLayer(const PKLayer* layer) {
  return layer->GetRoleKind() == kRasterRole && LayerTypeHas(layer->GetTypeCode(), kColPlainRaster);
}

bool IsStoryInfoText(const PKLayer* layer) {
  return layer->GetTypeCode() == kLayerText && layer->GetTextKind() != 0;
}

}  // namespace

void PKPageDocument::BuildOutputLayerList(PKLayerArray& dst, PKLayerArray& src, PKLayer* keep, int withGroups) {
  HiddenForOutput hidden;
  if (&src == &m_layers && keep) {
    for (int i = src.First(); i < src.GetCount(); ++i) {
      PKLayer* layer = src.GetLayer(i);
      if (layer != keep && IsRasterLayer(layer) && layer->IsVisible()) hidden.Hide(layer);
    }
  }

  PKLayer* mask = src.GetByType(kLayerMask, 0);
  if (mask && !mask->IsVisible()) mask = nullptr;

  for (int i = src.First(); i < src.GetCount(); ++i) {
    PKLayer* layer = src.GetLayer(i);
    if (!layer->IsVisibleEffective() || layer->GetOutputAttribute() == kNeverOutput || layer->IsMaskLayer())
      continue;

    if (PKLayerArray* children = layer->GetChildArray()) {
      const int start = dst.GetCount();
      BuildOutputLayerList(dst, *children, nullptr, withGroups);
      if (withGroups == 1) dst.InsertLayer(layer, 0, -1);
      if (mask) {
        mask->SetOpacity(256);
        for (int k = start; k < dst.GetCount(); ++k) dst.GetLayer(k)->SetMaskLayer(mask);
      }
      if (layer->GetTypeCode() == kLayerPanel) {
        // The panel's rectangle from its own pixels, and its position from high-resolution
        // pixels, into page pixels (each truncated toward zero).
        const double base = m_pageInfo.GetBaseResolution();
        const double own = layer->GetResolution() > 0 ? layer->GetResolution() : base;
        const double high = m_pageInfo.GetHighResolution();
        const KxRect r = layer->GetStoredRect();
        const int px = int(layer->GetPosition().x * base / high);
        const int py = int(layer->GetPosition().y * base / high);
        const KxRect clip(int(r.left * base / own) + px, int(r.top * base / own) + py,
                          int(r.right * base / own) + px, int(r.bottom * base / own) + py);
        for (int k = start; k < dst.GetCount(); ++k) dst.GetLayer(k)->SetSettingsRect(clip);
      }
      // Each reverse layer of the group gets one copy with reverse mode 1 at the start of the
      // group's range (in the order met), so the output renderer opens the reversed area
      // before any member is drawn; the layer's own entry stays where it was.
      std::vector<PKLayer*> reverse;
      for (int k = start; k < dst.GetCount(); ++k)
        if (dst.GetLayer(k)->GetTypeCode() == kLayerReverse) reverse.push_back(dst.GetLayer(k));
      for (size_t j = 0; j < reverse.size(); ++j) {
        const int at = start + int(j);
        dst.InsertLayer(reverse[j], 0, at);
        dst.SetReverseMode(at, 1);
      }
      continue;
    }

    dst.InsertLayer(layer, 0, -1);
    if (mask) {
      mask->SetOpacity(256);
      layer->SetMaskLayer(mask);
    } else {
      layer->SetMaskLayer(nullptr);
    }

    if (layer->GetTypeCode() == kLayerTextFolder) {
      int32_t groupId = -1;
      PKLayerArray* holder = PKLayerArray::FindArrayHoldingId(&m_layers, layer->GetId(), groupId);
      if (!holder) continue;
      KxTArray<PKLayer*> members;
      holder->CollectFolderMembers(layer, 0, members);
      // Members come topmost first: the folder's entry goes just below the topmost member
      // that was output.
      int m = -1;
      for (int k = 0; k < members.GetCount() && m < 0; ++k) m = FindInOutput(dst, members[k]);
      if (m < 0) continue;
      dst.InsertLayer(layer, layer->IsActive(), m);
      dst.SetTextFolderData(m, 1);
      for (int k = dst.GetCount() - 2; k > m; --k)
        if (dst.GetLayer(k)->GetTypeCode() != kLayerText) dst.RemoveAt(k, 0);
    }
  }
}

void PKPageDocument::OrderLayersForOutput(PKLayerArray& list, int cropMarksOnTop) {
  std::vector<PKLayerArray::_LAYERINFO> order;
  order.reserve(size_t(list.GetCount()));
  auto take = [&](auto pred, bool ownData) {
    for (int i = 0; i < list.GetCount(); ++i) {
      const PKLayerArray::_LAYERINFO& e = list.GetEntry(i);
      if (!pred(e.layer)) continue;
      order.push_back(ownData ? e : PKLayerArray::_LAYERINFO{e.layer, e.active, 0, 0});
    }
  };
  auto isGrid = [](const PKLayer* l) { return l->GetTypeCode() == kLayerGrid; };
  auto isCrop = [](const PKLayer* l) { return l->GetTypeCode() == kLayerTombow; };
  auto isOther = [&](const PKLayer* l) { return !isGrid(l) && !isCrop(l) && !IsStoryInfoText(l); };

  take(isGrid, false);
  if (cropMarksOnTop == 0) take(isCrop, false);
  take(isOther, true);
  if (cropMarksOnTop == 1) take(isCrop, false);
  take(IsStoryInfoText, false);

  for (int i = list.GetCount() - 1; i >= 0; --i) list.RemoveAt(i, 0);
  for (const PKLayerArray::_LAYERINFO& e : order) {
    const int at = list.InsertLayer(e.layer, e.active, -1);
    if (e.reverseMode) list.SetReverseMode(at, e.reverseMode);
    if (e.folderData) list.SetTextFolderData(at, e.folderData);
  }
}

}  // namespace PKTOOL
