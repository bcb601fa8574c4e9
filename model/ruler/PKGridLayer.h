// Grid layer (type 2048). Its image is drawn on demand by the rulers
// subsystem; the layer keeps the grid's spacing and origin, which guides snap
// to.
#pragma once

#include "KxString.h"
#include "PKLayer.h"

namespace PKTOOL {

// What a new grid starts from.
struct PKGridSetupInfo {
  KxLength originX;
  KxLength originY;
  KxLength interval;
  int32_t divisions = 0;
  KxString name;
};

class PKGridLayer : public PKLayer {
public:
  PKGridLayer();
  ~PKGridLayer() override;
  void DrawInto(KxVOffscreen*, PKPageViewBase*, const PKDrawRequest&) override {}
  void DrawOverlayOnView(PKPageViewBase*) override {}

  // A new grid of the page: the interval and divisions, the page's base
  // resolution, the name, and the origin as the layer's position.
  void Setup(const PKGridSetupInfo& info);
  int32_t GetDivisions() const { return m_divisions; }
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
  int32_t m_divisions = 0;
};

}  // namespace PKTOOL
