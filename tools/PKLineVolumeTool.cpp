/*
 * Changes line widths inside the marked area by passing a mode and one number to
 * PKVectorSelScaleChg. ModeValue picks that number from the record, and RunVectorEdit supplies the
 * vector, the undo item and the changed rectangle. The work layer's image and position go along to
 * describe the marked area.
 */
#include "PKLineVolumeTool.h"

#include "KxLength.h"
#include "PKLayer.h"
#include "PKLineSmoothTool.h"
#include "PKLineVolumeParam.h"
#include "PKVectorEdit.h"
#include "PKVectorSelScaleChg.h"

namespace PKTOOL {

PKLineVolumeTool::PKLineVolumeTool() {
  cursorId = kCursor;
  SetVectorMode(1);
}

PKLineVolumeTool::~PKLineVolumeTool() = default;

PKLineVolumeParam* PKLineVolumeTool::Params() const { return dynamic_cast<PKLineVolumeParam*>(param); }

int PKLineVolumeTool::CanStart() { return CanEditVectorLines(GetCurrentLayer()); }

// Widths are converted from millimetres to vector units, while factors pass unchanged: mode 2 with
// 1.2 yields 1.2, mode 0 with 0.1 mm yields 0.1 * kVectorUnitsPerMm.
float PKLineVolumeTool::ModeValue(const PKLineVolumeParam& p) {
  auto units = [](const KxLength& length) {
    return static_cast<float>(length.GetAs(KxLength::kUnitMillimeter) * kVectorUnitsPerMm);
  };
  switch (p.volumeMode) {
    case 0: return units(p.addWidth);
    case 1: return units(p.subtractWidth);
    case 2: return static_cast<float>(p.multiplier);
    case 3: return static_cast<float>(p.divisor);
    case 4: return units(p.constantWidth);
    default: return 0.0f;
  }
}

void PKLineVolumeTool::ApplyEffect(PKLayer* workLayer, const KxRect& rect) {
  const PKLineVolumeParam* p = Params();
  if (!p) return;
  const float value = ModeValue(*p);
  // The layer being edited, as distinct from workLayer, which only supplies the image and position
  // of the mark.
  PKLayer* layer = GetCurrentLayer();
  RunVectorEdit(*this, [&](PKVector& vector, PKDoItemVectorLayer* item, KxRect& changed) {
    PKVectorSelScaleChg op;
    op.SetLayer(layer);
    return op.Run(vector.DataBase(), p->volumeMode, value, p->wholeLine, workLayer->GetImage(),
                  workLayer->GetPosition(), rect, changed, item) != 0;
  });
}

}  // namespace PKTOOL
