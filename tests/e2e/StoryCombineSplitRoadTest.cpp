// Story > Combine Pages and Split Page change the story in a way no undo takes
// back, so each first asks: the question says which pages Yes combines or splits
// and that it cannot be undone. No leaves the story as it was; Yes changes it on
// disk. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"
#include "StoryOnDisk.h"

namespace {

class StoryCombineSplitRoad : public PkRoadTest {
protected:
  // The wide white patches of the story window: its spreads' thumbnails.
  static std::vector<KxRect> SpreadThumbnails(const PkShot& shot) {
    std::vector<KxRect> out;
    for (const auto& [box, count] : WhitePatches(shot))
      if (box.Width() > box.Height() && box.Height() >= 40 && box.Width() < 240 &&
          count >= box.Width() * box.Height() * 3 / 4)
        out.push_back(box);
    return out;
  }
  // A click on a thumbnail selects its page; `shift` pixels off its centre, so that
  // a click soon after one there makes no double-click.
  void Select(const KxRect& thumbnail, int shift = 0) {
    const KxPoint c = thumbnail.CenterPoint();
    driver->Xdotool("mousemove --window " + W() + " " + N(c.x + shift) + " " + N(c.y + shift) + " click 1");
    driver->WaitIdle();
  }
  // Story (Alt, O) and an item by its letter: the question it asks, 0 when none came.
  Window AskFromStoryMenu(const char* item) {
    driver->AltToMenuBar(main);
    driver->Keys("o");
    if (!driver->WaitShown("POPUP_MENU", nullptr, 5000)) return 0;
    driver->Keys(item);
    return WaitDialog(10000, PkProgramDriver::kMainTitle);
  }
  // The dark pixels of the question's text: below the caption, above the buttons
  // (the first row that a button's edge crosses, a long dark run), within the frame.
  static int TextPixels(const PkShot& box) {
    constexpr int kFrame = 6, kCaption = 24, kEdge = 30;
    int buttons = box.height;
    for (int y = kCaption; y < box.height && buttons == box.height; ++y)
      for (int x = kFrame, run = 0; x < box.width - kFrame; ++x) {
        run = box.Dark(x, y, x + 1, y + 1) ? run + 1 : 0;
        if (run >= kEdge) {
          buttons = y;
          break;
        }
      }
    return box.Dark(kFrame, kCaption, box.width - kFrame, buttons - 1);
  }
  // The story file's entries (a new story's pages have no page file until they
  // are first opened): the page file each names.
  static std::vector<std::string> Entries(const std::string& story) {
    const pkroad::StoryOnDisk seen = pkroad::StoryOnDisk::Of(story);
    if (seen.error.rfind("the story", 0) == 0) return {};
    return seen.pageFiles;
  }
  // The number of entries once `count` are there (the story is saved after the
  // change); what there is when they do not come.
  int EntriesOnDisk(const std::string& story, size_t count, int ms) {
    int entries = -1;
    driver->WaitFor(
        [&] {
          entries = int(Entries(story).size());
          return entries == int(count);
        },
        ms);
    return entries;
  }
};

TEST_F(StoryCombineSplitRoad, TheQuestionsSayWhatYesDoesAndOnlyYesChangesTheStory) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 4, story, nullptr));
  std::vector<KxRect> pages;
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        pages = Thumbnails(driver->Settled(main));
        return pages.size() == 4;
      },
      30000))
      << "the new story does not show its 4 pages";
  ASSERT_EQ(EntriesOnDisk(story, 4, 5000), 4);
  const std::vector<std::string> before = Entries(story);

  // Page 2 selected, Story > Combine Pages: a question with its text.
  Select(pages[1]);
  Shot(1, "page-2-selected");
  const Window combine = AskFromStoryMenu("b");
  if (!combine) Screen(2, "no-combine-question");
  ASSERT_NE(combine, 0u) << "Story > Combine Pages asked nothing (see 02-no-combine-question.png)";
  const PkShot asked = Shot(combine, 2, "combine-question");
  EXPECT_GT(TextPixels(asked), 200) << "the combine question has no text (see 02-combine-question.png)";
  // No: the story stays as it was.
  PointAtCaption(combine);
  driver->Keys("n");
  ASSERT_TRUE(DialogsGone(10000)) << "No did not close the combine question";
  driver->WaitIdle();
  EXPECT_EQ(Entries(story), before) << "No changed the story";
  EXPECT_EQ(Thumbnails(driver->Settled(main)).size(), 4u) << "No combined the pages on screen";

  // Yes: two pages become one spread, in the window and on disk.
  Select(pages[1], 8);
  const Window again = AskFromStoryMenu("b");
  ASSERT_NE(again, 0u) << "Story > Combine Pages asked nothing the second time";
  PointAtCaption(again);
  driver->Keys("y");
  ASSERT_TRUE(DialogsGone(10000)) << "Yes did not close the combine question";
  EXPECT_EQ(EntriesOnDisk(story, 3, 30000), 3) << "Yes did not combine two pages into a spread on disk";
  std::vector<KxRect> spreads;
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        spreads = SpreadThumbnails(driver->Settled(main));
        return spreads.size() == 1;
      },
      30000))
      << "the story window shows no spread (see 03-combined.png)";
  Shot(3, "combined");

  // The spread selected, Story > Split Page: a question with its text, then Yes.
  Select(spreads[0]);
  const Window split = AskFromStoryMenu("p");
  if (!split) Screen(4, "no-split-question");
  ASSERT_NE(split, 0u) << "Story > Split Page asked nothing (see 04-no-split-question.png)";
  const PkShot splitAsked = Shot(split, 4, "split-question");
  EXPECT_GT(TextPixels(splitAsked), 200) << "the split question has no text (see 04-split-question.png)";
  PointAtCaption(split);
  driver->Keys("y");
  ASSERT_TRUE(DialogsGone(10000)) << "Yes did not close the split question";
  EXPECT_EQ(EntriesOnDisk(story, 4, 30000), 4) << "Yes did not split the spread into two pages on disk";
  EXPECT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).size() == 4; }, 30000))
      << "the story window does not show 4 single pages again (see 05-split.png)";
  Shot(5, "split");

  // Page 1 opened once (so that it has a page file) and closed; Story > Story
  // Settings with page numbers on, for every page: the pages get their number
  // texts. Opened again, the page still draws with the pen where a person
  // draws: the number texts, which the layer palette does not list, do not
  // take the current layer from the drawing layer.
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open (see 05-split.png)";
  ClosePage();
  ASSERT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Settled(main)).size() == 4; }, 30000))
      << "File > Close did not go back to the story window";
  driver->AltToMenuBar(main);
  driver->Keys("o");
  ASSERT_TRUE(driver->WaitShown("POPUP_MENU", nullptr, 5000)) << "the Story menu did not open";
  driver->Keys("s");
  const Window settings = WaitDialog(10000, "作品信息");
  if (!settings) Screen(6, "no-story-settings");
  ASSERT_NE(settings, 0u) << "Story > Story Settings opened no dialog (see 06-no-story-settings.png)";
  driver->Keys("alt+4");
  Shot(settings, 6, "story-settings-numbered");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "OK did not close the story settings";
  const auto numbered = [&] {
    std::error_code error;
    for (const auto& e : std::filesystem::recursive_directory_iterator(std::filesystem::path(story).parent_path(), error))
      if (e.path().extension() == ".qtx") return true;
    return false;
  };
  ASSERT_TRUE(driver->WaitFor(numbered, 30000)) << "the story settings wrote no number text into page 1";

  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open again";
  const PkShot blank = driver->Settled(main);
  const int cx = page.left + page.Width() / 3, cy = page.top + page.Height() / 3;
  driver->Xdotool("mousemove --window " + W() + " " + N(cx) + " " + N(cy));
  driver->Keys("p");
  Stroke("pressure.txt", cx, cy);
  // The ink on the page, and no message in front of it (a refusal's box
  // over the page would count as ink).
  int inked = 0;
  bool refused = false;
  const bool drawn = driver->WaitFor(
      [&] {
        refused = !driver->Shown("DIALOG").empty();
        if (refused) return true;
        const PkShot now = driver->Settled(main);
        inked = 0;
        for (int y = page.top; y < page.bottom; ++y)
          for (int x = page.left; x < page.right; ++x)
            inked += now.Dark(x, y, x + 1, y + 1) && !blank.Dark(x, y, x + 1, y + 1);
        return inked > 50;
      },
      20000);
  Screen(7, "stroke-on-numbered-page");
  EXPECT_FALSE(refused) << "the pen refused to draw on the reopened page (see 07-stroke-on-numbered-page.png)";
  EXPECT_TRUE(drawn && !refused) << "the pen drew nothing on the reopened page (" << inked
                     << " new dark pixels; see 07-stroke-on-numbered-page.png)";
  KillProgram();
}

}  // namespace
