// The HTTP client against loopback servers: the test's file and echo server,
// tinyproxy, curl as the reference for the bytes, and servers that misbehave.
#include <gtest/gtest.h>

#include <chrono>

#include "NetServers.h"
#include "PKiByteBuffer.h"
#include "PKiError.h"
#include "PKiFile.h"
#include "PKiHTTPConnection.h"
#include "PKiTextIO.h"
#include "win32/registry.h"

namespace {

using namespace pknet_test;
using Clock = std::chrono::steady_clock;

// Collects the bytes written to it.
struct Sink : PKiStream {
  std::string bytes;
  // The sink takes data and gives none: a read reports zero bytes and fails, so code that mixes up
  // the two directions fails at once.
  int Read(void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
  int Write(const void* src, uint32_t n, uint32_t* count, int) override {
    bytes.append(static_cast<const char*>(src), n);
    // A write takes its n bytes whole, so callers never see a short write here; count may be null.
    if (count) *count = n;
    return 0;
  }
};

// The user's registry in a folder of the test, with the library reading the
// user's proxy settings; both put back when it goes. Nothing of the
// environment's proxies leaks in: the key always holds "ProxyEnable".
class UserProxySettings {
 public:
  explicit UserProxySettings(const std::filesystem::path& home) {
    // The text is copied before setenv runs, because the pointer from getenv may not survive a
    // change of that variable. m_hadOld is kept apart from the text, since a variable set to an
    // empty string is not the same as an unset one.
    if (const char* old = getenv("XDG_CONFIG_HOME")) m_old = old, m_hadOld = true;
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    PKiUseSystemProxySettings();
  }
  ~UserProxySettings() {
    if (m_hadOld) setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    // Default settings go in explicitly, so later tests stop following the registry.
    PKiSetProxySettings(PKiProxySettings());
  }
  // server NULL removes "ProxyServer"; the text is stored as code page 932 bytes.
  void Set(DWORD enable, const char* server) {
    // The ASSERT below leaves only this function when it fails; the calling test goes on with
    // whatever settings were there before.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    RegSetValueExA(key, "ProxyEnable", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&enable), sizeof enable);
    // The stored size counts the terminating NUL, as REG_SZ data should: "a:1" is written as 4
    // bytes. Deleting a value that is not there does no harm, as the result is not looked at.
    if (server)
      RegSetValueExA(key, "ProxyServer", 0, REG_SZ, reinterpret_cast<const BYTE*>(server),
                     static_cast<DWORD>(strlen(server) + 1));
    else
      RegDeleteValueA(key, "ProxyServer");
    RegCloseKey(key);
  }

