// The plain FTP upload on its worker thread against the loopback FTP server:
// messages, progress, the ten-file cut, cancel between files, refused login.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "NetServers.h"
#include "PKNFTPUpload.h"
#include "PKiError.h"
#include "win32/user.h"

namespace {

using namespace pknet_test;

// Carries messages from the worker thread to the waiting test; list is changed and waited on under
// lock.
struct Messages {
  std::mutex lock;
  std::condition_variable posted;
  std::vector<std::pair<uint32_t, intptr_t>> list;
  // Waits for a final message (5205-5207) and returns all of them.
  std::vector<std::pair<uint32_t, intptr_t>> WaitForEnd() {
    std::unique_lock<std::mutex> hold(lock);
    // The final messages are 5205 (cancelled), 5206 (done) and 5207 (failed), while 5200 only
    // marks the start. After 20 seconds the wait gives up and returns what has come, so a stuck
    // upload fails the comparison instead of hanging the test.
    posted.wait_for(hold, std::chrono::seconds(20), [this] { return !list.empty() && list.back().first >= 5205; });
    return list;
  }
};
// The post hook is a plain function without a context argument, so it reaches the running
// fixture's messages through this pointer.
Messages* g_messages = nullptr;

int recordPost(PKNWindow, uint32_t message, uintptr_t wParam, intptr_t lParam) {
  EXPECT_EQ(lParam, 0);
  std::lock_guard<std::mutex> hold(g_messages->lock);
  // The outcome travels in wParam, which is unsigned; the cast brings a negative code such as -3
  // back with its sign.
  g_messages->list.emplace_back(message, static_cast<intptr_t>(wParam));
  g_messages->posted.notify_all();
  return 1;
}

using List = std::vector<std::pair<uint32_t, intptr_t>>;

class NetFTPUploadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    dir = std::filesystem::temp_directory_path() / ("pkinet-upload-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "local");
    server = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(server->Port(), 0);
    // Set before the hook is installed, because recordPost follows this pointer without a check.
    g_messages = &messages;
    PKNSetPostMessageProc(&recordPost);
    // Any non-null value will do as a target here, since recordPost ignores the window; a null
    // target switches the messages off.
    PKNSetFTPNotifyTarget(this);
  }
  void TearDown() override {
    PKNSetFTPNotifyTarget(nullptr);
    PKNSetPostMessageProc(nullptr);
    server.reset();
    PKiDrainAutoreleasePool();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Writes n local files of the given sizes and returns their paths.
  std::vector<std::string> Files(const std::vector<size_t>& sizes) {
    std::vector<std::string> paths;
    for (size_t i = 0; i < sizes.size(); ++i) {
      paths.push_back((dir / "local" / ("f" + std::to_string(i) + ".bin")).string());
      // The second argument differs for each file, so contents that got swapped would show. The
      // first file is pattern(size, 1), which the last test compares with.
      writeFile(paths.back(), pattern(sizes[i], static_cast<unsigned>(i + 1)));
    }
    return paths;
  }
  _PKNFTPUpload* Create(const std::vector<std::string>& paths, const char* password, int passive) {
    locals.clear();
    remotes.clear();
    names.clear();
    for (size_t i = 0; i < paths.size(); ++i) names.push_back("up" + std::to_string(i) + ".bin");
    // A second loop on purpose: growing names may move its strings, which would leave pointers
    // taken earlier dangling. Pointers are taken only once names is complete.
    for (size_t i = 0; i < paths.size(); ++i) {
      locals.push_back(paths[i].c_str());
      remotes.push_back(names[i].c_str());
    }
    _PKNFTPUpload* upload = PKNCreateFTPUploadSession("127.0.0.1", "artist", password, "box", locals.data(),
                                                      static_cast<int>(paths.size()), remotes.data(), 0, passive,
                                                      static_cast<uint16_t>(server->Port()));
    // Has to be set before the start, because the worker makes the login and would not send it in
    // the clear without this consent.
    PKNSetFTPUploadClearLogin(upload, 1);  // the loopback server has no TLS: the user agreed
    return upload;
  }
  std::filesystem::path Remote(size_t i) { return dir / "root" / "box" / ("up" + std::to_string(i) + ".bin"); }

  std::filesystem::path dir;
  std::unique_ptr<NetServer> server;
  Messages messages;
  std::vector<const char*> locals, remotes;
  std::vector<std::string> names;
};

TEST_F(NetFTPUploadTest, TwelveFilesSendTheFirstTenByteIdentical) {
  // The sizes include an empty file, a single byte and both 1024 and 1025. The first ten add up to
  // 82198 bytes; the last two, 777 and 888, must count nowhere.
  std::vector<size_t> sizes = {3000, 0, 1024, 1025, 70000, 5, 2048, 1, 999, 4096, 777, 888};
  std::vector<std::string> paths = Files(sizes);
  chmod(paths[4].c_str(), 0444);  // a read-only manuscript is sent too
  _PKNFTPUpload* upload = Create(paths, "pa55word", 1);
  ASSERT_TRUE(upload);
  // sent starts at 1 so that the 0 expected below proves the call wrote it.
  uint32_t sent = 1, total = 0;
  PKNQueryFTPProgress(upload, &sent, &total);
  uint32_t ten = 0;
  for (int i = 0; i < 10; ++i) ten += static_cast<uint32_t>(sizes[i]);
  EXPECT_EQ(sent, 0u);
  // The total is known before the start and already leaves out files eleven and twelve, so the cut
  // is made when the session is created.
  EXPECT_EQ(total, ten);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  EXPECT_EQ(PKNStartFTPUploadSession(upload), 0);  // once only
  EXPECT_EQ(messages.WaitForEnd(), (List{{5200, 0}, {5206, 0}}));
  // A null pointer for the total is accepted. The query has to come before the join, which frees
  // the handle.
  PKNQueryFTPProgress(upload, &sent, nullptr);
  EXPECT_EQ(sent, ten);
  PKNJoinFTPUploadSession(upload);
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE(i);
    if (i < 10) EXPECT_TRUE(readFile(Remote(i)) == readFile(paths[i]));
    else EXPECT_FALSE(std::filesystem::exists(Remote(i)));
  }
}

