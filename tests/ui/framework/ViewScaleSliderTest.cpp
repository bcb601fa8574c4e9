/*
 * Checks how PKWViewScaleSlider turns positions 0 to 99 into zoom factors and back, and how its
 * buttons and slider messages change a view. The slider reads the zoom from the view and writes it
 * back through SetZoom, so a fake view that records each call stands at both ends.
 */
#include <gtest/gtest.h>

#include <vector>

#include "PKWViewScaleSlider.h"
#include "win32/user.h"

namespace {

// SetZoom also stores the factor, so a slider that reads the zoom back after a step finds the new
// value; the list shows how often it was called.
struct FakeView : PKWZoomView {
  double zoom = 1.0;
  std::vector<double> set;
  double GetZoomScale() const override { return zoom; }
  void SetZoom(double factor) override {
    set.push_back(factor);
    zoom = factor;
  }
};

struct SliderHost {
  HWND hwnd = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300, 0, 0, 0, 0);
  ~SliderHost() { DestroyWindow(hwnd); }
};

// The scale is linear in pieces: 0.0196875 a position up to 25, then 0.02 up to 50, 0.04 up to 75
// and 0.25 up to 99. Position 98 is thus 2.0 + 23 * 0.25 = 7.75.
TEST(ViewScaleSlider, PositionsForZooms) {
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(0), 0.0078125);
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(24), 0.4803125);
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(25), 0.5);
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(75), 2.0);
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(98), 7.75);
  EXPECT_DOUBLE_EQ(PKWViewScaleSlider::GetZoomFactor(99), 8.0);
  FakeView view;
  PKWViewScaleSlider slider(&view);
  int maximum = 0, minimum = -1;
  slider.GetRange(&maximum, &minimum);
  EXPECT_EQ(maximum, 99);
  EXPECT_EQ(minimum, 0);
  // A zoom between two positions takes the lower one: 0.525 lies at 26.25 and gives 26. Zooms
  // outside the range, 12.0 and 0.005, both give 99.
  struct Case {
    double zoom;
    int position;
  } cases[] = {{1.0, 50}, {8.0, 99}, {0.0078125, 0}, {0.525, 26}, {7.76, 98}, {12.0, 99}, {0.005, 99}, {0.3, 14}};
  for (const Case& c : cases) {
    view.zoom = c.zoom;
    slider.SyncPosition();
    EXPECT_EQ(slider.GetPos(), c.position) << c.zoom;
  }
}

TEST(ViewScaleSlider, ArrowButtonsStepWholePercents) {
  SliderHost host;
  FakeView view;
  PKWViewScaleSlider slider(&view);
  ASSERT_TRUE(slider.Show(host.hwnd, 0));
  EXPECT_EQ(slider.GetPos(), 50);  // opened on the view's 100 %
  // Buttons 102 and 103 go to the next multiple of ten percent, up or down, so 0.57 gives 0.60 or
  // 0.50. Buttons 100 and 101 drop the fraction of a percent first and then move by one: 0.525
  // counts as 52 and gives 0.53 or 0.51.
  struct Case {
    double zoom;
    int button;
    double set;
    int position;
  } cases[] = {
      {0.70, 102, 0.80, 40}, {0.70, 103, 0.60, 30}, {0.57, 102, 0.60, 30}, {0.57, 103, 0.50, 25},
      {0.60, 103, 0.50, 25}, {7.75, 100, 7.76, 98}, {0.525, 100, 0.53, 26}, {0.525, 101, 0.51, 25},
  };
  for (const Case& c : cases) {
    view.zoom = c.zoom;
    view.set.clear();
    SendMessageA(slider.GetHandle(), WM_COMMAND, MAKELONG(c.button, 0), (LPARAM)slider.GetButton(c.button));
    ASSERT_EQ(view.set.size(), 1u) << c.zoom << " " << c.button;
    EXPECT_NEAR(view.set[0], c.set, 1e-12) << c.zoom << " " << c.button;
    EXPECT_EQ(slider.GetPos(), c.position) << c.zoom << " " << c.button;
  }
  EXPECT_EQ(GetFocus(), slider.GetHandle());

  // Moving the slider sets the zoom of its position at once.
  view.set.clear();
  // SetPos alone doesn't reach the view; the single 2.0 expected below comes from the message
  // after it.
  slider.SetPos(75);
  SendMessageA(slider.GetHandle(), 0x4400, 0x20000, (LPARAM)slider.GetHandle());
  SendMessageA(slider.GetHandle(), 0x4400, 0x100000, (LPARAM)slider.GetHandle());  // other codes: nothing
  EXPECT_EQ(view.set, (std::vector<double>{2.0}));
  DestroyWindow(slider.GetHandle());
}

TEST(ViewScaleSlider, WithoutAnyViewNothingChanges) {
  SliderHost host;
  PKWViewScaleSlider slider(nullptr);
  ASSERT_TRUE(slider.Show(host.hwnd, 0));
  // Position 40 differs from the 50 of a 100 % zoom, so a button that moved the slider without a
  // view would show.
  slider.SetPos(40);
  SendMessageA(slider.GetHandle(), WM_COMMAND, MAKELONG(102, 0), (LPARAM)slider.GetButton(102));
  SendMessageA(slider.GetHandle(), 0x4400, 0x20000, (LPARAM)slider.GetHandle());
  EXPECT_EQ(slider.GetPos(), 40);
  EXPECT_TRUE(IsWindow(slider.GetHandle()));
  DestroyWindow(slider.GetHandle());
}

}  // namespace
