// Balloon (text group) layer (16385): a group of a balloon and its text.
#pragma once

#include <memory>
#include <type_traits>

#include "KxPointD.h"
#include "PKGroupLayer.h"

namespace PKTOOL {

// One balloon tail: its root at the balloon, its middle and its far end.
struct _TAILINFO {
  KxPointD point[3];
};
static_assert(std::is_trivially_destructible_v<KxPointD>, "tail points own nothing");

// Ends a tail record (or any run of three points): the third point first,
// then the second and the first. Points own nothing, so nothing is freed.
inline void DestroyPointTriple(_TAILINFO& tail) {
  for (int i = 2; i >= 0; --i) std::destroy_at(&tail.point[i]);
}

class PKTextGroupLayer : public PKGroupLayer {
public:
  PKTextGroupLayer();
  ~PKTextGroupLayer() override;

  // Balloons that continue one another share a link id; the page checks the
  // links before each save.
  int32_t GetLinkId() const { return m_linkId; }
  void SetLinkId(int32_t id) { m_linkId = id; }
  // The topmost text layer (1025) among the balloon's children; null when none.
  PKLayer* FindLastTextLayer() const;
  // The base kind of the layer the balloon's frame was made from (the ruler
  // kind 0x2000001 for a balloon made from a ruler layer, which may not be
  // copied); the balloon data of the text layers answers it, a balloon
  // without that data has none and answers 0.
  virtual uint32_t GetFrameKind() const { return 0; }
  int32_t GetLinkFlag() const { return m_linkFlag; }
  void SetLinkFlag(int32_t flag) { m_linkFlag = flag; }
  // The frame's corners in millimetres on the page, in the order top-left,
  // bottom-left, bottom-right, top-right: copied into out, which is answered.
  KxPointD* GetCornerPoints(KxPointD out[4]) const;
  void SetCornerPoints(const KxPointD corners[4]);

private:
  KxPointD m_corners[4];
  int32_t m_linkId = 0;
  int32_t m_linkFlag = 0;
};

}  // namespace PKTOOL
