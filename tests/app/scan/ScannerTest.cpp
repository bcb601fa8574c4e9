// The scanner object against SANE's test device (through the source manager
// stand-in) and against a scripted source manager that reports bad sizes.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>

#include "KxAlert.h"
#include "PkImagePool.h"
#include "PkSaneTestDevice.h"
#include "ScanTestSupport.h"
#include "kxwWindowState.h"
#include "twain/PkTwainDriver.h"

namespace {

using PKTOOL::PKWTwain;
using scantest::ColorAt;
using scantest::FakeTwainHost;
using scantest::NotifyWindow;
using scantest::Pump;

// The alert sink is a plain function with no object to write to, so its results land in these
// globals. SetUp zeroes the count but not the pointer, so a test that reads g_alertCursor clears
// it first.
int g_alerts = 0;
HCURSOR g_alertCursor = nullptr;  // the pointer as the last alert showed
// Answers at once with IDOK, so an alert never blocks a headless run waiting for a button.
int CountAlert(HWND, LPCSTR, LPCSTR, UINT) {
  ++g_alerts;
  g_alertCursor = GetCursor();
  return IDOK;
}

class ScannerTest : public ::testing::Test {
protected:
  // Keeps the sink that was installed before, so that TearDown can put it back and later tests
  // don't count into this fixture.
  void SetUp() override {
    pktest::EnsurePool();
    PkTwainDriver::Install();
    g_alerts = 0;
    m_sink = KxAlert::SetAlertSink(CountAlert);
  }
  void TearDown() override { KxAlert::SetAlertSink(m_sink); }

  FakeTwainHost host;
  NotifyWindow notify;
  KxAlertSink m_sink = nullptr;
};

// The device options and the tool's arguments must describe the same scan. If they drift apart,
// the pixel comparison sets two different pictures side by side.
struct DepthCase {
  const char* name;
  const char* mode;
  const char* depth;
  const char* toolArgs;
};

// Scans through the scanner object, then scans the same area with the SANE tool and compares the
// two pixel by pixel.
TEST_F(ScannerTest, ScansTheTestPicturesAt1_8And24BitsIntoTiledImages) {
  const DepthCase cases[] = {
      {"1 bit", "Gray", "1", "--mode Gray --depth 1"},
      {"8 bits", "Gray", "8", "--mode Gray --depth 8"},
      {"24 bits", "Color", "8", "--mode Color --depth 8"},
  };
  for (const DepthCase& c : cases) {
    SCOPED_TRACE(c.name);
    pktest::InFreshScannerProcess([&] {
      // 70 x 40 mm at 60 dpi: 165 pixels wide, so line-art rows end inside a byte.
      pktest::SaneTestDevice device({{"test-picture", "\"Color pattern\""},
                                     {"mode", c.mode},
                                     {"depth", c.depth},
                                     {"resolution", "60"},
                                     {"br_x", "70"},
                                     {"br_y", "40"}});
      PKWTwain twain(&host);
      twain.InitIdentity();
      // A window for each case rather than the fixture's: messages and images pile up in it, and
      // the exact lists below hold only for a single scan.
      NotifyWindow window;
      // Acquire returns with the source enabled and no image yet. The image arrives through Pump,
      // which is why the enabled state can be checked in between.
      ASSERT_EQ(twain.Acquire(window.hwnd, 1, 1), 1);
      EXPECT_EQ(twain.IsSourceEnabled(), 1);
      EXPECT_FALSE(IsWindowEnabled(host.main));  // modal while the source is enabled
      Pump(twain);
      ASSERT_EQ(window.images.size(), 1u);
      // The numbers don't follow the order of events: 6401 tells that the source is enabled, 6400
      // brings the image and 6402 tells that the scanner has closed.
      EXPECT_EQ(window.messages, (std::vector<UINT>{6401, 6400, 6402}));
      EXPECT_EQ(window.enabledMechanisms, (std::vector<WPARAM>{TWSX_MEMORY}));
      EXPECT_EQ(twain.IsManagerOpen(), 0);
      EXPECT_EQ(PkTwainDriver::State(), 2);
      EXPECT_TRUE(IsWindowEnabled(host.main));

      KxVOffscreen& image = *window.images[0];
      // Grey and one-bit scans arrive as 24-bit images too, so the same colour comparison serves
      // all three cases.
      EXPECT_EQ(image.GetBitCount(), 24);
      EXPECT_DOUBLE_EQ(image.GetResolution(), 60.0);
      pktest::PnmImage ref;
      ASSERT_TRUE(device.ScanWithTool(std::string(c.toolArgs) + " --resolution 60 -x 70 -y 40", ref));
      ASSERT_EQ(image.GetWidth(), ref.width);
      ASSERT_EQ(image.GetHeight(), ref.height);
      // Counts the mismatches, so a bad scan gives one failure with its extent instead of one for
      // each pixel.
      int differ = 0;
      for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
          const uint32_t got = ColorAt(image, x, y);
          uint32_t want;
          // Kind 6 is the colour PNM format. Red goes in the low byte, as ColorAt returns it: red
          // 0x12, green 0x34 and blue 0x56 make 0x563412. Otherwise the single value is repeated
          // in all three channels, so 0x80 becomes 0x808080.
          if (ref.kind == 6)
            want = ref.Value(x, y, 0) | ref.Value(x, y, 1) << 8 | ref.Value(x, y, 2) << 16;
          else
            want = ref.Value(x, y) * 0x010101u;
          differ += got != want;
        }
      EXPECT_EQ(differ, 0);
    });
  }
}

