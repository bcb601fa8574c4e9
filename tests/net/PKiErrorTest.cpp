// Per-thread error codes, the trace hook and the masking of secrets.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PKNInterface.h"
#include "PKiError.h"
#include "PKiURIString.h"

namespace {

TEST(NetErrorTest, FirstCodeWinsUntilTaken) {
  PKiTakeLastError();
  EXPECT_EQ(PKiTakeLastError(), 0u);
  PKiSetLastError(kPKiErrHostNotFound);
  PKiSetLastError(kPKiErrConnect);  // the layer above: dropped
  EXPECT_EQ(PKiTakeLastError(), kPKiErrHostNotFound);
  PKiErrorManager::Instance().SetError(kPKiErrConnect);
  EXPECT_EQ(PKiErrorManager::Instance().TakeError(), kPKiErrConnect);
}

TEST(NetErrorTest, CodesStayOnTheirThread) {
  PKiTakeLastError();
  PKiSetLastError(kPKiErrFTPLogin);
  uint32_t seen = 1;
  std::thread([&seen] {
    seen = PKiTakeLastError();
    PKiSetLastError(kPKiErrThread);
  }).join();
  EXPECT_EQ(seen, 0u);
  EXPECT_EQ(PKiTakeLastError(), kPKiErrFTPLogin);
}

// The interface slot: first code wins, one slot per thread, and the library's
// pending code is read before it.
TEST(NetErrorTest, InterfaceSlotIsPerThreadAndReadAfterTheLibrarys) {
  while (PKNGetLastErrorEx() != 0) {
  }
  PKNSetLastError(kPKNErrLogin);
  PKNSetLastError(kPKNErrRefused);  // a code is pending: dropped
  // Several threads at once, each with its own code, each reading back only its own.
  std::vector<uint32_t> before(8, 1), after(8, 0);
  std::vector<std::thread> threads;
  for (uint32_t i = 0; i < 8; ++i)
    threads.emplace_back([i, &before, &after] {
      before[i] = PKNErrorManager::Instance().TakeError();  // a fresh thread has none
      for (int round = 0; round < 200; ++round) {
        PKNSetLastError(0xC0020000u + i);
        PKNSetLastError(kPKNErrNoSpace);
        uint32_t code = PKNErrorManager::Instance().TakeError();
        if (code != 0xC0020000u + i) {
          after[i] = code;
          return;
        }
      }
      PKNErrorManager::Instance().SetError(0xC0030000u + i);
      after[i] = PKNGetLastErrorEx();
    });
  for (auto& t : threads) t.join();
  for (uint32_t i = 0; i < 8; ++i) {
    EXPECT_EQ(before[i], 0u) << i;
    EXPECT_EQ(after[i], 0xC0030000u + i) << i;
  }
  PKiTakeLastError();
  PKiSetLastError(kPKiErrConnect);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKiErrConnect);  // the library's code first
  EXPECT_EQ(PKNGetLastErrorEx(), kPKNErrLogin);    // then this thread's own interface code
  EXPECT_EQ(PKNGetLastErrorEx(), 0u);
  EXPECT_EQ(PKNGetLastError(), 0xFFFFFFFFu);
}

TEST(NetErrorTest, SecretsAreMasked) {
  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"<== PASS s3cret", u"<== PASS ****"},
      {u"PASS a b\r\n", u"PASS ****\r\n"},
      {u"url = [ftp://user:pw@host:21/a/b]", u"url = [ftp://user:****@host:21/a/b]"},
      {u"ftp://us%40er:p@ss@h/x", u"ftp://us%40er:****@h/x"},
      {u"http://host/path?a=b@c:d", u"http://host/path?a=b@c:d"},
      {u"ftp://anonymous@host/", u"ftp://anonymous@host/"},
      {u"<== USER PASSWORD", u"<== USER PASSWORD"},
  };
  for (const Case& c : cases)
    EXPECT_TRUE(PKiMaskSecrets(c.in).EqualsText(c.out)) << PKiMaskSecrets(c.in).ToUtf8();
}

