// The scanner source manager stand-in, driven through its DSM_Entry as the
// program calls it, against SANE's test device; every picture is compared
// with the same scan made by SANE's own command-line front end.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include "PkLibraryLoading.h"
#include "PkModalDriver.h"
#include "PkSaneTestDevice.h"
#include "twain/PkTwainDriver.h"
#include "win32/codepage.h"
#include "win32/resources.h"

namespace {

using pktest::PnmImage;
using pktest::SaneTestDevice;

class TwainDriverTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PkTwainDriver::Install();
    module = LoadLibraryA("TWAIN_32.dll");
    ASSERT_NE(module, nullptr);
    entry = reinterpret_cast<DSMENTRYPROC>(GetProcAddress(module, MAKEINTRESOURCEA(1)));
    ASSERT_NE(entry, nullptr);
    window = CreateWindowExA(0, "STATIC", "scan", 0, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    PkTwainDriver::SetLimits(PkSaneDevice::Limits{});
  }
  void TearDown() override {
    // Back to state 2 whatever the test left open.
    TW_PENDINGXFERS pending{};
    if (PkTwainDriver::State() >= 6) call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending);
    if (PkTwainDriver::State() >= 6) call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_RESET, &pending);
    TW_USERINTERFACE ui{0, 1, window};
    if (PkTwainDriver::State() == 5) call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui);
    if (PkTwainDriver::State() == 4) call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_CLOSEDS, &source);
    if (PkTwainDriver::State() == 3) call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window);
    EXPECT_EQ(PkTwainDriver::State(), 2);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
    DestroyWindow(window);
    FreeLibrary(module);
  }

  TW_UINT16 call(pTW_IDENTITY dest, TW_UINT32 group, TW_UINT16 dat, TW_UINT16 msg, TW_MEMREF data) {
    return entry(&app, dest, group, dat, msg, data);
  }
  TW_UINT16 condition() {
    TW_STATUS s{};
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_STATUS, MSG_GET, &s), TWRC_SUCCESS);
    return s.ConditionCode;
  }
  void openSource() {
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_SUCCESS);
    source = TW_IDENTITY{};
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    ASSERT_STREQ(source.ProductName, "test:0");
  }
  TW_UINT16 setOne(TW_UINT16 cap, TW_UINT16 type, TW_UINT32 item) {
    TW_CAPABILITY c{cap, TWON_ONEVALUE, GlobalAlloc(GHND, sizeof(TW_ONEVALUE))};
    TW_ONEVALUE v{type, item};
    memcpy(GlobalLock(c.hContainer), &v, sizeof v);
    GlobalUnlock(c.hContainer);
    TW_UINT16 rc = call(&source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &c);
    GlobalFree(c.hContainer);
    return rc;
  }
  bool getOne(TW_UINT16 cap, TW_ONEVALUE& out) {
    TW_CAPABILITY c{cap, 0, nullptr};
    if (call(&source, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &c) != TWRC_SUCCESS) return false;
    EXPECT_EQ(c.ConType, TWON_ONEVALUE);
    memcpy(&out, GlobalLock(c.hContainer), sizeof out);
    GlobalUnlock(c.hContainer);
    GlobalFree(c.hContainer);
    return true;
  }
  static TW_FIX32 fix(double v) {
    int32_t f = (int32_t)std::lround(v * 65536);
    return TW_FIX32{(TW_INT16)(f >> 16), (TW_UINT16)(f & 0xFFFF)};
  }
  static double unfix(TW_FIX32 f) { return f.Whole + f.Frac / 65536.0; }

  // Sets resolution and area (in inches); returns the scanimage arguments of
  // the same settings as the device holds them.
  std::string configure(double dpi, double right, double bottom) {
    TW_FIX32 r = fix(dpi);
    TW_UINT32 item;
    memcpy(&item, &r, sizeof r);
    EXPECT_EQ(setOne(ICAP_XRESOLUTION, TWTY_FIX32, item), TWRC_SUCCESS);
    TW_IMAGELAYOUT layout{};
    layout.Frame.Right = fix(right);
    layout.Frame.Bottom = fix(bottom);
    EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_SET, &layout), TWRC_SUCCESS);
    EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGELAYOUT, MSG_GET, &layout), TWRC_SUCCESS);
    char args[200];
    snprintf(args, sizeof args, "--resolution %g -l %.4f -t %.4f -x %.4f -y %.4f", dpi,
             unfix(layout.Frame.Left) * 25.4, unfix(layout.Frame.Top) * 25.4,
             (unfix(layout.Frame.Right) - unfix(layout.Frame.Left)) * 25.4,
             (unfix(layout.Frame.Bottom) - unfix(layout.Frame.Top)) * 25.4);
    return args;
  }

  // Enables the source and hands the posted events back until it answers.
  TW_UINT16 enableAndWait() {
    TW_USERINTERFACE ui{1, 1, window};
    EXPECT_EQ(call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    return nextEvent();
  }
  TW_UINT16 nextEvent() {
    MSG msg;
    for (int i = 0; i < 100 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      TW_EVENT ev{&msg, MSG_NULL};
      if (call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev) == TWRC_DSEVENT) return ev.TWMessage;
    }
    return MSG_NULL;
  }

  // Memory transfer of one page with a buffer of `bufRows` rows; the rows come
  // back top down, `stride` apart.
  bool transferMemory(uint32_t bufRows, TW_IMAGEINFO& info, std::vector<uint8_t>& rows, uint32_t& stride) {
    if (call(&source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info) != TWRC_SUCCESS) return false;
    TW_SETUPMEMXFER setup{};
    if (call(&source, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup) != TWRC_SUCCESS) return false;
    stride = setup.MinBufSize;
    std::vector<uint8_t> buf(stride * bufRows);
    rows.assign((size_t)stride * info.ImageLength, 0xCD);
    for (int strips = 0; strips <= info.ImageLength; ++strips) {
      TW_IMAGEMEMXFER x{};
      x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, (TW_UINT32)buf.size(), buf.data()};
      TW_UINT16 rc = call(&source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x);
      if (rc != TWRC_SUCCESS && rc != TWRC_XFERDONE) return false;
      EXPECT_EQ(TW_UINT32(x.BytesPerRow), stride);
      EXPECT_EQ(TW_UINT32(x.Columns), (TW_UINT32)info.ImageWidth);
      EXPECT_LE(TW_UINT32(x.Rows), bufRows);
      if (x.YOffset + x.Rows > (TW_UINT32)info.ImageLength) return false;
      memcpy(rows.data() + (size_t)x.YOffset * stride, buf.data(), (size_t)x.Rows * stride);
      if (rc == TWRC_XFERDONE) return x.YOffset + x.Rows == (TW_UINT32)info.ImageLength;
    }
    return false;
  }

  HMODULE module = nullptr;
  DSMENTRYPROC entry = nullptr;
  HWND window = nullptr;
  TW_IDENTITY app{};
  TW_IDENTITY source{};
};

