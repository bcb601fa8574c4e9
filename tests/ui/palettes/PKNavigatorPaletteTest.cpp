// The navigator palette's rotation by the step: the next multiple of the
// step above the angle, wrapping at 360, and a step outside 1 to 180 refused.
#include <gtest/gtest.h>

#include "PKNavigatorPalette.h"

namespace {

using PKTOOL::PKNavigatorPalette;

TEST(NavigatorPalette, RotationStepGoesToTheNextMultipleOrIsRefused) {
  struct Case {
    int angle, step, next;
  } cases[] = {{45, 90, 90}, {0, 90, 90}, {270, 90, 0}, {350, 45, 0}, {10, 1, 11}, {179, 180, 180},
               {0, 0, -1},   {30, -15, -1}, {30, 181, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(PKNavigatorPalette::NextStepAngle(c.angle, c.step), c.next) << c.angle << " by " << c.step;
}

}  // namespace
