// The tone filters' road through the running program: a page whose grey
// layer holds a band of mid densities, and on it each tone filter of the
// Filter menu (levels, tone curve, brightness/contrast, threshold,
// posterize) opened from the keyboard, its preview turned on (the page must
// change), OK (the page must stay as previewed: not filtered twice) and
// Ctrl+Z (the page must be back pixel for pixel). Pictures of each step in
// build/e2e/<test>/NN-step.png.
#include <functional>
#include <string>

#include "KxVOffscreenAutoLock.h"
#include "PkRoadFixture.h"

namespace {

class ToneFilterRoad : public PkRoadTest {
 protected:
  // Densities 60 (left) to 200 (right) in a band across the middle of the page.
  static void PaintBand(KxVOffscreen* image) {
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 300; y < 1100; ++y)
      for (int x = 100; x < 900; ++x) {
        image->MoveCursor(x, y);
        image->Set8BitColor(uint8_t(60 + (x - 100) * 140 / 800));
      }
  }
  // Filter menu (the eighth of the bar), a submenu and an item, by their letters.
  void ChooseFilter(const char* submenu, const char* item) {
    PointAtMain();
    driver->Keys("alt");
    driver->Keys("Right Right Right Right Right Right Right");
    driver->Keys("Down");
    driver->Keys(submenu);
    driver->Keys(item);
  }
  // The main window's picture once it differs from (or, same, equals) the
  // reference inside the page, or after a while.
  PkShot ShotWhen(int step, const char* name, const PkShot& reference, bool same, int ms = 20000) {
    PkShot shot = driver->Settled(main);
    driver->WaitFor(
        [&] {
          const int d = shot.Differing(reference, shown.left, shown.top, shown.right, shown.bottom);
          if (same ? d == 0 : d > 1000) return true;
          shot = driver->Settled(main);
          return false;
        },
        ms);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    shot.SavePng(shots + file);
    return shot;
  }
  // The client point of a dialog at dialog units (x, y) of a template
  // width x height units: the units are scaled from the dialog's client size.
  void ClickDialogUnits(Window dialog, int templateWidth, int templateHeight, int x, int y) {
    const DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const PkBox box = Box(dialog);
    const int clientWidth = box.Width() - (frame.right - frame.left - 100);
    const int clientHeight = box.Height() - (frame.bottom - frame.top - 100);
    const int px = -frame.left + x * clientWidth / templateWidth;
    const int py = -frame.top + y * clientHeight / templateHeight;
    driver->Xdotool("mousemove --window " + N((long)dialog) + " " + N(px) + " " + N(py) + " click 1");
    driver->Pause(300);
  }

  // 1 when the page shown at a in one picture and at b in the other are the same pixels.
  static int SamePage(const PkShot& one, const KxRect& a, const PkShot& other, const KxRect& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (one.At(a.left + x, a.top + y) != other.At(b.left + x, b.top + y)) return 0;
    return 1;
  }
  // Runs a filter from the menu and confirms its dialog at once, after set.
  void RunAndConfirm(const char* submenu, const char* item, const std::function<void()>& set) {
    ChooseFilter(submenu, item);
    const Window dialog = WaitDialog(10000);
    ASSERT_NE(dialog, 0u) << "the filter opened no dialog";
    driver->Xdotool("windowmove " + N((long)dialog) + " " + N(kColumnsLeft) + " 100");
    driver->Pause(300);
    PointAtCaption(dialog);
    set();
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
  }
  // A button of the action palette's band at its client x.
  void ActionButton(Window palette, int x) { ClickClient(palette, kSizable, x + 10, 14); }

  KxRect shown;
};

