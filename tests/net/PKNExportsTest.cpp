// The exported calls, as the program makes them, against the loopback service.
#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "NetServers.h"
#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKiError.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"

namespace {

using namespace pknet_test;

// The worker threads of list jobs and data sessions fill this through record(), so pushes take the
// lock. The tests read the list without it, but only after joining the job or session that posts.
struct Posted {
  std::mutex lock;
  std::vector<std::pair<uint32_t, intptr_t>> list;  // message, lParam
} g_posted;

// lParam is kept and wParam dropped because the messages checked here carry their payload in
// lParam: the list for 5128, the session handle for 5123.
int record(PKNWindow, uint32_t message, uintptr_t, intptr_t lParam) {
  std::lock_guard<std::mutex> hold(g_posted.lock);
  g_posted.list.emplace_back(message, lParam);
  return 1;
}

// Building a std::string from a null pointer is undefined, so a missing field becomes a visible
// text and the comparison fails with a readable message.
std::string str(const char* p) { return p ? p : "(null)"; }

class NetExportsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The skip leaves SetUp at once but TearDown still runs; dir is empty then, and TearDown tests
    // for that before it deletes anything.
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    PKNInitialize();
    // Each call takes one stored error and 0 means none is left, so errors from earlier tests
    // cannot be mistaken for this test's.
    while (PKNGetLastErrorEx() != 0) {
    }
    dir = std::filesystem::temp_directory_path() / ("pkinet-exports-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "local");
    PKiSetProxySettings(PKiProxySettings());
    // The FTP server has to run first, since the exchange service is given its port and names it
    // in the upload place.
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    address = "http://127.0.0.1:" + std::to_string(service->Port()) + "/relaydesk/cmd.dll";
    PKNSetPostMessageProc(&record);
    // The list is global and outlives the fixture, so messages of the previous test would
    // otherwise be counted here.
    g_posted.list.clear();
  }
  void TearDown() override {
    PKNSetPostMessageProc(nullptr);
    // Both servers work on files below dir, so they are stopped before the folder is removed.
    service.reset();
    ftp.reset();
    PKNFinalize();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<NetServer> ftp, service;
  std::string address;
};

TEST_F(NetExportsTest, SessionListsAndErrors) {
  EXPECT_EQ(PKNGetLastErrorEx(), 0u);
  // The two calls report an empty error store differently: PKNGetLastErrorEx gives 0,
  // PKNGetLastError gives 0xFFFFFFFF.
  EXPECT_EQ(PKNGetLastError(), 0xFFFFFFFFu);
  EXPECT_EQ(PKNOpenSessionEx("artist", "wrong", address.c_str()), nullptr);
  EXPECT_EQ(PKNGetLastError(), kPKNErrRefused);  // the refusal came first
  EXPECT_EQ(PKNOpenSession("artist", "pa55word"), nullptr);  // no address: no connection

  while (PKNGetLastErrorEx() != 0) {
  }
  _PKNSession* s = PKNOpenSessionEx("artist", "pa55word", address.c_str());
  ASSERT_TRUE(s);
  _PKNPartnerListEntry* partners = PKNGetPartnersList(s);
  ASSERT_TRUE(partners);
  std::vector<std::string> ids;
  for (auto* p = partners; p; p = p->next) ids.push_back(str(p->id));
  // The exported list runs opposite to the service's page, which names ed01, as02 and pr03. ed01
  // is therefore the third entry, reached below by next->next.
  EXPECT_EQ(ids, (std::vector<std::string>{"pr03", "as02", "ed01"}));
  // The program's code page (936), though the page came in 932.
  EXPECT_EQ(str(partners->next->next->name), "\xbe\x8e\xbc\xaf \xd2\xbb\xc0\xc9");
  PKNFreePartnersList(partners);

  // Both start at 9, a value the call does not give, so the 2 and the 0 checked below must have
  // been written by it.
  uint32_t count = 9, second = 9;
  _PKNReceivedListEntry* received = PKNGetReceivedListEx(s, 1, 2, &count, &second);
  ASSERT_TRUE(received);
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(second, 0u);
  EXPECT_EQ(str(received->code), "T-1");
  EXPECT_EQ(str(received->location), "ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/box/in1.bin");
  EXPECT_EQ(str(received->phrase), "phrase1");
  EXPECT_EQ(received->fileSize, 1234u);
  EXPECT_NE(received->timeStamp, 0);
  ASSERT_TRUE(received->next);
  EXPECT_EQ(received->next->location, nullptr);  // no "ftpinfo"
  EXPECT_EQ(received->next->user, nullptr);
  EXPECT_EQ(str(received->next->sender), "as02");
  EXPECT_EQ(received->next->timeStamp, 0);
  PKNFreeReceivedList(received);

  _PKNSentListEntry* sent = PKNGetSentList(s, 0, 0);
  ASSERT_TRUE(sent && sent->next);
  // primary comes out as 0 or 1 and not as the page's own number, which is 5 for the first sent
  // record.
  EXPECT_EQ(sent->primary, 1u);
  EXPECT_EQ(sent->next->primary, 0u);
  // The entry passed in belongs to the list, so the deletion has to come before PKNFreeSentList.
  EXPECT_EQ(PKNDeleteRecordSending(s, sent->next), 1);
  EXPECT_EQ(PKNDeleteRecordSending(s, nullptr), 0);
  PKNFreeSentList(sent);

  // A list job posts its list to the observer.
  _PKNListGetting* job = PKNStartSentListGetting(s, 0, 0, this);
  ASSERT_TRUE(job);
  // The join returns 0 on success, unlike the data session calls, which return 1. Once it is back
  // the worker has posted, so the list can be read without the lock.
  EXPECT_EQ(PKNJoinListGetting(job), 0);
  PKNCloseListGetting(job);
  ASSERT_EQ(g_posted.list.size(), 1u);
  EXPECT_EQ(g_posted.list[0].first, 5128u);
  // The posted lParam is the list itself and belongs to the receiver: it outlives the closed job
  // and is released below with PKNFreeSentList.
  auto* jobList = reinterpret_cast<_PKNSentListEntry*>(g_posted.list[0].second);
  ASSERT_TRUE(jobList);
  EXPECT_EQ(str(jobList->code), "S-1");
  PKNFreeSentList(jobList);

  EXPECT_EQ(PKNGetReceivedList(nullptr, 0, 0), nullptr);
  EXPECT_EQ(PKNGetLastError(), 0x80000002u);
  EXPECT_EQ(PKNCloseSession(s), 1);
  // The log is read straight after the close, so the logout has to be posted before
  // PKNCloseSession returns.
  EXPECT_NE(readFile(dir / "posts.log").find("actionAccountLogout"), std::string::npos);
  EXPECT_EQ(PKNCloseSession(nullptr), 0);
}

TEST_F(NetExportsTest, UploadThroughTheSetUpThenSizeAndDeleteByURL) {
  // Texts and the local path come in the program's code page (936): the
  // file is named 原稿.bin and the comment ends in the same word (the wire
  // is 932, which has it too).
  std::string manuscript = pattern(40 * 1024 + 3, 4);
  writeFile(dir / "local" / "原稿.bin", manuscript);
  // The same name in two encodings: UTF-8 for the file system above, code page 936 bytes for the
  // call. The upload finds the file only if the library converts the path.
  const std::string local = (dir / "local").string() + "/\xd4\xad\xb8\xe5.bin";
  _PKNSession* s = PKNOpenSessionEx("artist", "pa55word", address.c_str());
  ASSERT_TRUE(s);
  // The loopback place has no TLS: the user agreed to a login in the clear.
  _PKNDataSession* up = PKNSetupUploadSession(s, local.c_str(), "ed01,as02", "hWndObserver", this, "ftppasv",
                                              reinterpret_cast<void*>(intptr_t{0}), "comment", "p. 1-4 \xd4\xad\xb8\xe5",
                                              "unknown", "skipped", "ftpclear", reinterpret_cast<void*>(intptr_t{1}),
                                              nullptr);
  // The options are pairs of name and value, closed by a null name. An unknown name is passed over
  // together with its value, so "ftpclear" behind it still counts; without it the login on this
  // server would not be made.
  ASSERT_TRUE(up);
  ASSERT_EQ(PKNStartDataSession(up), 1);
  // -7 is not an outcome expected here, so a 0 afterwards shows that the join really stored the
  // result.
  int32_t result = -7;
  ASSERT_EQ(PKNJoinDataSession(up, &result, 20000), 1);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PKNCloseDataSession(up), 1);
  EXPECT_EQ(g_posted.list.back().first, 5123u);
  // The handle is already closed at this point and is only compared as a number, never followed.
  EXPECT_EQ(g_posted.list.back().second, reinterpret_cast<intptr_t>(up));
  EXPECT_TRUE(readFile(dir / "root" / "box" / "new.bin") == manuscript);
  std::string posts = readFile(dir / "posts.log");
  // as02 is the second of the two recipients and its record states a size of 0, as SendTransaction
  // does when its last argument is 0. The log escapes the comment, so the two characters read 539f
  // and 7a3f.
  EXPECT_NE(posts.find("[\"txISendUID\", \"as02\"], [\"txIFileName\", \"new.bin\"], [\"txIFileSize\", \"0\"], "
                       "[\"txISendComment\", \"p. 1-4 \\u539f\\u7a3f\"]"),
            std::string::npos)
      << posts;

