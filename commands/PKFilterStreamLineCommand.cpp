#include "PKFilterStreamLineCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

void PKFilterStreamLineCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  const _STREAMLINE_DATA& d = data;
  switch (line) {
    case 0: pkDescribeEffectLineValue(out, 18293, d.LineCount, 0, 0.0); break;
    case 1: pkDescribeEffectLineValue(out, 18294, d.LineLength, d.LengthCheck, d.DisturbLength); break;
    case 2: pkDescribeEffectLineValue(out, 18295, d.LineWidth, d.WidthCheck, d.DisturbLineWidth); break;
    case 3: pkDescribeEffectLineValue(out, 18297, d.Angle, d.AngleCheck, d.DisturbAngle); break;
    case 4: pkDescribeEffectLineValue(out, 18298, d.Curve, d.CurveCheck, d.DisturbCurve); break;
    case 5: pkDescribeEffectLineValue(out, 18296, d.CenterLength, d.CenterLengthCheck, d.DisturbCenterLength); break;
    case 6: pkDescribeEffectLineValue(out, 18299, d.LineLag, 0, 0.0); break;
    case 7: pkDescribeEffectLineText(out, 18211, pkEffectLineCommandText(d.InLineCheck ? 18213 : 18214)); break;
    case 8: pkDescribeEffectLineText(out, 18212, pkEffectLineCommandText(d.OutLineCheck ? 18213 : 18214)); break;
    case 9: {
      KxString colour;
      if (d.Color >= 0 && d.Color <= 4) colour = pkEffectLineCommandText(15300 + uint32_t(d.Color));
      pkDescribeEffectLineText(out, 18215, colour);
      break;
    }
    default: break;
  }
}

}  // namespace PKTOOL
