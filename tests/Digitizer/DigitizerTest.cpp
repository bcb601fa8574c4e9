// The digitizer library: packet delivery from the tablet driver (fed by
// recorded pen streams), cursor sampling, the Tablet PC path over a fake ink
// source, and stylus names.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "PKDigiManager.h"
#include "PKTabletPCDigitizer.h"
#include "PKWintabDigitizer.h"
#include "PkWait.h"
#include "wintab/PkPenStream.h"
#include "wintab/PkWintabDriver.h"

namespace {

// PageProc is a free function that cannot reach the fixture, so what it receives is kept in
// globals, and SetUp empties them for each test.
std::vector<PKPenPacket> g_packets;
// One entry per PKWM_PENPACKETS message, holding its packet count, so a test can see how a
// delivery was split.
std::vector<int> g_batches;

LRESULT CALLBACK PageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  // wp points to an array of packets and lp is its length. The packets are copied before the
  // message returns, so nothing here depends on the sender's buffer afterwards.
  if (msg == PKWM_PENPACKETS) {
    auto* p = reinterpret_cast<const PKPenPacket*>(wp);
    g_packets.insert(g_packets.end(), p, p + lp);
    g_batches.push_back((int)lp);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

// Each test gets a page window and a manager of its own, while the tablet driver is one instance
// for the whole process. PageProc has no case for timer or button messages: the reactions the
// tests see come from the manager attached to the page.
class Digitizer : public ::testing::Test {
 protected:
  void SetUp() override {
    // A window class name can be registered only once per process. The static runs the
    // registration for the first test and keeps its result for the later ones.
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = PageProc;
      wc.lpszClassName = "PenPage";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    PkWintabDriver::Install();
    page = CreateWindowExA(0, "PenPage", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 640, 480, nullptr,
                           nullptr, nullptr, nullptr);
    ASSERT_TRUE(page);
    // The page's client corner in screen coordinates. Tests inject packets and place the cursor on
    // the screen, but expect client positions back: origin.x + 10 arrives as x = 10.
    POINT o{0, 0};
    ClientToScreen(page, &o);
    origin = o;
    g_packets.clear();
    g_batches.clear();
  }
  void TearDown() override {
    // The manager closes while its page still exists, and the tablet is detached only after both
    // are gone.
    manager.Close();
    DestroyWindow(page);
    PkWintabDriver::Instance().DetachTablet();
  }
  // Opens the manager over the tablet driver and attaches the page, as the page window does.
  void OpenWintab(const PkTabletInfo& info = PkTabletInfo()) {
    // The tablet has to be there before Open, which is where the Wintab digitizer gets created.
    PkWintabDriver::Instance().AttachTablet(info);
    manager.Open(1, 0);
    ASSERT_NE(manager.GetDigitizer(kDigitizerWintab), nullptr);
    ASSERT_EQ(manager.Attach(page), 1);
    ASSERT_EQ(manager.Enable(1), 1);
    manager.DigitizingMode(1);
  }
  // Sends the timer message by hand instead of waiting for a real timer. SendMessageA returns only
  // once it is handled, so the packets are in g_packets by the next line.
  void Tick() { SendMessageA(page, WM_TIMER, 15001, 0); }

  PKDigiManager manager;
  HWND page = nullptr;
  POINT origin{};
};

TEST_F(Digitizer, ReplayedStrokeArrivesInOrderWithPressureAndTilt) {
  OpenWintab();
  PkPenStream stream;
  std::string error;
  ASSERT_TRUE(stream.Load(PK_TEST_DATA_DIR "/pen/curve.txt", &error)) << error;
  ASSERT_EQ(stream.Samples().size(), 60u);
  SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  stream.Replay(PkWintabDriver::Instance(), origin.x, origin.y, false);
  Tick();
  EXPECT_EQ(manager.GetStrokeDevice(), 2);
  SendMessageA(page, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(manager.GetStrokeDevice(), 0);
  ASSERT_EQ(g_packets.size(), 60u);
  for (size_t i = 0; i < g_packets.size(); ++i) {
    const PkPenSample& s = stream.Samples()[i];
    const PKPenPacket& p = g_packets[i];
    EXPECT_EQ(p.x, std::lround(s.x)) << i;
    EXPECT_EQ(p.y, std::lround(s.y)) << i;
    // The driver's pressure is an integer up to 1023, so a reading may differ from the recorded
    // one by up to a step.
    EXPECT_NEAR(p.pressure, s.pressure, 1.0 / 1023) << i;
    EXPECT_EQ(p.device, 2);
    EXPECT_EQ(p.generalType, kGeneralStylusPenTip);
    EXPECT_EQ(p.specificType, 3);  // the driver's stylus type word 0x0802
    // Tilted right and towards the user: the top points right-down.
    double lean = std::hypot(std::tan(s.tiltX * M_PI / 180), std::tan(s.tiltY * M_PI / 180));
    // The tangents of the two tilts add up as the sides of a right angle, and the altitude is
    // measured from the tablet's surface. No tilt gives lean 0 and 90 degrees; 45 degrees on one
    // axis alone gives lean 1 and 45 degrees.
    EXPECT_NEAR(p.altitude, std::atan2(1.0, lean) * 180 / M_PI, 0.1) << i;
    EXPECT_GT(p.azimuth, 90);
    EXPECT_LT(p.azimuth, 180);
  }
}

TEST_F(Digitizer, EraserStrokeIsThePenTail) {
  OpenWintab();
  PkPenStream stream;
  std::string error;
  ASSERT_TRUE(stream.Load(PK_TEST_DATA_DIR "/pen/eraser.txt", &error)) << error;
  SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  stream.Replay(PkWintabDriver::Instance(), origin.x, origin.y, false);
  SendMessageA(page, WM_LBUTTONUP, 0, 0);
  // The button-up reads the queue and drops everything from the first pressure-less packet.
  ASSERT_EQ(g_packets.size(), 39u);
  for (const PKPenPacket& p : g_packets) {
    EXPECT_EQ(p.generalType, kGeneralStylusPenTail);
    EXPECT_GT(p.altitude, 0);  // the eraser's negative altitude is read as its size
  }
}

TEST_F(Digitizer, OrientationAndPressureReadings) {
  // Raw angles are in tenths of a degree. The expected azimuth is turned by half a circle: 900 is
  // 90, plus 180 makes 270; 2700 is 270, plus 180 makes 450, which wraps to 90. The altitude loses
  // its sign, so -300 gives 30.
  struct Case {
    int32_t azimuth, altitude;
    double wantAzimuth, wantAltitude;
  } cases[] = {{1800, 900, 0, 90}, {0, 450, 180, 45}, {900, -300, 270, 30}, {2700, 300, 90, 30}};
  OpenWintab();
  for (const Case& c : cases) {
    g_packets.clear();
    WintabPacket raw{1, 1, origin.x + 10, origin.y + 20, 512, c.azimuth, c.altitude, 0};
    PkWintabDriver::Instance().InjectPacket(raw);
    Tick();
    SendMessageA(page, WM_LBUTTONUP, 0, 0);
    ASSERT_EQ(g_packets.size(), 1u);
    EXPECT_DOUBLE_EQ(g_packets[0].azimuth, c.wantAzimuth);
    EXPECT_DOUBLE_EQ(g_packets[0].altitude, c.wantAltitude);
    EXPECT_DOUBLE_EQ(g_packets[0].twist, 0);  // no twist sensor
    EXPECT_NEAR(g_packets[0].pressure, 512.0 / 1023, 1e-12);
    EXPECT_EQ(g_packets[0].x, 10);
    EXPECT_EQ(g_packets[0].y, 20);
  }
}

TEST_F(Digitizer, TabletWithoutTiltOrPressureRangeGivesUprightFullPressure) {
  PkTabletInfo info;
  info.tilt = false;
  // With no pressure range there is nothing to scale by, so the 0.3 injected below must arrive as
  // 1.0, just like the NAN after it.
  info.pressureMax = 0;
  OpenWintab(info);
  PkPenSample s;
  s.x = origin.x + 5;
  s.y = origin.y + 5;
  s.pressure = 0.3;
  s.tiltX = 40;
  PkWintabDriver::Instance().Inject(s);
  s.pressure = NAN;
  s.tiltX = NAN;
  PkWintabDriver::Instance().Inject(s);
  Tick();
  ASSERT_EQ(g_packets.size(), 2u);
  for (const PKPenPacket& p : g_packets) {
    EXPECT_EQ(p.pressure, 1.0);
    EXPECT_EQ(p.azimuth, 0);
    EXPECT_EQ(p.altitude, 90);
  }
}

TEST_F(Digitizer, FullQueueDropsTheOldestPackets) {
  OpenWintab();
  // The driver outlives the single test and so does its count, so only the difference is checked.
  uint64_t dropped = PkWintabDriver::Instance().DroppedPackets();
  for (int i = 0; i < 300; ++i)
    PkWintabDriver::Instance().InjectPacket({1, 1, origin.x + i, origin.y, 100, 0, 900, 0});
  EXPECT_EQ(PkWintabDriver::Instance().DroppedPackets() - dropped, 44u);
  // The queue keeps 256 of the 300 packets, so those with x offsets 0 to 43 are lost and 44 to 299
  // remain. The first batch carries 128 of them, and two ticks bring them all.
  Tick();
  Tick();
  ASSERT_EQ(g_packets.size(), 256u);
  EXPECT_EQ(g_batches[0], 128);
  EXPECT_EQ(g_packets.front().x, 44);
  EXPECT_EQ(g_packets.back().x, 299);
}

TEST_F(Digitizer, WintabStrokeNeverFallsBackToSampling) {
  OpenWintab();
  SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  PkWintabDriver::Instance().InjectPacket({1, 1, origin.x, origin.y, 100, 0, 900, 0});
  Tick();
  EXPECT_EQ(manager.GetStrokeDevice(), 2);
  // The pen falls silent in the middle of the stroke. The next tick must neither add a packet nor
  // find cursor samples waiting.
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  Tick();
  EXPECT_EQ(g_packets.size(), 1u);
  EXPECT_EQ(PKDigiManager::WaitingSamples(), 0);
}

TEST_F(Digitizer, WithoutTabletTheCursorIsSampled) {
  manager.Open(1, 1);  // no tablet service, not a Tablet PC: nothing opens
  EXPECT_EQ(manager.GetDigitizer(kDigitizerWintab), nullptr);
  EXPECT_EQ(manager.GetDigitizer(kDigitizerTabletPC), nullptr);
  ASSERT_EQ(manager.Attach(page), 1);
  SetCursorPos(origin.x + 30, origin.y + 40);
  SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Tick();  // starts the sampling thread
  EXPECT_EQ(manager.GetStrokeDevice(), 1);
  // Polls for at most 200 x 5 ms, about a second, and stops early once three samples wait. The
  // thread goes on sampling until the tick, hence the "at least" below.
  for (int i = 0; i < 200 && PKDigiManager::WaitingSamples() < 3; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  Tick();
  ASSERT_GE(g_packets.size(), 3u);
  for (const PKPenPacket& p : g_packets) {
    EXPECT_EQ(p.x, 30);
    EXPECT_EQ(p.y, 40);
    EXPECT_EQ(p.device, 1);
    EXPECT_EQ(p.pressure, 1.0);
    EXPECT_EQ(p.altitude, 90);
  }
  // Closing in the middle of the stroke stops the thread before it returns.
  manager.Close();
  // Read at once and again after a pause: a thread still running would have raised the second
  // count.
  int waiting = PKDigiManager::WaitingSamples();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_EQ(waiting, 0);
  EXPECT_EQ(PKDigiManager::WaitingSamples(), 0);
  EXPECT_EQ(manager.GetAttachWindow(), nullptr);
}

// A release handled before the next tick: what the thread sampled up to the
// pointer's place at the release still reaches the window, before the
// release; what it sampled after that place (the pointer moved on after the
// release) does not, and neither does anything when that place has no sample.
TEST_F(Digitizer, ASampledStrokeEndsWithItsSamplesUpToTheReleasePoint) {
  manager.Open(1, 1);
  ASSERT_EQ(manager.Attach(page), 1);
  auto press = [&](int x, int y) {
    g_packets.clear();
    SetCursorPos(origin.x + x, origin.y + y);
    SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, MAKELONG(x, y));
    Tick();  // the first tick starts the sampling thread
  };
  auto sampled = [](int count) {
    return pktest::WaitFor([count] { return PKDigiManager::WaitingSamples() >= count; }, 10000);
  };

  press(70, 80);
  ASSERT_TRUE(sampled(2));
  // No tick comes between the wait and the release, so the packets checked next were sent by the
  // release itself.
  SendMessageA(page, WM_LBUTTONUP, 0, MAKELONG(70, 80));
  ASSERT_GE(g_packets.size(), 2u) << "the samples waiting at the release were dropped";
  for (const PKPenPacket& p : g_packets) {
    EXPECT_EQ(p.x, 70);
    EXPECT_EQ(p.y, 80);
    EXPECT_EQ(p.device, 1);
  }
  EXPECT_EQ(manager.GetStrokeDevice(), 0);

  press(30, 40);
  ASSERT_TRUE(sampled(2));
  // Everything counted here was sampled at (30, 40). The thread may take another sample there
  // before the cursor moves, so the release may deliver more than this count but not fewer.
  const int atRelease = PKDigiManager::WaitingSamples();
  SetCursorPos(origin.x + 10, origin.y + 10);
  ASSERT_TRUE(sampled(atRelease + 2));
  SendMessageA(page, WM_LBUTTONUP, 0, MAKELONG(30, 40));
  ASSERT_GE(g_packets.size(), size_t(atRelease));
  for (const PKPenPacket& p : g_packets) EXPECT_EQ(p.x, 30) << "a sample after the release's place was sent";

  press(50, 60);
  ASSERT_TRUE(sampled(2));
  // The cursor was never at (90, 95), so no sample matches the release: nothing is sent and the
  // waiting samples are discarded.
  SendMessageA(page, WM_LBUTTONUP, 0, MAKELONG(90, 95));
  EXPECT_TRUE(g_packets.empty()) << "samples away from the release point were sent at the release";
  EXPECT_EQ(PKDigiManager::WaitingSamples(), 0);
}

TEST_F(Digitizer, DetachedWintabDigitizerIsNotReady) {
  OpenWintab();
  PKDigitizer* w = manager.GetDigitizer(kDigitizerWintab);
  // Attaching a null window detaches and still reports success. The same Enable(1) that returns 1
  // on an attached page then returns 2001.
  EXPECT_EQ(w->Attach(nullptr), 1);
  EXPECT_EQ(w->Enable(1), 2001);
  PKPenPacket out[4];
  EXPECT_EQ(w->ReadPackets(out, 4), 0);
}

TEST(DigitizerNames, StylusNamesAndTypes) {
  // An unknown specific type still counts as a named stylus and returns 1; general type 0 gives
  // plain "Unknown" and 0, whatever the specific type.
  struct Case {
    int general, specific;
    const char* name;
    int result;
  } cases[] = {{2, 4, "Pen Tip(Airbrush)", 1}, {1, 6, "Puck(5 Button Puck)", 1}, {3, 9, "Pen Tail(Unknown Device)", 1},
               {0, 1, "Unknown", 0}};
  for (const Case& c : cases) {
    KxString s;
    EXPECT_EQ(PKDigiManager::GetStylusName((GeneralStylusType)c.general, (SpecificStylusType)c.specific, s), c.result);
    EXPECT_STREQ(s.GetStr(), c.name);
  }
  EXPECT_EQ(PKWintabDigitizer::SpecificType(0x0802), 3);
  EXPECT_EQ(PKWintabDigitizer::SpecificType(0x0902), 4);
  EXPECT_EQ(PKWintabDigitizer::SpecificType(0x8000), 2);
  EXPECT_EQ(PKWintabDigitizer::SpecificType(0x0000), 0);
}

TEST(PenStream, MalformedLinesAreRefusedWithTheirNumber) {
  PkPenStream s;
  std::string error;
  // The comment line is counted too: the six-field line is the third of the text, after "# x" and
  // one good line.
  EXPECT_FALSE(s.Parse("# x\n0 1 2 0.5 0 0 1\n5 1 2 0.5 0 0\n", &error));
  EXPECT_EQ(error, "line 3: expected 7 or 8 fields");
  EXPECT_FALSE(s.Parse("0 1 2 0.5 0 0 -1\n", &error));
  EXPECT_FALSE(s.Parse("0 1 2 abc 0 0 1\n", &error));
  EXPECT_FALSE(s.Parse("0 1 2 0.5 0 0 1 pencil\n", &error));
  EXPECT_TRUE(s.Parse("0 1 2 nan 0 0 1 eraser\n", &error));
  // Only the last text's sample is there: the good line that preceded the error in the first text
  // has left nothing behind.
  ASSERT_EQ(s.Samples().size(), 1u);
  EXPECT_TRUE(std::isnan(s.Samples()[0].pressure));
  EXPECT_EQ(s.Samples()[0].cursor, 2);
}

}  // namespace