TEST_F(NetFTPUploadTest, ActiveWithoutNotifyTargetStillCountsProgress) {
  // Without a target no final message comes, so this test has to poll the progress instead of
  // waiting.
  PKNSetFTPNotifyTarget(nullptr);
  std::vector<std::string> paths = Files({200000, 12345});
  _PKNFTPUpload* upload = Create(paths, "pa55word", 0);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  uint32_t sent = 0, total = 0;
  // Before the first query sent and total are both 0 and thus equal, so the remote file is checked
  // too. Its size matters because bytes can be counted as sent before the server has written them.
  // The loop ends after 2000 rounds of 5 ms, about ten seconds.
  for (int i = 0; i < 2000 && !(sent == total && std::filesystem::exists(Remote(1)) &&
                                std::filesystem::file_size(Remote(1)) == 12345);
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    PKNQueryFTPProgress(upload, &sent, &total);
  }
  EXPECT_EQ(sent, 212345u);
  EXPECT_EQ(total, 212345u);
  PKNJoinFTPUploadSession(upload);
  // Read without the lock because the join has ended the worker.
  EXPECT_TRUE(messages.list.empty());
  EXPECT_TRUE(readFile(Remote(0)) == readFile(paths[0]));
  EXPECT_TRUE(readFile(Remote(1)) == readFile(paths[1]));
}

