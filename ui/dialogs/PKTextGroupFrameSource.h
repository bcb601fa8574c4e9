// A balloon layer as the balloon frame preview reads it (PKTextFrameSource):
// its frame kind, whether its frame can take tails, its text area and its
// resolution. Holds the balloon without owning it.
#pragma once

#include "PKRulerLayer.h"
#include "PKTextFrameSource.h"
#include "PKTextGroupLayer.h"

namespace PKTOOL {

class PKTextGroupFrameSource : public PKTextFrameSource {
public:
  explicit PKTextGroupFrameSource(const PKTextGroupLayer* balloon) : m_balloon(balloon) {}

  int GetFrameKind() const override { return m_balloon ? static_cast<int>(m_balloon->GetFrameKind()) : 0; }
  // A ruler frame whose objects are all open takes no tails.
  int IsFrameWithoutTails() const override {
    auto* ruler = m_balloon ? dynamic_cast<const PKRulerLayer*>(m_balloon->GetFrameLayer(0)) : nullptr;
    return ruler && ruler->GetObjectCount() == ruler->CountOpenObjects() ? 1 : 0;
  }
  void GetFrameRect(RECT* out) const override {
    const KxRect r = m_balloon ? m_balloon->GetFrameRect() : KxRect();
    *out = RECT{r.left, r.top, r.right, r.bottom};
  }
  int GetResolution() const override { return m_balloon ? static_cast<int>(m_balloon->GetResolution()) : 0; }

private:
  const PKTextGroupLayer* m_balloon;
};

}  // namespace PKTOOL
