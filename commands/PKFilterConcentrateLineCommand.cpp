#include "PKFilterConcentrateLineCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKActionPalette.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kVariationFormat = 18300;  // "搅乱 : %0.1f"
constexpr uint32_t kEntryFormat = 18211, kExitFormat = 18212, kTaperOn = 18213, kTaperOff = 18214;
constexpr uint32_t kColourFormat = 18215, kFirstColour = 15300;
constexpr uint32_t kLagFormat = 18285, kLagOwnOutline = 18286;

KxString LoadText(uint32_t id) {
  KxString text;
  LoadCommandString(text, id);
  return text;
}

// The value line, followed by its variation when that is switched on.
void DescribeValue(KxString& out, uint32_t format, double value, int32_t varied, double variation) {
  out.Format(LoadText(format).GetStr(), value);
  if (!varied) return;
  KxString extra, joined;
  extra.Format(LoadText(kVariationFormat).GetStr(), variation);
  joined.Format("%s - %s", out.GetStr(), extra.GetStr());
  out = joined;
}

void DescribeText(KxString& out, uint32_t format, const KxString& value) {
  out.Format(LoadText(format).GetStr(), value.GetStr());
}
}  // namespace

void PKFilterConcentrateLineCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  const _CONCENTRATELINE_DATA& d = data;
  switch (line) {
    case 0: DescribeValue(out, 18280, d.LineLength, d.LengthCheck, d.DisturbLength); break;
    case 1: DescribeValue(out, 18281, d.LineWidth, d.WidthCheck, d.DisturbLineWidth); break;
    case 2: DescribeValue(out, 18282, d.Angle, d.AngleCheck, d.DisturbAngle); break;
    case 3: DescribeValue(out, 18283, d.Curve, d.CurveCheck, d.DisturbCurve); break;
    case 4: DescribeValue(out, 18284, d.CenterLength, d.CenterLengthCheck, d.DisturbCenterLength); break;
    case 5:
      if (d.LagCheck) out.Format(LoadText(kLagFormat).GetStr(), d.LineLag);
      else out = LoadText(kLagOwnOutline);
      break;
    case 6: DescribeText(out, kEntryFormat, LoadText(d.InLineCheck ? kTaperOn : kTaperOff)); break;
    case 7: DescribeText(out, kExitFormat, LoadText(d.OutLineCheck ? kTaperOn : kTaperOff)); break;
    case 8: {
      KxString colour;
      if (d.Color >= 0 && d.Color <= 4) colour = LoadText(kFirstColour + uint32_t(d.Color));
      DescribeText(out, kColourFormat, colour);
      break;
    }
    default: break;
  }
}

PKFilterConcentrateLineCommandSettingsData* GetConcentrateLineSettings(PKFilterConcentrateLineCommand& command) {
  return command.GetSettingsData();
}

}  // namespace PKTOOL
