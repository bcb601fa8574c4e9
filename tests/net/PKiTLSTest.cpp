// TLS against loopback servers with certificates of a test authority the test
// makes: https downloads and the exchange's login, FTP with explicit TLS on
// the control and the data channel, and certificates that must be refused
// (another name, expired, an authority nobody trusts).
#include <gtest/gtest.h>

#include <csignal>
#include <functional>

#include "NetServers.h"
#include "NetWatchdog.h"
#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKNRelaydesk.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiFile.h"
#include "PKiHTTPConnection.h"
#include "PKiSocket.h"

namespace {

using namespace pknet_test;

struct Sink : PKiStream {
  std::string bytes;
  int Read(void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
  int Write(const void* src, uint32_t n, uint32_t* count, int) override {
    bytes.append(static_cast<const char*>(src), n);
    if (count) *count = n;
    return 0;
  }
};

class NetTLSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PKiTakeLastError();
    dir = std::filesystem::temp_directory_path() / ("pkinet-tls-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "www");
    std::filesystem::create_directories(dir / "root" / "box");
    if (!makeTestCertificates(dir / "certs")) GTEST_SKIP() << "python3-cryptography cannot make the test certificates";
    PKiSetExtraCAFile(PKiString::FromUtf8((dir / "certs" / "ca.pem").string()));
    PKiTimeouts t;
    t.connectMs = 2000;
    t.ioMs = 3000;
    t.headMs = 5000;
    PKiSetDefaultTimeouts(t);
    PKiSetProxySettings(PKiProxySettings());
  }
  void TearDown() override {
    PKiSetExtraCAFile(PKiString());
    PKiSetDefaultTimeouts(PKiTimeouts());
    PKiDrainAutoreleasePool();
    std::filesystem::remove_all(dir);
  }
  std::string Cert(const char* name, const char* kind) const { return (dir / "certs" / (std::string(name) + kind)).string(); }
  // GET through the library: the body, or "<error 0x...>".
  static std::string Get(const std::string& url) {
    PKiRef<Sink> sink = PKiRef<Sink>::Adopt(new Sink);
    if (PKiHTTPGet(PKiString::FromUtf8(url), sink.Get(), 0) != 0) {
      char text[32];
      snprintf(text, sizeof text, "<error 0x%08x>", PKiTakeLastError());
      return text;
    }
    return sink->bytes;
  }
  std::filesystem::path dir;
};

TEST_F(NetTLSTest, HttpsIsReadWhenTheCertificateHoldsAndRefusedWhenNot) {
  const std::string body = pattern(200 * 1024 + 3);
  writeFile(dir / "www" / "page.bin", body);
  struct Case {
    const char* cert;
    const char* host;
    bool trusted;  // the test authority added to the trust store
    std::string expected;
  } cases[] = {
      {"good", "localhost", true, body},
      {"good", "127.0.0.1", true, body},
      {"wrong-name", "localhost", true, "<error 0x81020003>"},
      {"expired", "localhost", true, "<error 0x81020004>"},
      {"good", "localhost", false, "<error 0x81020002>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.cert) + " at " + c.host + (c.trusted ? "" : ", authority not trusted"));
    PKiSetExtraCAFile(c.trusted ? PKiString::FromUtf8(Cert("ca", ".pem")) : PKiString());
    NetServer server({"tls-files", (dir / "www").string(), Cert(c.cert, ".pem"), Cert(c.cert, ".key")}, dir);
    ASSERT_NE(server.Port(), 0);
    const std::string url = std::string("https://") + c.host + ":" + std::to_string(server.Port()) + "/page.bin";
    EXPECT_TRUE(Get(url) == c.expected) << Get(url).substr(0, 40);
  }
  // The exported fetch, the way the program's pages and downloads use it.
  PKiSetExtraCAFile(PKiString::FromUtf8(Cert("ca", ".pem")));
  NetServer server({"tls-files", (dir / "www").string(), Cert("good", ".pem"), Cert("good", ".key")}, dir);
  std::string got;
  auto sink = [](void* context, const void* data, uint32_t size, int64_t) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
    return 0;
  };
  ASSERT_EQ(PKNGetURL(("https://localhost:" + std::to_string(server.Port()) + "/page.bin").c_str(), sink, &got, 0), 0);
  EXPECT_TRUE(got == body);
  // Plain http to a TLS server is no answer, not a success.
  EXPECT_EQ(Get("http://localhost:" + std::to_string(server.Port()) + "/page.bin").rfind("<error", 0), 0u);
  // Through a proxy, TLS runs inside its CONNECT tunnel: the proxy sees no page.
  TinyProxy proxy(dir);
  if (!proxy.Port()) GTEST_SKIP() << "tinyproxy is not installed";
  PKiProxySettings settings;
  settings.enabled = true;
  settings.server = PKiString::FromUtf8("https=127.0.0.1:" + std::to_string(proxy.Port()));
  PKiSetProxySettings(settings);
  EXPECT_TRUE(Get("https://localhost:" + std::to_string(server.Port()) + "/page.bin") == body);
  settings.server = u"https=127.0.0.1:1";
  PKiSetProxySettings(settings);
  EXPECT_EQ(Get("https://localhost:" + std::to_string(server.Port()) + "/page.bin"), "<error 0x81010001>");
}

// Rounds of requests against a TLS peer that resets the connection, in a
// process of their own with SIGPIPE at its default disposition, as the
// program runs: the whole GET and POST as the program makes them, then step
// by step a write and the close notice after a read has seen the reset. The
// process ends with 0 when every GET gave what it should (the answer the
// peer sent before the reset, or a failure) and no round ended it by a
// signal; 3 when a GET gave something else.
[[noreturn]] void RoundsAgainstAResettingPeer(int port, bool answered) {
  std::signal(SIGPIPE, SIG_DFL);
  const PKiString url = PKiString::FromUtf8("https://localhost:" + std::to_string(port) + "/");
  const std::string form(1 << 20, 'f');  // more than the socket buffers take
  bool expected = true;
  for (int round = 0; round < 8; ++round) {
    PKiRef<Sink> sink = PKiRef<Sink>::Adopt(new Sink);
    const bool got = PKiHTTPGet(url, sink.Get(), 0) == 0;
    expected = expected && got == answered && (!answered || sink->bytes == "ok");
    PKiHTTPPostForm(url, form.data(), static_cast<uint32_t>(form.size()), sink.Get(), 0);
    PKiRef<PKiSocket> socket = PKiRef<PKiSocket>::Adopt(new PKiSocket);
    if (socket->Connect(u"localhost", port) != 0 || socket->StartTLS(u"localhost") != 0) _exit(2);
    static const char request[] = "GET / HTTP/1.1\r\nHost: localhost\r\n\r\n";
    uint32_t count = 0;
    socket->Send(request, sizeof request - 1, &count, 0);
    char buffer[256];
    for (int i = 0; i < 64 && socket->Receive(buffer, sizeof buffer, &count, 0) == 0; ++i) {
    }
    socket->Send(request, sizeof request - 1, &count, 0);
    socket->Shutdown(1);
    socket->Close();
    PKiTakeLastError();
    PKiDrainAutoreleasePool();
  }
  _exit(expected ? 0 : 3);
}

// A peer that resets the connection in the middle of a request or while the
// client sends its close notice fails that request (an answer it sent before
// the reset is taken); it never ends the program, as the signal of a write to
// a reset connection would.
TEST_F(NetTLSTest, APeerThatResetsFailsTheRequestAndNeverEndsTheProgram) {
  for (const char* kind : {"reset-after-handshake", "reset-after-answer"}) {
    SCOPED_TRACE(kind);
    NetServer server({"tls-hostile", kind, Cert("good", ".pem"), Cert("good", ".key")}, dir);
    ASSERT_NE(server.Port(), 0);
    EXPECT_EXIT(RoundsAgainstAResettingPeer(server.Port(), std::string(kind) == "reset-after-answer"),
                ::testing::ExitedWithCode(0), "");
  }
}

// A TLS handshake trickled one byte at a time, each byte well within the idle
// limit, ends at the head deadline: straight to an https server, inside a
// proxy's tunnel, after an FTP server took AUTH TLS, and on an FTP data
// connection.
TEST_F(NetTLSTest, ATrickledHandshakeEndsAtTheHeadDeadline) {
  PKiTimeouts t;
  t.connectMs = 2000;
  t.ioMs = 1000;
  t.headMs = 1500;
  PKiSetDefaultTimeouts(t);
  struct Case {
    const char* kind;
    std::function<bool(int port)> call;  // true when it succeeded
  } cases[] = {
      {"trickle-handshake",
       [](int port) { return PKiHTTPGet(PKiString::FromUtf8("https://localhost:" + std::to_string(port) + "/"), nullptr, 0) == 0; }},
      {"tunnel-trickle",
       [](int port) {
         PKiProxySettings settings;
         settings.enabled = true;
         settings.server = PKiString::FromUtf8("https=127.0.0.1:" + std::to_string(port));
         PKiSetProxySettings(settings);
         const bool got = PKiHTTPGet(u"https://localhost/", nullptr, 0) == 0;
         PKiSetProxySettings(PKiProxySettings());
         return got;
       }},
      {"ftp-auth-trickle",
       [](int port) { return PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"localhost", port)).Get() != nullptr; }},
      // The protected data connection of a store: its own handshake.
      {"ftp-data-trickle",
       [this](int port) {
         PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"localhost", port));
         if (!c || c->Login(u"artist", u"pa55word") != 0) return true;  // not the step under test: seen as a success
         writeFile(dir / "up.bin", "bytes");
         return PKiFTPStoreFile(c.Get(), PKiString::FromUtf8((dir / "up.bin").string()), u"up.bin", 1) == 0;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    NetServer server({"tls-hostile", c.kind, Cert("good", ".pem"), Cert("good", ".key")}, dir);
    ASSERT_NE(server.Port(), 0);
    PKiTakeLastError();
    bool got = true;
    const double took = WithWatchdog([&](PKiAbortSignal*) { got = c.call(server.Port()); }, 12);
    EXPECT_FALSE(got);
    EXPECT_EQ(PKiTakeLastError(), kPKiErrDeadline);
    EXPECT_LT(took, 5.0);
    PKiDrainAutoreleasePool();
  }
}

