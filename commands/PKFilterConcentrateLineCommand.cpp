#include "PKFilterConcentrateLineCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kEntryFormat = 18211, kExitFormat = 18212, kTaperOn = 18213, kTaperOff = 18214;
constexpr uint32_t kColourFormat = 18215, kFirstColour = 15300;
constexpr uint32_t kLagFormat = 18285, kLagOwnOutline = 18286;

}  // namespace

void PKFilterConcentrateLineCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  const _CONCENTRATELINE_DATA& d = data;
  switch (line) {
    case 0: pkDescribeEffectLineValue(out, 18280, d.LineLength, d.LengthCheck, d.DisturbLength); break;
    case 1: pkDescribeEffectLineValue(out, 18281, d.LineWidth, d.WidthCheck, d.DisturbLineWidth); break;
    case 2: pkDescribeEffectLineValue(out, 18282, d.Angle, d.AngleCheck, d.DisturbAngle); break;
    case 3: pkDescribeEffectLineValue(out, 18283, d.Curve, d.CurveCheck, d.DisturbCurve); break;
    case 4: pkDescribeEffectLineValue(out, 18284, d.CenterLength, d.CenterLengthCheck, d.DisturbCenterLength); break;
    case 5:
      if (d.LagCheck) out.Format(pkEffectLineCommandText(kLagFormat).GetStr(), d.LineLag);
      else out = pkEffectLineCommandText(kLagOwnOutline);
      break;
    case 6: pkDescribeEffectLineText(out, kEntryFormat, pkEffectLineCommandText(d.InLineCheck ? kTaperOn : kTaperOff)); break;
    case 7: pkDescribeEffectLineText(out, kExitFormat, pkEffectLineCommandText(d.OutLineCheck ? kTaperOn : kTaperOff)); break;
    case 8: {
      KxString colour;
      if (d.Color >= 0 && d.Color <= 4) colour = pkEffectLineCommandText(kFirstColour + uint32_t(d.Color));
      pkDescribeEffectLineText(out, kColourFormat, colour);
      break;
    }
    default: break;
  }
}

PKFilterConcentrateLineCommandSettingsData* GetConcentrateLineSettings(PKFilterConcentrateLineCommand& command) {
  return command.GetSettingsData();
}

}  // namespace PKTOOL
