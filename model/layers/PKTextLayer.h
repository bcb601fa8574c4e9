// Text layer (type 1025). The text itself belongs to the text subsystem; the
// layer model keeps the text kind the draw list and output filters test.
#pragma once

#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKTextLayer : public PKBitmapLayer {
public:
  PKTextLayer();
  ~PKTextLayer() override;
  // Template-role texts (role 2049) float above the page in the draw list.
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  // Bounds of the laid-out text in layer pixels (compositions size their image
  // by them); the text subsystem keeps them current.
  virtual void GetTextBounds(KxRect& out) const { out = m_textBounds; }
  void SetTextBounds(const KxRect& bounds) { m_textBounds = bounds; }
  int GetTextKind() const override { return m_textKind; }
  void SetTextKind(int kind) { m_textKind = kind; }

private:
  KxRect m_textBounds;
  int32_t m_textKind = 0;
};

}  // namespace PKTOOL
