#include "PKVectorLayer.h"

#include "KxArchive.h"
#include "PKVectorData.h"

namespace PKTOOL {

PKVectorLayer::PKVectorLayer() {
  m_typeCode = kLayerVector;
}

PKVectorLayer::~PKVectorLayer() = default;

void PKVectorLayer::ReadClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->ReadSection(ar);
}

void PKVectorLayer::WriteClassData(KxArchive& ar) {
  if (!GetVectorData()) CreateVectorData();
  GetVectorData()->WriteSection(ar);
}

PKLayer* PKVectorLayer::Duplicate(int withImage, double resolution, const KxRect* whiteRect,
                                  const char* nameSuffix) {
  PKLayer* copy = PKBitmapFolderLayer::Duplicate(withImage, resolution, whiteRect, nameSuffix);
  if (copy && GetVectorData()) {
    if (!copy->GetVectorData()) copy->CreateVectorData();
    GetVectorData()->CopyStrokesTo(*copy->GetVectorData());
  }
  return copy;
}

}  // namespace PKTOOL