 private:
  std::string m_old;
  bool m_hadOld = false;
};

// Each test gets an empty folder, short time-outs and no proxy. The time-outs and proxy settings
// belong to the whole process, so a test that changes them must put them back, as
// UserProxySettings does in its destructor.
class NetHTTPTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Drops an error code left by earlier code, which Get would otherwise report as its own.
    PKiTakeLastError();
    // The process id keeps test programs that run side by side out of each other's files. Tests in
    // one process use the same name one after the other, which works because TearDown removes the
    // folder.
    dir = std::filesystem::temp_directory_path() / ("pkinet-http-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "www");
    PKiTimeouts t;
    t.connectMs = 2000;
    // Every wait for a silent server costs this long, so it has to stay well below the five
    // seconds that the hostile cases are given.
    t.ioMs = 1500;
    PKiSetDefaultTimeouts(t);
    PKiSetProxySettings(PKiProxySettings());  // no proxy unless a test sets one
  }
  void TearDown() override {
    PKiSetDefaultTimeouts(PKiTimeouts());
    // Objects still in the pool go before the folder does. Locals of the test body, such as
    // servers and UserProxySettings, are already destroyed at this point.
    PKiDrainAutoreleasePool();
    std::filesystem::remove_all(dir);
  }
  std::string Url(int port, const char* path) { return "http://127.0.0.1:" + std::to_string(port) + path; }
  // GET through the library: the body, or "<error 0x...>".
  std::string Get(const std::string& url, uint64_t limit = 0) {
    PKiRef<Sink> sink = PKiRef<Sink>::Adopt(new Sink);
    // With the default limit of 0 the 307207-byte download passes, so 0 sets no small cap. On
    // failure the bytes already collected are thrown away and only the code is returned, which
    // lets a test compare success and failure as plain text.
    if (PKiHTTPGet(PKiString::FromUtf8(url), sink.Get(), limit) != 0) {
      char text[32];
      // Eight padded hex digits make the text 18 characters long, which fits the buffer with its
      // NUL.
      snprintf(text, sizeof text, "<error 0x%08x>", PKiTakeLastError());
      return text;
    }
    return sink->bytes;
  }
  std::filesystem::path dir;
};

TEST_F(NetHTTPTest, DownloadMatchesCurlDirectAndThroughTheProxy) {
  // 300 * 1024 + 7 is 307207 bytes: many reads long, and with an odd rest that does not fill a
  // round block.
  std::string body = pattern(300 * 1024 + 7);
  writeFile(dir / "www" / "page.bin", body);
  NetServer server({"files", (dir / "www").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  std::string url = Url(server.Port(), "/page.bin");
  // The option --noproxy '*' keeps curl off any proxy named in the environment. Without -f curl
  // also ends with 0 on an HTTP error page, so the comparison with body below is what proves the
  // reference good.
  ASSERT_EQ(run("curl -s --noproxy '*' -o " + (dir / "curl.bin").string() + " " + url), 0);
  std::string reference = readFile(dir / "curl.bin");
  ASSERT_EQ(reference, body);
  // Comparing inside EXPECT_TRUE keeps a failure from printing two bodies of 300 KB each.
  EXPECT_TRUE(Get(url) == reference);

  // Through tinyproxy, named for http in the user's settings.
  TinyProxy proxy(dir);
  // The skip leaves the test here, after the direct download has been checked.
  if (!proxy.Port()) GTEST_SKIP() << "tinyproxy is not installed";
  UserProxySettings user(dir / "config");
  // The ftp entry comes first and names another port, so the download works only if the entry is
  // chosen by scheme and not by position.
  user.Set(1, ("ftp=127.0.0.1:1;http=127.0.0.1:" + std::to_string(proxy.Port())).c_str());
  EXPECT_TRUE(Get(url) == reference);
  // The setting is what the client follows: a proxy nobody runs is an error.
  user.Set(1, "http=127.0.0.1:1");
  // The file server is still up and would answer a direct request, so this error shows that the
  // client does not fall back to a direct connection when the proxy fails.
  EXPECT_EQ(Get(url), "<error 0x81010001>");
  user.Set(1, ("http=127.0.0.1:" + std::to_string(proxy.Port())).c_str());
  // An error status relayed by the proxy gives the same code as the "bad-request" case further
  // down gives without one.
  EXPECT_EQ(Get(Url(server.Port(), "/missing")), "<error 0x9002000a>");
}

TEST_F(NetHTTPTest, DownloadOverIPv6) {
  writeFile(dir / "www" / "v6.txt", "over six");
  NetServer server({"files-v6", (dir / "www").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  // The brackets keep the colons of the address apart from the one before the port. Url() is of no
  // use here because it always writes 127.0.0.1.
  EXPECT_EQ(Get("http://[::1]:" + std::to_string(server.Port()) + "/v6.txt"), "over six");
}

TEST_F(NetHTTPTest, RequestBodiesAreSentAsAnnounced) {
  NetServer echo({"files", (dir / "www").string()}, dir);
  ASSERT_NE(echo.Port(), 0);
  // Sends the request on a fresh connection and returns the server's echo, which holds the
  // request's head, a blank line and the body as they arrived. The bytes are copied into a string
  // before the connection goes. Checks inside are EXPECTs because an ASSERT cannot return from a
  // function that has a result.
  auto post = [&](PKiHTTPRequest* request) {
    PKiRef<PKiHTTPConnection> c = PKiRef<PKiHTTPConnection>::Adopt(PKiCreateHTTPConnection(u"127.0.0.1", echo.Port()));
    EXPECT_TRUE(c);
    request->SetMethod(u"POST");
    request->SetURI(u"/echo");
    // The Host header carries the port, since the server does not listen on the default one.
    request->SetHost(PKiString::Formatted(u"127.0.0.1:%d", echo.Port()));
    PKiHTTPResponse* response = c->Send(request);
    EXPECT_NE(response, nullptr);
    PKiByteBuffer* bytes = response ? response->ReadBodyBuffer(1 << 20) : nullptr;
    return bytes ? std::string(reinterpret_cast<char*>(bytes->Data()), bytes->Size()) : std::string();
  };

  // Two parts whose field and file names are Japanese: the announced length is
  // the body's bytes in code page 932.
  PKiRef<PKiHTTPRequest> form = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
  form->SetBoundary(u"----------boundary");
  PKiRef<PKiByteBuffer> file = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(5));
  // The length is given because the data starts with a NUL. It also ends in a line end, which must
  // not be confused with the one that goes before the next boundary.
  file->Assign("\x00\x01\x02\r\n", 5);
  PKiRef<PKiHTTPContent> field = PKiRef<PKiHTTPContent>::Adopt(new PKiHTTPContent);
  field->SetPart(u"form-data", u"名前", PKiString());
  PKiRef<PKiByteBuffer> value = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(3));
  value->Assign("abc", 3);
  field->SetData(PKiString(), value.Get());
  PKiRef<PKiHTTPContent> part = PKiRef<PKiHTTPContent>::Adopt(new PKiHTTPContent);
  part->SetPart(u"form-data", u"原稿", u"原稿.bin");
  part->SetData(u"application/octet-stream", file.Get());
  form->AddContent(field.Get());
  form->AddContent(part.Get());
  std::string echoed = post(form.Get());
  // The first blank line ends the request's head. Later ones belong to the parts, each of which
  // has a small head of its own, so the search must not start from the end.
  size_t split = echoed.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos);
  std::string head = echoed.substr(0, split), body = echoed.substr(split + 4);
  // ContentLength() is checked twice: against the header that was sent and against the bytes that
  // arrived. If the two differed, the server would wait for missing bytes or cut the body short.
  EXPECT_NE(head.find("Content-Length: " + std::to_string(form->ContentLength())), std::string::npos) << head;
  EXPECT_EQ(body.size(), form->ContentLength());
  EXPECT_NE(head.find("multipart/form-data; boundary=\"----------boundary\""), std::string::npos);
  // A delimiter is two dashes and the boundary: 2 + 18 characters make the 20 compared here, 12
  // dashes in a row among them.
  EXPECT_EQ(body.substr(0, 20), "------------boundary");
  // Two characters become four bytes in code page 932. UTF-8 would take six, so a length counted
  // in characters or in UTF-8 would be wrong.
  EXPECT_NE(body.find("name=\"\x96\xbc\x91\x4f\""), std::string::npos);
  // The count of 70 is needed because the text holds a NUL, where a plain find would stop. It is
  // 63 bytes up to the blank line, 5 of data and 2 for the line end before the next delimiter.
  EXPECT_NE(body.find("filename=\"\x8c\xb4\x8d\x65.bin\"\r\nContent-Type: application/octet-stream\r\n\r\n"
                      "\x00\x01\x02\r\n\r\n", 0, 70),
            std::string::npos);
  // The closing delimiter is 20 characters, two more dashes and a line end, 24 in all.
  EXPECT_EQ(body.substr(body.size() - 24), "------------boundary--\r\n");

  // A quote or line end in a file name stays inside the name's quotes.
  PKiRef<PKiHTTPRequest> odd = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
  odd->SetBoundary(u"----------boundary");
  PKiRef<PKiHTTPContent> oddPart = PKiRef<PKiHTTPContent>::Adopt(new PKiHTTPContent);
  // Unescaped, the quote would end the file name early and the line end would start a new header,
  // "X: y.bin", in the part's head.
  oddPart->SetPart(u"form-data", u"file", u"a\"b\r\nX: y.bin");
  // The same value buffer already sits in the first form; contents share it by reference count and
  // do not use it up.
  oddPart->SetData(PKiString(), value.Get());
  odd->AddContent(oddPart.Get());
  echoed = post(odd.Get());
  split = echoed.find("\r\n\r\n");
  ASSERT_NE(split, std::string::npos);
  body = echoed.substr(split + 4);
  // Three characters became nine, so the announced length must be counted after the escaping.
  EXPECT_EQ(body.size(), odd->ContentLength());
  // A part without a content type has no Content-Type line: the blank line follows the disposition
  // directly.
  EXPECT_NE(body.find("name=\"file\"; filename=\"a%22b%0D%0AX: y.bin\"\r\n\r\nabc\r\n"), std::string::npos) << body;

  // One byte buffer: a URL-encoded body of its length.
  PKiRef<PKiHTTPRequest> urlencoded = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
  PKiRef<PKiByteBuffer> pairs = PKiRef<PKiByteBuffer>::Adopt(PKiCreateByteBuffer(17));
  // The text is sent as it stands, already encoded by the caller. Encoding it again would turn %40
  // into %2540 and make the body longer than 17.
  pairs->Assign("user=a&pass=b%40c", 17);
  urlencoded->AddContent(pairs.Get());
  echoed = post(urlencoded.Get());
  EXPECT_NE(echoed.find("Content-Length: 17\r\n"), std::string::npos);
  EXPECT_NE(echoed.find("application/x-www-form-urlencoded"), std::string::npos);
  EXPECT_EQ(echoed.substr(echoed.size() - 17), "user=a&pass=b%40c");

  // A header value or request URI with a line end is refused before anything is sent.
  PKiRef<PKiHTTPRequest> smuggler = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
  smuggler->AddHeader(u"X-Name", u"a\r\nX-Injected: 1");
  PKiRef<PKiHTTPConnection> c = PKiRef<PKiHTTPConnection>::Adopt(PKiCreateHTTPConnection(u"127.0.0.1", echo.Port()));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->Send(smuggler.Get()), nullptr);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);
  // Written as it is, this URI would finish the request line and its headers and then begin a
  // second request for /b.
  EXPECT_EQ(c->WriteRequestLine(u"GET", u"/a HTTP/1.1\r\nX-Injected: 1\r\n\r\nGET /b"), kPKiBadArgument);
  // A lone line feed is refused as well, not just the full pair.
  EXPECT_EQ(c->WriteHeader(u"X-Name", u"a\nb"), kPKiBadArgument);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrBadArgument);

  // No contents: no length, the URL-encoded type all the same.
  PKiRef<PKiHTTPRequest> empty = PKiRef<PKiHTTPRequest>::Adopt(PKiCreateHTTPRequest());
  empty->AddHeader(u"Content-Length", u"999");  // left out: the request writes its own
  echoed = post(empty.Get());
  // The search covers the whole echo, so it rules out the caller's 999 as well as a length of the
  // request's own.
  EXPECT_EQ(echoed.find("Content-Length"), std::string::npos) << echoed;
  EXPECT_NE(echoed.find("Content-Type: application/x-www-form-urlencoded"), std::string::npos);
}

