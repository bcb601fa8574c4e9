// The pen replay pipe through which a test driving the program draws recorded
// strokes: a request replays its stream into the open context and is answered
// in the answer file; a bad request is answered with its reason; only a named
// pipe of the user that others cannot write is listened to; only small regular
// files are replayed; answers are private files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "PKDigiManager.h"
#include "PkScratchFolder.h"
#include "wintab/PkPenReplayChannel.h"
#include "wintab/PkPenStream.h"
#include "wintab/PkWintabDriver.h"

namespace {

std::vector<PKPenPacket> g_replayed;

LRESULT CALLBACK ReplayPageProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == PKWM_PENPACKETS) {
    auto* p = reinterpret_cast<const PKPenPacket*>(wp);
    g_replayed.insert(g_replayed.end(), p, p + lp);
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wp, lp);
}

class PenReplayChannel : public ::testing::Test {
 protected:
  void SetUp() override {
    static bool registered = [] {
      WNDCLASSA wc{};
      wc.lpfnWndProc = ReplayPageProc;
      wc.lpszClassName = "PenReplayPage";
      return RegisterClassA(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    PkWintabDriver::Install();
    pipe = scratch.Path() + "/pen";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    g_replayed.clear();
  }
  void TearDown() override {
    manager.Close();
    if (page) DestroyWindow(page);
    PkWintabDriver::Instance().DetachTablet();
  }
  void Send(const std::string& line) {
    int fd = open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, line.data(), line.size()), (ssize_t)line.size());
    close(fd);
  }
  // The answer once it names the serial (the last one, unless `hover` asks
  // for the one given while the pen hovers); empty when none came in time.
  std::string Answer(const std::string& serial, bool hover = false) {
    for (int i = 0; i < 500; ++i) {
      std::ifstream in(pipe + ".answer");
      std::string line;
      if (std::getline(in, line) && line.rfind(serial + " ", 0) == 0 && (line == serial + " hover") == hover)
        return line;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return "";
  }

  pktest::ScratchFolder scratch{"penreplay"};
  std::string pipe;
  PKDigiManager manager;
  HWND page = nullptr;
};

TEST_F(PenReplayChannel, ARequestReplaysItsStreamAtTheOriginAndIsAnswered) {
  PkWintabDriver::Instance().DetachTablet();
  auto channel = PkPenReplayChannel::Open(pipe, PkWintabDriver::Instance());
  ASSERT_TRUE(channel);
  // The channel brings a tablet, so the page's context opens over it.
  ASSERT_TRUE(PkWintabDriver::Instance().HasTablet());
  page = CreateWindowExA(0, "PenReplayPage", "page", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 50, 640, 480, nullptr,
                         nullptr, nullptr, nullptr);
  ASSERT_TRUE(page);
  manager.Open(1, 0);
  ASSERT_EQ(manager.Attach(page), 1);
  ASSERT_EQ(manager.Enable(1), 1);
  manager.DigitizingMode(1);
  POINT origin{0, 0};
  ClientToScreen(page, &origin);

  SendMessageA(page, WM_LBUTTONDOWN, MK_LBUTTON, 0);
  Send("7 " + std::to_string(origin.x + 10) + " " + std::to_string(origin.y + 20) + " 200 " + PK_TEST_DATA_DIR +
       "/pen/hook.txt\n");
  EXPECT_EQ(Answer("7", true), "7 hover");
  EXPECT_EQ(Answer("7"), "7 ok");
  SendMessageA(page, WM_TIMER, 15001, 0);
  SendMessageA(page, WM_LBUTTONUP, 0, 0);
  // The pen hovers over the first point without contact, then the stream
  // follows: hook.txt, 24 samples, starts at (100, 30) with pressure 0.65.
  ASSERT_GT(g_replayed.size(), 24u);
  EXPECT_EQ(g_replayed.front().x, 110);
  EXPECT_EQ(g_replayed.front().y, 50);
  EXPECT_EQ(g_replayed.front().pressure, 0);
  const PKPenPacket& first = g_replayed[g_replayed.size() - 24];
  EXPECT_EQ(first.x, 110);
  EXPECT_EQ(first.y, 50);
  EXPECT_NEAR(first.pressure, 0.65, 1.0 / 1023);
  for (const PKPenPacket& p : g_replayed) EXPECT_EQ(p.device, 2);
}

TEST_F(PenReplayChannel, BadRequestsAreAnsweredWithTheirReason) {
  auto channel = PkPenReplayChannel::Open(pipe, PkWintabDriver::Instance());
  ASSERT_TRUE(channel);
  const struct {
    const char* line;
    const char* answer;
  } cases[] = {
      {"1 10 20 0\n", "1 error: expected: serial originX originY hoverMs path"},
      {"2 ten 20 0 /x\n", "2 error: expected: serial originX originY hoverMs path"},
      {"5 0 0 -1 /x\n", "5 error: expected: serial originX originY hoverMs path"},
      {"3 0 0 0 /nonexistent/stream.txt\n", "3 error: cannot open /nonexistent/stream.txt"},
  };
  for (const auto& c : cases) {
    Send(c.line);
    const std::string serial(c.line, std::string(c.line).find(' '));
    EXPECT_EQ(Answer(serial), c.answer) << c.line;
  }
  // A stream file that is not a pen stream names its bad line.
  const std::string bad = scratch.Path() + "/bad.txt";
  std::ofstream(bad) << "0 1 2\n";
  Send("4 0 0 0 " + bad + "\n");
  EXPECT_EQ(Answer("4"), "4 error: line 1: expected 7 or 8 fields");
}

// Requests naming what is not a small regular file are refused at once (a
// device never ends, a pipe never opens for reading without a writer), and
// the channel goes on answering.
TEST_F(PenReplayChannel, OnlySmallRegularFilesAreReplayed) {
  auto channel = PkPenReplayChannel::Open(pipe, PkWintabDriver::Instance());
  ASSERT_TRUE(channel);
  const std::string fifo = scratch.Path() + "/stream-fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string large = scratch.Path() + "/large.txt";
  std::ofstream(large) << "";
  ASSERT_EQ(truncate(large.c_str(), PkPenStream::kMaxFileBytes + 1), 0);
  const struct {
    std::string path;
    std::string answer;
  } cases[] = {
      {"/dev/zero", "not a regular file: /dev/zero"},
      {fifo, "not a regular file: " + fifo},
      {scratch.Path(), "not a regular file: " + scratch.Path()},
      {large, "larger than " + std::to_string(PkPenStream::kMaxFileBytes) + " bytes: " + large},
  };
  int serial = 10;
  for (const auto& c : cases) {
    const std::string s = std::to_string(++serial);
    Send(s + " 0 0 0 " + c.path + "\n");
    EXPECT_EQ(Answer(s), s + " error: " + c.answer) << c.path;
  }
  Send("20 0 0 0 /nonexistent\n");
  EXPECT_EQ(Answer("20"), "20 error: cannot open /nonexistent");
}

// The answer is a new private file each time: a link planted at its
// temporary's name is replaced, not written through.
TEST_F(PenReplayChannel, AnswersArePrivateAndNeverWrittenThroughALink) {
  auto channel = PkPenReplayChannel::Open(pipe, PkWintabDriver::Instance());
  ASSERT_TRUE(channel);
  const std::string victim = scratch.Path() + "/victim";
  std::ofstream(victim) << "kept";
  ASSERT_EQ(symlink(victim.c_str(), (pipe + ".answer.part").c_str()), 0);
  Send("1 0 0 0 /nonexistent\n");
  EXPECT_EQ(Answer("1"), "1 error: cannot open /nonexistent");
  std::ifstream in(victim);
  std::string kept;
  std::getline(in, kept);
  EXPECT_EQ(kept, "kept");
  struct stat st;
  ASSERT_EQ(lstat((pipe + ".answer").c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PenReplayChannel, OnlyANamedPipeIsListenedTo) {
  const std::string file = scratch.Path() + "/plain";
  std::ofstream(file) << "";
  EXPECT_FALSE(PkPenReplayChannel::Open(file, PkWintabDriver::Instance()));
  // A pipe that others may write requests into is not listened to.
  for (mode_t mode : {0620, 0602}) {
    const std::string shared = scratch.Path() + "/shared" + std::to_string(mode);
    ASSERT_EQ(mkfifo(shared.c_str(), 0600), 0);
    ASSERT_EQ(chmod(shared.c_str(), mode), 0);
    EXPECT_FALSE(PkPenReplayChannel::Open(shared, PkWintabDriver::Instance())) << std::oct << mode;
  }
  EXPECT_FALSE(PkPenReplayChannel::Open(scratch.Path() + "/missing", PkWintabDriver::Instance()));
  unsetenv(PkPenReplayChannel::kVariable);
  EXPECT_FALSE(PkPenReplayChannel::OpenFromEnvironment(PkWintabDriver::Instance()));
}

}  // namespace