// The value 0 (black) to 255 (white) of a transferred pixel, as the program
// reads it.
int valueAt(int pixelType, const uint8_t* row, int x, int c) {
  if (pixelType == TWPT_BW) return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
  if (pixelType == TWPT_GRAY) return row[x];
  return row[3 * x + c];
}

struct Case {
  const char* name;
  TW_UINT16 pixelType;
  int bits;
  int pnmKind;
  const char* mode;
};

TEST_F(TwainDriverTest, MemoryTransferMatchesTheCommandLineScanAtEachDepth) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device(SaneTestDevice::Options{{"test-picture", "\"Color pattern\""}});
    const Case cases[] = {
        {"line art", TWPT_BW, 1, 4, "--mode Gray --depth 1"},
        {"grey", TWPT_GRAY, 8, 5, "--mode Gray --depth 8"},
        {"colour", TWPT_RGB, 24, 6, "--mode Color --depth 8"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      openSource();
      ASSERT_EQ(setOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
      ASSERT_EQ(setOne(ICAP_PIXELTYPE, TWTY_UINT16, c.pixelType), TWRC_SUCCESS);
      TW_ONEVALUE v{};
      ASSERT_TRUE(getOne(ICAP_PIXELTYPE, v));
      EXPECT_EQ(TW_UINT32(v.Item), c.pixelType);
      // 61 pixels wide: line-art rows end inside a byte.
      const std::string args = configure(75, 61 / 75.0, 0.5);
      ASSERT_EQ(enableAndWait(), MSG_XFERREADY);
      EXPECT_EQ(PkTwainDriver::State(), 6);

      TW_IMAGEINFO info{};
      std::vector<uint8_t> rows;
      uint32_t stride = 0;
      ASSERT_TRUE(transferMemory(7, info, rows, stride));
      EXPECT_EQ(info.PixelType, c.pixelType);
      EXPECT_EQ(info.BitsPerPixel, c.bits);
      EXPECT_NEAR(unfix(info.XResolution), 75, 1e-3);
      EXPECT_EQ(stride % 4, 0u);

      PnmImage ref;
      ASSERT_TRUE(device.ScanWithTool(std::string(c.mode) + " " + args, ref));
      ASSERT_EQ(ref.kind, c.pnmKind);
      ASSERT_EQ(info.ImageWidth, ref.width);
      ASSERT_EQ(info.ImageLength, ref.height);
      int differ = 0, dark = 0, light = 0;
      for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x)
          for (int ch = 0; ch < (c.pnmKind == 6 ? 3 : 1); ++ch) {
            int got = valueAt(c.pixelType, rows.data() + (size_t)y * stride, x, ch);
            differ += got != ref.Value(x, y, ch);
            (got < 128 ? dark : light)++;
          }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(dark, 0);  // the pattern has both, so a blank page cannot pass
      EXPECT_GT(light, 0);

      TW_PENDINGXFERS pending{};
      ASSERT_EQ(call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
      EXPECT_EQ(pending.Count, 0);
      // With nothing left the source asks to be closed.
      EXPECT_EQ(nextEvent(), MSG_CLOSEDSREQ);
      TearDown();
      SetUp();
    }
  });
}

