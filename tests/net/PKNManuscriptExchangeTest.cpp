// A manuscript's whole round through the exchange, as the program makes it:
// packed into a folder archive, enciphered with a fresh pass phrase, uploaded
// to the FTP place the service names (passive and active) and announced;
// then found on the received list, downloaded, deciphered with the listed
// phrase and unpacked into the same files. Once directly and once with the
// service reached through an HTTP proxy.
#include <gtest/gtest.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxString.h"
#include "NetServers.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKNDataSession.h"
#include "PKNInterface.h"
#include "PKiHTTPConnection.h"

namespace {

using namespace pknet_test;
namespace fs = std::filesystem;

std::mutex g_lock;
std::vector<uint32_t> g_messages;

int Record(PKNWindow, uint32_t message, uintptr_t, intptr_t) {
  std::lock_guard<std::mutex> hold(g_lock);
  g_messages.push_back(message);
  return 1;
}

// Every file below root by its relative path, with its bytes.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path());
  return files;
}

std::string Str(const char* p) { return p ? p : "(null)"; }

class NetManuscriptExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    PKNInitialize();
    while (PKNGetLastErrorEx() != 0) {
    }
    dir = fs::temp_directory_path() / ("pkinet-manuscript-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "root" / "box");
    fs::create_directories(dir / "local");
    fs::create_directories(dir / "manuscript" / "pages");
    PKiSetProxySettings(PKiProxySettings());
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    address = "http://127.0.0.1:" + std::to_string(service->Port()) + "/relaydesk/cmd.dll";
    // A story of two pages and a note; sizes off the cipher's blocks and chunks.
    writeFile(dir / "manuscript" / "story.txt", "two pages, for Friday\n");
    writeFile(dir / "manuscript" / "pages" / "p1.page", pattern(180 * 1024 + 5, 11));
    writeFile(dir / "manuscript" / "pages" / "p2.page", pattern(51201, 12));
    PKNSetPostMessageProc(&Record);
  }
  void TearDown() override {
    PKNSetPostMessageProc(nullptr);
    PKiSetProxySettings(PKiProxySettings());
    service.reset();
    ftp.reset();
    PKNFinalize();
    if (!dir.empty()) fs::remove_all(dir);
  }

  // Sends the manuscript folder to the account itself and fetches it back
  // into dir/"back-<tag>"; returns the enciphered bytes sent and received.
  void RoundTrip(int passive, const std::string& tag) {
    SCOPED_TRACE(tag);
    const std::string packed = (dir / "local" / (tag + ".arc")).string();
    const std::string sealed = (dir / "local" / (tag + ".enc")).string();
    {
      PKTOOL::PKFileCompression packer;
      ASSERT_TRUE(packer.Pack(KxFilePath(packed.c_str()), {KxFilePath((dir / "manuscript").string().c_str())}));
    }
    KxString phrase;
    PKTOOL::MakeTransferPhrase(phrase);
    {
      PKTOOL::PKEncryption cipher;
      ASSERT_TRUE(cipher.EncryptFile(phrase.GetStr(), KxFilePath(sealed.c_str()), KxFilePath(packed.c_str())));
    }
    // The enciphered file does not show the archive's magic.
    ASSERT_NE(readFile(sealed).substr(0, 4), "AZZQ");
    ASSERT_EQ(readFile(packed).substr(0, 4), "AZZQ");

    _PKNSession* s = PKNOpenSessionEx("artist", "pa55word", address.c_str());
    ASSERT_TRUE(s) << std::hex << PKNGetLastError();
    _PKNPartnerListEntry* partners = PKNGetPartnersList(s);
    ASSERT_TRUE(partners);
    EXPECT_EQ(Str(partners->id), "pr03");
    PKNFreePartnersList(partners);

    {
      std::lock_guard<std::mutex> hold(g_lock);
      g_messages.clear();
    }
    _PKNDataSession* up = PKNSetupUploadSession(s, sealed.c_str(), "artist", "hWndObserver", this, "encphrase",
                                                phrase.GetStr(), "ftppasv", reinterpret_cast<void*>(intptr_t{passive}),
                                                "ftpclear", reinterpret_cast<void*>(intptr_t{1}), nullptr);
    ASSERT_TRUE(up) << std::hex << PKNGetLastError();
    ASSERT_EQ(PKNStartDataSession(up), 1);
    int32_t result = -7;
    ASSERT_EQ(PKNJoinDataSession(up, &result, 30000), 1);
    EXPECT_EQ(result, 0);
    uint32_t done = 0, total = 0;
    PKNQueryDataProgress(up, &done, &total);
    EXPECT_EQ(done, static_cast<uint32_t>(fs::file_size(sealed)));
    EXPECT_EQ(done, total);
    PKNCloseDataSession(up);
    {
      std::lock_guard<std::mutex> hold(g_lock);
      ASSERT_FALSE(g_messages.empty());
      EXPECT_EQ(g_messages.front(), kPKNMsgDataOpened);
      EXPECT_EQ(g_messages.back(), kPKNMsgDataDone);
    }

    // The announced send is on the received list with its phrase and place.
    _PKNReceivedListEntry* received = PKNGetReceivedList(s, 0, 0);
    const _PKNReceivedListEntry* mine = nullptr;
    for (auto* e = received; e; e = e->next)
      if (Str(e->phrase) == phrase.GetStr()) mine = e;
    ASSERT_TRUE(mine);
    EXPECT_EQ(mine->fileSize, done);
    EXPECT_NE(Str(mine->location).find("ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/box/new.bin"),
              std::string::npos);

    const std::string fetched = (dir / "local" / (tag + "-back.enc")).string();
    _PKNDataSession* down = PKNSetupDownloadSession(s, mine, fetched.c_str(), "ftppasv",
                                                    reinterpret_cast<void*>(intptr_t{passive}), "ftpclear",
                                                    reinterpret_cast<void*>(intptr_t{1}), nullptr);
    ASSERT_TRUE(down);
    ASSERT_EQ(PKNStartDataSession(down), 1);
    ASSERT_EQ(PKNJoinDataSession(down, &result, 30000), 1);
    EXPECT_EQ(result, 0);
    PKNCloseDataSession(down);
    EXPECT_TRUE(readFile(fetched) == readFile(sealed)) << "the enciphered file came back changed";

    // Deciphered with the listed phrase and unpacked: the same files.
    const std::string opened = (dir / "local" / (tag + "-back.arc")).string();
    {
      PKTOOL::PKEncryption cipher;
      ASSERT_TRUE(cipher.DecryptFile(mine->phrase, KxFilePath(opened.c_str()), KxFilePath(fetched.c_str())));
    }
    const fs::path back = dir / ("back-" + tag);
    fs::create_directories(back);
    {
      PKTOOL::PKFileCompression unpacker;
      ASSERT_TRUE(unpacker.Unpack(KxFilePath(back.string().c_str()), KxFilePath(opened.c_str())));
    }
    EXPECT_TRUE(Files(back / "manuscript") == Files(dir / "manuscript"));
    PKNFreeReceivedList(received);
    EXPECT_EQ(PKNCloseSession(s), 1);
  }

  fs::path dir;
  std::unique_ptr<NetServer> ftp, service;
  std::string address;
};

