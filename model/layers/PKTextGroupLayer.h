// Balloon (text group) layer (16385): a group of a balloon and its text.
#pragma once

#include "PKGroupLayer.h"

namespace PKTOOL {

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

private:
  int32_t m_linkId = 0;
  int32_t m_linkFlag = 0;
};

}  // namespace PKTOOL
