// The tone palette's road: the palette opened on a page with a selection,
// a factory tone folder opened from the list, a tone picked and dragged onto
// the page (the selection fills with its dots, as a new tone layer), the
// favourites shown and the tone dragged into them, the program ended and
// started again: the favourites still hold the tone. Pictures in
// build/e2e/<test>/.
#include "PkRoadFixture.h"
#include "TonePaletteSteps.h"

namespace {

class TonePaletteRoad : public WithTonePalette<PkRoadTest> {
protected:
  // The count of dark pixels of a picture inside a rectangle.
  static int Dark(const PkShot& shot, const KxRect& r) {
    return Count(shot, r, [](uint32_t p) { return (p & 0xFF) < 0x60; });
  }
  // The count of pixels other than white (icons and their labels on a list).
  static int Marked(const PkShot& shot, const KxRect& r) {
    return Count(shot, r, [](uint32_t p) { return (p & 0xFFFFFF) != 0xFFFFFF; });
  }
  template <class Test>
  static int Count(const PkShot& shot, const KxRect& r, Test&& test) {
    int n = 0;
    for (int y = std::max<int>(0, r.top); y < std::min<int>(shot.height, r.bottom); ++y)
      for (int x = std::max<int>(0, r.left); x < std::min<int>(shot.width, r.right); ++x)
        n += test(shot.At(x, y)) ? 1 : 0;
    return n;
  }
};

TEST_F(TonePaletteRoad, ATonePickedAndDroppedOnASelectionStaysAFavouriteAfterARestart) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 2400, 2400));
  // A first start arranges the palettes (at its own pace) and ends; the road
  // starts from the arrangement it kept.
  ASSERT_TRUE(StartProgram());
  driver->WaitIdle();
  Exit();
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &pageRect));
  driver->Xdotool("mousemove --window " + W() + " 600 400");
  driver->Keys("ctrl+a");
  driver->WaitIdle();
  Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown";
  ASSERT_TRUE(Place(tone)) << "the tone palette cannot be moved into the free part of the screen";
  Raise(tone);
  Screen(1, "screen");
  Shot(tone, 1, "tone-palette");

  // The factory folders: the first one opens with a double click.
  POINT first = At(tone, kFirstIconX, kFirstIconY);
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
  driver->WaitIdle();
  const PkShot folder = Shot(tone, 2, "factory-folder-opened");

  // Its first tone picked and dragged onto the selection (the click a few
  // pixels off the drag's press, so that the two make no double-click).
  driver->Xdotool("mousemove " + N(first.x + 6) + " " + N(first.y + 6) + " click 1");
  driver->WaitIdle();
  const PkShot before = Shot(3, "page-before");
  const PkBox mainBox = Box(main);
  const int px = mainBox.left + (pageRect.left + pageRect.right) / 2;
  const int py = mainBox.top + (pageRect.top + pageRect.bottom) / 2;
  Drag(first.x, first.y, px, py, 12);
  driver->WaitIdle();
  const PkShot after = Shot(4, "tone-dropped");
  const KxRect inner(pageRect.left + 10, pageRect.top + 10, pageRect.right - 10, pageRect.bottom - 10);
  EXPECT_GT(Dark(after, inner), Dark(before, inner) + 500) << "the page shows no tone dots after the drop";

  // The favourites shown from the context menu (its second item from the end).
  driver->Xdotool("mousemove " + N(first.x + 60) + " " + N(first.y + 120) + " click 3");
  driver->WaitIdle();
  driver->Keys("Up Up Return");
  driver->WaitIdle();
  const PkShot shown = Shot(tone, 5, "favourites-shown");
  const POINT o = ClientOffset(kSizable);
  const KxRect pane(o.x + 4, o.y + kToolBarHeight + 22, o.x + 300, o.y + kToolBarHeight + 20 + 68);
  // In the folder's picture the list's tone icons lie there; now the empty pane.
  EXPECT_GT(Marked(folder, pane), 40);
  EXPECT_LT(Marked(shown, pane), 10) << "the favourites pane is not shown (see 05-favourites-shown.png)";
  // The tone list sits lower now: its first icon moved down by the pane.
  const POINT toneAt = At(tone, kFirstIconX, kFirstIconY + 20 + 70 + 5);
  const POINT favourites = At(tone, 60, kFavouritesY);
  Drag(toneAt.x, toneAt.y, favourites.x, favourites.y, 10);
  driver->WaitIdle();
  const PkShot added = Shot(tone, 6, "added-to-favourites");
  EXPECT_GT(Marked(added, pane), 200) << "the favourites show no tone";

  // Saved, ended and started again: the favourites come back with the tone.
  driver->Xdotool("mousemove --window " + W() + " 600 400");
  driver->Keys("ctrl+s");
  driver->WaitIdle();
  Exit();
  ASSERT_NO_FATAL_FAILURE(Start({page}));
  const Window again = OpenTonePalette();
  ASSERT_NE(again, 0u) << "the tone palette is not shown after a restart";
  ASSERT_TRUE(Place(again));
  Raise(again);
  const PkShot restarted = Shot(again, 7, "after-restart");
  EXPECT_GT(Marked(restarted, pane), 200) << "the favourites are empty after a restart";
  KillProgram();
}

