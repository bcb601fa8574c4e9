// The group layer's composite image: which layers it is built from, and the
// empty images a group or panel starts with.
#include <algorithm>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKFolderLayer.h"
#include "PKGroupLayer.h"
#include "PKLayerArray.h"
#include "PKLayerChildren.h"
#include "PKLayerTypes.h"
#include "PKMaskLayer.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"
#include "qzw/qzLastError.h"

namespace PKTOOL {

namespace {

// Builds the source list of a composition, top first (the composer draws
// from the last entry up). The walk visits positions from the top down.
class SourceWalk {
public:
  SourceWalk(PKLayerArray* array, int includeHidden) : m_array(array), m_includeHidden(includeHidden) {}

  bool Passes(PKLayer* layer) const { return m_includeHidden || layer->IsVisibleEffective(); }

  // Adds what the layer at this position gives; answers how many of the
  // following (lower) positions the layer covers and the walk skips.
  int Add(PKLayer* layer) {
    if (!Passes(layer)) return 0;
    const uint32_t type = layer->GetTypeCode();
    if (type == kLayerTextFolder) {
      // A closed text folder stands for its members; an open one adds nothing,
      // its members come as positions of their own.
      if (layer->IsOpen()) return 0;
      KxTArray<PKLayer*> members;
      if (m_array) m_array->CollectFolderMembers(layer, 0, members);
      for (int i = 0; i < members.GetCount(); ++i) {
        PKLayer* m = members[i];
        bool text = m->GetTypeCode() == kLayerText;
        if (m->GetTypeCode() == kLayerTextGroup) text = FindTopChildOfType(m, kLayerText) != nullptr;
        if (text && Passes(m)) sources.push_back(m);
      }
      sources.push_back(layer);
      return members.GetCount();
    }
    if (layer->GetTypeCode() == kLayerTextGroup) {
      if (!FindTopChildOfType(layer, kLayerText)) {
        sources.push_back(layer);
        return 0;
      }
      KxTArray<PKLayer*> parts;
      layer->CollectLayers(parts);
      for (int i = parts.GetCount() - 1; i >= 0; --i)
        if (Passes(parts[i])) sources.push_back(parts[i]);
      return 0;
    }
    if (layer->IsGroupLayer()) {
      KxTArray<PKLayer*> leaves;
      layer->CollectIfVisible(leaves, 1);
      for (int i = leaves.GetCount() - 1; i >= 0; --i)
        if (Passes(leaves[i])) sources.push_back(leaves[i]);
      return 0;
    }
    sources.push_back(layer);
    return 0;
  }

  // The sources as the composition takes them: it draws its list from the
  // last entry to the first, front to back, so the topmost layer goes last.
  std::vector<PKLayer*> BottomFirst() const { return {sources.rbegin(), sources.rend()}; }

  std::vector<PKLayer*> sources;  // the topmost first, as walked

private:
  PKLayerArray* m_array;
  int m_includeHidden;
};

}  // namespace

void PKGroupLayer::ComposeImageFromRange(PKLayerArray* array, int first, int count, int includeHidden) {
  if (!array) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  SourceWalk walk(array, includeHidden);
  const int last = std::min(first + count, array->GetCount()) - 1;
  for (int i = last; i >= first && i >= 0; --i) {
    PKLayer* layer = array->GetLayer(i);
    if (!layer || layer->IsMaskLayer()) continue;
    i -= walk.Add(layer);
  }
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  DeleteVectorData();
  const std::vector<PKLayer*> list = walk.BottomFirst();
  ComposeLayersDithered(list.data(), static_cast<int>(list.size()), m_bitDepth, m_resolution,
                        m_name.GetStr(), includeHidden);
  if (m_typeCode == kLayerPanel) {
    for (int i = std::max(first, 0); i <= last; ++i) {
      PKLayer* layer = array->GetLayer(i);
      if (!layer || !layer->IsMaskLayer() || !layer->IsVisible()) continue;
      if (auto* mask = dynamic_cast<PKMaskLayer*>(layer)) mask->ApplyMaskToLayer(this, nullptr, nullptr);
      break;
    }
  }
  m_containsReverse = 0;
  for (PKLayer* layer : walk.sources)
    if (layer->GetTypeCode() == kLayerReverse) m_containsReverse = 1;
  m_needsRebuild = 0;
  if (m_image) m_image->Optimize();
}

void PKGroupLayer::ComposeImageFromList(PKLayerArray* array, const std::vector<int32_t>& ids, int includeHidden) {
  if (!array) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  SourceWalk walk(array, includeHidden);
  for (int i = static_cast<int>(ids.size()) - 1; i >= 0; --i) {
    PKLayer* layer = array->FindById(ids[static_cast<size_t>(i)]);
    if (!layer) continue;
    i -= walk.Add(layer);
  }
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = nullptr;
  DeleteVectorData();
  const std::vector<PKLayer*> list = walk.BottomFirst();
  ComposeLayersDithered(list.data(), static_cast<int>(list.size()), m_bitDepth, m_resolution,
                        m_name.GetStr(), includeHidden);
  m_containsReverse = 0;
  for (PKLayer* layer : walk.sources)
    if (layer->GetTypeCode() == kLayerReverse) m_containsReverse = 1;
  m_needsRebuild = 0;
  if (m_image) m_image->Optimize();
}

int PKGroupLayer::RebuildImage() {
  if (m_children->GetCount() == 0) {
    if (m_image) m_image->DestroyAllBlock();
    return 1;
  }
  ComposeImageFromRange(m_children, 0, m_children->GetCount(), 0);
  return 1;
}

void PKGroupLayer::CreateGroupImage(int width, int height, int depth, double resolution, const char* name,
                                    int panelFlag) {
  if (depth == 16 || depth == 32) m_groupImage = 1;
  m_name = name ? name : "";
  KxVirtualMemory* pool = kxGetVirtualMemory();
  if (!pool) kxThrowError(qzGetLastError(), KXALERT_FROM_CODE);
  KxVOffscreen* image = KxVOffscreen::CreateOffscreen(depth);
  if (!image) kxThrowError(KXERR_INVALID_PARAMETER, KXALERT_FROM_CODE);
  try {
    image->Create(pool, width, height, resolution);
  } catch (...) {
    KxVOffscreen::DeleteOffscreen(image);
    throw;
  }
  if (m_image) KxVOffscreen::DeleteOffscreen(m_image);
  m_image = image;
  m_resolution = resolution;
  m_width = width;
  m_height = height;
  m_bitDepth = depth;
  m_image->SetOffset(m_position);
  m_storedRect = KxRect(0, 0, width, height);
  m_panelRect = panelFlag == 1 ? KxRect(0, 0, width, height) : KxRect();
}

void PKGroupLayer::CreatePanelImage(int width, int height, int depth, double resolution, const char* name,
                                    const KxRect& panelRect) {
  if (depth == 16 || depth == 32) m_groupImage = 1;
  m_name = name ? name : "";
  CreateGroupImage(width, height, depth, resolution, name, 0);
  m_panelRect = panelRect;
  ApplyMinimumPanelSize();
}

}  // namespace PKTOOL