// Each kind of answer is fetched through Get, which must end with the body or one definite code.
// The cases chunked, continue and early-hints are unusual but valid answers, so for them the body
// has to arrive; the others must fail.
TEST_F(NetHTTPTest, MisbehavingServersEndInClearErrors) {
  struct Case {
    // Names the case in failure messages and is also the URL path: "silent" is fetched as /silent.
    const char* kind;
    std::string expected;
  } cases[] = {
      {"endless-line", "<error 0x80000003>"},
      {"many-headers", "<error 0x80000003>"},
      {"silent", "<error 0x81010006>"},
      {"redirect-loop", "<error 0x9002000d>"},
      {"redirect-away", "<error 0x9002000c>"},
      {"long-body", "<error 0x9002000b>"},
      {"short-body", "<error 0x9002000b>"},
      {"bad-chunk", "<error 0x9002000e>"},
      {"chunked", "hello world"},
      {"continue", "body"},
      {"early-hints", "final"},
      {"switching", "<error 0x9002000e>"},
      {"bad-request", "<error 0x9002000a>"},
  };
  // One server handles all the cases in turn, so a case that left it stuck would show up in those
  // after it.
  NetServer server({"hostile"}, dir);
  ASSERT_NE(server.Port(), 0);
  for (const Case& c : cases) {
    auto start = Clock::now();
    EXPECT_EQ(Get(Url(server.Port(), ("/" + std::string(c.kind)).c_str())), c.expected) << c.kind;
    // A single silent wait ends after 1.5 seconds; the bound leaves room for a slow machine but
    // catches a client that keeps reading an endless answer.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(5)) << c.kind;
    PKiDrainAutoreleasePool();
  }
}

