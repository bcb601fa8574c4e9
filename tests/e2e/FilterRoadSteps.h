// The Filter menu's steps that the filter roads walk: a grey page with a band
// of mid densities, a filter chosen from the menu by its letters, its dialog
// confirmed, pictures taken once the page changed (or came back), and the
// action palette's record and play with a second page of the same pixels.
#pragma once

#include <functional>
#include <string>

#include "KxVOffscreenAutoLock.h"
#include "PkRoadFixture.h"

class PkFilterRoadTest : public PkRoadTest {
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
    driver->AltToMenuBar(main);
    driver->Keys("Right Right Right Right Right Right Right");
    driver->Keys("Down");
    driver->Keys(submenu);
    driver->Keys(item);
  }
  // The main window's picture once it differs from (in more than `enough`
  // pixels; or, same, equals) the reference inside the page, or after a while.
  PkShot ShotWhen(int step, const char* name, const PkShot& reference, bool same, int ms = 20000,
                  int enough = 1000) {
    PkShot shot = driver->Settled(main);
    driver->WaitFor(
        [&] {
          const int d = shot.Differing(reference, shown.left, shown.top, shown.right, shown.bottom);
          if (same ? d == 0 : d > enough) return true;
          shot = driver->Settled(main);
          return false;
        },
        ms);
    char file[128];
    snprintf(file, sizeof file, "/%02d-%s.png", step, name);
    shot.SavePng(shots + file);
    return shot;
  }
  // The point of a dialog window at dialog units (x, y) of a template width x
  // height units: the units are scaled from the dialog's client size.
  void DialogPoint(Window dialog, int templateWidth, int templateHeight, int x, int y, int* px, int* py) {
    const DWORD style = DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, 100, 100};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const PkBox box = Box(dialog);
    const int clientWidth = box.Width() - (frame.right - frame.left - 100);
    const int clientHeight = box.Height() - (frame.bottom - frame.top - 100);
    *px = -frame.left + x * clientWidth / templateWidth;
    *py = -frame.top + y * clientHeight / templateHeight;
  }
  void ClickDialogUnits(Window dialog, int templateWidth, int templateHeight, int x, int y) {
    int px = 0, py = 0;
    DialogPoint(dialog, templateWidth, templateHeight, x, y, &px, &py);
    driver->Xdotool("mousemove --window " + N((long)dialog) + " " + N(px) + " " + N(py) + " click 1");
    driver->WaitIdle();
  }

  // Ctrl+Z over the page: it must come back to `original` pixel for pixel.
  void UndoToOriginal(int step, const std::string& name, const PkShot& original) {
    PointAtMain();
    driver->Keys("ctrl+z");
    const PkShot undone = ShotWhen(step, (name + "-undone").c_str(), original, true);
    EXPECT_EQ(undone.Differing(original, shown.left, shown.top, shown.right, shown.bottom), 0)
        << "Ctrl+Z did not bring the page back";
  }
  // The grey band page opened in the program; its picture in *original.
  void StartOnBandPage(PkShot* original) {
    const std::string page = docs + "/page/grey.qpg";
    ASSERT_TRUE(SavePage(page, 1000, 1414, nullptr, PaintBand));
    ASSERT_NO_FATAL_FAILURE(StartOnPage(page, &shown));
    *original = Shot(1, "grey-page");
    ASSERT_GT(original->Dark(shown.left, shown.top, shown.right, shown.bottom), 1000) << "no grey band shown";
  }
  // Two pages of the same pixels (painted by paint) side by side in one folder
  // (each keeps the other's layer files); recording starts on the first.
  void StartRecordingOnTwoPages(std::string* second, Window* palette,
                                const std::function<void(KxVOffscreen*)>& paint = PaintBand) {
    const std::string first = docs + "/page/first.qpg";
    *second = docs + "/page/second.qpg";
    ASSERT_TRUE(SavePage(first, 1000, 1414, nullptr, paint));
    ASSERT_TRUE(SavePage(*second, 1000, 1414, nullptr, paint));
    ASSERT_NO_FATAL_FAILURE(StartRecordingOn(first, palette));
  }

  // 1 when the page shown at a in one picture and at b in the other are the same pixels.
  static int SamePage(const PkShot& one, const KxRect& a, const PkShot& other, const KxRect& b) {
    if (a.Width() != b.Width() || a.Height() != b.Height()) return 0;
    for (int y = 0; y < a.Height(); ++y)
      for (int x = 0; x < a.Width(); ++x)
        if (one.At(a.left + x, a.top + y) != other.At(b.left + x, b.top + y)) return 0;
    return 1;
  }
  // The filter's dialog, moved beside the main window (so that its pictures
  // show the whole page) with the pointer on its caption; 0 when none opened.
  Window FilterDialog() {
    const Window dialog = WaitDialog(10000);
    if (!dialog) return 0;
    driver->Xdotool("windowmove " + N((long)dialog) + " " + N(kColumnsLeft) + " 100");
    driver->WaitIdle();
    PointAtCaption(dialog);
    return dialog;
  }
  // Runs a filter from the menu and confirms its dialog at once, after set.
  void RunAndConfirm(const char* submenu, const char* item, const std::function<void()>& set) {
    ChooseFilter(submenu, item);
    ASSERT_NE(FilterDialog(), 0u) << "the filter opened no dialog";
    set();
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000)) << "the dialog did not close on OK";
  }
  // A placement shows its settings in the transform palette: "图像的导入"
  // for a picture placed as it is, "图像的2DRX导入" for a line-and-tone
  // conversion (the settings tab current); "确定" below them places (or
  // converts) it. The button sits left of "取消" at the panel's bottom right:
  // the panel ends 5 pixels right of the tab control, which ends 10 right of
  // the page; the buttons' row ends 2 above the panel's bottom. The page's
  // picture once it differs from `floating`.
  PkShot ConvertInPalette(int step, const char* name, const PkShot& floating,
                          const char* title = "图像的2DRX导入") {
    Window palette = 0;
    EXPECT_TRUE(driver->WaitFor([&] { return (palette = Palette(title)) != 0; }, 15000))
        << "no transform palette with the placement's settings came";
    if (!palette) return floating;
    driver->WaitIdle();
    Shot(palette, step, "palette");
    int x = 0, y = 0, width = 0, height = 0;
    driver->Geometry(palette, &x, &y, &width, &height);
    const POINT o = ClientOffset(kFixed);
    const int clientWidth = width - 2 * o.x, clientHeight = height - o.y - o.x;
    const int button = 75, buttonHeight = 21;  // 50 x 14 dialog units at 9 points
    ClickClient(palette, kFixed, clientWidth - 5 - 3 * button / 2, clientHeight - 2 - buttonHeight / 2);
    EXPECT_TRUE(driver->WaitFor([&] { return Palette(title) == 0; }, 60000))
        << "the palette stayed after its \"确定\"";
    EXPECT_EQ(WaitDialog(1000), 0u) << "the placement asked for the group's settings the page gave";
    return ShotWhen(step, name, floating, false, 60000);
  }
  // A button of the action palette's band at its client x.
  void ActionButton(Window palette, int x) { ClickClient(palette, kSizable, x + 10, 14); }

  // Opens first, makes a new action (its name as proposed) in the action
  // palette and starts recording, the main window active again.
  void StartRecordingOn(const std::string& first, Window* palette) {
    ASSERT_NO_FATAL_FAILURE(StartOnPage(first, &shown));
    *palette = driver->WaitShown("UTILITY", "动作", 10000);
    ASSERT_NE(*palette, 0u) << "no action palette";
    ActionButton(*palette, 231);
    ASSERT_NE(WaitDialog(10000), 0u) << "no action name dialog";
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(10000));
    ActionButton(*palette, 168);
    Screen(1, "recording");
    // A click on the main window's caption, so that the menu keys reach it.
    driver->Xdotool("mousemove --window " + W() + " 640 10 click 1");
    driver->WaitIdle();
    recording = driver->Settled(*palette);  // the pointer off it
  }
  // Stops recording, hands the second page to the running program by a second
  // start and plays the action on it: its pixels must be the recorded page's.
  void StopAndPlayOn(const std::string& second, Window palette) {
    // The filter's step shows in the action's list when the command has
    // finished: a click while the program is still busy (its windows
    // disabled) would be lost, as anywhere. A whole-page filter under a
    // sanitizer on a loaded machine may take a while.
    const POINT o = ClientOffset(kSizable);
    auto area = [](const PkShot& shot, int left, int top, int right, int bottom) {
      std::vector<uint32_t> out;
      for (int y = std::max(top, 0); y < std::min(bottom, shot.height); ++y)
        for (int x = std::max(left, 0); x < std::min(right, shot.width); ++x) out.push_back(shot.At(x, y));
      return out;
    };
    auto list = [&](const PkShot& shot) { return area(shot, 0, o.y + 28, shot.width, shot.height); };
    PkShot stepped = recording;
    ASSERT_TRUE(driver->WaitFor(
        [&] {
          stepped = driver->Settled(palette);
          return list(stepped) != list(recording);
        },
        90000))
        << "the recorded step never showed in the action palette";
    // Stop: the stop button greys when recording ends. A click that came
    // before the palette took input again is given once more (a second stop
    // changes nothing).
    auto stop = [&](const PkShot& shot) { return area(shot, o.x + 147, o.y, o.x + 147 + 20, o.y + 28); };
    for (int attempt = 0; attempt < 3; ++attempt) {
      ActionButton(palette, 147);
      driver->Xdotool("mousemove --window " + W() + " 640 10");
      if (driver->WaitFor([&] { return stop(driver->Settled(palette)) != stop(stepped); }, 10000)) break;
      std::fprintf(stderr, "recording went on after stop %d\n", attempt + 1);
    }
    const PkShot recorded = Shot(2, "recorded");
    Screen(3, "recorded-screen");
    const pid_t handOff = driver->Start({second});
    EXPECT_EQ(PkProgramDriver::WaitExit(handOff, pktest::kWaitMs), 0) << "the second start did not hand the page over";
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
    // A whole-page filter played under a sanitizer on a loaded machine can take
    // longer than half a minute; the wait ends as soon as the pixels match.
    driver->WaitFor(
        [&] {
          if (SamePage(played, other, recorded, shown)) return true;
          played = driver->Settled(main);
          return false;
        },
        90000);
    played.SavePng(shots + "/05-played.png");
    EXPECT_TRUE(SamePage(played, other, recorded, shown))
        << "the played action did not give the recorded pixels: see 02-recorded.png and 05-played.png";
  }

  KxRect shown;
  PkShot recording;  // the action palette as recording started
};
