// The program killed, as a crash ends it: what the user did before is kept.
// A page opened from the command line goes to the recent files and the tool
// palette dragged by its caption to a new place, both written at once; then
// a stroke saved with Ctrl+S and the program killed the moment the save makes
// the new layer file, before the page file names it. Started again, the tool
// palette comes at its new place, File > 最近使用的文件 opens the page, and
// the open removes the layer file the killed save left. Pictures in
// build/e2e/<test>/NN-step.png.
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "KillWhileSaving.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PkRoadFixture.h"

namespace {

class KilledProgramRoad : public PkRoadTest {
protected:
  // The names in a folder.
  static std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> out;
    std::error_code error;
    for (const auto& e : std::filesystem::directory_iterator(folder, error)) out.insert(e.path().filename().string());
    return out;
  }
  // A name the page gives a drawing layer's file: digits and ".qra".
  static bool DrawingLayerFileName(const std::string& name) {
    const size_t dot = name.find('.');
    return dot > 0 && dot != std::string::npos && name.substr(dot) == ".qra" &&
           name.find_first_not_of("0123456789") == dot;
  }
  // The left and top a palette's preference file holds; false without them.
  static bool StoredPlace(const std::string& file, int* left, int* top) {
    if (!std::filesystem::exists(file)) return false;
    KxPreferenceFile prefs;
    if (prefs.OpenPreferenceFile(0, KxFilePath(file.c_str())) != 1) return false;
    return prefs.GetPreferenceFile("Left", *left) && prefs.GetPreferenceFile("Top", *top);
  }
  // The recent files the main preference file holds, newest first.
  std::vector<std::string> RecentFiles() {
    std::vector<std::string> out;
    const std::string main = driver->MainPreferenceFile();
    if (!std::filesystem::exists(main)) return out;
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, KxFilePath(main.c_str())) != 1) return out;
    int count = 0;
    if (!file.GetPreferenceFile("RecentPathCount", count)) return out;
    for (int i = 0; i < count; ++i) {
      KxString path;
      if (file.GetPreferenceFile(("RecentPath" + std::to_string(i)).c_str(), path)) out.push_back(path.GetStr());
    }
    return out;
  }
};

TEST_F(KilledProgramRoad, KeepsTheRecentFilesAndPlacesAndLeavesNoLayerFileBehind) {
  const std::string page = docs + "/page/page.qpg", layers = docs + "/page/layer";
  const KxRect oldInk(100, 100, 300, 300);
  ASSERT_TRUE(SavePage(page, 1000, 1414, &oldInk));
  const std::set<std::string> pristine = Names(layers);
  ASSERT_FALSE(pristine.empty());
  const std::string toolFile =
      std::filesystem::path(driver->MainPreferenceFile()).parent_path().string() + "/Palette/Tool.pff";

  // ---- The page from the command line; the tool palette dragged by its caption.
  KxRect shown;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const Window tools = ToolPalette();
  ASSERT_NE(tools, 0u) << "no tool palette";
  const PkBox before = Box(tools);
  // By the caption's left end: its buttons fill the rest of the narrow palette's caption.
  Drag(before.left + 5, before.top + 8, before.left + 5 - 50, before.top + 8 + 40);
  const PkBox moved = Box(tools);
  Screen(1, "tool-palette-moved");
  ASSERT_NE(moved.left, before.left) << "the drag did not move the tool palette (01-tool-palette-moved.png)";
  ASSERT_NE(moved.top, before.top);
  int left = 0, top = 0;
  EXPECT_TRUE(driver->WaitFor(
      [&] { return StoredPlace(toolFile, &left, &top) && left == moved.left && top == moved.top; }, pktest::kWaitMs))
      << "the tool palette's new place (" << moved.left << ", " << moved.top << ") was not written: " << toolFile
      << " holds (" << left << ", " << top << ")";
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const std::vector<std::string> recent = RecentFiles();
        return !recent.empty() && recent[0] == page;
      },
      pktest::kWaitMs))
      << "the opened page was not written to the recent files";

  // ---- A stroke, Ctrl+S, and the program killed when the save makes the
  // drawing layer's new file.
  const PkShot blank = driver->Settled(main);
  ASSERT_TRUE(FindPage(blank, &shown));
  const int ox = shown.left + shown.Width() / 2 - 270, oy = shown.top + shown.Height() / 2 - 215;
  driver->Xdotool("mousemove --window " + W() + " " + N(ox) + " " + N(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  const PkShot inked = Shot(2, "stroke-drawn");
  ASSERT_GT(inked.Dark(shown.left, shown.top, shown.right, shown.bottom),
            blank.Dark(shown.left, shown.top, shown.right, shown.bottom))
      << "the stroke left no ink (02-stroke-drawn.png)";
  {
    pkroad::KillWhenMade killer(layers, program, [&](const std::string& name) {
      return DrawingLayerFileName(name) && !pristine.count(name);
    });
    ASSERT_TRUE(killer.Watching());
    PointAtMain();
    driver->Keys("ctrl+s");
    ASSERT_TRUE(driver->WaitFor([&] { return !killer.Killed().empty(); }, 30000))
        << "the save made no new layer file";
  }
  PkProgramDriver::WaitExit(program, pktest::kWaitMs);
  program = -1;
  std::vector<std::string> leftBehind;
  for (const std::string& name : Names(layers))
    if (!pristine.count(name) && DrawingLayerFileName(name)) leftBehind.push_back(name);
  ASSERT_FALSE(leftBehind.empty()) << "the kill came after the save had finished";

  // ---- Started again with nothing named: the palette where it was put, the
  // page from the recent files, and no layer file of the killed save.
  ASSERT_NO_FATAL_FAILURE(Start());
  const bool placed = driver->WaitFor(
      [&] {
        const Window w = ToolPalette();
        return w && Box(w).left == moved.left && Box(w).top == moved.top;
      },
      pktest::kWaitMs);
  Screen(3, "started-again");
  EXPECT_TRUE(placed) << "the tool palette did not come back at (" << moved.left << ", " << moved.top
                      << ") (03-started-again.png)";
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "the File menu did not open";
  driver->Keys("f");
  const bool listed = driver->WaitFor([&] { return driver->Shown("POPUP_MENU").size() >= 2; }, pktest::kWaitMs);
  Screen(4, "recent-files");
  ASSERT_TRUE(listed) << "File > 最近使用的文件 opened no list (04-recent-files.png)";
  driver->Keys("1");
  const bool opened = driver->WaitFor([&] { return FindPage(driver->Grab(main), &shown); }, 60000);
  Shot(5, "page-from-recent-files");
  ASSERT_TRUE(opened) << "the first recent file did not open the page (05-page-from-recent-files.png)";
  for (const std::string& name : leftBehind)
    EXPECT_FALSE(std::filesystem::exists(layers + "/" + name)) << "the killed save's " << name << " is still there";
  for (const std::string& name : Names(layers)) EXPECT_TRUE(pristine.count(name)) << name << " was not there before";
  Exit();
}

}  // namespace