TEST_F(TwainDriverTest, NativeTransferGivesABottomUpPackedDib) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device(SaneTestDevice::Options{{"test-picture", "\"Color pattern\""}});
    const Case cases[] = {
        {"line art", TWPT_BW, 1, 4, "--mode Gray --depth 1"},
        {"grey", TWPT_GRAY, 8, 5, "--mode Gray --depth 8"},
        {"colour", TWPT_RGB, 24, 6, "--mode Color --depth 8"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      openSource();
      ASSERT_EQ(setOne(ICAP_PIXELTYPE, TWTY_UINT16, c.pixelType), TWRC_SUCCESS);
      const std::string args = configure(50, 0.9, 0.6);
      ASSERT_EQ(enableAndWait(), MSG_XFERREADY);
      HGLOBAL dib = nullptr;
      ASSERT_EQ(call(&source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
      ASSERT_NE(dib, nullptr);
      PnmImage ref;
      ASSERT_TRUE(device.ScanWithTool(std::string(c.mode) + " " + args, ref));

      const auto* base = static_cast<const uint8_t*>(GlobalLock(dib));
      BITMAPINFOHEADER h;
      memcpy(&h, base, sizeof h);
      EXPECT_EQ(h.biBitCount, c.bits);
      EXPECT_EQ(h.biWidth, ref.width);
      EXPECT_EQ(h.biHeight, ref.height);
      EXPECT_NEAR(h.biXPelsPerMeter, 50 / 0.0254, 1);
      const uint32_t colors = c.bits == 24 ? 0 : 1u << c.bits;
      const uint32_t stride = ((uint32_t)h.biWidth * c.bits + 31) / 32 * 4;
      ASSERT_GE(GlobalSize(dib), sizeof h + colors * 4 + (size_t)stride * h.biHeight);
      const auto* table = reinterpret_cast<const RGBQUAD*>(base + sizeof h);
      const uint8_t* pixels = base + sizeof h + colors * 4;
      int differ = 0;
      for (int y = 0; y < ref.height; ++y) {
        const uint8_t* row = pixels + (size_t)(ref.height - 1 - y) * stride;
        for (int x = 0; x < ref.width; ++x) {
          if (c.bits == 24) {
            for (int ch = 0; ch < 3; ++ch) differ += row[3 * x + 2 - ch] != ref.Value(x, y, ch);
          } else {
            int index = c.bits == 1 ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
            differ += table[index].rgbRed != ref.Value(x, y);
          }
        }
      }
      EXPECT_EQ(differ, 0);
      GlobalUnlock(dib);
      GlobalFree(dib);
      TearDown();
      SetUp();
    }
  });
}