// The connect, the handshake and the response head share one deadline: a
// server whose handshake and head each take less than it, but both together
// more, is out of time; with a longer deadline the same server answers.
TEST_F(NetTLSTest, TheHandshakeAndTheResponseHeadShareOneDeadline) {
  NetServer server({"tls-hostile", "paced:1.2:1.2", Cert("good", ".pem"), Cert("good", ".key")}, dir);
  ASSERT_NE(server.Port(), 0);
  const std::string url = "https://localhost:" + std::to_string(server.Port()) + "/";
  for (int headMs : {2000, 6000}) {
    SCOPED_TRACE(headMs);
    PKiTimeouts t;
    t.connectMs = 2000;
    t.ioMs = 1000;
    t.headMs = headMs;
    PKiSetDefaultTimeouts(t);
    std::string got;
    WithWatchdog([&](PKiAbortSignal*) { got = Get(url); }, 12);
    EXPECT_EQ(got, headMs == 2000 ? "<error 0x81010009>" : "ok");
  }
}

// An FTP server that answers AUTH TLS with a refusal gets no user name and
// no password unless the user agreed to a login in the clear; none at all
// when TLS is required (the exchange on https) or the service offered TLS
// before. An anonymous login carries no secret and goes ahead.
TEST_F(NetTLSTest, AnFtpServerWithoutTlsGetsNoLoginUnlessTheUserAgreed) {
  const std::filesystem::path log = dir / "commands.log";
  NetServer plain({"ftp-cleartext", log.string()}, dir);
  ASSERT_NE(plain.Port(), 0);
  const std::string service = "127.0.0.1:" + std::to_string(plain.Port());
  struct Case {
    const char* what;
    PKiClearLogin rule;
    const char16_t* user;
    const char16_t* password;
    const char* remembered;  // the services that offered TLS before
    uint32_t code;           // 0: the login is made
  } cases[] = {
      {"not agreed", PKiClearLogin::kAsk, u"artist", u"pa55word", "", kPKiErrClearLogin},
      {"anonymous", PKiClearLogin::kAsk, u"", u"", "", 0},
      {"TLS required", PKiClearLogin::kRefuse, u"", u"", "", kPKiErrTLSRequired},
      {"agreed", PKiClearLogin::kAllow, u"artist", u"pa55word", "", 0},
      {"agreed, but it offered TLS before", PKiClearLogin::kAllow, u"artist", u"pa55word", "elsewhere:21,", kPKiErrTLSRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(log);
    PKiSetTLSServices(PKiString::FromUtf8(std::string(c.remembered) + (*c.remembered ? service : "")));
    PKiTakeLastError();
    PKiRef<PKiFTPConnection> ftp = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", plain.Port()));
    ASSERT_TRUE(ftp);
    EXPECT_FALSE(ftp->IsTLS());
    ftp->SetClearLogin(c.rule);
    EXPECT_EQ(ftp->Login(c.user, c.password), c.code ? -1 : 0);
    EXPECT_EQ(PKiTakeLastError(), c.code);
    ftp.Reset();
    const std::string commands = readFile(log);
    EXPECT_NE(commands.find("AUTH TLS"), std::string::npos) << commands;
    EXPECT_EQ(commands.find("USER") != std::string::npos, c.code == 0) << commands;
    EXPECT_EQ(commands.find("pa55word") != std::string::npos, c.code == 0 && *c.password) << commands;
  }
  PKiSetTLSServices(PKiString());

  // A login over TLS remembers the service; the program reads it back in its code page.
  NetServer secured({"ftp-tls", (dir / "root").string(), Cert("good", ".pem"), Cert("good", ".key")}, dir);
  ASSERT_NE(secured.Port(), 0);
  PKiRef<PKiFTPConnection> tls = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"LocalHost", secured.Port()));
  ASSERT_TRUE(tls);
  EXPECT_EQ(tls->Login(u"artist", u"pa55word"), 0);
  EXPECT_TRUE(PKiServiceOfferedTLS(u"localhost", secured.Port()));
  char remembered[256];
  const uint32_t length = PKNGetTLSServices(remembered, sizeof remembered);
  EXPECT_EQ(std::string(remembered), "localhost:" + std::to_string(secured.Port()));
  EXPECT_EQ(length, std::string(remembered).size());
  PKNSetTLSServices("");
  EXPECT_EQ(PKNGetTLSServices(remembered, sizeof remembered), 0u);
}

