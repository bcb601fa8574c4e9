// The Tablet PC path over an injected ink source: acceptance by tablet, packet
// conversion, the closing pressure-less packet, and the stroke device rules.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "PKDigiManager.h"
#include "PKTabletPCDigitizer.h"
#include "win32/gdi.h"

namespace {

std::vector<PKPenPacket> g_ink;

LRESULT CALLBACK InkPageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == PKWM_PENPACKETS) {
    auto* p = reinterpret_cast<const PKPenPacket*>(wp);
    g_ink.insert(g_ink.end(), p, p + lp);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Two tablets: the machine's integrated digitizer and an external one. Ink
// space is ten times the pixel grid.
class FakeInk : public PKInkComponents {
 public:
  bool IsTabletPC() override { return true; }
  bool CreateOverlay() override { return true; }
  void ReleaseOverlay() override {}
  std::vector<PKInkTablet> Tablets() override {
    PKInkTablet a{"ACPI\\WACF004", true, {true, 0, 26000, 1000}, {true, 0, 16000, 1000}, {true, 0, 255, 0}};
    PKInkTablet b{"USB\\VID_056A", false, {true, 0, 40000, 2000}, {true, 0, 30000, 2000}, {true, 0, 2047, 0}};
    return {a, b};
  }
  bool SetWindow(HWND) override { return true; }
  void SetEventInterest(int, bool) override {}
  bool Enabled() override { return enabled; }
  void SetEnabled(bool e) override {
    enabled = e;
    switches.push_back(e);
  }
  void SetCollectionMode(int m) override { mode = m; }
  void SetInvisible() override {}
  void SetMousePointer(int) override {}
  void InkSpaceToPixel(HDC dc, int* x, int* y) override {
    lastDC = dc;
    if (++conversions == failAt) throw std::runtime_error("ink space");
    *x /= 10;
    *y /= 10;
  }
  int CursorTablet(int cursor) override { return cursor == 7 ? 1 : 0; }  // cursor 7 is on the external tablet
  bool CursorInverted(int cursor) override { return cursor == 2; }
  bool enabled = false;
  std::vector<bool> switches;  // every SetEnabled, in order
  int mode = -1;
  int conversions = 0, failAt = 0;
  HDC lastDC = nullptr;
};

class TabletPC : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = InkPageProc;
      wc.lpszClassName = "InkPage";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    page = CreateWindowExA(0, "InkPage", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 400, 300, nullptr, nullptr,
                           nullptr, nullptr);
    auto fake = std::make_unique<FakeInk>();
    ink = fake.get();
    ASSERT_EQ(manager.OpenWith(new PKTabletPCDigitizer(std::move(fake))), 1);
    ASSERT_EQ(manager.Attach(page), 1);
    manager.DigitizingMode(1);
    digitizer = static_cast<PKTabletPCDigitizer*>(manager.GetDigitizer(kDigitizerTabletPC));
    g_ink.clear();
  }
  void TearDown() override {
    manager.Close();
    DestroyWindow(page);
  }
  void Stroke(int cursor, int valuesPerPacket) {
    PKInkEventArgs down;
    down.cursor = cursor;
    digitizer->Sink().Invoke(kInkEventCursorButtonDown, down);
    PKInkEventArgs packets;
    packets.cursor = cursor;
    packets.packetCount = 2;
    if (valuesPerPacket == 3) packets.values = {1000, 2000, 51, 1100, 2050, 255};
    else packets.values = {1000, 2000, 1100, 2050};
    digitizer->Sink().Invoke(kInkEventNewPackets, packets);
    PKInkEventArgs end;
    end.cursor = cursor;
    end.values = {1100, 2050, 255};
    digitizer->Sink().Invoke(kInkEventStroke, end);
  }

  PKDigiManager manager;
  HWND page = nullptr;
  FakeInk* ink = nullptr;
  PKTabletPCDigitizer* digitizer = nullptr;
};

TEST_F(TabletPC, TheSystemIsNotATabletPC) {
  PKDigiManager plain;
  plain.Open(0, 1);
  EXPECT_EQ(plain.GetDigitizer(kDigitizerTabletPC), nullptr);
  EXPECT_EQ(PKDigiManager::IsTabletPCComponentsSupported(), 0);
}