TEST_F(TwainDriverTest, ProtocolOrderAndBadRequestsAreRefused) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device;
    openSource();
    // The manager stays open while a source is.
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_SEQERROR);
    EXPECT_EQ(PkTwainDriver::State(), 4);
    // A second source, an unknown mechanism, a capability nobody has.
    TW_IDENTITY other{};
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &other), TWRC_FAILURE);
    EXPECT_EQ(setOne(ICAP_XFERMECH, TWTY_UINT16, 1), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_BADVALUE);
    EXPECT_EQ(setOne(0x7777, TWTY_UINT16, 1), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_BADCAP);
    // A container too small for one value.
    TW_CAPABILITY small{ICAP_XFERMECH, TWON_ONEVALUE, GlobalAlloc(GHND, 2)};
    EXPECT_EQ(call(&source, DG_CONTROL, DAT_CAPABILITY, MSG_SET, &small), TWRC_FAILURE);
    GlobalFree(small.hContainer);
    // A call naming another source.
    TW_IDENTITY stranger = source;
    stranger.Id += 5;
    TW_ONEVALUE v{};
    TW_CAPABILITY get{ICAP_XFERMECH, 0, nullptr};
    EXPECT_EQ(call(&stranger, DG_CONTROL, DAT_CAPABILITY, MSG_GET, &get), TWRC_FAILURE);

    ASSERT_EQ(setOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_MEMORY), TWRC_SUCCESS);
    ASSERT_EQ(enableAndWait(), MSG_XFERREADY);
    // Capabilities are fixed once enabled; an image call before its turn fails.
    EXPECT_EQ(setOne(ICAP_XFERMECH, TWTY_UINT16, TWSX_NATIVE), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_SEQERROR);
    ASSERT_TRUE(getOne(ICAP_XFERMECH, v));
    EXPECT_EQ(TW_UINT32(v.Item), TWSX_MEMORY);
    HGLOBAL dib = nullptr;
    EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_FAILURE);
    // A buffer that cannot hold one row, or no buffer at all.
    TW_SETUPMEMXFER setup{};
    ASSERT_EQ(call(&source, DG_CONTROL, DAT_SETUPMEMXFER, MSG_GET, &setup), TWRC_SUCCESS);
    std::vector<uint8_t> buf(setup.MinBufSize);
    TW_IMAGEMEMXFER x{};
    x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, setup.MinBufSize - 1, buf.data()};
    EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_BADVALUE);
    x.Memory = TW_MEMORY{TWMF_APPOWNS | TWMF_POINTER, setup.MinBufSize, nullptr};
    EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGEMEMXFER, MSG_GET, &x), TWRC_FAILURE);
    // A message that is not the source's.
    MSG foreign{window, WM_USER, 0, 0, 0, {0, 0}};
    TW_EVENT ev{&foreign, 99};
    EXPECT_EQ(call(&source, DG_CONTROL, DAT_EVENT, MSG_PROCESSEVENT, &ev), TWRC_NOTDSEVENT);
    EXPECT_EQ(ev.TWMessage, MSG_NULL);
  });
}

TEST_F(TwainDriverTest, EventsOfAnEarlierEnablingAreNotTheSources) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device;
    openSource();
    TW_USERINTERFACE ui{1, 1, window};
    ASSERT_EQ(call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_ENABLEDS, &ui), TWRC_SUCCESS);
    ASSERT_EQ(call(&source, DG_CONTROL, DAT_USERINTERFACE, MSG_DISABLEDS, &ui), TWRC_SUCCESS);
    EXPECT_EQ(nextEvent(), MSG_NULL);  // the posted ready event went stale
    EXPECT_EQ(PkTwainDriver::State(), 4);
  });
}