// The exchange's data sessions: without "ftpclear" a place without TLS gets
// no login and the session fails with the code the program asks the user
// with; with it the login is made; an exchange reached over https never
// lets its FTP login go in the clear.
TEST_F(NetTLSTest, DataSessionsSendTheirFtpLoginInTheClearOnlyAsAgreed) {
  const std::filesystem::path log = dir / "commands.log";
  NetServer plain({"ftp-cleartext", log.string()}, dir);
  ASSERT_NE(plain.Port(), 0);
  writeFile(dir / "m.bin", "manuscript");
  struct Case {
    const char* what;
    bool https;
    int agreed;
    bool upload;
    uint32_t result;  // 0: the login was made (the place then fails the transfer)
  } cases[] = {
      {"upload, not agreed", false, 0, true, kPKiErrClearLogin},
      {"download, not agreed", false, 0, false, kPKiErrClearLogin},
      {"upload, agreed", false, 1, true, 0},
      {"download, agreed", false, 1, false, 0},
      {"upload over https, agreed", true, 1, true, kPKiErrTLSRequired},
      {"download over https, agreed", true, 1, false, kPKiErrTLSRequired},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(log);
    NetServer exchange(c.https ? std::vector<std::string>{"exchange-tls", (dir / "posts.log").string(),
                                                          std::to_string(plain.Port()), Cert("good", ".pem"),
                                                          Cert("good", ".key")}
                               : std::vector<std::string>{"exchange", (dir / "posts.log").string(),
                                                          std::to_string(plain.Port())},
                       dir);
    ASSERT_NE(exchange.Port(), 0);
    const std::string address = std::string(c.https ? "https" : "http") + "://localhost:" +
                                std::to_string(exchange.Port()) + "/relaydesk/cmd.dll";
    _PKNSession* session = PKNOpenSessionEx("artist", "pa55word", address.c_str());
    ASSERT_TRUE(session);
    const std::string location = "ftp://127.0.0.1:" + std::to_string(plain.Port()) + "/box/m.bin";
    _PKNReceivedListEntry record{};
    record.location = const_cast<char*>(location.c_str());
    record.user = const_cast<char*>("artist");
    record.password = const_cast<char*>("pa55word");
    record.code = const_cast<char*>("T-1");
    const std::string local = (dir / (c.upload ? "m.bin" : "back.bin")).string();
    void* agreed = reinterpret_cast<void*>(intptr_t{c.agreed});
    _PKNDataSession* data = c.upload ? PKNSetupUploadSession(session, local.c_str(), "ed01", "ftpclear", agreed, nullptr)
                                     : PKNSetupDownloadSession(session, &record, local.c_str(), "ftpclear", agreed, nullptr);
    ASSERT_TRUE(data);
    ASSERT_EQ(PKNStartDataSession(data), 1);
    int32_t result = 0;
    ASSERT_EQ(PKNJoinDataSession(data, &result, 20000), 1);
    PKNCloseDataSession(data);
    PKNCloseSession(session);
    const std::string commands = readFile(log);
    if (c.result) {
      EXPECT_EQ(static_cast<uint32_t>(result), c.result);
    }
    EXPECT_EQ(commands.find("PASS pa55word") != std::string::npos, c.result == 0) << commands;
    EXPECT_EQ(commands.find("USER") != std::string::npos, c.result == 0) << commands;
    while (PKNGetLastErrorEx() != 0) {
    }
  }
}