TEST_F(ScannerTest, WithoutAnyScannerTheAcquisitionAndTheSourceChoiceAreRefusedWithTheAlert) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice none({}, 0);
    PKWTwain twain(&host);
    twain.InitIdentity();
    EXPECT_EQ(twain.Acquire(notify.hwnd, 1, 1), 0);
    EXPECT_EQ(g_alerts, 1);
    // With no source to open, the window hears nothing, not even 6402. A refusal that comes later,
    // over the transfer mechanism, does send 6402.
    EXPECT_TRUE(notify.messages.empty());
    EXPECT_EQ(twain.IsManagerOpen(), 0);
    // Choosing a source among none says so too, with the wait pointer gone.
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // Drops the pointer recorded by the first alert. A null would also pass the check below, so
    // the count of 2 is what proves that a second alert was shown.
    g_alertCursor = nullptr;
    EXPECT_EQ(twain.SelectSource(1), 0);
    EXPECT_EQ(g_alerts, 2);
    EXPECT_NE(g_alertCursor, LoadCursorA(nullptr, IDC_WAIT));
    EXPECT_EQ(twain.IsManagerOpen(), 0);
  });
}

TEST_F(ScannerTest, AScanThatFailsBeforeAnyImageClosesWithoutAnImage) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device(pktest::SaneTestDevice::Options{{"read-status-code", "\"SANE_STATUS_IO_ERROR\""}});
    // Set by hand so that the zero expected below shows that closing cleared the flag, not that it
    // was never set.
    host.flags.scanInProgress = 1;
    PKWTwain twain(&host);
    twain.InitIdentity();
    ASSERT_EQ(twain.Acquire(notify.hwnd, 1, 1), 1);
    Pump(twain);
    EXPECT_EQ(notify.messages, (std::vector<UINT>{6401, 6402}));
    EXPECT_EQ(host.flags.scanInProgress, 0);
    EXPECT_EQ(host.flags.scanCancelled, 0);  // nothing else was running
    EXPECT_EQ(twain.IsManagerOpen(), 0);
    EXPECT_TRUE(IsWindowEnabled(host.main));
    EXPECT_EQ(PKWTwain::IsNoImageYet(), 1);
  });
}

// Pins the order of closing: the source first, then the manager. Closing the manager too early is
// refused and leaves both open, and closing the source empties its identity.
TEST_F(ScannerTest, TheManagerStaysOpenWhileASourceIs) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device;
    PKWTwain twain(&host);
    twain.InitIdentity();
    ASSERT_EQ(twain.OpenSource(), 1);
    EXPECT_EQ(twain.CloseSourceManager(), 0);
    EXPECT_EQ(twain.IsManagerOpen(), 1);
    EXPECT_EQ(twain.IsSourceOpen(), 1);
    EXPECT_STREQ(twain.GetSourceIdentity().ProductName, "test:0");
    EXPECT_EQ(twain.CloseSource(), 1);
    EXPECT_EQ(twain.GetSourceIdentity().ProductName[0], 0);
    EXPECT_EQ(twain.CloseSourceManager(), 1);
    EXPECT_STREQ(twain.GetAppIdentity().ProductName, "Quillpage Max");
    EXPECT_EQ(TW_UINT32(twain.GetAppIdentity().SupportedGroups), (TW_UINT32)(DG_CONTROL | DG_IMAGE));
  });
}

