// The running program meets a hostile neighbour and a download. It starts
// with another user's folder where its temporary folder belongs (made 0700 by
// that user where the test can make one, else a file in its place): it takes
// a private temporary folder of its own and starts without a message. A JPEG
// of a few hundred bytes announcing 18189 x 29440 pixels, brought in through
// File > Import > Image, is refused at once by a message that names the file
// and says it is too large. A LightWave object that stops the model import
// library itself, chosen in the 3D layer's file dialog (which reads it for its
// preview), is refused by a message that names the file, and the dialog
// offers it no more. Through all of it the program goes on with its page.
// Pictures in build/e2e/<test>/.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "MessageText.h"
#include "PkHostileModels.h"
#include "PkPictureBombs.h"
#include "ThreeDPageRoadSteps.h"

namespace {

using pkroad::Rendered;
using pkroad::ShowsText;

class OutsideInputsRoad : public ThreeDPageRoad {
protected:
  void SetUp() override {
    ThreeDPageRoad::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (const char* old = std::getenv("TMPDIR")) m_oldTemporary = old, m_hadTemporary = true;
  }
  void TearDown() override {
    KillProgram();
    ThreeDPageRoad::TearDown();
    if (m_hadTemporary) setenv("TMPDIR", m_oldTemporary.c_str(), 1);
    else unsetenv("TMPDIR");
  }
  // The message box that comes once `from` (a file dialog) has gone, kept as
  // NN-name.png; 0 (with a picture of the screen) when none came.
  Window MessageAfter(Window from, int step, const char* name) {
    Window message = 0;
    driver->WaitFor(
        [&] {
          message = 0;
          for (Window w : driver->Shown("DIALOG"))
            if (w != from) message = w;
          return message != 0;
        },
        60000);
    if (!message) Screen(step, "no-message");
    return message;
  }
  // The message shows each of the texts; then Return closes it.
  void ExpectSaysAndClose(Window message, int step, const char* name, const std::vector<std::string>& texts) {
    const PkShot said = Shot(message, step, name);
    for (const std::string& text : texts)
      EXPECT_TRUE(ShowsText(said, Rendered(text))) << "the message does not say \"" << text << "\" (see " << step
                                                     << "-" << name << ".png)";
    PointAtCaption(message);
    driver->Keys("Return");
    EXPECT_TRUE(driver->WaitFor(
        [&] {
          const std::vector<Window> shown = driver->Shown("DIALOG");
          return std::find(shown.begin(), shown.end(), message) == shown.end();
        },
        10000))
        << "the message did not close";
    driver->WaitIdle();
  }
  // The program started here has not ended (not reaped by the look).
  bool ProgramGoesOn() {
    siginfo_t info{};
    return program > 0 && waitid(P_PID, id_t(program), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == 0;
  }

  std::string m_oldTemporary;
  bool m_hadTemporary = false;
};

TEST_F(OutsideInputsRoad, ANeighboursTemporaryFolderADownloadedPictureAndModelLeaveTheProgramGoingOn) {
  // ---- The start: another user's folder at the temporary folder's name (set
  // for the program; the test saved its page before).
  BaseUnits();
  const std::string pageFile = docs + "/page/outside.qpg";
  ASSERT_TRUE(SavePage(pageFile, 1000, 1414));
  const std::string temporary = root + "/tmp", usual = temporary + "/pkmax-" + std::to_string(geteuid());
  ASSERT_EQ(mkdir(temporary.c_str(), 0755), 0);
  const bool otherUser = geteuid() == 0;
  if (otherUser) {
    ASSERT_EQ(mkdir(usual.c_str(), 0700), 0);
    ASSERT_EQ(chown(usual.c_str(), 65534, 65534), 0);
  } else {
    std::ofstream(usual) << "not a folder";  // only root can make a folder of another user
  }
  setenv("TMPDIR", temporary.c_str(), 1);
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(pageFile, &page));
  Screen(1, "started");
  EXPECT_TRUE(driver->Shown("DIALOG").empty()) << "the start showed a message (see 01-started.png)";
  int fresh = 0;
  for (const auto& entry : std::filesystem::directory_iterator(root + "/run")) {
    const std::string name = entry.path().filename().string();
    struct stat st;
    if (name.rfind("pkmax-", 0) == 0 && lstat(entry.path().c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
        st.st_uid == geteuid() && (st.st_mode & 0777) == 0700)
      ++fresh;
  }
  EXPECT_EQ(fresh, 1) << "no private temporary folder in the runtime folder";
  if (otherUser) {
    EXPECT_TRUE(std::filesystem::is_empty(usual)) << "the other user's folder was written";
  }

  // ---- A downloaded JPEG announcing 18189 x 29440 pixels.
  const std::string downloads = root + "/downloads", picture = downloads + "/announces-gigabytes.jpg";
  std::filesystem::create_directories(downloads);
  const std::string bomb = pktest::JpegAnnouncing(18189, 29440);
  ASSERT_FALSE(bomb.empty());
  std::ofstream(picture, std::ios::binary) << bomb;
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("i");
  driver->Keys("f");
  const Window open = WaitDialog(10000, "打开");
  if (!open) Screen(2, "no-open-dialog");
  ASSERT_NE(open, 0u) << "File > Import > Image opened no file dialog";
  PointAtCaption(open);
  driver->Keys("alt+t End");
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + picture + "'");
  Shot(open, 2, "picture-chosen");
  driver->Keys("Return");
  const Window tooLarge = MessageAfter(open, 3, "picture-message");
  ASSERT_NE(tooLarge, 0u) << "the picture's import said nothing";
  ExpectSaysAndClose(tooLarge, 3, "picture-message", {picture, "图片太大，不能读取！"});
  EXPECT_TRUE(ProgramGoesOn()) << "the program ended";
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &page); }, 30000)) << "the page is gone";

  // ---- A downloaded LightWave object that stops the import library.
  const std::string model = docs + "/downloaded.lwo";
  std::ofstream(model, std::ios::binary) << pktest::LightWaveObjectThatAbortsTheImporter();
  Window property = 0;
  ASSERT_NO_FATAL_FAILURE(NewThreeDLayerOnItsPage(4, &property));
  Window dialog = 0;
  for (int dx : {0, 2, -2, 4}) {
    const POINT p = ObjectPagePoint(8 + dx, 8);
    ClickClient(property, kFixed, p.x, p.y);
    dialog = WaitDialog(3000, "打开");
    if (dialog) break;
  }
  ASSERT_NE(dialog, 0u) << "the import button opened no file dialog";
  PointAtCaption(dialog);
  // Up from the home folder, into its first folder (docs), on its last entry (the model): the
  // dialog reads it for its preview.
  driver->Keys("shift+Tab");
  driver->Keys("BackSpace");
  driver->Keys("Home");
  driver->Keys("Return");
  driver->WaitIdle();
  driver->Keys("End");
  const Window stopped = MessageAfter(dialog, 7, "model-message");
  ASSERT_TRUE(ProgramGoesOn()) << "the program ended while the dialog read the model";
  ASSERT_NE(stopped, 0u) << "the model's reading said nothing";
  ExpectSaysAndClose(stopped, 7, "model-message", {model, "读取这个模型文件时，模型读取程序中途停止了，文件没有导入。"});
  // The dialog offers the file no more (its name taken away, its open button
  // greyed); its cancel button closes it.
  const PkShot refused = Shot(dialog, 8, "model-refused");
  driver->Xdotool("mousemove --window " + N((long)dialog) + " " + N(refused.width - 60) + " " +
                  N(refused.height - 42) + " click 1");
  EXPECT_TRUE(DialogsGone(10000)) << "the file dialog stays open";
  EXPECT_TRUE(ProgramGoesOn()) << "the program ended";
  ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &page); }, 30000)) << "the page is gone";
  Screen(9, "going-on");
}

}  // namespace