// The exchange service configured with "https://": the login's password goes
// inside TLS, and a wrong certificate stops the login before it is sent.
TEST_F(NetTLSTest, TheExchangeLogsInOverHttps) {
  // What the library traces never holds the password.
  static std::string traced;
  traced.clear();
  PKiSetTraceSink([](const PKiString& line, void*) { traced += line.ToUtf8() + "\n"; }, nullptr);
  struct Untrace {
    ~Untrace() { PKiSetTraceSink(nullptr, nullptr); }
  } untrace;
  for (const char* cert : {"good", "wrong-name"}) {
    SCOPED_TRACE(cert);
    const std::filesystem::path log = dir / (std::string(cert) + "-posts.log");
    NetServer service({"exchange-tls", log.string(), "21", Cert(cert, ".pem"), Cert(cert, ".key")}, dir);
    ASSERT_NE(service.Port(), 0);
    const std::string address = "https://localhost:" + std::to_string(service.Port()) + "/relaydesk/cmd.dll";
    while (PKNGetLastErrorEx() != 0) {
    }
    _PKNSession* session = PKNOpenSessionEx("artist", "pa55word", address.c_str());
    if (std::string(cert) == "good") {
      ASSERT_NE(session, nullptr);
      EXPECT_NE(readFile(log).find("pa55word"), std::string::npos) << "the service did not get the login";
      PKNCloseSession(session);
    } else {
      EXPECT_EQ(session, nullptr);
      EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrCertName);
      EXPECT_EQ(readFile(log), "") << "the login reached a server of another name";
    }
  }
  EXPECT_NE(traced, "");
  EXPECT_EQ(traced.find("pa55word"), std::string::npos) << traced;
}