TEST_F(TwainDriverTest, ScansThatCannotBeMadeAskToCloseWithTheReason) {
  struct Failure {
    const char* name;
    std::map<std::string, std::string> options;
    size_t maxBytes;
    TW_UINT16 condition;
  };
  const Failure failures[] = {
      {"device error while reading", {{"read-status-code", "\"SANE_STATUS_IO_ERROR\""}}, 1u << 30,
       TWCC_OPERATIONERROR},
      {"page larger than allowed", {}, 1000, TWCC_LOWMEMORY},
      {"device cancels", {{"read-status-code", "\"SANE_STATUS_CANCELLED\""}}, 1u << 30, TWCC_SUCCESS},
  };
  for (const Failure& f : failures) {
    SCOPED_TRACE(f.name);
    pktest::InFreshScannerProcess([&] {
      // Larger than a pipe's buffer, so the device is still sending when the
      // scan is given up.
      std::map<std::string, std::string> options = f.options;
      options["br_x"] = "200";
      options["br_y"] = "200";
      options["resolution"] = "75";
      SaneTestDevice device(options);
      PkSaneDevice::Limits limits;
      limits.maxImageBytes = f.maxBytes;
      openSource();
      PkTwainDriver::SetLimits(limits);
      EXPECT_EQ(enableAndWait(), MSG_CLOSEDSREQ);
      EXPECT_EQ(PkTwainDriver::State(), 5);
      EXPECT_EQ(condition(), f.condition);
      TW_IMAGEINFO info{};
      EXPECT_EQ(call(&source, DG_IMAGE, DAT_IMAGEINFO, MSG_GET, &info), TWRC_FAILURE);
      TearDown();
    });
  }
}

// The chooser's list when the active window is the chooser.
HWND ChooserOf(HWND active) {
  HWND list = active ? GetDlgItem(active, PkTwainDriver::kChooserList) : nullptr;
  return list && GetDlgItem(active, IDOK) && GetDlgItem(active, IDCANCEL) ? list : nullptr;
}

std::string TextOf(HWND h) {
  char text[256] = "";
  GetWindowTextA(h, text, sizeof text);
  return text;
}

TEST_F(TwainDriverTest, SourcesAreSanesDevices) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice none({}, 0);
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_SUCCESS);
    TW_IDENTITY id{};
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &id), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_NODS);
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &id), TWRC_FAILURE);
    // Nothing to choose from: no chooser, the manager's failure.
    int shown = 0;
    PkModalDriver cancel;
    cancel.Then([&](HWND active) { return active && ++shown; }).Press(IDCANCEL);
    EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &id), TWRC_FAILURE);
    EXPECT_EQ(condition(), TWCC_NODS);
    EXPECT_EQ(shown, 0) << "a chooser opened without any source";
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window), TWRC_SUCCESS);
  });
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice two({}, 2);
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_SUCCESS);
    std::vector<std::string> names;
    TW_IDENTITY id{};
    for (TW_UINT16 msg = MSG_GETFIRST; names.size() < 10; msg = MSG_GETNEXT) {
      if (call(nullptr, DG_CONTROL, DAT_IDENTITY, msg, &id) != TWRC_SUCCESS) break;
      names.push_back(id.ProductName);
      EXPECT_STREQ(id.Manufacturer, "Noname");
    }
    EXPECT_EQ(names, (std::vector<std::string>{"test:0", "test:1"}));
    // The source chosen in the chooser becomes the default and the one opened
    // by no name.
    TW_IDENTITY chosen{};
    strcpy(chosen.ProductName, "test:1");
    PkModalDriver select;
    select.Then([](HWND active) { return ChooserOf(active) != nullptr; }).Press(IDOK);
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &chosen), TWRC_SUCCESS);
    EXPECT_STREQ(chosen.ProductName, "test:1");
    source = TW_IDENTITY{};
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    EXPECT_STREQ(source.ProductName, "test:1");
    TearDown();
  });
}

