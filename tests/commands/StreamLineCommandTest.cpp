// The stream-line command (716) describes its ten lines for the action
// palette, each variation only where it is switched on (what the three
// effect-line commands share is in EffectLineCommandsTest.cpp).
#include <gtest/gtest.h>

#include "KxString.h"
#include "PKFilterStreamLineCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(StreamLineCommand, RecordDescribesItsTenLinesWithVariationsSwitchedOn) {
  PKFilterStreamLineCommandSettingsData record;
  _STREAMLINE_DATA& d = record.data;
  d.LineCount = 12;
  d.LineLength = 30.0;
  d.LengthCheck = 1;
  d.DisturbLength = 0.5;
  d.LineWidth = 0.25;
  d.DisturbLineWidth = 9.0;  // switched off: not shown
  d.Angle = 45.0;
  d.Curve = 2.5;
  d.CurveCheck = 1;
  d.DisturbCurve = 1.0;
  d.CenterLength = 2.0;
  d.LineLag = 1.5;
  d.InLineCheck = 1;
  d.OutLineCheck = 0;
  d.Color = 3;
  EXPECT_EQ(record.GetLineCount(), 10);
  const char* expected[] = {"数量 : 12",        "长度 : 30.0mm - 搅乱 : 0.5", "宽度 : 0.2mm",
                            "角度 : 45.0°",     "曲率 : 2.5 - 搅乱 : 1.0",    "间隔 : 2.0mm",
                            "偏差 : 1.5mm",     "入锋 : 出",                  "出锋 : 做",
                            "色 : 黑背景/透明", ""};
  for (int line = 0; line <= 10; ++line) {
    KxString text;
    record.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  d.Color = 7;
  KxString text;
  record.Describe(text, 9);
  EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), "色 : ");
}