// The mask takes exactly what the URL parser takes as the password, also when
// it holds characters that end an address elsewhere (a blank, '#', ']', a tab)
// or the URL sits inside a trace line: the password is gone, nothing else is.
TEST(NetErrorTest, TheMaskTakesWhatTheParserTakesAsThePassword) {
  struct Case {
    const char16_t* url;
    const char16_t* password;  // what the parser takes
  } cases[] = {
      {u"ftp://user:pw@host:21/a/b", u"pw"},
      {u"ftp://user:p w@host/a", u"p w"},  // a blank
      {u"ftp://user:p#w@host/a", u"p#w"},  // '#'
      {u"ftp://user:p]w@host/a", u"p]w"},  // ']'
      {u"ftp://user:p[x]@host/a", u"p[x]"},
      {u"ftp://user:p\tw@host", u"p\tw"},  // a tab, no path
      {u"http://user:a:b@c@[::1]:8080/x?q=1", u"a:b@c"},  // ':' and '@' inside, an IPv6 host
      {u"ftp://user:p?w@host/a", u""},  // '?' starts the query: no user information
      {u"ftp://user:p/w@host/a", u""},  // '/' starts the path: no user information
      {u"ftp://user:@host/", u""},      // an empty password
  };
  for (const Case& c : cases) {
    const PKiString url(c.url);
    SCOPED_TRACE(url.ToUtf8());
    PKiRef<PKiURIString> parsed = PKiRef<PKiURIString>::Adopt(new PKiURIString(url));
    const PKiString password = parsed->Password();
    EXPECT_TRUE(password.EqualsText(c.password)) << password.ToUtf8();
    // What the mask must give: the password's place (after "user:") as "****".
    PKiString expected = url;
    if (!password.IsEmpty()) {
      const int at = url.IndexOf(u"user:") + 5;
      ASSERT_TRUE(url.Substring(at, password.Length()) == password);
      expected = url.Substring(0, at).Concat(u"****").Concat(url.Substring(at + password.Length(), -1));
    }
    EXPECT_TRUE(PKiMaskSecrets(url) == expected) << PKiMaskSecrets(url).ToUtf8();
    // Inside the trace lines that carry addresses.
    for (const char16_t* format : {u"url = [%s]", u"uri = [%s] and more", u"line = [%s]\r\nnext ftp://x"}) {
      const PKiString line = PKiString::Formatted(format, url.Chars());
      const PKiString masked = PKiMaskSecrets(line);
      if (!password.IsEmpty()) {
        EXPECT_LT(masked.IndexOf(password), 0) << masked.ToUtf8();
      }
      EXPECT_GE(masked.IndexOf(expected), 0) << masked.ToUtf8();
    }
  }
}

TEST(NetErrorTest, TraceLinesCarryATimeStampAndNoSecret) {
  std::vector<std::string> lines;
  PKiSetTraceSink([](const PKiString& line, void* ctx) { static_cast<std::vector<std::string>*>(ctx)->push_back(line.ToUtf8()); },
                  &lines);
  PKiTrace(u"<== %s %s", u"PASS", u"hunter2");
  PKiTrace(u"uri = [%s]", u"http://a:b@h/");
  PKiSetTraceSink(nullptr, nullptr);
  PKiTrace(u"dropped");
  ASSERT_EQ(lines.size(), 2u);
  // "YYYY/MM/DD hh:mm:ss " then the text and a line feed.
  EXPECT_EQ(lines[0].size(), 20 + std::string("<== PASS ****\n").size());
  EXPECT_EQ(lines[0][4], '/');
  EXPECT_EQ(lines[0][13], ':');
  EXPECT_EQ(lines[0].substr(20), "<== PASS ****\n");
  EXPECT_EQ(lines[1].substr(20), "uri = [http://a:****@h/]\n");
}

}  // namespace