TEST_F(TabletPC, IntegratedTabletStrokeEndsWithAPressurelessPacket) {
  EXPECT_TRUE(ink->enabled);  // digitizing mode enables the overlay
  EXPECT_EQ(ink->mode, 0);
  Stroke(1, 3);
  ASSERT_EQ(g_ink.size(), 3u);
  EXPECT_EQ(g_ink[0].x, 100);
  EXPECT_EQ(g_ink[0].y, 200);
  EXPECT_DOUBLE_EQ(g_ink[0].pressure, 51.0 / 255);
  EXPECT_DOUBLE_EQ(g_ink[1].pressure, 1.0);
  EXPECT_EQ(g_ink[0].device, 3);
  EXPECT_EQ(g_ink[0].generalType, kGeneralStylusPenTip);
  EXPECT_EQ(g_ink[0].specificType, 1);
  EXPECT_EQ(g_ink[0].altitude, 90);
  EXPECT_EQ(g_ink[2].pressure, 0);
  EXPECT_EQ(g_ink[2].generalType, kGeneralStylusUnknown);
  EXPECT_EQ(g_ink[2].x, 110);
  EXPECT_EQ(g_ink[2].y, 205);
  EXPECT_EQ(manager.GetStrokeDevice(), 3);
  EXPECT_FALSE(digitizer->Sink().IsAccepting());
}

// A packet whose conversion fails ends the event's packets; the window's DC
// is given back all the same and nothing escapes to the ink components.
TEST_F(TabletPC, AFailingPacketEndsThePacketsAndReleasesTheDC) {
  ink->failAt = 2;
  PKInkEventArgs down;
  down.cursor = 1;
  digitizer->Sink().Invoke(kInkEventCursorButtonDown, down);
  PKInkEventArgs packets;
  packets.cursor = 1;
  packets.packetCount = 3;
  packets.values = {1000, 2000, 51, 1100, 2050, 255, 1200, 2100, 255};
  EXPECT_NO_THROW(digitizer->Sink().Invoke(kInkEventNewPackets, packets));
  ASSERT_EQ(g_ink.size(), 1u);
  EXPECT_EQ(g_ink[0].x, 100);
  ASSERT_NE(ink->lastDC, nullptr);
  EXPECT_EQ(GetObjectType(ink->lastDC), 0u);  // released
}

TEST_F(TabletPC, EraserEndIsThePenTail) {
  Stroke(2, 3);
  ASSERT_EQ(g_ink.size(), 3u);
  EXPECT_EQ(g_ink[0].generalType, kGeneralStylusPenTail);
}

TEST_F(TabletPC, ExternalTabletsAndShortPacketsDeliverNothing) {
  Stroke(7, 3);
  EXPECT_TRUE(g_ink.empty());
  Stroke(1, 2);
  EXPECT_EQ(g_ink.size(), 1u);  // only the closing packet
}

TEST_F(TabletPC, WhileWintabFeedsTheStrokeInkIsIgnored) {
  PKInkEventArgs down;
  down.cursor = 1;
  digitizer->Sink().Invoke(kInkEventCursorButtonDown, down);
  manager.SetStrokeDevice(2);
  PKInkEventArgs packets;
  packets.cursor = 1;
  packets.packetCount = 1;
  packets.values = {1000, 2000, 51};
  digitizer->Sink().Invoke(kInkEventNewPackets, packets);
  EXPECT_TRUE(g_ink.empty());
}

// The pointer coming over the page while another window has the focus gives
// the page the focus and attaches the enabled overlay again (off, then on);
// outside the page, with the focus already there, or with the overlay off,
// nothing is switched.
TEST_F(TabletPC, MouseOverTheUnfocusedPageAttachesTheOverlayAgain) {
  HWND other = CreateWindowExA(0, "InkPage", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 0, 100, 100, nullptr, nullptr,
                               nullptr, nullptr);
  auto move = [&](int x, int y) {
    PKInkEventArgs args;
    args.x = x;
    args.y = y;
    digitizer->Sink().Invoke(kInkEventMouseMove, args);
  };
  ASSERT_TRUE(ink->enabled);
  SetFocus(other);
  ink->switches.clear();
  move(450, 100);  // beside the page
  EXPECT_TRUE(ink->switches.empty());
  EXPECT_EQ(GetFocus(), other);
  move(100, 100);
  EXPECT_EQ(GetFocus(), page);
  EXPECT_EQ(ink->switches, (std::vector<bool>{false, true}));
  EXPECT_TRUE(ink->enabled);
  ink->switches.clear();
  move(120, 100);  // the page has the focus already
  EXPECT_TRUE(ink->switches.empty());
  SetFocus(other);
  ink->enabled = false;
  move(100, 100);
  EXPECT_EQ(GetFocus(), page);
  EXPECT_TRUE(ink->switches.empty());
  EXPECT_FALSE(ink->enabled);
  DestroyWindow(other);
}

TEST_F(TabletPC, DigitizingModeOffCollectsGesturesOnly) {
  manager.DigitizingMode(0);
  EXPECT_FALSE(ink->enabled);
  EXPECT_EQ(ink->mode, 1);
  Stroke(1, 3);
  EXPECT_TRUE(g_ink.empty());
}

}  // namespace
