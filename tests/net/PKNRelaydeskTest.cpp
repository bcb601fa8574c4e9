// The exchange-service client against a loopback service (servers/netserver.py
// "exchange") whose FTP place is the loopback FTP server.
#include <gtest/gtest.h>

#include <ctime>

#include "NetServers.h"
#include "PKNInterface.h"
#include "PKNRelaydesk.h"
#include "PKiError.h"
#include "PKiFTPConnection.h"
#include "PKiHTTPConnection.h"
#include "PKiURLHandler.h"
#include "PKiXMLElement.h"
#include "PKiByteBuffer.h"
#include "PKiConvert.h"
#include "PKiTextIO.h"

namespace {

using namespace pknet_test;

// The log and the literals are UTF-8, so texts are compared in that form and print readably on
// failure.
std::string S(const PKiString& text) { return text.ToUtf8(); }


// Works on the session object itself, below the exported calls, and checks both its return values
// and the exact fields that reach the service.
class NetExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    // Errors left by earlier tests would be taken for this test's own, so both ways of reading
    // them are used once.
    PKiTakeLastError();
    PKNGetLastErrorEx();
    dir = std::filesystem::temp_directory_path() / ("pkinet-exchange-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "root" / "box");
    std::filesystem::create_directories(dir / "local");
    PKiSetProxySettings(PKiProxySettings());
    // Started before the service, which needs this port to name the upload place.
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    address = PKiString::FromUtf8("http://127.0.0.1:" + std::to_string(service->Port()) + "/relaydesk/cmd.dll");
  }
  void TearDown() override {
    service.reset();
    ftp.reset();
    PKiDrainAutoreleasePool();
    if (!dir.empty()) std::filesystem::remove_all(dir);
  }
  // The service logs one line per post in order of arrival, so an index into the result is the
  // position of the post, with the first login attempt at 0.
  std::vector<std::string> Posts() { return lines(readFile(dir / "posts.log")); }

  std::filesystem::path dir;
  std::unique_ptr<NetServer> ftp, service;
  PKiString address;
};

// The session is held by a plain pointer so that the test decides when the last reference goes.
TEST_F(NetExchangeTest, LoginIsRefusedOrOpensASessionThatLogsOutWhenReleased) {
  PKNRelaydeskSession* session = PKNCreateRelaydeskSession(address);
  ASSERT_TRUE(session);
  // A refused login leaves the session without an ID but usable: the same object logs in with the
  // right password below.
  EXPECT_EQ(session->Login(u"artist", u"wrong"), -1);
  EXPECT_EQ(PKNGetLastErrorEx(), kPKNErrRefused);
  EXPECT_TRUE(session->SessionID().IsEmpty());
  ASSERT_EQ(session->Login(u"artist", u"pa55word"), 0);
  EXPECT_EQ(S(session->SessionID()), "S-4711");
  // The log is read directly afterwards, so the logout has to be posted within Release and not
  // later.
  session->Release();  // the last reference logs out
  std::vector<std::string> posts = Posts();
  // The refused login, the accepted login and the logout.
  ASSERT_EQ(posts.size(), 3u);
  // The whole line is compared, so the order of the fields counts as well. txISession is empty
  // because no ID has been given out yet; the logout carries it.
  EXPECT_EQ(posts[1],
            "{\"path\": \"/relaydesk/cmd.dll\", \"boundary\": \"----------boundary\", \"fields\": ["
            "[\"MfcISAPICommand\", \"OnAction\"], [\"submit\", \"\"], [\"txIAction\", \"actionAccountLogin\"], "
            "[\"txIHtmlSuccess\", \"relaydesk/pki/welcome.html\"], [\"txIHtmlError\", \"relaydesk/pki/error.html\"], "
            "[\"txISession\", \"\"], [\"txIwParam\", \"relaydesk/pki/welcome.html\"], [\"txIlParam\", \"\"], "
            "[\"txIUID\", \"artist\"], [\"txIPWD\", \"pa55word\"]]}");
  EXPECT_NE(posts[2].find("[\"txIAction\", \"actionAccountLogout\"], [\"txIHtmlSuccess\", \"relaydesk/pki/bye.html\"]"),
            std::string::npos);
  EXPECT_NE(posts[2].find("[\"txISession\", \"S-4711\"]"), std::string::npos);

  // No service at the address: the post fails.
  PKiRef<PKNRelaydeskSession> nowhere =
      PKiRef<PKNRelaydeskSession>::Adopt(PKNCreateRelaydeskSession(PKiString::FromUtf8("http://127.0.0.1:" + std::to_string(freePort()) + "/x")));
  EXPECT_EQ(nowhere->Login(u"artist", u"pa55word"), -1);
  // The failed post leaves an error of the connection layer too; taking it off first lets the next
  // read show the login's own code.
  PKiTakeLastError();
  EXPECT_EQ(PKNGetLastErrorEx(), kPKNErrLogin);
}

