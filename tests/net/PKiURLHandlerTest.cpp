// The URL handler against the loopback FTP and HTTP servers.
#include <gtest/gtest.h>

#include <chrono>

#include "NetServers.h"
#include "PKiError.h"
#include "PKiURLHandler.h"

namespace {

using namespace pknet_test;

std::string drain(PKiStream* stream) {
  std::string out;
  char buffer[4096];
  for (;;) {
    uint32_t n = 0;
    int r = stream->Read(buffer, sizeof buffer, &n, 0);
    out.append(buffer, n);
    if (r != 0 || n == 0) break;
  }
  return out;
}

class NetURLHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PKiTakeLastError();
    dir = std::filesystem::temp_directory_path() / ("pkinet-url-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "www");
    PKiSetProxySettings(PKiProxySettings());
    PKiTimeouts t;
    t.connectMs = 2000;
    t.ioMs = 1500;
    PKiSetDefaultTimeouts(t);
  }
  void TearDown() override {
    PKiSetDefaultTimeouts(PKiTimeouts());
    PKiDrainAutoreleasePool();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
};

TEST_F(NetURLHandlerTest, FtpReadSizeDeleteAndLog) {
  if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  NetServer server({"ftp", (dir / "root").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  std::string manuscript = pattern(150 * 1024 + 5, 3);
  writeFile(dir / "root" / "box" / "page.bin", manuscript);
  // The scheme in capitals is accepted; the password never reaches the log in clear.
  std::string url = "FTP://artist:pa55word@127.0.0.1:" + std::to_string(server.Port()) + "/box/page.bin";
  for (int passive : {1, 0}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    PKiRef<PKiURLHandler> h = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(PKiString::FromUtf8(url)));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->UseProxy(), 0);
    h->SetClearLogin(PKiClearLogin::kAllow);  // the loopback server has no TLS: the user agreed
    h->SetPassive(passive);
    PKiStream* stream = h->OpenStream();
    ASSERT_TRUE(stream) << std::hex << PKiTakeLastError();
    EXPECT_TRUE(drain(stream) == manuscript);
    EXPECT_EQ(stream->Close(), 0);
    EXPECT_EQ(h->FileSize(), static_cast<int64_t>(manuscript.size()));  // cached by the read
  }
  {
    PKiRef<PKiURLHandler> sizer = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(PKiString::FromUtf8(url)));
    sizer->SetClearLogin(PKiClearLogin::kAllow);
    ASSERT_TRUE(sizer->Connection());
    sizer->SetLogFile(PKiString::FromUtf8((dir / "ftp.log").string()));
    EXPECT_EQ(sizer->FileSize(), static_cast<int64_t>(manuscript.size()));
  }
  PKiDrainAutoreleasePool();  // the log is complete once the connection and its stream are gone
  std::string log = readFile(dir / "ftp.log");
  EXPECT_NE(log.find("SIZE page.bin"), std::string::npos) << log;
  EXPECT_NE(log.find("CWD /box"), std::string::npos) << log;
  EXPECT_EQ(log.find("pa55word"), std::string::npos);

  PKiRef<PKiURLHandler> gone = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(
      PKiString::FromUtf8("ftp://artist:pa55word@127.0.0.1:" + std::to_string(server.Port()) + "/box/missing.bin")));
  gone->SetClearLogin(PKiClearLogin::kAllow);
  EXPECT_EQ(gone->FileSize(), -1);
  EXPECT_EQ(gone->OpenStream(), nullptr);
  EXPECT_EQ(gone->Delete(), 0);  // the refused DELE does not change the result

  PKiRef<PKiURLHandler> remover = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(PKiString::FromUtf8(url)));
  remover->SetClearLogin(PKiClearLogin::kAllow);
  EXPECT_EQ(remover->Delete(), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "root" / "box" / "page.bin"));
}

TEST_F(NetURLHandlerTest, HttpBodyAndHostOnlyUrlAsksForTheRoot) {
  writeFile(dir / "www" / "index.html", "root page");
  writeFile(dir / "www" / "a.txt", "some text");
  NetServer server({"files", (dir / "www").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
  struct Case {
    std::string url;
    const char* body;  // nullptr: no stream
  } cases[] = {{base, "root page"}, {base + "/a.txt", "some text"}, {base + "/none.txt", nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    auto start = std::chrono::steady_clock::now();
    PKiRef<PKiURLHandler> h = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(PKiString::FromUtf8(c.url)));
    ASSERT_TRUE(h);
    PKiStream* stream = h->OpenStream();
    if (!c.body) {
      EXPECT_EQ(stream, nullptr);
      continue;
    }
    ASSERT_TRUE(stream);
    EXPECT_EQ(drain(stream), c.body);
    EXPECT_EQ(h->Delete(), 0);     // nothing is done for another scheme than ftp
    EXPECT_EQ(h->FileSize(), -1);  // sizes are read over FTP only
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  }
}

TEST_F(NetURLHandlerTest, OtherSchemesHaveNoConnection) {
  // (https has one: its TLS is tested with the certificates in PKiTLSTest.cpp.)
  for (const char16_t* url : {u"gopher://127.0.0.1/x", u"file:///etc/passwd"}) {
    PKiRef<PKiURLHandler> h = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(url));
    ASSERT_TRUE(h);
    PKiTakeLastError();
    EXPECT_EQ(h->OpenStream(), nullptr);
    EXPECT_EQ(h->Connection(), nullptr);
    EXPECT_EQ(PKiTakeLastError(), static_cast<uint32_t>(kPKiErrUnsupportedScheme));
    EXPECT_EQ(h->FileSize(), -1);
  }
  // The proxy settings decide the flag at Open.
  PKiProxySettings settings;
  settings.enabled = true;
  settings.server = u"http=127.0.0.1:3128";
  PKiSetProxySettings(settings);
  PKiURLHandler* viaProxy = PKiURLHandlerWithURL(u"http://example.invalid/");
  ASSERT_TRUE(viaProxy);
  EXPECT_EQ(viaProxy->UseProxy(), 1);
  EXPECT_EQ(PKiURLHandlerWithURL(u"ftp://example.invalid/")->UseProxy(), 0);
  PKiSetProxySettings(PKiProxySettings());
}

}  // namespace
