// Pen devices coming and going (the device hierarchy read again) and the pen
// entering and leaving the tablet's range reach the tablet driver: its
// service, its pressure axis, proximity messages and a stroke that ends.
#include <gtest/gtest.h>

#include <vector>

#include "wintab/PkWintabDriver.h"
#include "x11/PkXiPens.h"

namespace {

std::vector<MSG> g_posted;

LRESULT CALLBACK RecordProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg >= WT_DEFBASE && msg < WT_DEFBASE + 16) g_posted.push_back({hwnd, msg, wp, lp});
  return DefWindowProcA(hwnd, msg, wp, lp);
}

PkXiDevice Device(int id, const char* name, double pressureMax) {
  PkXiDevice d;
  d.id = id;
  d.name = name;
  d.valuators = {{"Abs X", 0, 0, 44704}, {"Abs Y", 1, 0, 27940}};
  if (pressureMax > 0) d.valuators.push_back({"Abs Pressure", 2, 0, pressureMax});
  return d;
}

class XiPens : public ::testing::Test {
 protected:
  void SetUp() override {
    PkWintabDriver::Instance().DetachTablet();
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = RecordProc;
      wc.lpszClassName = "XiPensTest";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    hwnd = CreateWindowExA(0, "XiPensTest", "", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr, nullptr, nullptr);
    g_posted.clear();
  }
  void TearDown() override {
    if (ctx) PkWintabDriver::WTClose(ctx);
    PkWintabDriver::Instance().SetProximity(false, 1);
    PkWintabDriver::Instance().DetachTablet();
    DestroyWindow(hwnd);
  }
  void OpenContext() {
    LOGCONTEXTA lc{};
    ASSERT_GT(PkWintabDriver::WTInfoA(WTI_DEFSYSCTX, 0, &lc), 0u);
    ctx = PkWintabDriver::WTOpenA(hwnd, &lc, TRUE);
    ASSERT_TRUE(ctx);
  }
  void Deliver() {
    MSG m;
    while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
  }
  int32_t PressureMax() {
    AXIS a{};
    if (!PkWintabDriver::WTInfoA(WTI_DEVICES, DVC_NPRESSURE, &a)) return -1;
    return a.axMax;
  }
  HWND hwnd = nullptr;
  HCTX ctx = nullptr;
  PkXiPens pens{PkWintabDriver::Instance()};
};

TEST_F(XiPens, PluggingTabletsInAndOutAttachesAndDetachesTheService) {
  PkXiDevice mouse = Device(6, "Virtual core XTEST pointer", 0);
  EXPECT_TRUE(pens.Update({mouse}).empty());
  EXPECT_FALSE(PkWintabDriver::Instance().HasTablet());
  EXPECT_EQ(PkWintabDriver::WTInfoA(0, 0, nullptr), 0u);

  std::vector<int> ids = pens.Update({mouse, Device(12, "Tablet Pen stylus", 2047), Device(13, "Tablet Pen eraser", 2047)});
  EXPECT_EQ(ids, (std::vector<int>{12, 13}));
  EXPECT_TRUE(pens.IsPen(13));
  EXPECT_FALSE(pens.IsPen(6));
  EXPECT_EQ(PressureMax(), 2047);
  OpenContext();

  // Unplugged: the service goes, and the open context's window is told.
  g_posted.clear();
  EXPECT_TRUE(pens.Update({mouse}).empty());
  Deliver();
  EXPECT_EQ(PkWintabDriver::WTInfoA(0, 0, nullptr), 0u);
  ASSERT_EQ(g_posted.size(), 1u);
  EXPECT_EQ(g_posted[0].message, (UINT)WT_INFOCHANGE(WT_DEFBASE));

  // Another tablet: its own pressure range.
  g_posted.clear();
  pens.Update({Device(20, "Other Pen", 8191)});
  Deliver();
  EXPECT_EQ(PressureMax(), 8191);
  EXPECT_EQ(g_posted.size(), 1u);
  // The same list again changes nothing.
  g_posted.clear();
  pens.Update({Device(20, "Other Pen", 8191)});
  Deliver();
  EXPECT_TRUE(g_posted.empty());
}

TEST_F(XiPens, ProximityFromTheSerialNumbers) {
  struct Case {
    std::vector<long> values;
    int proximity;
  } cases[] = {
      {{}, -1},
      {{3, 0, 0}, -1},
      {{3, 0x1234, 0x802, 0, 0}, 0},
      {{3, 0, 0, 0x1234, 0x802}, 1},
      {{3, 0, 0, 0, 0x80A}, 1},  // a tool without a serial number
  };
  for (const Case& c : cases) EXPECT_EQ(PkXiPens::ProximityFromSerialIds(c.values), c.proximity) << c.values.size();
}

TEST_F(XiPens, LeavingTheRangeWithTheTipDownEndsTheStroke) {
  pens.Update({Device(12, "Tablet Pen stylus", 1023)});
  OpenContext();
  // The tip touches at (40, 30): the first event brings the pen into range.
  unsigned char vmask[1] = {0};
  XISetMask(vmask, 2);
  double values[] = {512};
  unsigned char bmask[1] = {0};
  XIDeviceEvent e{};
  e.root_x = 40;
  e.root_y = 30;
  e.valuators = {(int)sizeof vmask, vmask, values};
  e.buttons = {(int)sizeof bmask, bmask};
  e.detail = 1;
  pens.Event(12, e, XI_ButtonPress);
  pens.Event(99, e, XI_ButtonPress);  // not a pen: nothing
  EXPECT_TRUE(PkWintabDriver::Instance().InProximity());
  // The serial numbers say the tool has gone.
  pens.SerialIds(12, {3, 0x1234, 0x802, 0, 0});
  EXPECT_FALSE(PkWintabDriver::Instance().InProximity());
  WintabPacket got[4];
  ASSERT_EQ(PkWintabDriver::WTPacketsGet(ctx, 4, got), 2);
  EXPECT_EQ(got[0].pkButtons, 1u);
  EXPECT_EQ(got[0].pkNormalPressure, 512u);
  EXPECT_EQ(got[1].pkButtons, 0u) << "a lifted packet ends the stroke";
  EXPECT_EQ(got[1].pkNormalPressure, 0u);
  EXPECT_EQ(got[1].pkX, got[0].pkX);
  Deliver();
  ASSERT_EQ(g_posted.size(), 2u);
  EXPECT_EQ(g_posted[0].message, (UINT)WT_PROXIMITY(WT_DEFBASE));
  EXPECT_EQ(g_posted[0].wParam, (WPARAM)ctx);
  EXPECT_EQ(g_posted[0].lParam, (LPARAM)0x00010001);
  EXPECT_EQ(g_posted[1].lParam, 0);
  // Back in range while hovering: no packet, one message.
  pens.SerialIds(12, {3, 0, 0, 0x1234, 0x802});
  EXPECT_TRUE(PkWintabDriver::Instance().InProximity());
  EXPECT_EQ(PkWintabDriver::WTPacketsGet(ctx, 4, got), 0);
  // A property without the tool's values leaves the state as it is.
  pens.SerialIds(12, {});
  EXPECT_TRUE(PkWintabDriver::Instance().InProximity());
}

}  // namespace