TEST_F(NetExchangeTest, PagesGivePartnersTransfersAndTheUploadPlace) {
  PKiRef<PKNRelaydeskSession> stranger = PKiRef<PKNRelaydeskSession>::Adopt(PKNCreateRelaydeskSession(address));
  EXPECT_EQ(stranger->FetchPartners(), nullptr);  // 404 without a session: no list
  EXPECT_EQ(stranger->FetchReceivedList(0, 0), nullptr);
  PKiTakeLastError();

  PKiRef<PKNRelaydeskSession> session = PKiRef<PKNRelaydeskSession>::Adopt(PKNCreateRelaydeskSession(address));
  ASSERT_EQ(session->Login(u"artist", u"pa55word"), 0);
  // The fetched lists and entries come as plain pointers and are not released here; the pool is
  // drained in TearDown, after their last use.
  PKiStringList* partners = session->FetchPartners();
  ASSERT_TRUE(partners);
  std::vector<std::string> got;
  // The list is flat, with IDs and names in turn: three partners make six strings, and partner k
  // has its ID at 2k and its name at 2k + 1.
  for (uint32_t i = 0; i < partners->Count(); ++i) got.push_back(S(partners->At(i)));
  EXPECT_EQ(got, (std::vector<std::string>{"ed01", "編集 一郎", "as02", "Assistant Two", "pr03", "Printer"}));

  // "<!-- next -->" and "<!-- prev -->" are skipped; "<!-- end -->" ends the page.
  PKiList* received = session->FetchReceivedList(3, 4);
  ASSERT_TRUE(received);
  ASSERT_EQ(received->Count(), 2u);
  // The list does not know the type of its items; the cast holds because the received list is made
  // of XML elements.
  auto* first = static_cast<PKiXMLElement*>(received->At(0));
  auto* second = static_cast<PKiXMLElement*>(received->At(1));
  EXPECT_EQ(S(PKNTextAt(first, u".tcode.text")), "T-1");
  EXPECT_EQ(S(PKNTextAt(first, u".sendername.text")), "編集 一郎");
  EXPECT_EQ(S(PKNTextAt(first, u".ftpinfo.user.text")), "artist");
  EXPECT_EQ(S(PKNTextAt(second, u".tcode.text")), "T-2");
  // A path that leads nowhere, here because the record has no ftpinfo, gives an empty text and not
  // a failure.
  EXPECT_TRUE(PKNTextAt(second, u".ftpinfo.user.text").IsEmpty());
  EXPECT_EQ(PKNTextAt(second, u".filesize.text").ToInteger(10), 77u);

  // A time stamp in July, as local time without daylight saving.
  int64_t stamp = PKNParseTimeStamp(PKNTextAt(first, u".timestamp.text"));
  // tm counts years from 1900 and months from 0, so the 6 below is July.
  std::tm expected{};
  expected.tm_year = 126;
  expected.tm_mon = 6;
  expected.tm_mday = 4;
  expected.tm_hour = 5;
  expected.tm_min = 6;
  expected.tm_sec = 7;
  // 0 makes mktime read the time as standard time even in July. Where summer time is in force the
  // result is an hour later than the summer reading, and the parser has to agree with that.
  expected.tm_isdst = 0;
  EXPECT_EQ(stamp, static_cast<int64_t>(std::mktime(&expected)));
  EXPECT_EQ(PKNParseTimeStamp(u""), 0);

  PKiList* sent = session->FetchSentList(0, 0);
  ASSERT_TRUE(sent);
  ASSERT_EQ(sent->Count(), 2u);
  // The page's own number is kept at this level; the exported list reduces it to 0 or 1.
  EXPECT_EQ(PKNTextAt(static_cast<PKiXMLElement*>(sent->At(0)), u".primary.text").ToInteger(10), 5u);

  PKNRelaydeskSendingEntry* place = session->FetchReadyToSend();
  ASSERT_TRUE(place);
  EXPECT_EQ(S(place->Location()), "ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/box/new.bin");
  EXPECT_EQ(S(place->User()), "artist");
  EXPECT_EQ(place->FreeSize(), 9000000u);

  // A manuscript goes to the place by FTP (passive and active) and comes back byte-identical.
  std::string manuscript = pattern(300 * 1024 + 11, 5);
  writeFile(dir / "local" / "m.bin", manuscript);
  for (int passive : {1, 0}) {
    SCOPED_TRACE(passive);
    PKiRef<PKiURIString> where = PKiRef<PKiURIString>::Adopt(new PKiURIString(place->Location()));
    PKiRef<PKiFTPConnection> c = PKiRef<PKiFTPConnection>::Adopt(PKiCreateFTPConnection(where->Host(), where->Port()));
    ASSERT_TRUE(c);
    // Must come before Login, which would otherwise refuse to send the password on a connection
    // without TLS.
    c->SetClearLogin(PKiClearLogin::kAllow);  // the loopback place has no TLS: the user agreed
    ASSERT_EQ(c->Login(place->User(), place->Password()), 0);
    // The place is one URL, split for FTP: first into the folder, then the store under the bare
    // file name.
    ASSERT_EQ(c->ChangeDirectory(place->Folder()), 0);
    ASSERT_EQ(PKiFTPStoreFile(c.Get(), PKiString::FromUtf8((dir / "local" / "m.bin").string()), place->FileName(), passive), 0);
    c->Quit();
    where->SetUserPassword(place->User(), place->Password());
    // Created only after the user and password are put into the URL, since the handler gets its
    // login from there and OpenStream takes no arguments.
    PKiRef<PKiURLHandler> h = PKiRef<PKiURLHandler>::Adopt(PKiCreateURLHandler(where->ToString()));
    h->SetPassive(passive);
    h->SetClearLogin(PKiClearLogin::kAllow);
    PKiStream* back = h->OpenStream();
    ASSERT_TRUE(back);
    std::string bytes;
    char buffer[8192];
    // n starts at 1 only to enter the loop; a read that gives 0 bytes ends it, and its append adds
    // nothing. The 307211 bytes take at least 38 reads of up to 8192.
    for (uint32_t n = 1; n;) {
      back->Read(buffer, sizeof buffer, &n, 0);
      bytes.append(buffer, n);
    }
    back->Close();
    EXPECT_TRUE(bytes == manuscript);
    // Without this the active round could read back the passive round's file and pass even if its
    // own store had failed.
    std::filesystem::remove(dir / "root" / "box" / "new.bin");
  }
}