// ---- A scripted source manager ---------------------------------------------------

struct Strip {
  TW_UINT16 rc;
  TW_UINT32 columns, rows, bytesPerRow, yOffset;
};

// Holds both sides of a scripted run: the answers a test prepares and the calls, sizes and
// pointers that ScriptedEntry records for it to check.
struct Script {
  TW_UINT16 memoryCondition = TWCC_SUCCESS;  // refuse memory transfer with this
  TW_IMAGEINFO info{};
  // The minimum, maximum and preferred buffer size, in that order.
  TW_SETUPMEMXFER setup{64, 64, 32};
  std::deque<Strip> strips;
  Strip endless{TWRC_SUCCESS, 0, 0, 0, 0};  // after the script runs out
  // Reading the status doesn't clear this: the last failure's code stays until another one
  // replaces it.
  TW_UINT16 condition = TWCC_SUCCESS;
  TW_UINT16 mechanism = TWSX_NATIVE;
  HWND parent = nullptr;
  uint8_t fill = 0;  // every byte of a strip's buffer
  int memCalls = 0, nativeCalls = 0, resets = 0;
  uint32_t lastLength = 0;
  // The user's choice: its answer and the source it names on success.
  TW_UINT16 selectAnswer = TWRC_SUCCESS;
  const char* selected = "scripted";
  std::vector<HCURSOR> defaultCursors;  // the pointer at each MSG_GETDEFAULT
  HCURSOR selectCursor = nullptr;       // and as the chooser opened
};
// Global because the entry point's signature has no room for a context of the test's own.
Script g_script;
// Plays the source's private window message: posted when the source is enabled and recognised
// again in DAT_EVENT.
constexpr UINT kReady = WM_APP + 77;

