#include <gtest/gtest.h>

#include <vector>

#include "CMTImport3DToneGradWnd.h"
#include "Pk3DTestHost.h"

using namespace PKTOOL;

// The bar as the render page places it: client 230 x 38, so w = 222 and the x
// of a level is level * 222 / 256 (+ 4 for the band edge).
struct ToneGradFixture : ::testing::Test {
  CMTImport3DToneGradWnd bar;
  Pk3DTestHost host{300, 320};
  HWND h = nullptr;
  void SetUp() override {
    ASSERT_EQ(bar.Create(RECT{23, 255, 253, 293}, host.hwnd, 9003), 1);
    h = bar.GetHandle();
    ASSERT_EQ(bar.ScaleWidth(), 222);
  }
  // Stops given as (slot, level, grey), ordered as the render page does it.
  void Stops(std::vector<std::vector<int>> stops) {
    for (int slot = 0; slot < 10; ++slot) bar.SetStopLevel(slot, 0);
    for (auto& s : stops) bar.SetStopLevel(s[0], s[1]);
    bar.RebuildOrder();
    for (auto& s : stops) bar.m_greys[s[0]] = (uint8_t)s[2];
  }
  std::vector<int> GreysByRank() {
    std::vector<int> out;
    for (int r = 0; r < bar.StopCount(); ++r) out.push_back(bar.GreyByRank(r));
    return out;
  }
  int XOf(int level) { return bar.LevelX(level) + 4; }
  void Send(UINT m, int x, int y = 10) { SendMessageA(h, m, m == WM_LBUTTONDOWN ? MK_LBUTTON : 0, Pk3DTestHost::At(x, y)); }
};

TEST_F(ToneGradFixture, LevelFromXClampsTheEndsAndDropsFarOutside) {
  const struct {
    int x, level;
  } cases[] = {
      {226, 256},  // x = w + 4, the right end
      {229, 256},  // right of it, still inside
      {240, 256},  // 272 after the division
      {241, 0},    // beyond 272
      {0, 1},      // left of x = 4 inside the window
      {4, 1},      // level 0 becomes 1
      {115, 128},
      {-10, 1},    // -16 after the division
      {-14, 0},    // -20: below -16
  };
  for (const auto& c : cases) {
    EXPECT_EQ(bar.SetStopLevelFromX(4, c.x), c.level) << c.x;
    EXPECT_EQ(bar.m_levels[4], c.level) << c.x;
  }
  EXPECT_EQ(bar.SetStopLevelFromX(10, 115), 128);  // slot 10 and above store nothing
}

TEST_F(ToneGradFixture, OrderRanksAndHandles) {
  EXPECT_EQ(bar.StopCount(), 0);
  EXPECT_EQ(bar.GreyByRank(0), 128);  // a new bar lists slot 0 with grey 128
  Stops({{0, 200, 10}, {3, 100, 20}, {5, 200, 30}});
  EXPECT_EQ(bar.m_order, (std::vector<int>{0, 5, 3}));  // equal levels keep slot order
  EXPECT_EQ(bar.StopCount(), 3);
  const int levels[] = {200, 200, 100, 0, 0};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(bar.LevelByRank(r), levels[r]) << r;
  EXPECT_EQ(bar.LevelByRank(10), 0);
  EXPECT_EQ(bar.NextInOrder(5), 3);
  EXPECT_EQ(bar.PrevInOrder(5), 0);
  EXPECT_EQ(bar.PrevInOrder(0), -1);
  EXPECT_EQ(bar.NextInOrder(3), -1);
  EXPECT_EQ(bar.NextInOrder(12), -1);
  EXPECT_EQ(bar.RankOf(7), -1);
  EXPECT_EQ(bar.GreyByRank(3), 0);
  const int x100 = 100 * 222 / 256;
  EXPECT_EQ(bar.HitTest(x100), 3);
  EXPECT_EQ(bar.HitTest(x100 + 8), 3);
  EXPECT_EQ(bar.HitTest(x100 + 9), -1);
  EXPECT_EQ(bar.HitTest(200 * 222 / 256 + 2), 5);  // the highest slot of two at one level
}

TEST_F(ToneGradFixture, ANewBarListsItsFirstStopOnce) {
  // A new bar lists slot 0 before it has a level; the first click gives it one.
  Send(WM_LBUTTONDOWN, 115);
  Send(WM_LBUTTONUP, 115);
  EXPECT_EQ(bar.m_order, std::vector<int>{0});
  EXPECT_EQ(bar.StopCount(), 1);
}

