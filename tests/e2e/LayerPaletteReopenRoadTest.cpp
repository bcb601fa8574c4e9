// The layer palette follows the pages as a person opens and closes them: a
// page opened from a new story shows its rows, the palette goes with the
// page window closed, and the next page opened shows its rows again (the
// palette once came back with no rows). Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

namespace {

const char kLayerTitle[] = "图层";

class LayerPaletteReopenRoad : public PkRoadTest {
protected:
  // The white of the rows' name areas in the palette's picture: a palette
  // without rows shows none.
  static int WhitePixels(const PkShot& shot) {
    int white = 0;
    for (int y = 0; y < shot.height; ++y)
      for (int x = 0; x < shot.width; ++x)
        if ((shot.At(x, y) & 0xFFFFFF) == 0xFFFFFF) ++white;
    return white;
  }
  // The shown layer palette once it shows rows; 0 when it does not within ms.
  Window PaletteWithRows(int ms) {
    Window shown = 0;
    driver->WaitFor(
        [&] {
          shown = driver->WaitShown("UTILITY", kLayerTitle, 1000);
          return shown != 0 && WhitePixels(driver->Settled(shown)) > 1000;
        },
        ms);
    return shown && WhitePixels(driver->Settled(shown)) > 1000 ? shown : 0;
  }
};

TEST_F(LayerPaletteReopenRoad, ThePaletteShowsTheRowsOfEachPageOpened) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 2, story, nullptr));
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  Window palette = PaletteWithRows(20000);
  ASSERT_NE(palette, 0u) << "the layer palette shows no rows for page 1";
  Shot(palette, 1, "page-1-rows");

  ClosePage();
  EXPECT_TRUE(driver->WaitFor([&] { return driver->WaitShown("UTILITY", kLayerTitle, 200) == 0; }, 10000))
      << "the layer palette stayed with no page window open";
  Shot(2, "story-again");

  ASSERT_TRUE(OpenPageFromStory(2, &page)) << "page 2 did not open from the story window";
  palette = PaletteWithRows(20000);
  EXPECT_NE(palette, 0u) << "the layer palette came back with no rows for page 2";
  if (palette) Shot(palette, 3, "page-2-rows");
  KillProgram();
}

}  // namespace
