// Slow and hostile servers against the client's limits: a response head or an
// FTP reply trickled byte by byte ends at its deadline, the user's cancel ends
// a wait at once, and bodies stop at the caller's limit (an announced length
// wider than 32 bits included).
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "NetServers.h"
#include "NetWatchdog.h"
#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"
#include "PKiURLHandler.h"

namespace {

using namespace pknet_test;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Collected {
  std::string bytes;
  static int Sink(void* context, const void* data, uint32_t size, int64_t) {
    static_cast<Collected*>(context)->bytes.append(static_cast<const char*>(data), size);
    return 0;
  }
};

class NetDeadlineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PKiTakeLastError();
    PKNGetLastErrorEx();
    dir = std::filesystem::temp_directory_path() / ("pkinet-deadline-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    PKiSetProxySettings(PKiProxySettings());
  }
  void TearDown() override {
    PKiSetDefaultTimeouts(PKiTimeouts());
    PKiDrainAutoreleasePool();
    std::filesystem::remove_all(dir);
  }
  static void Limits(int ioMs, int headMs) {
    PKiTimeouts t;
    t.connectMs = 2000;
    t.ioMs = ioMs;
    t.headMs = headMs;
    PKiSetDefaultTimeouts(t);
  }
  std::string Url(int port, const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  std::filesystem::path dir;
};

// Each byte comes within the idle limit, so only a deadline on the whole head
// or reply ends the wait: the HTTP status line and the FTP greeting.
TEST_F(NetDeadlineTest, ATrickledHeadOrReplyEndsAtItsDeadline) {
  Limits(3000, 3000);
  NetServer http({"hostile", "trickle"}, dir);
  NetServer ftp({"hostile", "ftp-trickle"}, dir);
  ASSERT_NE(http.Port(), 0);
  ASSERT_NE(ftp.Port(), 0);
  struct Case {
    const char* what;
    std::function<bool()> call;
  } cases[] = {
      {"http", [&] { return PKiHTTPGet(PKiString::FromUtf8(Url(http.Port(), "/")), nullptr, 0) == 0; }},
      {"ftp", [&] {
         PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", ftp.Port()));
         return c.Get() != nullptr;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PKiTakeLastError();
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(c.call());
    EXPECT_EQ(PKiTakeLastError(), kPKiErrDeadline);
    EXPECT_LT(secondsSince(start), 6.0);
  }
}

// The cancel of another thread ends the wait for a server that is silent or
// stalls in the body at once, long before the idle limit; a transfer whose
// abort is not fired is not disturbed by another's.
TEST_F(NetDeadlineTest, TheUsersCancelEndsTheWaitAtOnce) {
  Limits(20000, 20000);
  NetServer server({"hostile"}, dir);
  ASSERT_NE(server.Port(), 0);
  for (const char* path : {"/silent", "/stall-body"}) {
    SCOPED_TRACE(path);
    _PKNAbort* abort = PKNCreateAbort();
    ASSERT_NE(abort, nullptr);
    Collected got;
    std::thread canceller([&] {
      // The cancel comes while the transfer waits (the stalled body's first bytes are in).
      for (int i = 0; i < 200 && std::string(path) == "/stall-body" && got.bytes.size() < 65536; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      PKNFireAbort(abort);
    });
    const Clock::time_point start = Clock::now();
    PKNFetchOptions options{0, 0, abort};
    EXPECT_EQ(PKNFetchURL(Url(server.Port(), path).c_str(), nullptr, 0, &Collected::Sink, &got, &options), -1);
    const double took = secondsSince(start);
    canceller.join();
    EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrCancelled);
    EXPECT_LT(took, 3.0);
    PKNFreeAbort(abort);
  }
  // A fired abort of another transfer leaves this one alone.
  _PKNAbort* other = PKNCreateAbort();
  PKNFireAbort(other);
  Collected got;
  PKNFetchOptions options{0, 0, nullptr};
  EXPECT_EQ(PKNFetchURL(Url(server.Port(), "/chunked").c_str(), nullptr, 0, &Collected::Sink, &got, &options), 0);
  EXPECT_EQ(got.bytes, "hello world");
  PKNFreeAbort(other);
}

// The whole-transfer deadline of a fetch ends a body that trickles within the idle limit.
TEST_F(NetDeadlineTest, AFetchEndsByItsTotalDeadline) {
  Limits(20000, 20000);
  NetServer server({"hostile"}, dir);
  ASSERT_NE(server.Port(), 0);
  Collected got;
  PKNFetchOptions options{0, 1500, nullptr};
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(PKNFetchURL(Url(server.Port(), "/stall-body").c_str(), nullptr, 0, &Collected::Sink, &got, &options), -1);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrDeadline);
  EXPECT_LT(secondsSince(start), 4.0);
  EXPECT_EQ(got.bytes.size(), 65536u);
}

// A body trickled within the idle limit ends at its deadline, which grows
// with what came (a minimum average rate), as the download window fetches it
// (no total deadline) and as the exchange's pages are read; a body that comes
// steadily runs far past the head deadline and is whole.
TEST_F(NetDeadlineTest, ABodyEndsWhenItComesSlowerThanTheLeastRate) {
  PKiTimeouts t;
  t.connectMs = 2000;
  t.ioMs = 2000;
  t.headMs = 1500;
  t.minBodyRate = 64 * 1024;  // the steady body comes ten times faster
  PKiSetDefaultTimeouts(t);
  NetServer server({"hostile"}, dir);
  ASSERT_NE(server.Port(), 0);
  struct Case {
    const char* path;
    bool whole;
  } cases[] = {{"/trickle-body", false}, {"/trickle-body-unsized", false}, {"/steady-body", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The download window's fetch.
    Collected got;
    int result = 0;
    const double took = WithWatchdog(
        [&](PKiAbortSignal* abort) {
          PKNFetchOptions options{0, 0, reinterpret_cast<_PKNAbort*>(abort)};
          result = PKNFetchURL(Url(server.Port(), c.path).c_str(), nullptr, 0, &Collected::Sink, &got, &options);
        },
        15);
    if (c.whole) {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(got.bytes.size(), 2u << 20);
      EXPECT_GT(took, 2.0);  // the steady body took longer than the head deadline
      continue;
    }
    EXPECT_EQ(result, -1);
    EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrDeadline);
    EXPECT_LT(took, 5.0);
    // A page of the exchange: the body stream a handler hands out.
    PKiTakeLastError();
    const double read = WithWatchdog(
        [&](PKiAbortSignal*) {
          PKiRef<PKiURLHandler> handler =
              PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(PKiString::FromUtf8(Url(server.Port(), c.path))));
          PKiStream* body = handler ? handler->OpenStream() : nullptr;
          char buffer[4096];
          uint32_t count = 0;
          while (body && body->Read(buffer, sizeof buffer, &count, 0) == 0 && count > 0) {
          }
        },
        15);
    EXPECT_EQ(PKiTakeLastError(), kPKiErrDeadline);
    EXPECT_LT(read, 5.0);
    PKiDrainAutoreleasePool();
  }
}

// A body without a length stops at the limit; an announced length over it is
// refused before a byte is read, also when it is wider than 32 bits (2^32 +
// 100 would read as 100).
TEST_F(NetDeadlineTest, BodiesStopAtTheLimit) {
  Limits(5000, 5000);
  NetServer server({"hostile"}, dir);
  ASSERT_NE(server.Port(), 0);
  struct Case {
    const char* path;
    size_t most;  // bytes the sink may see
  } cases[] = {{"/endless-body", 1 << 20}, {"/huge-length", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Collected got;
    PKNFetchOptions options{1 << 20, 0, nullptr};
    const Clock::time_point start = Clock::now();
    EXPECT_EQ(PKNFetchURL(Url(server.Port(), c.path).c_str(), nullptr, 0, &Collected::Sink, &got, &options), -1);
    EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrHTTPTooLarge);
    EXPECT_LE(got.bytes.size(), c.most);
    EXPECT_LT(secondsSince(start), 3.0);
  }
}

// The exchange's data session: the user's cancel of an upload whose server
// stopped reading ends the session promptly, reported as a cancel.
TEST_F(NetDeadlineTest, CancellingAStalledUploadEndsItPromptly) {
  Limits(30000, 30000);
  NetServer ftp({"hostile", "ftp-stall-store"}, dir);
  ASSERT_NE(ftp.Port(), 0);
  NetServer service({"exchange", (dir / "posts.log").string(), std::to_string(ftp.Port())}, dir);
  ASSERT_NE(service.Port(), 0);
  PKiRef<PKNRelaydeskSession> session = PKiRef<PKNRelaydeskSession>::Adopt(
      PKNCreateRelaydeskSession(PKiString::FromUtf8(Url(service.Port(), "/relaydesk/cmd.dll"))));
  ASSERT_EQ(session->Login(u"artist", u"pa55word"), 0);
  const std::string local = (dir / "big.bin").string();
  writeFile(local, pattern(8 << 20, 5));  // more than the socket buffers take
  PKNRelaydeskSendingEntry* place = session->FetchReadyToSend();
  ASSERT_TRUE(place);
  PKiRef<PKNUploadContext> up = PKiRef<PKNUploadContext>::Adopt(
      PKNCreateUploadContext(PKiString::FromUtf8(local), place, nullptr, u"", u"", 1, session.Get()));
  ASSERT_TRUE(up);
  up->SetClearLogin(PKiClearLogin::kAllow);  // the hostile place has no TLS: the user agreed
  _PKNDataSession* record = PKNCreateDataSessionRecord(up.Get(), 0, nullptr);
  ASSERT_EQ(PKNStartDataSession(record), 1);
  // The upload runs until the server's buffers are full, then stalls.
  uint32_t done = 0, last = 1, total = 0;
  for (int i = 0; i < 400 && done != last; ++i) {
    last = done;
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
    PKNQueryDataProgress(record, &done, &total);
  }
  ASSERT_GT(done, 0u);
  ASSERT_LT(done, total);
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(PKNCancelDataSession(record), 1);
  int32_t result = -1;
  ASSERT_EQ(PKNJoinDataSession(record, &result, 15000), 1);
  EXPECT_LT(secondsSince(start), 4.0) << "the cancel waited for the stalled server";
  EXPECT_EQ(result, 0);
  EXPECT_EQ(PKNCloseDataSession(record), 1);
}

}  // namespace
