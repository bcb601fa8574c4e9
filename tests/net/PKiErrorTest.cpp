// Per-thread error codes, the trace hook and the masking of secrets.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "PKNInterface.h"
#include "PKiError.h"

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
