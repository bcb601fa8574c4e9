// Guide layer (type 1024): guides drawn over the page by the rulers subsystem.
// Each guide is a position (a length along the other axis), an orientation
// word and a selected word (1 = selected).
#pragma once

#include <vector>

#include "PKLayer.h"

namespace PKTOOL {

struct PKGuide {
  KxLength position;
  int32_t orientation = 0;
  int32_t selected = 0;
};

class PKGuideLayer : public PKLayer {
public:
  PKGuideLayer();
  ~PKGuideLayer() override;
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}
  // The layer's section of its file: the guide count, then per guide its
  // position (value, unit, resolution), direction and selected word.
  void ReadClassData(KxArchive& ar) override;
  void WriteClassData(KxArchive& ar) override;

  // A new guide layer of the page: the page's high resolution, the name, the
  // count entries appended in order, the position (0, 0).
  void Setup(const PKGuide* entries, int count, const char* name);
  // Appends a copy of the record as the last guide.
  void AddGuide(const PKGuide& guide);
  // Removes every guide whose selected word is 1, keeping the others' order.
  void DeleteSelectedGuides();
  int GetGuideCount() const { return static_cast<int>(m_guides.size()); }
  const PKGuide& GetGuide(int index) const { return m_guides[index]; }
  // The whole list, as undo saves and restores it.
  const std::vector<PKGuide>& GetGuides() const { return m_guides; }
  void SetGuides(const std::vector<PKGuide>& guides) { m_guides = guides; }

private:
  std::vector<PKGuide> m_guides;
};

}  // namespace PKTOOL