TEST_F(NetHTTPTest, BodyLimit) {
  writeFile(dir / "www" / "big.bin", std::string(5000, 'q'));
  NetServer server({"files", (dir / "www").string()}, dir);
  ASSERT_NE(server.Port(), 0);
  EXPECT_EQ(Get(Url(server.Port(), "/big.bin"), 4096), "<error 0x9002000f>");
  // The limit is inclusive: 5000 bytes pass under a limit of 5000, while 4096 is too small. An
  // error text is 18 characters long, so it cannot pass for the right size.
  EXPECT_EQ(Get(Url(server.Port(), "/big.bin"), 5000).size(), 5000u);
  EXPECT_EQ(Get("ftp://127.0.0.1/x"), "<error 0x80000002>");
}

// A stream over fixed bytes for the readers.
struct Bytes : PKiStream {
  std::string data;
  // Offset of the next byte to hand out; it never goes beyond data.size(), so the subtraction in
  // Read cannot wrap.
  size_t pos = 0;
  explicit Bytes(std::string d) : data(std::move(d)) {}
  int Read(void* dst, uint32_t n, uint32_t* count, int) override {
    // The result is at most n, so it fits 32 bits whatever the size of the data.
    uint32_t k = std::min<size_t>(n, data.size() - pos);
    memcpy(dst, data.data() + pos, k);
    pos += k;
    *count = k;
    // The end is reported by the read after the last byte, not with it: 5 bytes read in fours give
    // 4, then 1, then the end.
    return k ? 0 : kPKiEnd;
  }
  int Write(const void*, uint32_t, uint32_t* count, int) override {
    *count = 0;
    return -1;
  }
};