TEST_F(NetManuscriptExchangeTest, PackedAndEncipheredManuscriptMakesTheRoundPassiveAndActive) {
  RoundTrip(1, "passive");
  RoundTrip(0, "active");
  // The second upload found the first one's name taken.
  EXPECT_TRUE(fs::exists(dir / "root" / "box" / "new.bin"));
  EXPECT_TRUE(fs::exists(dir / "root" / "box" / "new.bin.0"));
  EXPECT_EQ(readFile(dir / "posts.log").find("proxied"), std::string::npos);
}

TEST_F(NetManuscriptExchangeTest, ServiceThroughTheProxy) {
  TinyProxy proxy(dir);
  if (!proxy.Port()) GTEST_SKIP() << "tinyproxy is not installed";
  PKiProxySettings settings;
  settings.enabled = true;
  settings.server = PKiString::Formatted(u"http=127.0.0.1:%d", proxy.Port());
  PKiSetProxySettings(settings);
  RoundTrip(1, "passive");
  RoundTrip(0, "active");
  // Every post and page request went through the proxy; the files moved by
  // FTP directly (the data sessions never use one).
  for (const std::string& line : lines(readFile(dir / "posts.log")))
    EXPECT_NE(line.find("\"proxied\": true"), std::string::npos) << line;
  const std::string log = readFile(dir / "posts.log");
  for (const char* page : {"partnerslist", "readytosend", "receivedlist"})
    EXPECT_NE(log.find(std::string("relaydesk/pki/") + page + ".html\", \"proxied\""), std::string::npos) << page;
  EXPECT_NE(log.find("actionTransactionSend"), std::string::npos);
  EXPECT_NE(log.find("actionTransactionCatch"), std::string::npos);
}

}  // namespace
