// The FTP client against pyftpdlib on the loopback interface (passive and
// active, IPv4 and IPv6), an HTTP proxy for ftp:// URLs, curl as the
// reference, and servers that misbehave.
#include <gtest/gtest.h>

#include <chrono>
#include <regex>

#include "NetServers.h"
#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiFile.h"
#include "PKiTextIO.h"

namespace {

using namespace pknet_test;
using Clock = std::chrono::steady_clock;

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

struct Bytes : PKiStream {
  std::string data;
  size_t pos = 0;
  explicit Bytes(std::string d) : data(std::move(d)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    uint32_t k = std::min<size_t>(n, data.size() - pos);
    memcpy(dst, data.data() + pos, k);
    pos += k;
    *count = k;
    return k ? 0 : kPKiEnd;
  }
  int Write(const void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
};

class NetFTPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    PKiTakeLastError();
    dir = std::filesystem::temp_directory_path() / ("pkinet-ftp-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "local");
    PKiTimeouts t;
    t.connectMs = 2000;
    t.ioMs = 1500;
    PKiSetDefaultTimeouts(t);
  }
  void TearDown() override {
    PKiSetDefaultTimeouts(PKiTimeouts());
    PKiDrainAutoreleasePool();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  PKiString Local(const char* name) { return PKiString::FromUtf8((dir / "local" / name).string()); }
  PKiRef<PKiFTPConnection> Login(const char16_t* host, int port) {
    PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(host, port));
    EXPECT_TRUE(c);
    // The loopback server has no TLS: the user agreed to a login in the clear.
    if (c) c->SetClearLogin(PKiClearLogin::kAllow);
    if (c) { EXPECT_EQ(c->Login(u"artist", u"pa55word"), 0); }
    return c;
  }
  std::filesystem::path dir;
};

TEST_F(NetFTPTest, UploadAndDownloadPassiveAndActiveMatchCurl) {
  // The PASV replies name an address nobody listens on: the client must use
  // the control connection's peer instead.
  NetServer server({"ftp", (dir / "root").string(), "10.255.255.1"}, dir);
  ASSERT_NE(server.Port(), 0);
  std::string manuscript = pattern(700 * 1024 + 3, 7);
  writeFile(dir / "local" / "up.bin", manuscript);
  for (int passive : {1, 0}) {
    SCOPED_TRACE(passive ? "passive" : "active");
    PKiRef<PKiFTPConnection> c = Login(u"127.0.0.1", server.Port());
    ASSERT_TRUE(c);
    ASSERT_EQ(c->ChangeDirectory(u"box"), 0);
    std::string remote = passive ? "p.bin" : "a.bin";
    ASSERT_EQ(PKiFTPStoreFile(c.Get(), Local("up.bin"), PKiString::FromUtf8(remote), passive), 0)
        << std::hex << PKiTakeLastError();
    EXPECT_EQ(readFile(dir / "root" / "box" / remote), manuscript);
    EXPECT_EQ(c->FileSize(PKiString::FromUtf8(remote)), static_cast<int64_t>(manuscript.size()));
    ASSERT_EQ(PKiFTPRetrieveFile(c.Get(), PKiString::FromUtf8(remote), Local("down.bin"), passive), 0)
        << std::hex << PKiTakeLastError();
    std::string downloaded = readFile(dir / "local" / "down.bin");
    EXPECT_TRUE(downloaded == manuscript);
    EXPECT_EQ(c->Quit(), 0);
    EXPECT_EQ(c->ChangeDirectory(u"box"), -1);  // no writer after QUIT
  }
  // curl fetches the same bytes (active mode: it would follow the masqueraded PASV address).
  std::string url = "ftp://artist:pa55word@127.0.0.1:" + std::to_string(server.Port()) + "/box/p.bin";
  ASSERT_EQ(run("curl -s --noproxy '*' -P 127.0.0.1 -o " + (dir / "curl.bin").string() + " " + url), 0);
  EXPECT_TRUE(readFile(dir / "curl.bin") == manuscript);
}

TEST_F(NetFTPTest, CommandsAndTheirRefusals) {
  NetServer server({"ftp", (dir / "root").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  writeFile(dir / "root" / "box" / "old.bin", "12345");
  PKiRef<Sink> log = PKiRef<Sink>::Adopt(new Sink);
  PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", server.Port()));
  ASSERT_TRUE(c);
  c->SetLogStream(log.Get());
  c->SetClearLogin(PKiClearLogin::kAllow);
  EXPECT_EQ(c->Login(u"", u"pw"), -1);  // a password without user: nothing is sent
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);
  EXPECT_EQ(log->bytes, "");
  EXPECT_EQ(c->Login(u"artist", u"wrong"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPLogin);
  ASSERT_EQ(c->Login(u"artist", u"pa55word"), 0);
  // The protocol log: arrows, CR LF, and no password in clear.
  EXPECT_NE(log->bytes.find("<== USER artist\r\n==> 331 "), std::string::npos) << log->bytes;
  EXPECT_NE(log->bytes.find("<== PASS ****\r\n==> 230"), std::string::npos);
  EXPECT_EQ(log->bytes.find("pa55word"), std::string::npos);
  EXPECT_EQ(log->bytes.find("wrong"), std::string::npos);
  EXPECT_NE(log->bytes.find("<== TYPE I\r\n==> 200"), std::string::npos);

  EXPECT_EQ(c->ChangeDirectory(u"nowhere"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPCwd);
  EXPECT_EQ(c->ChangeDirectory(u"box"), 0);
  EXPECT_EQ(c->FileSize(u"old.bin"), 5);
  EXPECT_EQ(c->FileSize(u"missing.bin"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPSize);
  EXPECT_EQ(c->ChangeMode(u"600", u"old.bin"), 0);
  EXPECT_NE(log->bytes.find("<== SITE CHMOD 600 old.bin\r\n==> 200"), std::string::npos);
  // A name with a line end would smuggle in a command of its own: nothing is sent.
  size_t logged = log->bytes.size();
  EXPECT_EQ(c->Retrieve(u"x\r\nDELE old.bin"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);
  EXPECT_EQ(c->ChangeDirectory(u"box\nDELE old.bin"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);
  EXPECT_EQ(log->bytes.size(), logged);
  EXPECT_EQ(c->FileSize(u"old.bin"), 5);  // still there, and the replies still in step
  EXPECT_EQ(c->Delete(u"old.bin"), 0);
  EXPECT_FALSE(std::filesystem::exists(dir / "root" / "box" / "old.bin"));
  EXPECT_EQ(c->Delete(u"old.bin"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPDele);
  EXPECT_EQ(c->Retrieve(u"missing.bin"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPRetr);
  EXPECT_EQ(c->SendCommand(PKiString(), u"x"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);

  // Active mode announces the control connection's local address and the listening port.
  ASSERT_EQ(c->SendPort(), 0);
  std::smatch m;
  ASSERT_TRUE(std::regex_search(log->bytes, m, std::regex("<== PORT 127,0,0,1,(\\d+),(\\d+)\r\n==> 200")));
  EXPECT_GT(std::stoi(m[1]) * 256 + std::stoi(m[2]), 0);

  // Closing a data stream twice reads one final reply: the next reply is still in step.
  writeFile(dir / "root" / "box" / "two.bin", "two");
  ASSERT_EQ(c->OpenDataConnection(1), 0);
  ASSERT_EQ(c->Retrieve(u"two.bin"), 0);
  PKiStream* data = c->DataStream();
  ASSERT_NE(data, nullptr);
  char buf[8];
  uint32_t count = 0;
  EXPECT_EQ(data->ReadFully(buf, 8, &count, 0), kPKiPartial);
  EXPECT_EQ(count, 3u);
  EXPECT_EQ(data->Close(), 0);
  EXPECT_EQ(data->Close(), 0);
  EXPECT_EQ(c->FileSize(u"two.bin"), 3);
  EXPECT_EQ(c->DataStream(), nullptr);  // no data connection now
  EXPECT_EQ(PKiTakeLastError(), kPKiErrNoMemory);

  // Without user and password the login is anonymous.
  PKiRef<Sink> anonymousLog = PKiRef<Sink>::Adopt(new Sink);
  PKiRef<PKiFTPConnection> a = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", server.Port()));
  ASSERT_TRUE(a);
  a->SetLogStream(anonymousLog.Get());
  EXPECT_EQ(a->Login(PKiString(), PKiString()), 0);
  EXPECT_NE(anonymousLog->bytes.find("<== USER anonymous\r\n"), std::string::npos) << anonymousLog->bytes;
  EXPECT_NE(anonymousLog->bytes.find("<== PASS ****\r\n==> 230"), std::string::npos);
  EXPECT_NE(anonymousLog->bytes.find("<== TYPE I\r\n==> 200"), std::string::npos);
}

TEST_F(NetFTPTest, OverIPv6) {
  NetServer server({"ftp-v6", (dir / "root").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  writeFile(dir / "local" / "six.bin", pattern(5000, 6));
  for (int passive : {1, 0}) {
    PKiRef<PKiFTPConnection> c = Login(u"::1", server.Port());
    ASSERT_TRUE(c);
    EXPECT_EQ(PKiFTPStoreFile(c.Get(), Local("six.bin"), u"six.bin", passive), 0) << passive;
    EXPECT_EQ(PKiFTPRetrieveFile(c.Get(), u"six.bin", Local("back.bin"), passive), 0) << passive;
    EXPECT_EQ(readFile(dir / "local" / "back.bin"), pattern(5000, 6));
  }
}

TEST_F(NetFTPTest, RetrieveThroughAnHttpProxy) {
  NetServer server({"ftp", (dir / "root").string()}, dir);
  NetServer proxy({"ftp-proxy"}, dir);
  ASSERT_NE(server.Port(), 0);
  ASSERT_NE(proxy.Port(), 0);
  writeFile(dir / "root" / "box" / "via.bin", pattern(40000, 3));
  PKiRef<PKiFTPProxyConnection> c = PKiRef<PKiFTPProxyConnection>::Adopt(
      PKiCreateFTPProxyConnection(u"127.0.0.1", server.Port(), u"127.0.0.1", proxy.Port()));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Store(u"x"), kPKiNotSupported);
  // The login goes to the proxy in the clear, inside the URL: only as agreed.
  EXPECT_EQ(c->Login(u"artist", u"pa55word"), -1);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrClearLogin);
  c->SetClearLogin(PKiClearLogin::kAllow);
  EXPECT_EQ(c->Login(u"artist", u"pa55word"), 0);
  EXPECT_EQ(c->ChangeDirectory(u"/box"), 0);
  EXPECT_EQ(PKiFTPRetrieveFile(c.Get(), u"via.bin", Local("via.bin"), 1), 0);
  EXPECT_EQ(readFile(dir / "local" / "via.bin"), pattern(40000, 3));
  EXPECT_EQ(c->Retrieve(u"missing.bin"), 0);
  EXPECT_EQ(c->DataStream(), nullptr);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrHTTPStatus);
}

TEST_F(NetFTPTest, MisbehavingServersEndInClearErrors) {
  struct Case {
    const char* kind;
    uint32_t code;
  } cases[] = {
      {"ftp-endless", kPKiErrLineTooLong},
      {"ftp-silent-pasv", kPKiErrTimeout},
      {"ftp-pasv-garbled", kPKiErrNoMemory},  // no "(h1,h2,h3,h4,p1,p2)": no address
      {"silent", kPKiErrTimeout},  // not even a greeting
      {"ftp-refuse-store", kPKiErrFTPTransfer},  // the data went, the server refused it
  };
  writeFile(dir / "local" / "refused.bin", "manuscript");
  PKiTimeouts t;
  t.connectMs = 1000;
  t.ioMs = 600;
  PKiSetDefaultTimeouts(t);
  for (const Case& c : cases) {
    NetServer server({"hostile", c.kind}, dir);
    ASSERT_NE(server.Port(), 0);
    auto start = Clock::now();
    PKiRef<PKiFTPConnection> ftp = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(u"127.0.0.1", server.Port()));
    int result = -1;
    if (ftp) ftp->SetClearLogin(PKiClearLogin::kAllow);
    if (ftp && ftp->Login(u"u", u"p") == 0) {
      result = ftp->OpenDataConnection(1);
      if (result == 0) result = PKiFTPStoreFile(ftp.Get(), Local("refused.bin"), u"refused.bin", 1);
    }
    EXPECT_EQ(result, -1) << c.kind;
    EXPECT_EQ(PKiTakeLastError(), c.code) << c.kind;
    ftp.Reset();
    PKiTakeLastError();
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(3)) << c.kind;
  }
}

TEST_F(NetFTPTest, ReplyReader) {
  PKiRef<Bytes> in = PKiRef<Bytes>::Adopt(
      new Bytes("220-Welcome\r\n220-second\r\n220 ready\r\n331 Password\r\n150-half\r\n"));
  PKiRef<PKiFTPResponse> greeting = PKiRef<PKiFTPResponse>::Adopt(PKiReadFTPResponse(in.Get()));
  ASSERT_TRUE(greeting);
  EXPECT_EQ(greeting->LineCount(), 3u);
  EXPECT_EQ(greeting->Code(), 220);
  EXPECT_TRUE(greeting->Line(2).EqualsText(u"220 ready"));
  EXPECT_TRUE(greeting->Line(3).IsEmpty());
  PKiRef<PKiFTPResponse> next = PKiRef<PKiFTPResponse>::Adopt(PKiReadFTPResponse(in.Get()));
  EXPECT_EQ(next->Code(), 331);
  EXPECT_EQ(next->LineCount(), 1u);
  // A dash line and then the end of the connection: the lines read so far.
  PKiRef<PKiFTPResponse> cut = PKiRef<PKiFTPResponse>::Adopt(PKiReadFTPResponse(in.Get()));
  EXPECT_EQ(cut->LineCount(), 1u);
  EXPECT_EQ(cut->Code(), 150);
  PKiRef<PKiFTPResponse> none = PKiRef<PKiFTPResponse>::Adopt(PKiReadFTPResponse(in.Get()));
  EXPECT_EQ(none->LineCount(), 0u);
  EXPECT_EQ(none->Code(), 0);
}

}  // namespace