TEST_F(NetHTTPTest, ResponseReader) {
  // The X-Odd line has no colon, and the chunk size 1a is hexadecimal for the 26 letters that
  // follow.
  PKiRef<Bytes> in = PKiRef<Bytes>::Adopt(
      new Bytes("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nX-Odd\r\n\r\n1a\r\nabcdefghijklmnopqrstuvwxyz\r\n0\r\n\r\n"));
  PKiRef<PKiHTTPResponse> r = PKiRef<PKiHTTPResponse>::Adopt(PKiReadHTTPResponse(in.Get()));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->Status(), 200);
  EXPECT_TRUE(r->Version().EqualsText(u"HTTP/1.1"));
  EXPECT_TRUE(r->IsChunked());
  // A line without a colon keeps its place in the list but gets an empty name, so code that walks
  // the headers must expect one.
  EXPECT_TRUE(static_cast<PKiHTTPHeaderEntry*>(r->Headers()->At(1))->Name().IsEmpty());
  char buf[64];
  uint32_t count = 0;
  // The buffer has room for 64 bytes, yet only the 26 of the chunk arrive; size lines and line
  // ends are taken out by the body stream.
  EXPECT_EQ(r->Body()->Read(buf, 64, &count, 0), 0);
  EXPECT_EQ(count, 26u);
  EXPECT_EQ(r->Body()->Read(buf, 64, &count, 0), -1);
  EXPECT_EQ(count, 0u);

  // A first line without a space cannot be split into version and status, so no response is made.
  PKiRef<Bytes> noSpace = PKiRef<Bytes>::Adopt(new Bytes("garbage\r\n\r\n"));
  EXPECT_EQ(PKiReadHTTPResponse(noSpace.Get()), nullptr);
  PKiHTTPResponse plain;
  // Parsing succeeds even though the status is not a number; it then reads as 0, so callers must
  // look at Status() too.
  EXPECT_EQ(plain.ParseStatusLine(u"HTTP/1.0 abc"), 0);
  EXPECT_EQ(plain.Status(), 0);
}

