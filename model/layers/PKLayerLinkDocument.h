// A set of layers kept outside a page: the link file (kind 'PKLK', version
// 512) lists the layers by type code and file name; the layer files lie in
// the "layer" sub-folder beside it. Materials and layer import use it.
#pragma once

#include <cstdint>

#include "KxTArray.h"
#include "PKDocument.h"
#include "PKPageInfo.h"

namespace PKTOOL {

class PKLayer;

class PKLayerLinkDocument : public PKDocument {
public:
  static constexpr uint32_t kKind = 0x504B4C4Bu;  // 'PKLK'
  static constexpr uint16_t kVersion = 512;

  PKLayerLinkDocument();
  ~PKLayerLinkDocument() override;

  void AddLayer(PKLayer* layer, int owns);
  void SetPageInfo(PKPageInfo* pageInfo);
  PKPageInfo& GetPageInfo() { return m_pageInfo; }
  void Clear();
  int GetCount() const { return m_layers.GetCount(); }
  PKLayer* GetLayer(int index) const { return m_layers[index]; }

  void Serialize(KxArchive& ar) override;

private:
  void WriteLinks(KxArchive& ar);
  void ReadLinks(KxArchive& ar);

  KxTArray<PKLayer*> m_layers;
  int32_t m_ownsLayers = 0;
  PKPageInfo m_pageInfo;
};

}  // namespace PKTOOL
