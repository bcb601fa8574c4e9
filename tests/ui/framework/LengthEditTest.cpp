/*
 * Checks a length edit that shows a value in a chosen unit, clamps and rounds it, reads typed text
 * back and keeps a bound slider in step. Each test calls SetRange first, since it sets the unit,
 * limits, fallback, resolution and integer mode that later calls work with. Results are read from
 * the window text, from the returned length and from the slider's fields.
 */
#include <gtest/gtest.h>

#include <string>

#include "KxWPopupSlider.h"
#include "PKWLengthEdit.h"
#include "PkColourControlHost.h"

namespace {

struct LengthEditFixture : ::testing::Test {
  PKWLengthEdit edit;
  // Declared last so that its window, and the controls' windows with it, go before the controls.
  PkColourControlHost host{300, 100};
  void SetUp() override { ASSERT_TRUE(edit.Create(host.hwnd, WS_CHILD | WS_VISIBLE, 0, 7, "", 10, 10, 160, 20)); }
  // Reads what the field really displays, number and unit name together, and not a stored value.
  std::string Text() {
    char buffer[100] = "";
    GetWindowTextA(edit.GetHandle(), buffer, sizeof buffer);
    return buffer;
  }
  using L = KxLength;
};

TEST_F(LengthEditFixture, ShowsTheValueInTheDisplayUnit) {
  // Values and limits may be in other units than the display unit. For the third case 12.3456 cm
  // is 123.456 mm, above the limit of 1 cm, so 10.00 mm is shown. Real mode cuts (12.3456 becomes
  // 12.34) while integer mode rounds (10.5 becomes 11). Pixels ignore the limit: 2 inches at 600
  // dpi give 1200 although the maximum is 1 inch.
  struct Case {
    const char* what;
    int unit, integerMode;
    KxLength max, min, value;
    const char* shown;
  };
  const Case cases[] = {
      {"real mode cuts to hundredths", 2, 0, L(100, 2), L(0, 2), L(12.3456, 2), "12.34 mm"},
      {"converted from inches", 2, 0, L(100, 2), L(0, 2), L(1, 3), "25.40 mm"},
      {"above the limit", 2, 0, L(1, 1), L(0, 2), L(12.3456, 1), "10.00 mm"},
      {"limits cut too", 1, 0, L(12.3456, 1), L(0, 1), L(50, 1), "12.34 cm"},
      {"integer mode above", 5, 1, L(300, 5), L(3, 5), L(400, 5), "300 point"},
      {"integer mode below", 5, 1, L(300, 5), L(3, 5), L(1, 5), "3 point"},
      {"integer mode rounds", 5, 1, L(300, 5), L(3, 5), L(10.5, 5), "11 point"},
      {"pixels at 600 dpi, not clamped", 0, 0, L(1, 3), L(0, 3), L(2, 3), "1200 pixel"},
      {"Q", 6, 0, L(100, 6), L(0, 6), L(1, 2), "4.00 Q"},
  };
  for (const auto& c : cases) {
    edit.SetRange(c.unit, c.max, c.min, L(0, c.unit), nullptr, 600.0, c.integerMode);
    edit.SetLength(c.value);
    EXPECT_EQ(Text(), c.shown) << c.what;
  }
}

TEST_F(LengthEditFixture, SwitchingUnitOrResolutionReShowsTheValue) {
  edit.SetRange(0, L(10, 3), L(0, 3), L(0, 3), nullptr, 600.0, 0);
  edit.SetLength(L(1, 3));
  EXPECT_EQ(Text(), "600 pixel");
  edit.SetUnit(3);
  EXPECT_EQ(Text(), "1.00 inch");
  edit.SetUnit(0);
  edit.SetResolution(300.0);
  EXPECT_EQ(Text(), "300 pixel");  // the same inch at 300 dots per inch
  KxLength out;
  // The answer 1 means that the field's value was accepted as it stood. The returned length
  // carries the edit's unit and resolution, so it still converts to exactly 1 inch.
  EXPECT_EQ(edit.GetLength(&out, 0), 1);
  EXPECT_EQ(out.GetUnit(), 0);
  EXPECT_DOUBLE_EQ(out.GetResolution(), 300.0);
  EXPECT_DOUBLE_EQ(out.GetAs(3), 1.0);
  double mm = 0;
  EXPECT_EQ(edit.GetValueIn(2, &mm, 0), 1);
  EXPECT_NEAR(mm, 25.4, 1e-9);
}

TEST_F(LengthEditFixture, RangeKeepsTheResolutionForZeroAndSetsTheSliderStep) {
  // A resolution of 0 means no change, so the 600 of a new edit stays.
  edit.SetRange(2, L(10, 2), L(0, 2), L(0, 2), nullptr, 0.0, 0);
  EXPECT_DOUBLE_EQ(edit.resolution, 600.0);
  EXPECT_EQ(edit.sliderPageStep, 100);
  edit.SetRange(5, L(300, 5), L(3, 5), L(9, 5), nullptr, 72.0, 1);
  EXPECT_DOUBLE_EQ(edit.resolution, 72.0);
  EXPECT_EQ(edit.sliderPageStep, 10);
}

TEST_F(LengthEditFixture, ReadingBackInTheDisplayUnit) {
  edit.SetRange(2, L(100, 2), L(1, 2), L(5, 2), nullptr, 600.0, 0);
  edit.SetLength(L(10, 2));
  // The unit name may stand in the text; without it, as with 400 below, the number counts in the
  // display unit.
  SetWindowTextA(edit.GetHandle(), "12.5 mm");
  KxLength out;
  EXPECT_EQ(edit.GetLength(&out, 1), 1);
  EXPECT_EQ(out.GetUnit(), 2);
  EXPECT_DOUBLE_EQ(out.GetData(), 12.5);
  EXPECT_DOUBLE_EQ(out.GetResolution(), 600.0);
  // An empty field read with correction gets the fallback and answers 0.
  SetWindowTextA(edit.GetHandle(), "");
  EXPECT_EQ(edit.GetLength(&out, 1), 0);
  EXPECT_EQ(Text(), "5.00 mm");
  EXPECT_DOUBLE_EQ(out.GetData(), 5.0);
  // Out of range: the nearest limit, answered 0.
  SetWindowTextA(edit.GetHandle(), "400");
  EXPECT_EQ(edit.GetLength(&out, 1), 0);
  EXPECT_EQ(Text(), "100.00 mm");
  // Integer mode rounds what was typed.
  edit.SetRange(5, L(300, 5), L(3, 5), L(9, 5), nullptr, 0.0, 1);
  edit.SetLength(L(12, 5));
  SetWindowTextA(edit.GetHandle(), "12.6 point");
  EXPECT_EQ(edit.GetLength(&out, 0), 1);
  EXPECT_DOUBLE_EQ(out.GetData(), 13.0);
}

TEST_F(LengthEditFixture, BoundSliderFollowsTheField) {
  KxWPopupSlider slider;
  edit.SetRange(2, L(100, 2), L(0, 2), L(0, 2), &slider, 600.0, 0);
  edit.SetLength(L(12.3456, 2));
  EXPECT_EQ(slider.m_pEdit, &edit);
  EXPECT_EQ(slider.m_nDecimals, 2);
  // In real mode the slider counts hundredths of the unit: 100 mm is 10000 and 12.34 mm is 1234. A
  // page step of 100 is therefore one millimetre.
  EXPECT_EQ(slider.m_nMaximum, 10000);
  EXPECT_EQ(slider.GetPos(), 1234);
  EXPECT_EQ(slider.m_nPageStep, 100);
  edit.SetSliderPageStep(25);
  EXPECT_EQ(slider.m_nPageStep, 25);
  // Setting the range again replaces the step of 25 with the one for integer mode.
  edit.SetRange(5, L(300, 5), L(3, 5), L(9, 5), &slider, 0.0, 1);
  edit.SetLength(L(20, 5));
  EXPECT_EQ(slider.m_nPageStep, 10);
  EXPECT_EQ(slider.m_nDecimals, 1);
}

}  // namespace