TEST_F(NetFTPUploadTest, CancelDuringTheThirdFileCompletesItThenQuits) {
  const size_t size = 3 << 20;
  std::vector<std::string> paths = Files({size, size, size, size, size});
  _PKNFTPUpload* upload = Create(paths, "pa55word", 1);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  uint32_t sent = 0;
  // 2 * 3145728 + 1024 = 6292480: beyond this the third file is certainly under way, with nearly 3
  // MB still to go when the cancel is given.
  while (sent <= 2 * size + 1024) {
    PKNQueryFTPProgress(upload, &sent, nullptr);
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  // The cancel is only noted here; the worker acts on it between files, so the third file is
  // completed and the fourth is never begun.
  PKNCancelFTPUploadSession(upload);
  EXPECT_EQ(messages.WaitForEnd(), (List{{5200, 0}, {5205, 0}}));
  PKNQueryFTPProgress(upload, &sent, nullptr);
  PKNJoinFTPUploadSession(upload);
  EXPECT_EQ(sent, 3 * size);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(readFile(Remote(i)) == readFile(paths[i])) << i;
  EXPECT_FALSE(std::filesystem::exists(Remote(3)));
  EXPECT_FALSE(std::filesystem::exists(Remote(4)));
}

TEST_F(NetFTPUploadTest, RefusedLoginAndUnreadableFileFail) {
  std::vector<std::string> paths = Files({100});
  _PKNFTPUpload* upload = Create(paths, "wrong", 1);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  // There is no 5200 before the failure: that message is posted only after a successful login. -3
  // stands for the refused login, -1 below for the unreadable file.
  EXPECT_EQ(messages.WaitForEnd(), (List{{5207, -3}}));
  PKNJoinFTPUploadSession(upload);

  // A listed file that cannot be read fails the upload with a clear message.
  messages.list.clear();
  paths.push_back((dir / "local" / "missing.bin").string());
  // The missing file does not stop the creation or the start; the error shows only when the worker
  // reaches it, after the first file.
  upload = Create(paths, "pa55word", 1);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  EXPECT_EQ(messages.WaitForEnd(), (List{{5200, 0}, {5207, -1}}));
  PKNJoinFTPUploadSession(upload);
  EXPECT_FALSE(std::filesystem::exists(Remote(1)));

  // A handle that was never started is freed by the join.
  PKNJoinFTPUploadSession(Create(paths, "pa55word", 1));
  PKNJoinFTPUploadSession(nullptr);
}

// As the program wires it: its PostMessage handed to the library, a window of
// the program as the target. The worker's messages arrive in the queue of the
// thread that made the window.
TEST_F(NetFTPUploadTest, MessagesReachAProgramWindowThroughItsPostMessage) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = DefWindowProcA;
  wc.lpszClassName = "PkNetNotifyTarget";
  RegisterClassA(&wc);
  HWND window = CreateWindowExA(0, "PkNetNotifyTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_TRUE(window);
  // Replaces the recording hook from SetUp. A lambda without captures converts to the plain
  // function pointer the library takes.
  PKNSetPostMessageProc([](PKNWindow target, uint32_t message, uintptr_t wParam, intptr_t lParam) -> int {
    return PostMessageA(static_cast<HWND>(target), message, wParam, lParam);
  });
  PKNSetFTPNotifyTarget(window);
  _PKNFTPUpload* upload = Create(Files({5000}), "pa55word", 1);
  ASSERT_TRUE(upload);
  ASSERT_EQ(PKNStartFTPUploadSession(upload), 1);
  std::vector<UINT> seen;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The queue has to be read on this thread, which made the window. Peeking with a short sleep,
  // instead of a blocking read, lets the deadline end the loop if no final message arrives.
  while ((seen.empty() || seen.back() < 5205) && std::chrono::steady_clock::now() < deadline) {
    MSG msg;
    if (PeekMessageA(&msg, window, 0, 0, PM_REMOVE)) {
      // The window can receive other messages as well, so only the upload's own range is kept.
      if (msg.message >= 5200 && msg.message <= 5207) seen.push_back(msg.message);
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  }
  EXPECT_EQ(seen, (std::vector<UINT>{5200, 5206}));
  // The worker is joined before the window goes, so it cannot post to a destroyed one.
  PKNJoinFTPUploadSession(upload);
  DestroyWindow(window);
  EXPECT_TRUE(readFile(Remote(0)) == pattern(5000, 1));
}

}  // namespace
