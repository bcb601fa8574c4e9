// The vanishing-point command (704) describes the line width and each
// point's step for the action palette, and nothing without points (what the
// three effect-line commands share is in EffectLineCommandsTest.cpp).
#include <gtest/gtest.h>

#include "KxString.h"
#include "PKFilterVanishingPointCommand.h"
#include "win32/codepage.h"

using namespace PKTOOL;

TEST(VanishingPointCommand, RecordDescribesTheWidthAndEachPointsStep) {
  PKFilterVanishingPointCommandSettingsData record;
  _VANISHINGPOINT_DATA& d = record.data;
  d.LineWidth = 0.25;
  d.LineAngle = 7.5;
  d.PointCount = 2;
  d.Points[0][0] = 120;
  d.Points[1][1] = -40;
  d.PointAngles[0] = 12.5;
  d.PointAngles[1] = 3.0;
  ASSERT_EQ(record.GetLineCount(), 3);
  const char* expected[] = {"线粗细 : 0.2mm", "1 - 角度 : 12.5°", "2 - 角度 : 3.0°", ""};
  for (int line = 0; line <= 3; ++line) {
    KxString text;
    record.Describe(text, line);
    EXPECT_EQ(pkAnsiToUtf8(text.GetStr()), expected[line]) << line;
  }
  d.PointCount = 0;
  EXPECT_EQ(record.GetLineCount(), 0);
}