// FTP with explicit TLS: the server takes nothing in the clear, so the login,
// the listing and each transfer (passive and active) work only over TLS.
TEST_F(NetTLSTest, FtpUsesExplicitTlsForTheControlAndTheDataChannel) {
  if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  NetServer ftp({"ftp-tls", (dir / "root").string(), Cert("good", ".pem"), Cert("good", ".key")}, dir);
  ASSERT_NE(ftp.Port(), 0);
  const std::string bytes = pattern(700 * 1024 + 11, 4);
  writeFile(dir / "up.bin", bytes);
  for (int passive : {1, 0}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"localhost", ftp.Port()));
    ASSERT_TRUE(c);
    EXPECT_TRUE(c->IsTLS());
    ASSERT_EQ(c->Login(u"artist", u"pa55word"), 0);
    EXPECT_TRUE(c->IsDataProtected());
    ASSERT_EQ(c->ChangeDirectory(u"/box"), 0);
    const PKiString remote = passive ? PKiString(u"p.bin") : PKiString(u"a.bin");
    ASSERT_EQ(PKiFTPStoreFile(c.Get(), PKiString::FromUtf8((dir / "up.bin").string()), remote, passive), 0)
        << std::hex << PKiPeekLastError();
    EXPECT_TRUE(readFile(dir / "root" / "box" / remote.ToUtf8()) == bytes);
    const std::filesystem::path back = dir / ("back-" + remote.ToUtf8());
    ASSERT_EQ(PKiFTPRetrieveFile(c.Get(), remote, PKiString::FromUtf8(back.string()), passive), 0)
        << std::hex << PKiPeekLastError();
    EXPECT_TRUE(readFile(back) == bytes);
    EXPECT_EQ(c->FileSize(remote), static_cast<int64_t>(bytes.size()));
  }
  // A server whose certificate names another host gets no user name.
  NetServer wrong({"ftp-tls", (dir / "root").string(), Cert("wrong-name", ".pem"), Cert("wrong-name", ".key")}, dir);
  ASSERT_NE(wrong.Port(), 0);
  PKiTakeLastError();
  EXPECT_EQ(PKiCreateFTPConnection(u"localhost", wrong.Port()), nullptr);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrCertName);
}

}  // namespace
