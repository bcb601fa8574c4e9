#include <gtest/gtest.h>

#include <vector>

#include "PKWToneSliderCtrl.h"
#include "PkColourControlHost.h"

namespace {

// A 265-pixel slider: the track runs from 5 to 260, one pixel a level.
struct ToneSliderFixture : ::testing::Test {
  PKWToneSliderCtrl slider;
  PkColourControlHost host{400, 100};
  HWND Make(int mode, int maxThumbs = 10, int width = 265) {
    slider.SetDrawMode(mode);
    slider.SetMaxThumbs(maxThumbs);
    slider.SetOwner(host.hwnd);
    EXPECT_EQ(slider.Create(host.hwnd, 5001, 10, 10, width), 1);
    return slider.GetHandle();
  }
  void Send(UINT m, int x, int y = 12) { SendMessageA(slider.GetHandle(), m, 0, PkColourControlHost::At(x, y)); }
  void Click(int x) {
    Send(WM_LBUTTONDOWN, x);
    Send(WM_LBUTTONUP, x);
  }
  void Drag(int from, int to) {
    Send(WM_LBUTTONDOWN, from);
    Send(WM_MOUSEMOVE, to);
    Send(WM_LBUTTONUP, to);
  }
  std::vector<int32_t> Levels() {
    std::vector<int32_t> v(slider.GetThumbCount());
    slider.GetThumbLevels(v.data());
    return v;
  }
  std::vector<int32_t> Densities() {
    std::vector<int32_t> v(slider.GetThumbCount());
    slider.GetThumbValues(v.data());
    return v;
  }
  COLORREF Px(int x, int y) {
    PkColourControlHost::Paint(slider.GetHandle());
    return PkColourControlHost::Pixel(slider.GetHandle(), x, y);
  }
};

TEST_F(ToneSliderFixture, CreatesItsWindowAndConvertsLevelsAndPositions) {
  HWND h = Make(0, 10, 180);
  char name[64];
  GetClassNameA(h, name, sizeof name);
  EXPECT_STREQ(name, "PKToneSliderCtrl");
  RECT r;
  GetClientRect(h, &r);
  EXPECT_EQ(r.right, 180);
  EXPECT_EQ(r.bottom, 25);
  // (x - 5) x 255 / 170 and back, truncating both ways.
  EXPECT_EQ(slider.LevelOf(5), 0);
  EXPECT_EQ(slider.LevelOf(175), 255);
  EXPECT_EQ(slider.LevelOf(100), 142);
  EXPECT_EQ(slider.XOf(142), 99);
  EXPECT_EQ(slider.XOf(255), 175);
}

TEST_F(ToneSliderFixture, ClicksAddThumbsWithInterpolatedDensityInDensityMode) {
  Make(0);
  struct Case {
    int x;
    std::vector<int32_t> levels, densities;
    std::vector<UINT> codes;
  };
  // Left of every thumb the density runs from 100 % at the left end; the
  // right reference is the rightmost thumb right of the click, not the nearest.
  const Case cases[] = {
      {205, {200}, {21}, {3, 2}},                     // 0 + 55 x 100 / 255
      {105, {200, 100}, {21, 60}, {3, 2}},            // 21 + 100 x 79 / 200
      {155, {200, 150, 100}, {21, 40, 60}, {3, 2}},   // 21 + 50 x 39 / 100: right reference 200
      {3, {200, 150, 100}, {21, 40, 60}, {}},         // within the left margin: nothing
      {261, {200, 150, 100}, {21, 40, 60}, {}},       // within the right margin
      {109, {200, 150, 100}, {21, 40, 60}, {5, 2}},   // 4 pixels from a thumb: grabbed, not added
  };
  for (const Case& c : cases) {
    host.events.clear();
    Click(c.x);
    EXPECT_EQ(Levels(), c.levels) << c.x;
    EXPECT_EQ(Densities(), c.densities) << c.x;
    EXPECT_EQ(host.Codes(), c.codes) << c.x;
  }
  EXPECT_EQ(host.events.empty() ? 0u : host.events[0].id, 5001u);
}

TEST_F(ToneSliderFixture, ClickBetweenThumbsOfEqualDensityAddsNothing) {
  Make(0);
  const int32_t levels[] = {200, 100};
  const int32_t densities[10] = {50, 50};
  slider.SetThumbLevels(levels, 2);
  slider.SetThumbValues(densities);
  host.events.clear();
  Click(155);
  EXPECT_EQ(slider.GetThumbCount(), 2);
  // Nothing grabbed, nothing added: the press still reports and the release ends it.
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{5, 2}));
}

TEST_F(ToneSliderFixture, MaximumLimitsTheThumbs) {
  Make(1);
  for (int k = 0; k < 11; ++k) Click(20 + k * 20);
  EXPECT_EQ(slider.GetThumbCount(), 10);
  EXPECT_EQ(Levels().back(), 15);  // the eleventh (x 220) was refused
  EXPECT_EQ(Levels().front(), 195);

  PKWToneSliderCtrl one;
  one.SetDrawMode(2);
  one.SetMaxThumbs(1);
  ASSERT_EQ(one.Create(host.hwnd, 5004, 10, 50, 180), 1);
  SendMessageA(one.GetHandle(), WM_LBUTTONDOWN, 0, PkColourControlHost::At(50, 12));
  SendMessageA(one.GetHandle(), WM_LBUTTONUP, 0, PkColourControlHost::At(50, 12));
  SendMessageA(one.GetHandle(), WM_LBUTTONDOWN, 0, PkColourControlHost::At(120, 12));
  SendMessageA(one.GetHandle(), WM_LBUTTONUP, 0, PkColourControlHost::At(120, 12));
  EXPECT_EQ(one.GetThumbCount(), 1);
  DestroyWindow(one.GetHandle());
}