  // Back by the record's location, then sized and deleted by URL.
  _PKNReceivedListEntry back{};
  std::string url = "ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/box/new.bin";
  back.location = url.data();
  back.user = const_cast<char*>("artist");
  back.password = const_cast<char*>("pa55word");
  back.code = const_cast<char*>("T-5");
  const std::string copy = (dir / "local" / "copy.bin").string();
  _PKNDataSession* down =
      PKNSetupDownloadSession(s, &back, copy.c_str(), "ftpclear", reinterpret_cast<void*>(intptr_t{1}), nullptr);
  ASSERT_TRUE(down);
  ASSERT_EQ(PKNStartDataSession(down), 1);
  ASSERT_EQ(PKNJoinDataSession(down, &result, 20000), 1);
  EXPECT_EQ(result, 0);
  PKNCloseDataSession(down);
  EXPECT_TRUE(readFile(copy) == manuscript);

  // Sizing and deleting by URL ask nobody: on a server without TLS no login
  // is made (the file stays); over TLS both are done.
  EXPECT_EQ(PKNGetFileSizeOfURL("artist", "pa55word", url.c_str()), -1);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrClearLogin);
  // Emptied again so that the next error read can only come from the delete.
  while (PKNGetLastErrorEx() != 0) {
  }
  EXPECT_EQ(PKNDeleteWithURL("artist", "pa55word", url.c_str()), 1);  // the outcome is in the error slot
  EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrClearLogin);
  EXPECT_TRUE(std::filesystem::exists(dir / "root" / "box" / "new.bin"));
  EXPECT_EQ(PKNGetFileSizeOfURL("artist", "pa55word", address.c_str()), -1);  // not ftp
  ASSERT_TRUE(makeTestCertificates(dir / "certs"));
  // The client has to know the test authority before the first TLS login, or it would have no
  // ground to accept the server's certificate.
  PKiSetExtraCAFile(PKiString::FromUtf8((dir / "certs" / "ca.pem").string()));
  NetServer tls({"ftp-tls", (dir / "root").string(), (dir / "certs" / "good.pem").string(),
                 (dir / "certs" / "good.key").string()},
                dir);
  ASSERT_NE(tls.Port(), 0);
  const std::string secured = "ftp://localhost:" + std::to_string(tls.Port()) + "/box/new.bin";
  // This server shares its root with the plain one, so it sees the file uploaded above: 40 * 1024
  // + 3 = 40963 bytes.
  EXPECT_EQ(PKNGetFileSizeOfURL("artist", "pa55word", secured.c_str()), static_cast<int64_t>(manuscript.size()));
  EXPECT_EQ(PKNDeleteWithURL("artist", "pa55word", secured.c_str()), 1);
  EXPECT_FALSE(std::filesystem::exists(dir / "root" / "box" / "new.bin"));
  // The setting holds for the whole process, so it is put back for the tests that follow.
  PKiSetExtraCAFile(PKiString());
  EXPECT_EQ(PKNCloseSession(s), 1);
}

}  // namespace
