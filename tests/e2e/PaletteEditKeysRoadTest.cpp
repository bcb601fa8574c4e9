// Keys typed into the number boxes of the palettes and of the page window in
// the running program: a zoom typed into the navigator's box and into the page
// window's own box takes effect on the page, and Escape gives the keys back
// to the page, where a plain key chooses its tool. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

const char kNavigatorTitle[] = "导航窗口";
const char kHandOptions[] = "抓手";  // in the option palette's title while the hand tool is chosen
constexpr int kNavigatorZoomX = 62, kNavigatorZoomY = 11;
constexpr int kPageZoomX = 70, kPageZoomY = 120;  // the page window's zoom box, main window pixels

class PaletteEditKeysRoad : public PkRoadTest {
protected:
  int PageWidth() {
    KxRect page;
    EXPECT_TRUE(FindPage(driver->Settled(main), &page));
    return page.Width();
  }
  Window OptionPalette() {
    for (Window w : driver->Shown("UTILITY"))
      if (driver->Title(w).find("]") != std::string::npos) return w;
    return 0;
  }
};

TEST_F(PaletteEditKeysRoad, ZoomsTypedIntoTheBoxesTakeEffect) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 2400, 2400));
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &pageRect));
  const Window nav = driver->WaitShown("UTILITY", kNavigatorTitle, pktest::kWaitMs);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  const int fitted = PageWidth();
  Shot(1, "page");

  // 50 % typed into the navigator's box: the page is shown larger than fitted.
  TypeInto(nav, kSizable, kNavigatorZoomX, kNavigatorZoomY, "50");
  Shot(nav, 2, "navigator-50");
  const int half = PageWidth();
  Shot(3, "page-50");
  EXPECT_GT(half, fitted * 3 / 2) << "the zoom typed into the navigator's box did not reach the page";

  // The fitted zoom typed back into the page window's own box.
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(kPageZoomX) + " " +
                  std::to_string(kPageZoomY) + " click 1");
  driver->WaitIdle();
  driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 2 5 Return");
  driver->WaitIdle();
  Shot(4, "page-25");
  EXPECT_LT(PageWidth(), half * 2 / 3) << "the zoom typed into the page window's box did not reach the page";

  // Escape leaves the box for the main window; then a plain key over the page
  // chooses its tool (P: the pen) instead of typing into the box.
  const Window option = OptionPalette();
  ASSERT_NE(option, 0u) << "no option palette";
  ASSERT_NE(driver->Title(option).find(kHandOptions), std::string::npos) << driver->Title(option);
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(pageRect.left + 40) + " " +
                  std::to_string(pageRect.top + 40));
  driver->Keys("Escape p");
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Title(option).find(kHandOptions) == std::string::npos; }, 5000))
      << "P over the page after Escape did not choose the pen: " << driver->Title(option);
  Shot(option, 5, "pen-chosen");
  KillProgram();
}

// After a zoom typed into the page window's own box, a press on the page
// (the hand tool: nothing changes on it) gives the keys back to the page: a
// plain key then chooses its tool instead of going into the box.
TEST_F(PaletteEditKeysRoad, APressOnThePageTakesTheKeysBackFromTheZoomBox) {
  const std::string file = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(file, 2400, 2400));
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &pageRect));
  const Window option = OptionPalette();
  ASSERT_NE(option, 0u) << "no option palette";
  ASSERT_NE(driver->Title(option).find(kHandOptions), std::string::npos) << driver->Title(option);
  const int fitted = PageWidth();

  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(kPageZoomX) + " " +
                  std::to_string(kPageZoomY) + " click 1");
  driver->WaitIdle();
  driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 5 0 Return");
  ASSERT_TRUE(driver->WaitFor([&] { return PageWidth() > fitted * 3 / 2; }, 5000))
      << "the zoom typed into the page window's box did not reach the page";
  Shot(1, "page-50");

  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(pageRect.left + 40) + " " +
                  std::to_string(pageRect.top + 40) + " click 1");
  driver->WaitIdle();
  driver->Keys("p");
  EXPECT_TRUE(driver->WaitFor([&] { return driver->Title(option).find(kHandOptions) == std::string::npos; }, 5000))
      << "P after a press on the page did not choose the pen: " << driver->Title(option);
  Shot(option, 2, "pen-chosen");
  KillProgram();
}

}  // namespace