TEST_F(ToneFilterRoad, EachToneFilterPreviewsAppliesOnceAndUndoes) {
  const std::string page = docs + "/page/grey.qpg";
  ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBand));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
  const PkShot original = Shot(1, "grey-page");
  ASSERT_GT(original.Dark(shown.left, shown.top, shown.right, shown.bottom), 1000) << "no grey band shown";

  struct Filter {
    const char* name;
    const char* submenu;
    const char* item;
    std::function<void(Window)> set;  // values changed before the preview
  };
  const Filter filters[] = {
      // Levels: the automatic points stretch the band (Tab to the button: OK, Cancel, then it).
      {"levels", "i", "l", [&](Window) { driver->Keys("Tab Tab space"); }},
      // Tone curve: a point at input 128, output 40 (lighter) in the editor.
      {"curve", "i", "t",
       [&](Window d) { ClickDialogUnits(d, 222, 170, 24 + 130 * 128 / 255, 7 + 130 - 130 * 40 / 255); }},
      {"contrast", "i", "b",
       [&](Window) {
         driver->Keys("alt+b");
         driver->Xdotool("type --delay 40 -- -50");
         driver->Keys("Tab");
       }},
      {"threshold", "i", "i", [&](Window) {}},
      {"posterize", "e", "p",
       [&](Window) {
         // The count's edit has the focus as the dialog opens.
         driver->Keys("End BackSpace BackSpace 3 Tab");
       }},
  };
  int step = 2;
  for (const Filter& f : filters) {
    SCOPED_TRACE(f.name);
    ChooseFilter(f.submenu, f.item);
    const Window dialog = WaitDialog(10000);
    ASSERT_NE(dialog, 0u) << "the filter opened no dialog";
    // Beside the main window, so that its pictures show the whole page.
    driver->Xdotool("windowmove " + N((long)dialog) + " " + N(kColumnsLeft) + " 100");
    driver->Pause(300);
    PointAtCaption(dialog);
    f.set(dialog);
    // The preview box: "预览(&P)" (in the posterize dialog the count's label
    // has the same letter; the box is the next control with it).
    driver->Keys("alt+p");
    EXPECT_TRUE(driver->Settled(dialog).SavePng(shots + "/" + std::to_string(step) + "-" + f.name + "-dialog.png"));
    const PkShot preview = ShotWhen(step++, (std::string(f.name) + "-preview").c_str(), original, false);
    EXPECT_GT(preview.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 1000)
        << "the preview did not change the page";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
    const PkShot applied = ShotWhen(step++, (std::string(f.name) + "-ok").c_str(), preview, true);
    EXPECT_EQ(applied.Differing(preview, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "OK did not keep the previewed page";
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step++, (std::string(f.name) + "-undone").c_str(), original, true);
    EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not bring the page back";
  }
  KillProgram();
}

// The tone filters recorded in a new action on one page and the action
// played on another page of the same pixels: both pages end the same.
TEST_F(ToneFilterRoad, RecordedToneFiltersReplayOnAnotherPageWithTheSamePixels) {
  const std::string first = docs + "/page/first.qpg", second = docs + "/page/second.qpg";
  ASSERT_TRUE(SavePage(first, 1000, 1414, nullptr, PaintBand));
  ASSERT_TRUE(SavePage(second, 1000, 1414, nullptr, PaintBand));
  ASSERT_NO_FATAL_FAILURE(StartOnPage(first, &shown));
  const Window palette = driver->WaitShown("UTILITY", "动作", 10000);
  ASSERT_NE(palette, 0u) << "no action palette";

  // A new action (its name as proposed), then the record button.
  ActionButton(palette, 231);
  ASSERT_NE(WaitDialog(10000), 0u) << "no action name dialog";
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000));
  ActionButton(palette, 168);
  Screen(1, "recording");
  // The main window active again (a click on its caption), so that the menu keys reach it.
  driver->Xdotool("mousemove --window " + W() + " 640 10 click 1");
  driver->Pause(300);
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "l", [&] { driver->Keys("Tab Tab space Tab"); }));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("i", "b", [&] {
    driver->Keys("alt+b");
    driver->Xdotool("type --delay 40 -- -30");
    driver->Keys("Tab");
  }));
  ASSERT_NO_FATAL_FAILURE(RunAndConfirm("e", "p", [&] { driver->Keys("End BackSpace BackSpace 4 Tab"); }));
  ActionButton(palette, 147);  // stop
  const PkShot recorded = Shot(2, "recorded");
  Screen(3, "recorded-screen");

  // The second page, handed to the running program by a second start, gets the action.
  const pid_t handOff = driver->Start({second});
  EXPECT_EQ(PkProgramDriver::WaitExit(handOff, 30000), 0) << "the second start did not hand the page over";
  ASSERT_TRUE(driver->WaitFor([&] { return driver->Title(main).find("second") != std::string::npos ||
                                           !SamePage(driver->Settled(main), shown, recorded, shown); },
                              30000));
  KxRect other;
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Settled(main), &other); }, 30000));
  const PkShot opened = Shot(4, "second-page");
  ASSERT_TRUE(FindPage(opened, &other));
  EXPECT_FALSE(SamePage(opened, other, recorded, shown)) << "the second page already looks filtered";
  ActionButton(palette, 189);  // play
  PkShot played = driver->Settled(main);
  driver->WaitFor(
      [&] {
        if (SamePage(played, other, recorded, shown)) return true;
        played = driver->Settled(main);
        return false;
      },
      30000);
  played.SavePng(shots + "/05-played.png");
  EXPECT_TRUE(SamePage(played, other, recorded, shown))
      << "the played action did not give the recorded pixels: see 02-recorded.png and 05-played.png";
  KillProgram();
}

}  // namespace

