// A story window closed and opened again shows the view it was closed with: a
// story of many pages scrolled down to its last rows (End) comes back showing
// those rows, not its first ones. Pictures in build/e2e/<test>/.
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PkRoadFixture.h"

namespace {

class StoryWindowReopenRoad : public PkRoadTest {
protected:
  // The thumbnails the main window shows once at least `least` are there;
  // empty when they do not come.
  std::vector<KxRect> ThumbnailsShown(size_t least, int ms) {
    std::vector<KxRect> shown;
    driver->WaitFor(
        [&] {
          shown = Thumbnails(driver->Settled(main));
          return shown.size() >= least;
        },
        ms);
    return shown.size() >= least ? shown : std::vector<KxRect>{};
  }
};

TEST_F(StoryWindowReopenRoad, AReopenedStoryWindowShowsTheRowsItWasClosedWith) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 40, story, nullptr));
  const std::vector<KxRect> first = ThumbnailsShown(2, 30000);
  ASSERT_FALSE(first.empty()) << "the new story shows no pages";
  Shot(1, "story-top");

  // End scrolls the list to its last row.
  PointAtMain();
  driver->Keys("End");
  std::vector<KxRect> scrolled;
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        scrolled = Thumbnails(driver->Settled(main));
        return !scrolled.empty() && scrolled != first;
      },
      15000))
      << "End did not scroll the story window (see 01-story-top.png)";
  Shot(2, "story-scrolled");

  // File > Close, then the program ended and started on the story again.
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("c");
  ASSERT_TRUE(driver->WaitFor([&] { return Thumbnails(driver->Grab(main)).empty(); }, 15000))
      << "File > Close left the story window";
  const std::string viewFile = root + "/home/story/view.pff";
  int kept = 0;
  {
    KxPreferenceFile view;
    ASSERT_TRUE(view.OpenPreferenceFile(0, KxFilePath(viewFile.c_str()))) << "no view state at " << viewFile;
    ASSERT_TRUE(view.GetPreferenceFile("ScrVertPos", kept));
  }
  EXPECT_GT(kept, 0) << "the view state kept no scroll position";
  KillProgram();

  ASSERT_TRUE(StartProgram({story}));
  const std::vector<KxRect> reopened = ThumbnailsShown(1, 60000);
  Shot(3, "story-reopened");
  ASSERT_FALSE(reopened.empty()) << "the story did not open again (see 03-story-reopened.png)";
  EXPECT_EQ(reopened, scrolled) << "the story window came back showing other rows (see 02-story-scrolled.png and "
                                   "03-story-reopened.png)";
  EXPECT_NE(reopened, first) << "the story window came back at its top (see 03-story-reopened.png)";
  KillProgram();
}

}  // namespace