// Plays the source manager for one scan. Enabling posts kReady to the parent window, the pump
// passes it to the scanner, DAT_EVENT turns it into MSG_XFERREADY, and the scanner then fetches
// the image. Control requests not listed here succeed, while image requests not listed fail.
TW_UINT16 WINAPI ScriptedEntry(pTW_IDENTITY, pTW_IDENTITY, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg,
                               TW_MEMREF data) {
  Script& s = g_script;
  if (group == DG_CONTROL) {
    switch (dat) {
      case DAT_PARENT:
        // Kept because enabling the source later posts kReady to this window.
        if (msg == MSG_OPENDSM) s.parent = *(HWND*)data;
        return TWRC_SUCCESS;
      case DAT_IDENTITY:
        if (msg == MSG_GETDEFAULT) s.defaultCursors.push_back(GetCursor());
        // Opening writes the name as well, so a source chosen as "second" would read "scripted"
        // again once opened.
        if (msg == MSG_OPENDS || msg == MSG_GETDEFAULT) strcpy(((TW_IDENTITY*)data)->ProductName, "scripted");
        if (msg == MSG_USERSELECT) {
          s.selectCursor = GetCursor();
          if (s.selectAnswer == TWRC_SUCCESS) strcpy(((TW_IDENTITY*)data)->ProductName, s.selected);
          // Only a failure sets a condition to ask for. A cancel leaves both the condition and the
          // caller's identity untouched.
          if (s.selectAnswer == TWRC_FAILURE) s.condition = TWCC_NODS;
          return s.selectAnswer;
        }
        return TWRC_SUCCESS;
      case DAT_STATUS:
        ((TW_STATUS*)data)->ConditionCode = s.condition;
        return TWRC_SUCCESS;
      case DAT_CAPABILITY: {
        auto* cap = (TW_CAPABILITY*)data;
        // Setting the transfer mechanism is the one capability request that can succeed, so the
        // scanner has to cope with refusals of all others.
        if (cap->Cap != ICAP_XFERMECH || msg != MSG_SET) {
          s.condition = TWCC_BADCAP;
          return TWRC_FAILURE;
        }
        TW_ONEVALUE one;
        // Copies the value out while the block is locked. The container still belongs to the
        // caller and isn't freed here.
        memcpy(&one, GlobalLock(cap->hContainer), sizeof one);
        GlobalUnlock(cap->hContainer);
        // Refuses memory transfer alone. Native is still accepted, which lets a fallback succeed.
        if (one.Item == TWSX_MEMORY && s.memoryCondition != TWCC_SUCCESS) {
          s.condition = s.memoryCondition;
          return TWRC_FAILURE;
        }
        s.mechanism = (TW_UINT16)one.Item;
        return TWRC_SUCCESS;
      }
      case DAT_USERINTERFACE:
        // Posted, not sent, so the transfer can't begin until the test pumps messages.
        if (msg == MSG_ENABLEDS) PostMessageA(s.parent, kReady, 0, 0);
        return TWRC_SUCCESS;
      case DAT_EVENT: {
        auto* ev = (TW_EVENT*)data;
        // Any other message is declared not the source's, which leaves it to be dispatched to its
        // own window.
        if (((MSG*)ev->pEvent)->message != kReady) return TWRC_NOTDSEVENT;
        ev->TWMessage = MSG_XFERREADY;
        return TWRC_DSEVENT;
      }
      case DAT_SETUPMEMXFER:
        *(TW_SETUPMEMXFER*)data = s.setup;
        return TWRC_SUCCESS;
      case DAT_PENDINGXFERS:
        if (msg == MSG_RESET) ++s.resets;
        ((TW_PENDINGXFERS*)data)->Count = 0;
        return TWRC_SUCCESS;
      default:
        return TWRC_SUCCESS;
    }
  }
  switch (dat) {
    case DAT_IMAGEINFO:
      *(TW_IMAGEINFO*)data = s.info;
      return TWRC_SUCCESS;
    case DAT_IMAGEMEMXFER: {
      ++s.memCalls;
      auto* x = (TW_IMAGEMEMXFER*)data;
      s.lastLength = x->Memory.Length;
      // Copied before the pop, which would destroy the front element.
      Strip strip = s.strips.empty() ? s.endless : s.strips.front();
      if (!s.strips.empty()) s.strips.pop_front();
      x->Columns = strip.columns;
      x->Rows = strip.rows;
      x->BytesPerRow = strip.bytesPerRow;
      x->YOffset = strip.yOffset;
      x->XOffset = 0;
      // Fills the length the scanner announced, whatever size the strip claims, so an exaggerated
      // strip never makes this write past the buffer.
      memset(x->Memory.TheMem, s.fill, x->Memory.Length);
      return strip.rc;
    }
    case DAT_IMAGENATIVEXFER:
      ++s.nativeCalls;
      *(HGLOBAL*)data = GlobalAlloc(GHND, 64);
      return TWRC_XFERDONE;
    default:
      return TWRC_FAILURE;
  }
}

class ScriptedScannerTest : public ScannerTest {
protected:
  void SetUp() override {
    ScannerTest::SetUp();
    // The table and its registration are static and made once for the test program. The script
    // behind them is renewed for each test.
    static const PkModuleExport exports[] = {
        {"DSM_Entry", 1, reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(&ScriptedEntry))}};
    static bool registered = pkRegisterSystemModule("SCRIPTEDSCAN", exports, 1);
    (void)registered;
    ResetScript();
  }
  // The starting point is a 10 x 10 image in 8-bit grey at 150 dpi, with no strips queued. Tests
  // change only what they are about.
  static void ResetScript() {
    g_script = Script{};
    g_script.info.ImageWidth = 10;
    g_script.info.ImageLength = 10;
    g_script.info.BitsPerPixel = 8;
    g_script.info.PixelType = TWPT_GRAY;
    g_script.info.XResolution = TW_FIX32{150, 0};
  }
  // Acquires once and pumps; the images that arrived.
  size_t Run(PKWTwain& twain) {
    twain.InitIdentity();
    if (!twain.Acquire(notify.hwnd, 1, 1)) return 0;
    Pump(twain);
    return notify.images.size();
  }
};

