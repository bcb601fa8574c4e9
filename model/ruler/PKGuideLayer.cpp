#include "PKGuideLayer.h"

#include <algorithm>

#include "KxArchive.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"
#include "kxThrowError.h"

namespace PKTOOL {

PKGuideLayer::PKGuideLayer() {
  m_typeCode = kLayerGuide;
  m_colorDisplayCapable = 0;
  m_thumbnailEnabled = 0;
  m_drawOwnImage = 1;
}

PKGuideLayer::~PKGuideLayer() = default;

void PKGuideLayer::Setup(const PKGuide* entries, int count, const char* name) {
  m_typeCode = kLayerGuide;
  if (m_pageInfo) m_resolution = m_pageInfo->GetHighResolution();
  SetName(name ? name : "");
  for (int i = 0; entries && i < count; ++i) AddGuide(entries[i]);
  SetPositionLengths(KxLength(0.0, KxLength::kUnitMillimeter, m_resolution),
                     KxLength(0.0, KxLength::kUnitMillimeter, m_resolution));
}

void PKGuideLayer::AddGuide(const PKGuide& guide) { m_guides.push_back(guide); }

void PKGuideLayer::DeleteSelectedGuides() {
  m_guides.erase(std::remove_if(m_guides.begin(), m_guides.end(), [](const PKGuide& g) { return g.selected == 1; }),
                 m_guides.end());
}

void PKGuideLayer::WriteClassData(KxArchive& ar) {
  ar.BeginSection();
  ar << static_cast<int32_t>(m_guides.size());
  for (const PKGuide& guide : m_guides) ar << guide.position << guide.orientation << guide.selected;
  ar.EndSection();
}

void PKGuideLayer::ReadClassData(KxArchive& ar) {
  constexpr uint32_t kGuideBytes = 28;
  std::vector<PKGuide> guides;
  ar.BeginSection();
  if (ar.GetRemainingSectionSize() >= 4) {
    int32_t n = 0;
    ar >> n;
    // The count is checked against what the section still holds.
    if (n < 0 || static_cast<uint32_t>(n) > ar.GetRemainingSectionSize() / kGuideBytes)
      kxThrowError(KXERR_FILE_FORMAT, KXALERT_FROM_CODE);
    for (int32_t i = 0; i < n; ++i) {
      PKGuide guide;
      ar >> guide.position >> guide.orientation >> guide.selected;
      guides.push_back(guide);
    }
  }
  ar.EndSection();
  m_guides.insert(m_guides.end(), guides.begin(), guides.end());
}

}  // namespace PKTOOL
