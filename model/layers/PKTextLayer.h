// Text layer (type 1025). The text itself belongs to the text subsystem; the
// layer model keeps the text kind the draw list and output filters test.
#pragma once

#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKTextLayer : public PKBitmapLayer {
public:
  PKTextLayer();
  ~PKTextLayer() override;
  int GetTextKind() const override { return m_textKind; }
  void SetTextKind(int kind) { m_textKind = kind; }

private:
  int32_t m_textKind = 0;
};

}  // namespace PKTOOL