TEST_F(NetHTTPTest, ProxySettings) {
  struct Case {
    bool enabled;
    const char16_t* server;
    // Compared without regard to case. An entry without a scheme applies to any, and the first
    // that fits wins: "all:3128;http=a:1" gives all:3128 for http. Empty entries between
    // semicolons are passed over.
    const char16_t* scheme;
    // 1 means that an entry applies to the scheme, not that it is usable: "ftp=" gives 1 with an
    // empty host, and "ftp=nohost" gives 1 with port 0. With 0, host and port stay empty and 0.
    int result;
    const char16_t* host;
    uint32_t port;
  } cases[] = {
      {false, u"proxy:8080", u"http", 0, u"", 0},
      {true, u"http=a:1;ftp=b:2", u"ftp", 1, u"b", 2},
      {true, u"http=a:1;ftp=b:2", u"HTTP", 1, u"a", 1},
      {true, u"all:3128;http=a:1", u"http", 1, u"all", 3128},
      {true, u"http=a:1", u"ftp", 0, u"", 0},
      {true, u"ftp=nohost", u"ftp", 1, u"nohost", 0},
      {true, u"ftp=", u"ftp", 1, u"", 0},
      {true, u"ftp=b:2;;http=a:1", u"http", 1, u"a", 1},
      {true, u"ftp=b:2;", u"http", 0, u"", 0},
  };
  // The same cases from the user's registry values, read at every call.
  UserProxySettings user(dir / "config");
  for (const Case& c : cases) {
    PKiProxySettings s;
    s.enabled = c.enabled;
    s.server = c.server;
    for (bool fromRegistry : {false, true}) {
      SCOPED_TRACE(PKiString(c.server).ToUtf8() + (fromRegistry ? " (registry)" : ""));
      PKiString host;
      uint32_t port = 0;
      if (fromRegistry) {
        // The texts are plain ASCII, so their UTF-8 bytes are also right in code page 932.
        user.Set(c.enabled, PKiString(c.server).ToUtf8().c_str());
        EXPECT_EQ(PKiGetProxyForScheme(c.scheme, &host, &port), c.result);
      } else {
        EXPECT_EQ(PKiProxyForScheme(s, c.scheme, &host, &port), c.result);
      }
      EXPECT_TRUE(host.EqualsText(c.host));
      EXPECT_EQ(port, c.port);
    }
  }
  // Enabled without a server text, or with an empty one: no proxy.
  user.Set(1, nullptr);
  EXPECT_EQ(PKiGetProxyForScheme(u"http", nullptr, nullptr), 0);
  user.Set(1, "");
  EXPECT_EQ(PKiGetProxyForScheme(u"http", nullptr, nullptr), 0);
}

}  // namespace
