// Ruler layer (type kLayerRuler) and base of the other ruler kinds. The ruler
// objects belong to the rulers subsystem; the layer model keeps their ruler
// kinds for the older page layout's filter.
#pragma once

#include "KxTArray.h"
#include "PKBitmapLayer.h"

namespace PKTOOL {

class PKRulerLayer : public PKBitmapLayer {
public:
  PKRulerLayer();
  ~PKRulerLayer() override;
  uint32_t GetRoleKind() const override { return m_roleKind ? m_roleKind : GetBaseKind(); }
  void SetRoleKind(uint32_t kind) override { m_roleKind = kind; }
  int HasOldLayoutRulers() const override;
  void AddRulerObject(int rulerKind) { m_rulerKinds.Add(rulerKind); }
  int CountRulerObjects() const { return m_rulerKinds.GetCount(); }

private:
  KxTArray<int> m_rulerKinds;
};

}  // namespace PKTOOL
