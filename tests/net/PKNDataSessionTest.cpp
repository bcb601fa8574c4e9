// Data sessions on their worker threads: an upload to the service's FTP place
// announced to its receivers, a download confirmed back, and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <utility>
#include <vector>

#include "NetServers.h"
#include "PKNDataSession.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiXMLElement.h"
#include "PKiXMLParser.h"

namespace {

using namespace pknet_test;

// Messages the sessions post, as pairs of message number and wParam. The list has a lock because
// record() can append from a worker thread while a test reads it.
struct Posted {
  std::mutex lock;
  std::vector<std::pair<uint32_t, intptr_t>> list;
};
// The message callback is a plain function with no room for a context, so it finds the running
// fixture's list through this pointer.
Posted* g_posted = nullptr;

// Keeps wParam as a signed value, so that a code such as -3 compares directly; the window and the
// last argument are dropped.
int record(PKNWindow, uint32_t message, uintptr_t wParam, intptr_t) {
  std::lock_guard<std::mutex> hold(g_posted->lock);
  g_posted->list.emplace_back(message, static_cast<intptr_t>(wParam));
  return 1;
}

class NetDataSessionTest : public ::testing::Test {
 protected:
  // The order matters: the FTP server must be up first, because its port is an argument of the
  // exchange server, whose own port then goes into the session's address.
  void SetUp() override {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    // Reading an error also clears it, so these two calls drop what an earlier test left; a later
    // check for 0 would otherwise see it.
    PKiTakeLastError();
    PKNGetLastErrorEx();
    // The process id keeps test processes that run at the same time out of each other's folders.
    dir = std::filesystem::temp_directory_path() / ("pkinet-data-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "local");
    PKiSetProxySettings(PKiProxySettings());
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    session = PKiRef<PKNRelaydeskSession>::Adopt(PKNCreateRelaydeskSession(
        PKiString::FromUtf8("http://127.0.0.1:" + std::to_string(service->Port()) + "/relaydesk/cmd.dll")));
    ASSERT_EQ(session->Login(u"artist", u"pa55word"), 0);
    // Must come before record() is installed, since record() uses the pointer without a check.
    g_posted = &posted;
    PKNSetPostMessageProc(&record);
  }
  void TearDown() override {
    // The callback goes first, so that no late message is written to this fixture's list. The
    // session is let go while its servers still run, and both servers have ended before their
    // folder is removed.
    PKNSetPostMessageProc(nullptr);
    session = PKiRef<PKNRelaydeskSession>();
    service.reset();
    ftp.reset();
    PKiDrainAutoreleasePool();
    // The path is still empty when SetUp skipped the test, because TearDown runs even then.
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // Runs a started record to its end; the messages it posted.
  std::vector<std::pair<uint32_t, intptr_t>> Run(_PKNDataSession* r, int32_t* result) {
    EXPECT_EQ(PKNStartDataSession(r), 1);
    // Join returns 1 once the worker has ended. Only then is the list complete, and the copy below
    // is taken under the lock. The list is not emptied here, so a test that runs a second session
    // clears it in between.
    EXPECT_EQ(PKNJoinDataSession(r, result, 20000), 1);
    std::lock_guard<std::mutex> hold(posted.lock);
    return posted.list;
  }
  std::string Local(const char* name) { return (dir / "local" / name).string(); }

  std::filesystem::path dir;
  std::unique_ptr<NetServer> ftp, service;
  PKiRef<PKNRelaydeskSession> session;
  Posted posted;
};

TEST_F(NetDataSessionTest, UploadToAFreeNameAnnouncedThenDownloadedBack) {
  // 51,217 bytes, which is 50 blocks of 1024 and 17 more, so the last progress value is not a
  // whole number of blocks.
  std::string manuscript = pattern(50 * 1024 + 17, 9);
  writeFile(Local("m.bin"), manuscript);
  // With new.bin and new.bin.0 both taken, the upload has to settle on new.bin.1.
  writeFile(dir / "root" / "box" / "new.bin", "taken");
  writeFile(dir / "root" / "box" / "new.bin.0", "taken too");
  PKNRelaydeskSendingEntry* place = session->FetchReadyToSend();
  ASSERT_TRUE(place);
  PKiRef<PKiStringList> receivers = PKiRef<PKiStringList>::Adopt(new PKiStringList);
  receivers->Add(u"nobody");  // the service refuses this announcement
  // The spaces are deliberate: the name must come back, and reach the service, as "ed01".
  receivers->Add(u" ed01 ");
  PKiRef<PKNUploadContext> up = PKiRef<PKNUploadContext>::Adopt(PKNCreateUploadContext(
      PKiString::FromUtf8(Local("m.bin")), place, receivers.Get(), u"phrase", u"note", 1, session.Get()));
  ASSERT_TRUE(up);
  up->SetClearLogin(PKiClearLogin::kAllow);  // the loopback place has no TLS: the user agreed
  _PKNDataSession* r = PKNCreateDataSessionRecord(up.Get(), 0, this);
  // A start value the session is not expected to give, so the 0 checked below proves that Join
  // stored a result.
  int32_t result = -7;
  auto messages = Run(r, &result);
  EXPECT_EQ(result, 0);
  // Stops the test here if the list is too short for the fixed positions read next.
  ASSERT_GE(messages.size(), 3u);
  EXPECT_EQ(messages.front(), (std::pair<uint32_t, intptr_t>{5121, 0}));
  // 5122 carries the bytes sent so far: 1024 at first, 51,217 just before the closing 5123.
  EXPECT_EQ(messages[1], (std::pair<uint32_t, intptr_t>{5122, 1024}));
  EXPECT_EQ(messages[messages.size() - 2], (std::pair<uint32_t, intptr_t>{5122, static_cast<intptr_t>(manuscript.size())}));
  EXPECT_EQ(messages.back(), (std::pair<uint32_t, intptr_t>{5123, 0}));
  EXPECT_EQ(PKNCancelDataSession(r), 0);  // done already: nothing happens
  EXPECT_EQ(up->RemoteName().ToUtf8(), "new.bin.1");
  // Compared inside EXPECT_TRUE so that a mismatch does not print both binary strings.
  EXPECT_TRUE(readFile(dir / "root" / "box" / "new.bin.1") == manuscript);
  ASSERT_TRUE(up->DeliveredReceivers());
  ASSERT_EQ(up->DeliveredReceivers()->Count(), 1u);
  EXPECT_EQ(up->DeliveredReceivers()->At(0).ToUtf8(), "ed01");
  std::string posts = readFile(dir / "posts.log");
  const std::string size = std::to_string(manuscript.size());
  EXPECT_NE(posts.find("[\"txISendUID\", \"ed01\"], [\"txIFileName\", \"new.bin.1\"], [\"txIFileSize\", \"" + size + "\"]"),
            std::string::npos)
      << posts;
  EXPECT_EQ(PKNCloseDataSession(r), 1);

  // Back again, by active FTP, and the receipt is confirmed.
  posted.list.clear();
  PKiRef<PKNDownloadContext> down = PKiRef<PKNDownloadContext>::Adopt(PKNCreateDownloadContext(
      PKNFtpLocation(PKiString::FromUtf8("127.0.0.1:" + std::to_string(ftp->Port())), u"/box", u"new.bin.1"),
      PKiString::FromUtf8(Local("back.bin")), u"artist", u"pa55word", u"T-9", u"got it", 0, session.Get()));
  ASSERT_TRUE(down);
  down->SetClearLogin(PKiClearLogin::kAllow);
  r = PKNCreateDataSessionRecord(down.Get(), 1, this);
  // Both start values differ from what is expected, so the checks prove the query wrote them.
  // Before the start the total is unknown and reads 0xFFFFFFFF.
  uint32_t done = 1, total = 0;
  EXPECT_EQ(PKNQueryDataProgress(r, &done, &total), 1);
  EXPECT_EQ(done, 0u);
  EXPECT_EQ(total, 0xFFFFFFFFu);
  messages = Run(r, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(messages.back(), (std::pair<uint32_t, intptr_t>{5123, 0}));
  PKNQueryDataProgress(r, &done, &total);
  EXPECT_EQ(done, manuscript.size());
  EXPECT_EQ(total, manuscript.size());
  EXPECT_EQ(PKNCloseDataSession(r), 1);
  EXPECT_TRUE(readFile(Local("back.bin")) == manuscript);
  EXPECT_NE(readFile(dir / "posts.log").find("[\"txITCode\", \"T-9\"], [\"txICatchComment\", \"got it\"]"),
            std::string::npos);
}

TEST_F(NetDataSessionTest, NoReceiverAcceptsSoTheFileIsRemoved) {
  writeFile(Local("m.bin"), "short manuscript");
  PKNRelaydeskSendingEntry* place = session->FetchReadyToSend();
  ASSERT_TRUE(place);
  PKiRef<PKiStringList> receivers = PKiRef<PKiStringList>::Adopt(new PKiStringList);
  receivers->Add(u"");  // a receivers text that began with ','
  receivers->Add(u"ed01");
  PKiRef<PKNUploadContext> up = PKiRef<PKNUploadContext>::Adopt(PKNCreateUploadContext(
      PKiString::FromUtf8(Local("m.bin")), place, receivers.Get(), u"", u"", 1, session.Get()));
  ASSERT_TRUE(up);
  up->SetClearLogin(PKiClearLogin::kAllow);
  _PKNDataSession* r = PKNCreateDataSessionRecord(up.Get(), 0, this);
  int32_t result = 0;
  auto messages = Run(r, &result);
  // The session still closes with 5123, as a successful one does, so only the result tells that
  // the upload was refused.
  EXPECT_EQ(static_cast<uint32_t>(result), kPKNErrRefused);
  EXPECT_EQ(messages.back(), (std::pair<uint32_t, intptr_t>{5123, 0}));
  EXPECT_FALSE(std::filesystem::exists(dir / "root" / "box" / "new.bin"));
  PKNCloseDataSession(r);
}

TEST_F(NetDataSessionTest, CancelMidwayAbortsAndRemovesThePartSent) {
  // 8,388,608 bytes: small enough for the place, large enough that the worker is still busy when
  // the test cancels.
  writeFile(Local("big.bin"), pattern(8 << 20, 3));  // the place has 9,000,000 bytes free
  PKNRelaydeskSendingEntry* place = session->FetchReadyToSend();
  ASSERT_TRUE(place);
  PKiRef<PKiStringList> receivers = PKiRef<PKiStringList>::Adopt(new PKiStringList);
  receivers->Add(u"ed01");
  PKiRef<PKNUploadContext> up = PKiRef<PKNUploadContext>::Adopt(PKNCreateUploadContext(
      PKiString::FromUtf8(Local("big.bin")), place, receivers.Get(), u"", u"", 1, session.Get()));
  ASSERT_TRUE(up);
  up->SetClearLogin(PKiClearLogin::kAllow);
  _PKNDataSession* r = PKNCreateDataSessionRecord(up.Get(), 0, this);
  // Started directly and not through Run(), which would wait for the end.
  ASSERT_EQ(PKNStartDataSession(r), 1);
  int32_t result = 5;
  // A wait of 0 only asks: Join returns 0 and stores -1 while the worker runs.
  EXPECT_EQ(PKNJoinDataSession(r, &result, 0), 0) << "the worker still runs";
  EXPECT_EQ(result, -1);
  uint32_t done = 0, total = 0;
  // Waits until some bytes have gone, for up to 5000 rounds of 1 ms, so that the cancel leaves a
  // part on the server to be removed.
  for (int i = 0; i < 5000 && done == 0; ++i) {
    PKNQueryDataProgress(r, &done, &total);
    usleep(1000);
  }
  ASSERT_GT(done, 0u);
  EXPECT_EQ(PKNCancelDataSession(r), 1);
  ASSERT_EQ(PKNJoinDataSession(r, &result, 20000), 1);
  // A cancelled session also gives 0; what marks it are the messages, with 5124 somewhere in the
  // list and 5125 last instead of 5123.
  EXPECT_EQ(result, 0);
  PKNQueryDataProgress(r, &done, &total);
  EXPECT_LT(done, total);
  {
    std::lock_guard<std::mutex> hold(posted.lock);
    EXPECT_NE(std::find(posted.list.begin(), posted.list.end(), std::pair<uint32_t, intptr_t>{5124, 0}),
              posted.list.end());
    EXPECT_EQ(posted.list.back(), (std::pair<uint32_t, intptr_t>{5125, 0}));
  }
  // The part sent is deleted from the place and nobody is told of it.
  EXPECT_FALSE(std::filesystem::exists(dir / "root" / "box" / "new.bin"));
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionSend"), std::string::npos);
  EXPECT_EQ(PKNCloseDataSession(r), 1);
}

TEST_F(NetDataSessionTest, SetUpAndOpenFailures) {
  writeFile(Local("m.bin"), std::string(1000, 'x'));
  // Builds a sending place from XML with a chosen free size. Its server "h" is never contacted,
  // because these places only serve to create contexts. The objects are autoreleased, and TearDown
  // drains the pool.
  auto entry = [](const char* free) {
    std::string page = "<pk:entry><pk:ftpinfo><pk:server>h</pk:server><pk:user>u</pk:user><pk:pass>p</pk:pass>"
                       "<pk:folder>/f</pk:folder></pk:ftpinfo><pk:filename>n</pk:filename><pk:freesize>" +
                       std::string(free) + "</pk:freesize></pk:entry>";
    PKiXMLDocument* document = pkiAutorelease(PKiParseXMLText(PKiString::FromUtf8(page)));
    return pkiAutorelease(PKNCreateSendingEntry(document));
  };
  // Exactly the file's size fits; one byte less does not.
  PKiRef<PKNUploadContext> fits =
      PKiRef<PKNUploadContext>::Adopt(PKNCreateUploadContext(PKiString::FromUtf8(Local("m.bin")), entry("1000"), nullptr, u"", u"", 1, nullptr));
  EXPECT_TRUE(fits);
  EXPECT_EQ(PKNGetLastErrorEx(), 0u);
  EXPECT_EQ(PKNCreateUploadContext(PKiString::FromUtf8(Local("m.bin")), entry("999"), nullptr, u"", u"", 1, nullptr), nullptr);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKNErrNoSpace);
  // 9999 leaves ample room, so the missing file is the one reason to fail.
  EXPECT_EQ(PKNCreateUploadContext(PKiString::FromUtf8(Local("none.bin")), entry("9999"), nullptr, u"", u"", 1, nullptr), nullptr);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrFileOpen);  // the library's code, no interface code
  // The read above took the error, so a second read gives 0.
  EXPECT_EQ(PKNGetLastErrorEx(), 0u);

  // A download whose local file cannot be made fails to open: 5126 with -3.
  writeFile(dir / "root" / "box" / "in.bin", "incoming");
  PKiRef<PKNDownloadContext> down = PKiRef<PKNDownloadContext>::Adopt(PKNCreateDownloadContext(
      PKNFtpLocation(PKiString::FromUtf8("127.0.0.1:" + std::to_string(ftp->Port())), u"/box", u"in.bin"),
      PKiString::FromUtf8((dir / "no-such-folder" / "in.bin").string()), u"artist", u"pa55word", u"T-1", u"", 1,
      nullptr));
  down->SetClearLogin(PKiClearLogin::kAllow);
  _PKNDataSession* r = PKNCreateDataSessionRecord(down.Get(), 1, this);
  int32_t result = -7;
  auto messages = Run(r, &result);
  EXPECT_EQ(result, 0);
  // The whole list is this one message: no 5121 before it and no 5123 after. The result stays 0,
  // so the failure shows only here.
  EXPECT_EQ(messages, (std::vector<std::pair<uint32_t, intptr_t>>{{5126, -3}}));
  PKNCloseDataSession(r);
  EXPECT_EQ(PKNStartDataSession(nullptr), 0);
  EXPECT_EQ(PKNGetLastErrorEx(), 0x80000002u);
}

}  // namespace
