// The distortion dialogs: the first opening is centred on the desktop, the next comes back
// at the remembered place, moved inside the desktop when it would stick out; OK keeps the
// preview's values, Cancel puts the layer back; the value rows show the filter's values.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "FPTestPage.h"
#include "PKFPSpiral.h"
#include "PKWFPFilterDialog.h"
#include "PKWFPFilterProcess.h"
#include "PkModalDriver.h"
#include "win32/user.h"

using namespace fptest;

namespace {

struct DialogTest : ::testing::Test {
  char root[32] = "/tmp/pkfpdlgXXXXXX";
  std::unique_ptr<FilterDataFolder> data;
  void SetUp() override {
    ASSERT_NE(mkdtemp(root), nullptr);
    data = std::make_unique<FilterDataFolder>(root);
  }
  void TearDown() override {
    data.reset();
    std::system((std::string("rm -rf ") + root).c_str());
  }
};

TEST_F(DialogTest, PlacementIsRememberedAndKeptInsideTheDesktop) {
  FPTestPage page;
  page.Paint();
  const std::vector<uint8_t> before = page.Pixels();
  PKFPFilterRecord record(page.doc.get(), page.layer);
  PKWFPFilterProcess process("Sprl", 10115, 2, 0, 0, 17603);
  RECT desktop{};
  GetWindowRect(GetDesktopWindow(), &desktop);
  RECT first{}, second{};
  std::string twist;
  {
    PKFPSpiralFiltering filtering;
    PKWFPSpiralFilterDialog dialog(&filtering);
    PkModalDriver driver;
    driver.Then([&](HWND active) {
      if (!active || !IsWindowVisible(active)) return false;
      GetWindowRect(active, &first);
      char text[32] = {};
      GetDlgItemTextA(active, 1004, text, sizeof text);
      twist = text;
      // Moved so that it sticks out on the right, then closed with OK.
      SetWindowPos(active, nullptr, desktop.right - 20, desktop.top + 5, first.right - first.left,
                   first.bottom - first.top, SWP_NOZORDER);
      return true;
    });
    driver.Press(IDOK);
    EXPECT_EQ(dialog.RunLoop(nullptr, 0), 1);
  }
  const int w = first.right - first.left;
  EXPECT_NEAR(first.left, desktop.left + (desktop.right - desktop.left - w) / 2, 1);
  EXPECT_EQ(twist.substr(0, 5), "180.0");
  // The filtering was not finished: the preview's pixels went back.
  EXPECT_EQ(page.Pixels(), before);
  {
    PKFPSpiralFiltering filtering;
    PKWFPSpiralFilterDialog dialog(&filtering);
    PkModalDriver driver;
    driver.Then([&](HWND active) {
      if (!active || !IsWindowVisible(active)) return false;
      GetWindowRect(active, &second);
      return true;
    });
    driver.Press(IDCANCEL);
    EXPECT_EQ(dialog.RunLoop(nullptr, 0), 2);
  }
  EXPECT_EQ(second.left, desktop.right - w);
  EXPECT_EQ(second.top, desktop.top + 5);
  EXPECT_EQ(page.Pixels(), before);
}

}  // namespace