TEST_F(ToneGradFixture, ClickOnFreeSpaceAddsAStopWithTheInterpolatedGrey) {
  Stops({{0, 200, 100}, {1, 50, 200}});
  Send(WM_LBUTTONDOWN, 113);  // level 125, halfway between 50 and 200
  EXPECT_EQ(bar.m_levels[2], 125);
  EXPECT_EQ(bar.m_greys[2], 150);
  EXPECT_EQ(bar.m_order, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(GetCapture(), h);
  EXPECT_TRUE(host.Codes(9003).empty());
  Send(WM_LBUTTONUP, 113);
  EXPECT_EQ(host.Codes(9003), std::vector<UINT>{2});
  // With no stop above, the upper neighbour is level 255, grey 255; none below: level 0, grey 0.
  Stops({{0, 100, 60}});
  Send(WM_LBUTTONDOWN, XOf(200) - 4 + 1);
  Send(WM_LBUTTONUP, 0);
  EXPECT_EQ(bar.m_greys[1], 60 + (255 - 60) * (bar.m_levels[1] - 100) / (255 - 100));
  // A stop at 256 right above one at 255 has no span: it takes the lower grey.
  // (On a bar this wide the click right of the 255 handle still reads 256.)
  SetWindowPos(h, nullptr, 0, 0, 600, 38, SWP_NOMOVE | SWP_NOZORDER);
  Stops({{0, 255, 70}});
  ASSERT_EQ(bar.HitTest(599), -1);
  Send(WM_LBUTTONDOWN, 599);
  Send(WM_LBUTTONUP, 599);
  EXPECT_EQ(bar.m_levels[1], 256);
  EXPECT_EQ(bar.m_greys[1], 70);
}

TEST_F(ToneGradFixture, TenStopsTakeNoMoreButTheClickStillEndsWithANotification) {
  std::vector<std::vector<int>> ten;
  for (int s = 0; s < 10; ++s) ten.push_back({s, 20 + 20 * s, 20 * s});
  Stops(ten);
  const auto order = bar.m_order;
  Send(WM_LBUTTONDOWN, 2);  // free space left of every handle
  EXPECT_EQ(bar.m_dragSlot, -1);
  EXPECT_EQ(GetCapture(), h);
  Send(WM_MOUSEMOVE, 60);
  Send(WM_LBUTTONUP, 60);
  EXPECT_EQ(bar.m_order, order);
  EXPECT_EQ(bar.StopCount(), 10);
  EXPECT_EQ(host.Codes(9003), std::vector<UINT>{2});
}

TEST_F(ToneGradFixture, DraggingPastANeighbourExchangesRanksButNotTheGreysByRank) {
  Stops({{0, 200, 10}, {1, 100, 20}, {2, 50, 30}});
  Send(WM_LBUTTONDOWN, bar.LevelX(100) + 4);
  EXPECT_EQ(bar.m_dragSlot, 1);
  Send(WM_MOUSEMOVE, XOf(220));
  EXPECT_EQ(bar.m_order, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(GreysByRank(), (std::vector<int>{10, 20, 30}));
  Send(WM_MOUSEMOVE, XOf(20));  // one exchange per move: past the next neighbour only
  EXPECT_EQ(bar.m_order, (std::vector<int>{0, 1, 2}));
  Send(WM_MOUSEMOVE, XOf(20));
  EXPECT_EQ(bar.m_order, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(GreysByRank(), (std::vector<int>{10, 20, 30}));
  Send(WM_LBUTTONUP, XOf(20));
}

TEST_F(ToneGradFixture, DraggingOutRemovesAndDraggingBackPutsTheStopAtItsNewRank) {
  Stops({{0, 200, 10}, {1, 150, 20}, {2, 100, 30}});
  Send(WM_LBUTTONDOWN, bar.LevelX(150) + 4);
  Send(WM_MOUSEMOVE, 100, 80);  // below the window
  EXPECT_EQ(bar.m_removedSlot, 1);
  EXPECT_EQ(bar.StopCount(), 2);
  Send(WM_MOUSEMOVE, XOf(250), 10);  // back in, above the highest
  Send(WM_MOUSEMOVE, XOf(250), 12);
  EXPECT_EQ(bar.m_order, (std::vector<int>{1, 0, 2}));
  EXPECT_EQ(GreysByRank(), (std::vector<int>{10, 20, 30}));
  Send(WM_LBUTTONUP, XOf(250), 12);

  Send(WM_LBUTTONDOWN, bar.LevelX(200) + 4);  // slot 0, now rank 1
  Send(WM_MOUSEMOVE, 100, -30);
  Send(WM_MOUSEMOVE, XOf(20), 10);  // back in below the lowest
  Send(WM_LBUTTONUP, XOf(20), 10);
  EXPECT_EQ(bar.m_order, (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(GreysByRank(), (std::vector<int>{10, 20, 30}));

  Send(WM_LBUTTONDOWN, bar.LevelX(100) + 4);  // slot 2 out and released outside: gone
  Send(WM_MOUSEMOVE, 400, 10);
  Send(WM_LBUTTONUP, 400, 10);
  EXPECT_EQ(bar.StopCount(), 2);
  EXPECT_EQ(bar.RankOf(2), -1);
  EXPECT_EQ(bar.m_removedSlot, -1);
  EXPECT_EQ(GreysByRank(), (std::vector<int>{10, 30}));
  EXPECT_EQ(host.Codes(9003), (std::vector<UINT>{2, 2, 2}));
}

TEST_F(ToneGradFixture, BandsShowTheirStopsGreysAndTheTopIsWhite) {
  Stops({});
  Pk3DTestHost::PaintNow(h);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 5, 5), RGB(255, 255, 255));
  EXPECT_EQ(Pk3DTestHost::Pixel(h, 200, 5), RGB(255, 255, 255));
  Stops({{0, 200, 40}, {1, 100, 160}});
  Pk3DTestHost::PaintNow(h);
  EXPECT_EQ(Pk3DTestHost::Pixel(h, XOf(50), 5), RGB(160, 160, 160));   // below the lower stop
  EXPECT_EQ(Pk3DTestHost::Pixel(h, XOf(150), 5), RGB(40, 40, 40));     // between the stops
  EXPECT_EQ(Pk3DTestHost::Pixel(h, XOf(230), 5), RGB(255, 255, 255));  // above the highest
  EXPECT_EQ(Pk3DTestHost::Pixel(h, XOf(100), 37), RGB(0, 0, 0));       // handle outline on the last row
}
