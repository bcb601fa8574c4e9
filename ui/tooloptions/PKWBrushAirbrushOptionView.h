// The airbrush's own values: spray size and particle size in millimetres,
// density, and whether the dots fall at random; each edit goes into the
// brush at once. A head preview beside the spray row shows the spray size.
#pragma once

#include <memory>

#include "KxWEdit.h"
#include "KxWFlatButton.h"
#include "PKOptionViewControls.h"
#include "PKWPenHeadCtrl.h"
#include "PKWToolOptionView.h"

namespace PKTOOL {

class PKWBrushAirbrushOptionView : public PKWToolOptionView {
public:
  enum : UINT { kTemplate = 220 };
  enum : int {
    kSpraySize = 1009, kDensity = 1010, kParticleSize = 1015, kRandom = 1188, kSpraySlider = 1472,
    kDensitySlider = 1473, kParticleSlider = 1474
  };

  PKWBrushAirbrushOptionView();
  ~PKWBrushAirbrushOptionView() override;

  void BindControls() override;
  int OnInitDialog() override;
  void Refresh() override;
  // The head preview shows the spray size.
  void UpdatePreview() override;
  KxWEdit& Edit(int id);
  PKWPenHeadCtrl* Preview() const { return m_preview.get(); }

protected:
  int OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  PKOptionValueRow m_spray, m_density, m_particle;
  std::unique_ptr<PKWPenHeadCtrl> m_preview;
};

}  // namespace PKTOOL