TEST_F(ScriptedScannerTest, StripsWhoseSizesDoNotFitEndTheTransferBeforeAnyPixel) {
  // Each case breaks one limit and keeps the others. Rows 8 + 4 = 12 pass the image's 10, 11
  // columns pass 10, 7 x 10 = 70 bytes pass the 64-byte buffer, and 9 bytes can't hold 10 grey
  // pixels. In 32 bits 0xFFFFFFFF + 2 wraps to 1, which would look valid if the offset and rows
  // were simply added.
  struct BadStrip {
    const char* name;
    Strip strip;
  };
  // 10 x 10 grey image; the buffer is min(2 x 32, 64) = 64 bytes.
  const BadStrip cases[] = {
      {"rows past the image", {TWRC_XFERDONE, 10, 4, 10, 8}},
      {"more columns than the image", {TWRC_XFERDONE, 11, 1, 11, 0}},
      {"rows past the buffer", {TWRC_XFERDONE, 10, 7, 10, 0}},
      {"bytes per row below the columns", {TWRC_XFERDONE, 10, 2, 9, 0}},
      {"offset that wraps", {TWRC_XFERDONE, 10, 2, 10, 0xFFFFFFFFu}},
  };
  for (const BadStrip& c : cases) {
    SCOPED_TRACE(c.name);
    ResetScript();
    notify.images.clear();
    notify.messages.clear();
    // The strip reports TWRC_XFERDONE, so the return code gives no reason to stop: only its sizes
    // do.
    g_script.strips = {c.strip};
    PKWTwain twain(&host, "SCRIPTEDSCAN");
    EXPECT_EQ(Run(twain), 0u);
    EXPECT_EQ(g_script.lastLength, 64u);
    EXPECT_EQ(twain.IsManagerOpen(), 0);  // closed as after a failed transfer
    EXPECT_TRUE(IsWindowEnabled(host.main));
  }
  // The same image in strips that fit arrives whole.
  ResetScript();
  // Both strips touch a limit without crossing it: 6 x 10 = 60 bytes fit in 64, and rows 6 + 4 end
  // exactly at 10.
  g_script.strips = {{TWRC_SUCCESS, 10, 6, 10, 0}, {TWRC_XFERDONE, 10, 4, 10, 6}};
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  ASSERT_EQ(Run(twain), 1u);
  KxVOffscreen& image = *notify.images.back();
  EXPECT_DOUBLE_EQ(image.GetResolution(), 150.0);
  EXPECT_EQ(ColorAt(image, 9, 9), 0u);  // grey 0 is black ink
  EXPECT_EQ(ColorAt(image, 0, 0), 0u);
}

// The source choice: the wait pointer shows while the sources are looked
// for (the first question already) and not while the user chooses; the
// user's cancel changes nothing and says nothing, a choice becomes the
// source, and sources gone by the time the chooser would open are said.
TEST_F(ScriptedScannerTest, TheSourceChoiceWaitsOnlyWhileLookingAndACancelSaysNothing) {
  const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW), waiting = LoadCursorA(nullptr, IDC_WAIT);
  struct Case {
    const char* name;
    TW_UINT16 answer;
    int result, alerts;
    const char* source;  // the source kept afterwards
  };
  // The order matters, since one scanner goes through all the cases: the cancel must keep
  // "scripted", the choice replaces it, and the failure must then keep "second".
  const Case cases[] = {
      {"cancelled", TWRC_CANCEL, 0, 0, "scripted"},
      {"chosen", TWRC_SUCCESS, 1, 0, "second"},
      {"no source any more", TWRC_FAILURE, 0, 1, "second"},
  };
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  twain.InitIdentity();
  EXPECT_STREQ(twain.GetSourceIdentity().ProductName, "scripted");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    g_script.selectAnswer = c.answer;
    g_script.selected = "second";
    g_script.defaultCursors.clear();
    g_script.selectCursor = nullptr;
    g_alerts = 0;
    g_alertCursor = nullptr;
    // Starts each case from the arrow, so a wait pointer left over from the case before can't
    // satisfy the check on looking for sources.
    SetCursor(arrow);
    EXPECT_EQ(twain.SelectSource(1), c.result);
    EXPECT_EQ(g_alerts, c.alerts);
    if (c.alerts) {
      EXPECT_NE(g_alertCursor, waiting) << "the alert came under the wait pointer";
    }
    ASSERT_FALSE(g_script.defaultCursors.empty());
    EXPECT_EQ(g_script.defaultCursors.front(), waiting) << "the sources were looked for without the wait pointer";
    // Without this, a chooser that never opened would pass the next check, as null isn't the wait
    // pointer either.
    EXPECT_NE(g_script.selectCursor, nullptr) << "the chooser was not asked for";
    EXPECT_NE(g_script.selectCursor, waiting) << "the chooser opened under the wait pointer";
    EXPECT_STREQ(twain.GetSourceIdentity().ProductName, c.source);
    EXPECT_EQ(twain.IsManagerOpen(), 0);
    EXPECT_NE(GetCursor(), waiting);
  }
}