TEST_F(NetExchangeTest, ActionsPostTheirFieldsInOrder) {
  PKiRef<PKNRelaydeskSession> session = PKiRef<PKNRelaydeskSession>::Adopt(PKNCreateRelaydeskSession(address));
  ASSERT_EQ(session->Login(u"artist", u"pa55word"), 0);
  // The last argument decides where the size goes. With 1, txIFileSize and txIFileSecond both hold
  // 4096; with 0, txIFileSize is 0 and only txIFileSecond keeps the size.
  EXPECT_EQ(session->SendTransaction(u"m.bin", 4096, u"ed01", u"secret phrase", u"コメント", 1), 0);
  EXPECT_EQ(session->SendTransaction(u"m.bin", 4096, u"as02", u"secret phrase", u"", 0), 0);
  EXPECT_EQ(session->ConfirmReceipt(u"T-1", u"thanks"), 0);
  EXPECT_EQ(session->DeleteTransaction(u"S-2"), 0);
  std::vector<std::string> posts = Posts();
  // The login is posts[0], so the four actions are posts[1] to posts[4] in the order of the calls.
  ASSERT_EQ(posts.size(), 5u);
  // These five fields follow the action's name in each of these posts, before the fields of its
  // own.
  const char* common =
      "[\"txIHtmlSuccess\", \"relaydesk/pki/ok.html\"], [\"txIHtmlError\", \"relaydesk/pki/error.html\"], "
      "[\"txISession\", \"S-4711\"], [\"txIwParam\", \"relaydesk/pki/welcome.html\"], [\"txIlParam\", \"\"], ";
  EXPECT_NE(posts[1].find(std::string("[\"txIAction\", \"actionTransactionSend\"], ") + common +
                          "[\"txIParam\", \"secret phrase\"], [\"txISendUID\", \"ed01\"], [\"txIFileName\", \"m.bin\"], "
                          "[\"txIFileSize\", \"4096\"], [\"txISendComment\", \"\\u30b3\\u30e1\\u30f3\\u30c8\"], "
                          "[\"txIFileYear\", \"\"], [\"txIFileMonth\", \"\"], [\"txIFileDay\", \"\"], "
                          "[\"txIFileHour\", \"\"], [\"txIFileMinute\", \"\"], [\"txIFileSecond\", \"4096\"]]"),
            std::string::npos)
      << posts[1];
  EXPECT_NE(posts[2].find("[\"txIFileSize\", \"0\"]"), std::string::npos);
  EXPECT_NE(posts[2].find("[\"txIFileSecond\", \"4096\"]"), std::string::npos);
  // The closing brackets are part of the expected text, so an extra field after the last one would
  // fail the test.
  EXPECT_NE(posts[3].find(std::string("[\"txIAction\", \"actionTransactionCatch\"], ") + common +
                          "[\"txITCode\", \"T-1\"], [\"txICatchComment\", \"thanks\"]]"),
            std::string::npos);
  EXPECT_NE(posts[4].find(std::string("[\"txIAction\", \"actionTransactionDelete\"], ") + common +
                          "[\"txITCode\", \"S-2\"]]"),
            std::string::npos);

  // Raw parts: names and byte buffers pair by pair, up to an empty name.
  PKiRef<PKiStringList> names = PKiRef<PKiStringList>::Adopt(new PKiStringList);
  PKiRef<PKiList> buffers = PKiRef<PKiList>::Adopt(new PKiList);
  // The third name is empty but its buffer holds "v", so it is the name that ends the parts.
  // "after" is never sent, although it has a buffer too.
  for (const char16_t* name : {u"txIAction", u"raw", u"", u"after"}) {
    names->Add(name);
    buffers->Add(PKiString(u"v").Concat(name).ToBytes(kPKiEncodingCP932));
  }
  PKiStream* raw = nullptr;
  EXPECT_EQ(session->PostData(address, names.Get(), buffers.Get(), &raw), 0);
  EXPECT_TRUE(raw);
  posts = Posts();
  EXPECT_NE(posts.back().find("\"fields\": [[\"txIAction\", \"vtxIAction\"], [\"raw\", \"vraw\"]]"), std::string::npos)
      << posts.back();
  PKiString missing = PKiString::FromUtf8("http://127.0.0.1:" + std::to_string(service->Port()) + "/x?a");
  // A page request that is not answered with 200 returns the error code itself; its top bit is
  // set, so it is negative as an int.
  EXPECT_EQ(session->Get(missing, u"OnBrowse&txIHtmlBrowse=none", &raw), static_cast<int>(0x9002000Au));
  PKiTakeLastError();

  // SetField replaces in place; an empty key ends the parts.
  PKNRelaydeskAction form;
  form.SetAction(u"a");
  form.SetField(u"x", u"1");
  form.SetField(u"", u"cut");
  form.SetField(u"y", u"2");
  form.SetField(u"x", u"3");
  // Two fields are there from the start, MfcISAPICommand and submit. The action, x, the empty key
  // and y make six; the second x only changes the value in place.
  EXPECT_EQ(form.Count(), 6u);
  EXPECT_EQ(S(form.Field(u"x")), "3");
  PKiStream* body = nullptr;
  ASSERT_EQ(form.Submit(address, &body), 0);
  posts = Posts();
  // The 3 stands where x was first set, and y is missing although it was counted: fields behind
  // the empty key are kept in the form but not posted.
  EXPECT_NE(posts.back().find("[\"txIAction\", \"a\"], [\"x\", \"3\"]]"), std::string::npos) << posts.back();

  // A post answered with another success status than 200 hands out its page
  // all the same; a page request takes 200 only.
  PKNRelaydeskAction queued;
  queued.SetAction(u"actionQueued");
  queued.SetField(u"txIHtmlSuccess", u"relaydesk/pki/ok.html");
  // Cleared because it still points to the previous answer, which would satisfy the check below
  // even if this post gave no page.
  body = nullptr;
  ASSERT_EQ(queued.Submit(address, &body), 0);
  ASSERT_TRUE(body);
  PKiRef<PKiTextReader> reader = PKiRef<PKiTextReader>::Adopt(PKiCreateTextReader(body));
  ASSERT_TRUE(reader);
  EXPECT_EQ(S(reader->ReadLine().Trim()), "<pk:ok>done</pk:ok>");
}

}  // namespace