// The chooser driven by its keys and its mouse, as a user does: it opens
// over the parent window (disabled meanwhile) with every source listed and
// the named one, else the default, chosen; Enter or a double-click makes the
// chosen one the answer and the default, Escape, Cancel and the close box
// answer a cancel that changes nothing. Its texts are in the interface
// language.
TEST_F(TwainDriverTest, TheChooserPicksBySelectAndCancelsByEscape) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice two({}, 2);
    const LANGID language = pkGetUILanguage();
    pkSetUILanguage(0x0804);
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_SUCCESS);
    using Step = PkModalDriver::Step;
    // A key pressed where the chooser has the focus.
    auto key = [](WPARAM vk) -> Step {
      return [vk](HWND active) { return ChooserOf(active) && PostMessageA(GetFocus(), WM_KEYDOWN, vk, 0); };
    };
    // A double-click on the list's first row (its top pixels).
    const Step doubleClickFirst = [](HWND active) {
      HWND list = ChooserOf(active);
      return list && PostMessageA(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELONG(4, 3));
    };
    const Step closeBox = [](HWND a) { return ChooserOf(a) && PostMessageA(a, WM_SYSCOMMAND, SC_CLOSE, 0); };
    const Step cancelButton = [](HWND a) {
      return ChooserOf(a) &&
             PostMessageA(a, WM_COMMAND, MAKELONG(IDCANCEL, BN_CLICKED), (LPARAM)GetDlgItem(a, IDCANCEL));
    };
    struct Case {
      const char* name;
      const char* named;  // the identity's product name going in
      std::vector<Step> steps;
      TW_UINT16 rc;
      const char* answer;  // the identity's product name coming out
      const char* defaultAfter;
    };
    const Case cases[] = {
        {"Down and Enter pick the second", "", {key(VK_DOWN), key(VK_RETURN)}, TWRC_SUCCESS, "test:1", "test:1"},
        {"Escape cancels after a move", "", {key(VK_UP), key(VK_ESCAPE)}, TWRC_CANCEL, "", "test:1"},
        {"the close box cancels", "", {closeBox}, TWRC_CANCEL, "", "test:1"},
        {"Cancel cancels", "test:0", {cancelButton}, TWRC_CANCEL, "test:0", "test:1"},
        {"a double-click picks its row", "test:1", {doubleClickFirst}, TWRC_SUCCESS, "test:0", "test:0"},
        {"Up and Enter pick the first from the second", "test:1", {key(VK_UP), key(VK_RETURN)}, TWRC_SUCCESS,
         "test:0", "test:0"},
    };
    // What the chooser showed as it opened.
    const char* expectedStart[] = {"test:0", "test:1", "test:1", "test:0", "test:1", "test:1"};
    int index = 0;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::vector<std::string> items;
      std::string caption, label, select, cancel, startName;
      bool ownerDisabled = false;
      PkModalDriver driver;
      driver.Then([&](HWND active) {
        HWND list = ChooserOf(active);
        if (!list) return false;
        caption = TextOf(active);
        label = TextOf(GetWindow(list, GW_HWNDPREV));
        select = TextOf(GetDlgItem(active, IDOK));
        cancel = TextOf(GetDlgItem(active, IDCANCEL));
        for (LRESULT i = 0; i < SendMessageA(list, LB_GETCOUNT, 0, 0); ++i) {
          char text[64] = "";
          SendMessageA(list, LB_GETTEXT, (WPARAM)i, (LPARAM)text);
          items.push_back(text);
        }
        const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
        startName = sel >= 0 && (size_t)sel < items.size() ? items[(size_t)sel] : "none";
        ownerDisabled = !IsWindowEnabled(window) && GetWindow(active, GW_OWNER) == window;
        return true;
      });
      for (const Step& step : c.steps) driver.Then(step);
      TW_IDENTITY id{};
      strcpy(id.ProductName, c.named);
      EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_USERSELECT, &id), c.rc);
      EXPECT_EQ(driver.Pending(), 0u) << "the chooser ended before its steps";
      EXPECT_STREQ(id.ProductName, c.answer);
      EXPECT_EQ(items, (std::vector<std::string>{"test:0", "test:1"}));
      EXPECT_EQ(startName, expectedStart[index++]);
      EXPECT_TRUE(ownerDisabled) << "the chooser is not modal over the parent window";
      EXPECT_TRUE(IsWindowEnabled(window));
      EXPECT_EQ(caption, pkUtf8ToAnsi("选择来源"));
      EXPECT_EQ(label, pkUtf8ToAnsi("来源:"));
      EXPECT_EQ(select, pkUtf8ToAnsi("选择"));
      EXPECT_EQ(cancel, pkUtf8ToAnsi("取消"));
      TW_IDENTITY def{};
      ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_GETDEFAULT, &def), TWRC_SUCCESS);
      EXPECT_STREQ(def.ProductName, c.defaultAfter);
    }
    // The source chosen last is the one opened by no name.
    source = TW_IDENTITY{};
    ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_IDENTITY, MSG_OPENDS, &source), TWRC_SUCCESS);
    EXPECT_STREQ(source.ProductName, "test:0");
    pkSetUILanguage(language);
    TearDown();
  });
}

