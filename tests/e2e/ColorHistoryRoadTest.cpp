// The colour and history palettes' road: a grey registered in the colour
// palette's grey set and picked from its grid becomes the drawing colour (a
// stroke drawn with it is grey where a full-ink one is black), and after
// three more strokes a click on an older step in the history palette takes
// the later strokes away. Pictures in build/e2e/<test>/.
#include <algorithm>

#include "PkRoadFixture.h"

namespace {

// The palettes' titles as the X server has them.
const char kColorTitle[] = "灰度";
const char kHistoryTitle[] = "历史记录";
// The colour palette's controls (client points).
constexpr int kEditX = 143, kEditY = 73, kRegisterX = 127, kRegisterY = 97, kCellX = 26, kCellY = 116;
constexpr uint32_t kCurrentRow = 0x9696FF;  // the current step's highlight, as the screen shows it

class ColorHistoryRoad : public PkRoadTest {
protected:
  KxRect pageRect;  // the page in the main window
};

// The box of the pixels of a colour in a picture; false when there are none.
bool BoxOf(const PkShot& shot, uint32_t colour, KxRect* box) {
  int minX = shot.width, minY = shot.height, maxX = -1, maxY = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.At(x, y) == colour)
        minX = std::min(minX, x), minY = std::min(minY, y), maxX = std::max(maxX, x), maxY = std::max(maxY, y);
  if (maxX < 0) return false;
  *box = KxRect(minX, minY, maxX + 1, maxY + 1);
  return true;
}

// The darkest green channel among the pixels that changed from before to after.
int DarkestNew(const PkShot& after, const PkShot& before, const KxRect& r) {
  int darkest = 255;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (after.At(x, y) != before.At(x, y)) darkest = std::min<int>(darkest, (after.At(x, y) >> 8) & 0xFF);
  return darkest;
}

TEST_F(ColorHistoryRoad, APickedGreyDrawsAndAHistoryClickTakesLaterStrokesAway) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 2400, 2400));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &pageRect));
  const Window color = driver->WaitShown("UTILITY", kColorTitle, 10000);
  const Window history = driver->WaitShown("UTILITY", kHistoryTitle, 10000);
  ASSERT_NE(color, 0u) << "the colour palette is not shown";
  ASSERT_NE(history, 0u) << "the history palette is not shown";
  Shot(1, "page-and-palettes");

  const int cx = pageRect.left + 10, cy = pageRect.top + 20;
  const PkShot blank = driver->Settled(main);
  driver->Xdotool("mousemove --window " + std::to_string(main) + " " + std::to_string(cx) + " " + std::to_string(cy));
  driver->Keys("p");
  // Full ink first: black.
  Stroke("pressure.txt", cx, cy);
  const PkShot full = Shot(2, "full-ink-stroke");
  const int fullDark = DarkestNew(full, blank, pageRect);
  EXPECT_LT(fullDark, 0x30) << "the full-ink stroke is not black";

  // 40 % registered in the grey set, the slider back to 100 %, then the
  // registered cell picked: the drawing colour is 40 % grey.
  TypeInto(color, kFixed, kEditX, kEditY, "40");
  ClickClient(color, kFixed, kRegisterX, kRegisterY);
  TypeInto(color, kFixed, kEditX, kEditY, "100");
  ClickClient(color, kFixed, kCellX, kCellY);
  Shot(color, 3, "grey-picked");
  Stroke("pressure.txt", cx, cy + 70);
  const PkShot grey = Shot(4, "grey-stroke");
  const int greyDark = DarkestNew(grey, full, pageRect);
  EXPECT_GT(greyDark, 0x60) << "the picked grey did not become the drawing colour (darkest " << greyDark << ")";
  EXPECT_LT(greyDark, 0xE0) << "the grey stroke left no ink";

  // Two more strokes; then the history's row of the grey stroke is clicked.
  Stroke("pressure.txt", cx, cy + 140);
  Stroke("pressure.txt", cx, cy + 210);
  const PkShot four = Shot(5, "four-strokes");
  PkShot list = Shot(history, 6, "history-four-strokes");
  KxRect current;
  ASSERT_TRUE(BoxOf(list, kCurrentRow, &current)) << "no current row in the history palette";
  // Rows: base, stroke 1 .. stroke 4 (current); the grey stroke's row is two above.
  const int rowY = current.top + current.Height() / 2 - 2 * 19;
  driver->Xdotool("mousemove --window " + std::to_string(history) + " " +
                  std::to_string(current.left + 20) + " " + std::to_string(rowY) + " click 1");
  // The jump undoes two strokes; on a loaded machine that takes a while: the
  // current row moves up once it is done.
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        KxRect now;
        return BoxOf(driver->Grab(history), kCurrentRow, &now) && now.top < current.top;
      },
      20000))
      << "the clicked row did not become the current one";
  driver->Pause(500);
  const PkShot back = Shot(7, "history-clicked");
  Shot(history, 8, "history-after-click");
  // The two later strokes are gone, the first two stay.
  EXPECT_EQ(back.Differing(grey, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 0)
      << "the page does not show the state after the grey stroke";
  EXPECT_GT(four.Differing(back, pageRect.left, pageRect.top, pageRect.right, pageRect.bottom), 100);
  KillProgram();
}

}  // namespace