// A tone of the palette opened in the designer by a double click: the
// property palette comes forward on its tone page with the designer; its
// preview shows the tone's dots; the factory folder is locked, so the tone
// cannot be changed; shown on the page the tone lies over it until the
// designer is closed.
TEST_F(TonePaletteRoad, ADoubleClickedToneOpensInTheDesignerWithItsPreview) {
  const std::string page = docs + "/page/page.qpg";
  ASSERT_TRUE(SavePage(page, 2400, 2400));
  ASSERT_TRUE(StartProgram());
  driver->WaitIdle();
  Exit();
  KxRect pageRect;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &pageRect));
  Window tone = OpenTonePalette();
  ASSERT_NE(tone, 0u) << "the tone palette is not shown";
  ASSERT_TRUE(Place(tone));
  Raise(tone);
  POINT first = At(tone, kFirstIconX, kFirstIconY);
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
  driver->WaitIdle();
  Shot(tone, 1, "factory-folder-opened");
  driver->Xdotool("mousemove " + N(first.x) + " " + N(first.y) + " click --repeat 2 --delay 80 1");
  driver->WaitIdle();
  const Window designer = driver->WaitShown("UTILITY", "网纸的属性", pktest::kWaitMs);
  Screen(2, "designer-opened");
  ASSERT_NE(designer, 0u) << "the property palette does not show the tone page (see 02-designer-opened.png)";
  driver->Xdotool("windowmove " + N((long)designer) + " 1300 250");
  driver->WaitIdle();
  Raise(designer);
  const PkShot shot = Shot(designer, 3, "designer");
  const PkBox box = Box(designer);
  EXPECT_GT(box.Height(), 300) << "the palette is not fitted to the designer";
  // The preview is off at first; its box (right of the three mode buttons
  // under the caption) turns it on and the tone's dots show below.
  const KxRect preview(10, 60, shot.width - 10, 190);
  EXPECT_LT(Dark(shot, preview), 20) << "the preview shows before it is asked for";
  driver->Xdotool("mousemove " + N(box.left + 92) + " " + N(box.top + 38) + " click 1");
  driver->WaitIdle();
  const PkShot shown = Shot(designer, 4, "preview-shown");
  EXPECT_GT(Dark(shown, preview), 300) << "the designer's preview shows no dots (see 04-preview-shown.png)";

  // A tone of the locked factory folder is shown read-only: typing fewer
  // lines changes neither the tone nor its preview.
  driver->Xdotool("mousemove " + N(box.left + 117) + " " + N(box.top + 255) + " click 1");
  driver->Keys("End BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace 3 0");
  driver->WaitIdle();
  const PkShot unchanged = Shot(designer, 5, "read-only-lines");
  EXPECT_EQ(Dark(unchanged, preview), Dark(shown, preview)) << "a locked folder's tone was changed";

  // Shown on the page: the page takes the tone as a temporary layer; the
  // close button takes it away again.
  const KxRect inner(pageRect.left + 10, pageRect.top + 10, pageRect.right - 10, pageRect.bottom - 10);
  const PkShot before = Shot(6, "page-before");
  driver->Xdotool("mousemove " + N(box.left + 14) + " " + N(box.top + 225) + " click 1");
  driver->WaitIdle();
  const PkShot onPage = Shot(7, "tone-on-page");
  EXPECT_GT(Dark(onPage, inner), Dark(before, inner) + 500) << "the page does not show the tone";
  driver->Xdotool("mousemove " + N(box.left + 225) + " " + N(box.top + 682) + " click 1");
  driver->WaitIdle();
  const PkShot closed = Shot(8, "designer-closed");
  EXPECT_LT(Dark(closed, inner), Dark(before, inner) + 100) << "the temporary tone layer stayed on the page";
  KillProgram();
}

}  // namespace
