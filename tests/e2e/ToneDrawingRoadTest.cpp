// Drawing with a tone in the running program: a tone chosen in the tone
// palette, the pen chosen, its size stepped up and the tone colour chosen by
// its key ('7'); the stroke then goes onto a new tone layer above the ink,
// named after the tone, whose area is just the stroke (the tone's dots show
// along it), the drawing colour is current again, and the ink layer is left
// as it was. The saved page is read back in the test's process. Pictures in
// build/e2e/<test>/.
#include "BackgroundAndScanSteps.h"
#include "PkRoadFixture.h"
#include "TonePaletteSteps.h"

namespace {

class ToneDrawingRoad : public WithTonePalette<PkRoadTest> {};

TEST_F(ToneDrawingRoad, AStrokeInTheToneColourLaysANewToneLayerUnderItself) {
  const std::string file = docs + "/page/tone.qpg";
  const KxRect black(200, 1600, 600, 2000);
  ASSERT_TRUE(SavePage(file, 2400, 2400, &black));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(file, &page));
  // Actual pixels: the tone's dots are seen one to one.
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &page); }, 15000));

  // A tone of the first factory folder becomes the tone palette's current tone.
  Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown";
  ASSERT_TRUE(Place(tone));
  Raise(tone);
  const POINT first = At(tone, kFirstIconX, kFirstIconY);
  // The first folder opened by a double click (again when the two clicks
  // came too far apart on a loaded machine), then its first tone clicked.
  const PkShot folders = driver->Settled(tone);
  bool opened = false;
  for (int attempt = 0; attempt < 3 && !opened; ++attempt) {
    driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
    opened = driver->WaitFor([&] { return driver->Grab(tone).pixels != folders.pixels; }, 10000);
  }
  ASSERT_TRUE(opened) << "the tone folder did not open";
  const PkShot tones = driver->Settled(tone);
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click 1");
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Grab(tone).pixels != tones.pixels; }, 10000))
      << "the click chose no tone";
  Shot(tone, 1, "tone-chosen");

  // The pen, a size that shows the dots, and the tone colour.
  const int ox = page.left + 60, oy = page.top + 40;
  driver->Xdotool("mousemove --window " + W() + " " + N(ox) + " " + N(oy));
  driver->Keys("p");
  for (int i = 0; i < 12; ++i) driver->Keys("bracketright");
  driver->Keys("7");
  Shot(2, "before-stroke");
  Stroke("pressure.txt", ox, oy);
  const PkShot drawn = Shot(3, "tone-stroke");
  Screen(3, "screen");
  ASSERT_NO_FATAL_FAILURE(Save(file));

  std::vector<pkroad::SavedLayerSeen> layers;
  std::string why;
  ASSERT_TRUE(pkroad::ReadLayers(file, &layers, nullptr, &why)) << why;
  const pkroad::SavedLayerSeen* toneLayer = nullptr;
  const pkroad::SavedLayerSeen* ink = nullptr;
  for (const auto& l : layers) {
    if (l.kind == PKTOOL::kLayerTone) toneLayer = &l;
    if (l.name == "layer 1") ink = &l;
  }
  ASSERT_NE(ink, nullptr);
  ASSERT_NE(toneLayer, nullptr) << "the stroke made no tone layer";
  EXPECT_FALSE(toneLayer->name.empty()) << "the tone layer is not named after its tone";
  EXPECT_GT(toneLayer->inked, 500) << "the tone layer's area is not the stroke";
  // Its area is the stroke, not the page.
  EXPECT_LT(toneLayer->inked, toneLayer->width * toneLayer->height / 10);
  // The ink layer keeps its rectangle and nothing else.
  EXPECT_EQ(ink->inked, black.Width() * black.Height()) << "the stroke went onto the ink layer";
  // Dots along the stroke on the screen: dark pixels with light ones between.
  const KxRect along(ox + 150, oy + 150, ox + 390, oy + 260);
  const int dark = drawn.Dark(along.left, along.top, along.right, along.bottom);
  EXPECT_GT(dark, 50) << "the stroke shows nothing";
  EXPECT_LT(pkroad::WidestDarkShape(drawn, along), along.Width() / 2) << "the stroke is drawn solid, not in dots";
  KillProgram();
}

}  // namespace
