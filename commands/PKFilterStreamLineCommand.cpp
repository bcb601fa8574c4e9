#include "PKFilterStreamLineCommand.h"

#include "KxArchive.h"
#include "KxString.h"
#include "PKCommandContext.h"
#include "PKCommandHost.h"
#include "PKCommandStrings.h"

namespace PKTOOL {

namespace {
constexpr uint32_t kVariationFormat = 18300;  // "搅乱 : %0.1f"

KxString LoadText(uint32_t id) {
  KxString text;
  LoadCommandString(text, id);
  return text;
}

// The value line, followed by its variation when that is switched on.
void DescribeValue(KxString& out, uint32_t format, double value, int32_t varied, double variation) {
  out.Format(LoadText(format).GetStr(), value);
  if (!varied) return;
  KxString extra;
  extra.Format(LoadText(kVariationFormat).GetStr(), variation);
  KxString joined;
  joined.Format("%s - %s", out.GetStr(), extra.GetStr());
  out = joined;
}

void DescribeText(KxString& out, uint32_t format, const KxString& value) {
  out.Format(LoadText(format).GetStr(), value.GetStr());
}
}  // namespace

void PKFilterStreamLineCommandSettingsData::Describe(KxString& out, int line) {
  out.Empty();
  const _STREAMLINE_DATA& d = data;
  switch (line) {
    case 0: DescribeValue(out, 18293, d.LineCount, 0, 0.0); break;
    case 1: DescribeValue(out, 18294, d.LineLength, d.LengthCheck, d.DisturbLength); break;
    case 2: DescribeValue(out, 18295, d.LineWidth, d.WidthCheck, d.DisturbLineWidth); break;
    case 3: DescribeValue(out, 18297, d.Angle, d.AngleCheck, d.DisturbAngle); break;
    case 4: DescribeValue(out, 18298, d.Curve, d.CurveCheck, d.DisturbCurve); break;
    case 5: DescribeValue(out, 18296, d.CenterLength, d.CenterLengthCheck, d.DisturbCenterLength); break;
    case 6: DescribeValue(out, 18299, d.LineLag, 0, 0.0); break;
    case 7: DescribeText(out, 18211, LoadText(d.InLineCheck ? 18213 : 18214)); break;
    case 8: DescribeText(out, 18212, LoadText(d.OutLineCheck ? 18213 : 18214)); break;
    case 9: {
      KxString colour;
      if (d.Color >= 0 && d.Color <= 4) colour = LoadText(15300 + uint32_t(d.Color));
      DescribeText(out, 18215, colour);
      break;
    }
    default: break;
  }
}

}  // namespace PKTOOL
