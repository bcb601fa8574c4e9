// Titles, names and pictures of small things around a story's page in the
// running program: the box balloon material's icon shows the box's sides; the
// page window keeps its caption's buttons true to what it can do (no minimise
// button while the stream-line filter's page holds the program, the button
// back when it is left); the alert that printing is done shows the program's
// name whole in its title; the close question names the page as its window
// title does ("story5 - 2页", not the page file's name).
// Pictures in build/e2e/<test>/.
#include "ExchangeRoadSteps.h"
#include "FilterRoadSteps.h"
#include "PKMaterial.h"

namespace {

class TitlesAndNamesRoad : public pkroad::WithMaterialPalette<PkFilterRoadTest> {
protected:
  static bool IsCaptionColour(uint32_t p) {
    for (int index : {COLOR_ACTIVECAPTION, COLOR_INACTIVECAPTION}) {
      const COLORREF c = GetSysColor(index);
      if (p == (uint32_t(GetRValue(c)) << 16 | uint32_t(GetGValue(c)) << 8 | GetBValue(c))) return true;
    }
    return false;
  }
  // Where the caption buttons of the page window begin: on the middle row of
  // the caption above the page, the first pixel right of the page's middle
  // that is no longer the caption's colour; -1 when no caption is found.
  static int CaptionButtonsLeft(const PkShot& shot, const KxRect& page) {
    const int x = page.CenterPoint().x;
    int bottom = page.top - 1;
    while (bottom > 0 && !IsCaptionColour(shot.At(x, bottom))) --bottom;
    if (bottom <= 0) return -1;
    int top = bottom;
    while (top > 0 && IsCaptionColour(shot.At(x, top - 1))) --top;
    const int y = (top + bottom) / 2;
    const uint32_t colour = shot.At(x, y);
    int right = x;
    while (right + 1 < shot.width && shot.At(right + 1, y) == colour) ++right;
    return right + 1;
  }
  // The frame and caption sizes of a message box.
  static RECT BoxFrame() {
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, FALSE, 0);
    return RECT{-r.left, -r.top, r.right, r.bottom};
  }
  static int Brightness(uint32_t p) { return int(((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255)) / 3; }
  // How far right the title of a message box's caption reaches, in the
  // box's pixels: its rightmost pixel unlike the caption's background, left
  // of the close button.
  static int CaptionInkRight(const PkShot& box) {
    const RECT f = BoxFrame();
    const int frame = f.left, cap = f.top - frame;
    const uint32_t back = box.At(frame + 1, frame + 1);
    const int right = box.width - frame - GetSystemMetrics(SM_CXSIZE) - 1;
    int ink = -1;
    for (int y = frame + 1; y < frame + cap - 1; ++y)
      for (int x = frame; x < right; ++x)
        if (box.At(x, y) != back) ink = std::max(ink, x);
    return ink;
  }
  // The width of a text in the caption's font (the window system's GUI font).
  static int TextWidth(const std::string& utf8) {
    const std::string ansi = pkUtf8ToAnsi(utf8);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    SIZE size{};
    GetTextExtentPoint32A(dc, ansi.c_str(), int(ansi.size()), &size);
    SelectObject(dc, old);
    DeleteDC(dc);
    return size.cx;
  }
  // The width of the dark text of a message box's first line (below its
  // caption, above its buttons).
  static int MessageWidth(const PkShot& box) {
    const RECT f = BoxFrame();
    int left = box.width, right = -1;
    for (int y = f.top + 2; y < std::min(box.height, int(f.top) + 36); ++y)
      for (int x = f.left; x < box.width - f.right; ++x)
        if (Brightness(box.At(x, y)) < 100) left = std::min(left, x), right = std::max(right, x);
    return right < 0 ? 0 : right - left + 1;
  }
  // Whether a column of the picture holds a dark run of at least `least`
  // pixels between the rows.
  static bool DarkRun(const PkShot& shot, int x, int top, int bottom, int least) {
    int run = 0;
    for (int y = top; y < bottom; ++y) {
      run = Brightness(shot.At(x, y)) < 128 ? run + 1 : 0;
      if (run >= least) return true;
    }
    return false;
  }
};

TEST_F(TitlesAndNamesRoad, AStoryPagesButtonsAlertsQuestionAndABalloonsIcon) {
  const std::string pdf = root + "/printed.pdf";
  setenv("PK_PRINT_FILE", pdf.c_str(), 1);
  const bool started = StartProgram();
  unsetenv("PK_PRINT_FILE");
  ASSERT_TRUE(started);
  ASSERT_NO_FATAL_FAILURE(NewStory("10", "14", 2, root + "/home/story5/story5.qst", nullptr));
  ASSERT_TRUE(OpenPageFromStory(2, &shown)) << "page 2 did not open from the story window";
  PlaceWindows();
  ASSERT_TRUE(FindPage(driver->Settled(main), &shown));
  Shot(1, "page-2");

  // ---- 1. The factory box balloon's icon in the material palette (本地 >
  // 默认 > 对话框素材, its first material): the box's left and right sides
  // show inside the icon's raised edge.
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  ClickClient(palette, kSizable, 40, pkroad::material::kTreeTop + 8);
  driver->Keys("Home Right Down Right Down");
  driver->WaitIdle();
  const PkShot list = Shot(palette, 2, "balloon-materials");
  // The first icon: its raised edge's dark right side is the longest dark
  // column of the list's first item.
  const POINT o = ClientOffset(kSizable);
  const int x0 = o.x + pkroad::material::kTreeWidth + 4, y0 = o.y + pkroad::material::kToolBarHeight + 4;
  int edgeRight = -1;
  for (int x = x0; x < x0 + 100 && x < list.width; ++x)
    if (DarkRun(list, x, y0, y0 + 100, 50)) edgeRight = x;
  ASSERT_GT(edgeRight, 0) << "no icon in the balloon materials' list (02-balloon-materials.png)";
  const int iconLeft = edgeRight - (PKTOOL::kMaterialIconEdge - 1);
  auto sideShows = [&](int from, int to) {
    for (int x = from; x < to; ++x)
      if (DarkRun(list, x, y0, y0 + 100, 12)) return true;
    return false;
  };
  EXPECT_TRUE(sideShows(iconLeft + 2, iconLeft + 10)) << "the box's left side does not show (02-balloon-materials.png)";
  EXPECT_TRUE(sideShows(edgeRight - 9, edgeRight - 1)) << "the box's right side does not show (02-balloon-materials.png)";
  // The palette put away again (F10 toggles it).
  PointAtMain();
  driver->Keys("F10");
  ASSERT_TRUE(driver->WaitFor([&] { return Palette(pkroad::material::kTitle) == 0; }, 10000));

  const PkShot opened = Shot(3, "page-2-again");
  // ---- 2. The caption's minimise button goes while the stream-line
  // filter's page holds the program, and comes back when it is left.
  const int buttons = CaptionButtonsLeft(opened, shown);
  ASSERT_GT(buttons, 0) << "no caption above the page (03-page-2-again.png)";
  ChooseFilter("d", "s");
  ASSERT_NE(driver->WaitShown("UTILITY", "图层属性", pktest::kWaitMs), 0u) << "the stream-line page did not show";
  const PkShot during = Shot(4, "stream-line-page");
  EXPECT_GT(CaptionButtonsLeft(during, shown), buttons + 8)
      << "the caption still shows a minimise button while the page holds the program (04-stream-line-page.png)";
  driver->Keys("Return");
  const PkShot after = ShotWhen(5, "stream-lines-kept", opened, false, 20000, 50);
  EXPECT_EQ(CaptionButtonsLeft(after, shown), buttons)
      << "the caption's buttons are not back after the stream-line page (05-stream-lines-kept.png)";

  // ---- 3. Printing: the alert that it is done shows the program's name whole.
  PointAtMain();
  driver->Keys("ctrl+p");
  const Window print = WaitDialog(pktest::kWaitMs);
  ASSERT_NE(print, 0u) << "Ctrl+P opened no print dialog";
  PointAtCaption(print);
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(pdf); }, pktest::kWaitMs)) << "no PDF at " << pdf;
  const Window done = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
  ASSERT_NE(done, 0u) << "no alert that printing is done";
  const PkShot printed = Shot(done, 6, "print-done");
  EXPECT_GE(CaptionInkRight(printed), BoxFrame().left + 4 + TextWidth(PkProgramDriver::kMainTitle) - 2)
      << "the alert's title is cut (06-print-done.png)";
  PointAtCaption(done);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000));

  // ---- 4. File > Close of the changed page: the question names the page as
  // its window title does.
  ClosePage();
  const Window question = WaitDialog(pktest::kWaitMs, PkProgramDriver::kMainTitle);
  ASSERT_NE(question, 0u) << "closing the changed page asked nothing";
  const PkShot asked = Shot(question, 7, "close-question");
  const int byTitle = TextWidth("「story5 - 2页」文件已更新，保存吗？");
  const int byFile = TextWidth("「page.qpg」文件已更新，保存吗？");
  const int width = MessageWidth(asked);
  EXPECT_LT(std::abs(width - byTitle), std::abs(width - byFile))
      << "the question does not name the page \"story5 - 2页\" (07-close-question.png): its text is " << width
      << " pixels wide, the page's name would make it " << byTitle << ", the file's " << byFile;
  PointAtCaption(question);
  driver->Keys("n");
  ASSERT_TRUE(DialogsGone(10000)) << "N did not answer the close question";

  KillProgram();
}

}  // namespace