// SANE is started once a process and never ended: ending it and starting it
// again while its backends stayed loaded left a backend with the lists its end
// had freed (one freed its device list a second time at the next listing,
// ending the program), and unloading them at every end orphaned what each
// keeps in its statics. Closing the manager and opening it again (several
// times in one scan, and once for each choice of source) starts SANE no
// more: it lists the sources of the configuration it started with, and every
// backend it loaded stays loaded.
TEST_F(TwainDriverTest, TheManagerStartsSaneOnceAndNeverEndsIt) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device;
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(round);
      ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_SUCCESS);
      std::vector<std::string> names;
      TW_IDENTITY id{};
      for (TW_UINT16 msg = MSG_GETFIRST; names.size() < 10; msg = MSG_GETNEXT) {
        if (call(nullptr, DG_CONTROL, DAT_IDENTITY, msg, &id) != TWRC_SUCCESS) break;
        names.push_back(id.ProductName);
      }
      EXPECT_EQ(names, std::vector<std::string>{"test:0"}) << "SANE was started again with the new configuration";
      ASSERT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_CLOSEDSM, &window), TWRC_SUCCESS);
      void* backend = dlopen("libsane-test.so.1", RTLD_LAZY | RTLD_NOLOAD);
      EXPECT_NE(backend, nullptr) << "SANE's test backend was unloaded when the manager closed";
      if (backend) dlclose(backend);
      // A configuration of two devices from now on: read only by a SANE
      // started anew, which the manager must not do.
      device.Write({}, 2);
    }
  });
}

TEST_F(TwainDriverTest, TheFeederKeepsTransfersPendingUntilItIsEmpty) {
  pktest::InFreshScannerProcess([&] {
    SaneTestDevice device(SaneTestDevice::Options{{"test-picture", "\"Grid\""}});
    openSource();
    TW_ONEVALUE v{};
    ASSERT_TRUE(getOne(CAP_FEEDERENABLED, v));
    EXPECT_EQ(TW_UINT32(v.Item), 0u);
    EXPECT_EQ(setOne(CAP_AUTOFEED, TWTY_BOOL, 1), TWRC_FAILURE);  // no feeder chosen yet
    ASSERT_EQ(setOne(CAP_FEEDERENABLED, TWTY_BOOL, 1), TWRC_SUCCESS);
    ASSERT_EQ(setOne(CAP_AUTOFEED, TWTY_BOOL, 1), TWRC_SUCCESS);
    configure(25, 0.5, 0.5);
    ASSERT_EQ(enableAndWait(), MSG_XFERREADY);
    int pages = 0;
    TW_PENDINGXFERS pending{};
    do {
      HGLOBAL dib = nullptr;
      ASSERT_EQ(call(&source, DG_IMAGE, DAT_IMAGENATIVEXFER, MSG_GET, &dib), TWRC_XFERDONE);
      GlobalFree(dib);
      ++pages;
      ASSERT_EQ(call(&source, DG_CONTROL, DAT_PENDINGXFERS, MSG_ENDXFER, &pending), TWRC_SUCCESS);
    } while (pending.Count != 0 && pages < 20);
    EXPECT_EQ(pages, 10);  // the test device's feeder holds ten sheets
    EXPECT_EQ(nextEvent(), MSG_CLOSEDSREQ);
  });
}

// SANE found without its functions (or none found): the manager does not
// open, the condition says why in TWAIN's terms, and stderr in the program's.
TEST_F(TwainDriverTest, WithoutSanesFunctionsTheManagerDoesNotOpen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pktest::ScopedEnv standIn("LD_LIBRARY_PATH", pktest::StandInFirst("libsane.so"));
  EXPECT_EXIT(
      {
        EXPECT_EQ(call(nullptr, DG_CONTROL, DAT_PARENT, MSG_OPENDSM, &window), TWRC_FAILURE);
        EXPECT_EQ(condition(), TWCC_BUMMER);
        EXPECT_EQ(PkTwainDriver::State(), 2);
        EXPECT_EQ(pktest::LoadedLibrary("libsane.so").rfind(pktest::StandInFolder() + "/", 0), 0u)
            << "the stand-in was not the library found: " << pktest::LoadedLibrary("libsane.so");
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "Scanner: libsane[^ ]* lacks sane_init; no scanner can be used");
}

}  // namespace
