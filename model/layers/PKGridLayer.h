// Grid layer (type 2048). Its image is drawn on demand by the rulers
// subsystem; the layer keeps the grid's spacing and origin, which guides snap
// to.
#pragma once

#include "PKLayer.h"

namespace PKTOOL {

class PKGridLayer : public PKLayer {
public:
  PKGridLayer();
  ~PKGridLayer() override;
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}

  const KxLength& GetSpacing() const { return m_spacing; }
  const KxLength& GetOriginX() const { return m_originX; }
  const KxLength& GetOriginY() const { return m_originY; }
  void SetSpacing(const KxLength& spacing) { m_spacing = spacing; }
  // The spacing in inches and its subdivision count as shown at a zoom on a page of
  // resolution dpi: while one step is under 8 screen pixels the subdivisions are
  // halved, and at one subdivision the spacing doubles. This layer keeps no
  // subdivisions of its own (count 1).
  void GetVisibleSpacing(double zoom, double resolution, double& spacing, int& count) const;
  void SetOrigin(const KxLength& x, const KxLength& y) {
    m_originX = x;
    m_originY = y;
  }

private:
  KxLength m_spacing{10.0, KxLength::kUnitMillimeter};
  KxLength m_originX{0.0, KxLength::kUnitMillimeter};
  KxLength m_originY{0.0, KxLength::kUnitMillimeter};
};

}  // namespace PKTOOL