TEST_F(ToneSliderFixture, ThumbDraggedOffAnEndIsRemovedUnlessBroughtBack) {
  HWND h = Make(0);
  const int32_t levels[] = {200, 100};
  const int32_t densities[10] = {30, 70};
  slider.SetThumbLevels(levels, 2);
  slider.SetThumbValues(densities);

  // Out while dragged: not counted, yet back inside before the release it stays.
  host.events.clear();
  Send(WM_LBUTTONDOWN, 107);  // grabs the thumb at 105 with offset -2
  EXPECT_EQ(GetCapture(), h);
  Send(WM_MOUSEMOVE, 5);
  EXPECT_EQ(slider.GetThumbCount(), 1);
  Send(WM_MOUSEMOVE, 62);
  Send(WM_LBUTTONUP, 62);
  EXPECT_NE(GetCapture(), h);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{200, 55}));
  EXPECT_EQ(Densities(), (std::vector<int32_t>{30, 70}));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{5, 5, 5, 2}));

  host.events.clear();
  Drag(60, 3);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{200}));
  EXPECT_EQ(Densities(), (std::vector<int32_t>{30}));
  EXPECT_EQ(host.Codes(), (std::vector<UINT>{5, 5, 4}));
  // Moving without a press does nothing.
  host.events.clear();
  Send(WM_MOUSEMOVE, 100);
  Send(WM_LBUTTONUP, 100);
  EXPECT_TRUE(host.events.empty());
}

TEST_F(ToneSliderFixture, LockedSliderRefusesTheMouseAndShowsOnlyItsTrack) {
  Make(0);
  const int32_t levels[] = {128};
  const int32_t densities[10] = {50};
  slider.SetThumbLevels(levels, 1);
  slider.SetThumbValues(densities);
  const COLORREF thumbShown = Px(133, 3);
  slider.SetLocked(1);
  Click(60);
  Drag(133, 3);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{128}));
  EXPECT_TRUE(host.events.empty());
  EXPECT_NE(Px(133, 3), thumbShown);
  EXPECT_EQ(Px(133, 3), PkColourControlHost::Pixel(slider.GetHandle(), 2, 3));  // button face
  EXPECT_EQ(Px(60, 15), RGB(127, 127, 127));  // the track still shows the tone
}

TEST_F(ToneSliderFixture, TrackShowsEachModesTones) {
  Make(0);
  EXPECT_EQ(Px(100, 15), RGB(255, 255, 255));  // no thumb: white
  const int32_t levels[] = {200, 100};
  const int32_t densities[10] = {30, 70};
  slider.SetThumbLevels(levels, 2);
  slider.SetThumbValues(densities);
  // Each part takes the grey of the thumb at its right end; right of all: white.
  EXPECT_EQ(Px(50, 15), RGB(76, 76, 76));     // (100 - 70) x 255 / 100
  EXPECT_EQ(Px(150, 15), RGB(178, 178, 178));  // (100 - 30) x 255 / 100
  EXPECT_EQ(Px(240, 15), RGB(255, 255, 255));

  // Raster: n = 2, M = 70: 100 - 2 x 70 / 2 = 30 -> 76, then 100 - 70 / 2 = 65 -> 165.
  slider.SetDrawMode(1);
  EXPECT_EQ(Px(50, 15), RGB(76, 76, 76));
  EXPECT_EQ(Px(150, 15), RGB(165, 165, 165));
  EXPECT_EQ(Px(240, 15), RGB(255, 255, 255));

  // Black threshold: black up to the rightmost thumb, white after it.
  slider.SetDrawMode(2);
  EXPECT_EQ(Px(150, 15), RGB(0, 0, 0));
  EXPECT_EQ(Px(240, 15), RGB(255, 255, 255));
  EXPECT_EQ(Px(150, 24), PkColourControlHost::Pixel(slider.GetHandle(), 2, 24));  // below the track
}

TEST_F(ToneSliderFixture, SettersAndSortKeepDensitiesWithTheirThumbs) {
  Make(0);
  const int32_t levels[] = {50, 200, 120};
  const int32_t densities[10] = {90, 10, 40, 7};
  slider.SetThumbLevels(levels, 3);
  EXPECT_EQ(slider.SetThumbValues(densities), 10);
  slider.SortThumbs();
  EXPECT_EQ(slider.thumbs[0].x, 205);
  EXPECT_EQ(slider.thumbs[0].density, 10);
  EXPECT_EQ(slider.thumbs[2].density, 90);
  EXPECT_EQ(slider.thumbs[3].used, 0);
  slider.SetThumbLevels(levels, -1);  // negative: nothing changes
  EXPECT_EQ(slider.GetThumbCount(), 3);
  slider.SetThumbLevels(levels, 1);
  EXPECT_EQ(Levels(), (std::vector<int32_t>{50}));
  // A used thumb off the track is dropped by the sort.
  slider.thumbs[1] = {300, 0, 1, 0, 5};
  slider.SortThumbs();
  EXPECT_EQ(slider.GetThumbCount(), 1);
}

}  // namespace
