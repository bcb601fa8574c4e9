// The concentration-line command (703) describes its nine lines for the
// action palette (what the three effect-line commands share is in
// EffectLineCommandsTest.cpp).
#include <gtest/gtest.h>

#include "KxString.h"
#include "PKFilterConcentrateLineCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(ConcentrateLineCommand, RecordDescribesItsNineLines) {
  PKFilterConcentrateLineCommandSettingsData record;
  _CONCENTRATELINE_DATA& d = record.data;
  d.LineLength = 30.0;
  d.LengthCheck = 1;
  d.DisturbLength = 0.5;
  // A half in the second decimal is not rounded up: 0.25 is expected below as "0.2mm", with the
  // even digit.
  d.LineWidth = 0.25;
  d.WidthCheck = 0;
  d.DisturbLineWidth = 9.0;  // switched off: not shown
  d.Angle = 2.5;
  d.AngleCheck = 0;
  d.Curve = -12.0;
  d.CurveCheck = 1;
  d.DisturbCurve = 1.0;
  d.CenterLength = 3.0;
  d.CenterLengthCheck = 0;
  d.LagCheck = 1;
  d.LineLag = 10.0;
  d.InLineCheck = 1;
  d.OutLineCheck = 0;
  d.Color = 4;
  EXPECT_EQ(record.GetLineCount(), 9);
  const char* expected[] = {"长 : 30.0mm - 搅乱 : 0.5", "宽 : 0.2mm", "间隔 : 2.5°",
                            "曲率 : -12.0 - 搅乱 : 1.0", "偏差 : 3.0mm", "距离 : 10.0mm",
                            "入锋 : 出",                "出锋 : 做",  "色 : 白背景/透明", ""};
  for (int line = 0; line <= 9; ++line) {
    KxString text;
    record.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  d.LagCheck = 0;
  KxString text;
  record.Describe(text, 5);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "距离 : 自定义");
  record.Describe(text, -1);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "");
}