TEST_F(ScriptedScannerTest, ASourceThatNeverFinishesIsCutOff) {
  // Each strip succeeds but brings no rows, so waiting for the image to fill up would never end.
  // The scanner has to limit the number of calls itself.
  g_script.endless = Strip{TWRC_SUCCESS, 10, 0, 10, 0};  // empty strips for ever
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  EXPECT_EQ(Run(twain), 0u);
  EXPECT_LE(g_script.memCalls, 11 + 1);  // one strip per row and the one past them
  EXPECT_EQ(twain.IsManagerOpen(), 0);
}

TEST_F(ScriptedScannerTest, MemoryRefusedForAnotherReasonFailsTheAcquisition) {
  // The reason decides: TWCC_BADVALUE ends the acquisition, whereas TWCC_BADCAP in the next test
  // leads to native transfer.
  g_script.memoryCondition = TWCC_BADVALUE;
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  twain.InitIdentity();
  EXPECT_EQ(twain.Acquire(notify.hwnd, 1, 1), 0);
  EXPECT_EQ(twain.IsManagerOpen(), 0);
  EXPECT_EQ(g_script.mechanism, TWSX_NATIVE);  // native was never set
  Pump(twain);
  // Closing is announced even though Acquire returned 0 and the source was never enabled, so a
  // receiver can get 6402 without a 6401 before it.
  EXPECT_EQ(notify.messages, (std::vector<UINT>{6402}));
}

TEST_F(ScriptedScannerTest, MemoryRefusedAsAnUnknownCapabilityFallsBackToNative) {
  g_script.memoryCondition = TWCC_BADCAP;
  // A value no transfer uses here, so finding TWSX_NATIVE afterwards proves that the scanner set
  // it.
  g_script.mechanism = 99;
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  twain.InitIdentity();
  ASSERT_EQ(twain.Acquire(notify.hwnd, 1, 1), 1);
  EXPECT_EQ(g_script.mechanism, TWSX_NATIVE);
  // The enabled message carries the mechanism finally agreed on, not the one tried first.
  EXPECT_EQ(notify.enabledMechanisms, (std::vector<WPARAM>{TWSX_NATIVE}));
  Pump(twain);
  EXPECT_EQ(g_script.nativeCalls, 1);
  EXPECT_EQ(notify.dibs, 1);
}

TEST_F(ScriptedScannerTest, ResolutionZeroTakesThePagesResolution) {
  // With no resolution from the source, the image takes the page standard from the host, which
  // FakeTwainHost gives as 600.
  g_script.info.XResolution = TW_FIX32{0, 0};
  g_script.strips = {{TWRC_XFERDONE, 10, 5, 12, 0}, {TWRC_XFERDONE, 10, 5, 12, 5}};
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  ASSERT_EQ(Run(twain), 1u);
  EXPECT_DOUBLE_EQ(notify.images[0]->GetResolution(), 600.0);
}

TEST_F(ScriptedScannerTest, LineArtReadsBitsMostSignificantFirstWithSetBitsWhite) {
  // 10 pixels of line art in 2 bytes a row, every byte 0x3F: pixels 0, 1, 8
  // and 9 clear (black), 2 to 7 set (white); the last byte's low bits are unused.
  g_script.info.BitsPerPixel = 1;
  g_script.info.PixelType = TWPT_BW;
  g_script.fill = 0x3F;
  // Ten one-bit pixels need only 2 bytes, so fewer bytes than columns is valid here, unlike in the
  // 8-bit case. All 10 rows take 20 bytes and fit in one strip.
  g_script.strips = {{TWRC_XFERDONE, 10, 10, 2, 0}};
  PKWTwain twain(&host, "SCRIPTEDSCAN");
  ASSERT_EQ(Run(twain), 1u);
  KxVOffscreen& image = *notify.images[0];
  // Any row would do, as every byte is the same. Pixels 8 and 9 come from the top two bits of the
  // second byte, so they are black like 0 and 1.
  for (int x = 0; x < 10; ++x) EXPECT_EQ(ColorAt(image, x, 4), (x >= 2 && x < 8) ? 0xFFFFFFu : 0u) << x;
}

}  // namespace
