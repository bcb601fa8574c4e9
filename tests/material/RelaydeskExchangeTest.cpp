// The program's side of the manuscript exchange against the loopback service
// of the network tests: the service client (address file, login with and
// without asking, errors as alerts), the receivers and comment dialogs, and
// the transfer window sending a manuscript (packed, enciphered, uploaded) and
// receiving it back into a new folder with the same bytes.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxString.h"
#include "NetServers.h"
#include "PKNInterface.h"
#include "PKRelaydeskSession.h"
#include "PKWRelaydeskDialogs.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKTransferSupport.h"
#include "PKWExtranetDlg.h"
#include "PKWRelaydeskDlg.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/user.h"

namespace {

using namespace pknet_test;
using namespace PKTOOL;
namespace fs = std::filesystem;

// Expected texts are written here in UTF-8, while alerts and labels come from the program in its
// ANSI code page. An expectation with Chinese in it has to pass through this first, or it would
// differ from a correct result byte by byte.
std::string Ansi(const char* utf8) { return pkUtf8ToAnsi(utf8); }

struct AlertSeen {
  std::string text;
  UINT style;
};
// The sinks set in SetUp capture nothing, so what they record lies in function statics such as
// this one and not in the fixture. The statics outlive a test, which is why SetUp has to clear
// them before the next one.
std::vector<AlertSeen>& Alerts() {
  static std::vector<AlertSeen> alerts;
  return alerts;
}
std::vector<UINT>& Beeps() {
  static std::vector<UINT> beeps;
  return beeps;
}
// The question before an FTP login in the clear (the loopback FTP place has
// no TLS): how often it was asked, and the answer the test gives.
int& ClearLoginQuestions() {
  // Counted over a whole test and not reset between transfers, so a test with several transfers
  // expects the running sum: one send and two received records make 3.
  static int asked = 0;
  return asked;
}
int& ClearLoginAnswer() {
  static int answer = IDYES;
  return answer;
}

// The account settings as the application keeps them.
class FakePreferences : public PKRelaydeskPreferences {
 public:
  // Hands out the current value of account at the time of the call. A test can therefore change
  // prefs.account between two calls of Open and the later one works with the change.
  void ReadAccount(PKRelaydeskAccount& out) override { out = account; }
  void StoreLogin(const KxString& name, int32_t save, const KxString& password) override {
    account.account = name;
    account.savePassword = save;
    account.password = password;
    // The count tells a login stored with the same values from one not stored at all, which the
    // account alone could not show.
    ++stores;
  }
  void StoreFromPage(const KxString&, const KxString&) override {}
  PKRelaydeskAccount account;
  int stores = 0;
};

// Dispatches messages one by one until done() or ms have passed; false on time-out.
bool PumpUntil(const std::function<bool()>& done, int ms) {
  // The deadline is looked at only when the queue is empty, so a steady stream of messages can
  // carry the wait past ms. done() is asked again after each message, and messages still queued
  // when it turns true stay undispatched.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    MSG m;
    // With no window given, messages for every window of this thread are taken, so the dialog and
    // its controls both run while a test waits.
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    // The short sleep keeps the idle loop from taking a whole processor away from the worker and
    // the loopback servers.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Maps each regular file's path below root to its bytes, so comparing two maps checks names,
// nesting and contents at once. Empty folders do not show up in it, and a root that does not exist
// throws.
std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path());
  return files;
}

// Gives each test its own folder tree, account and session, and catches alerts and beeps so that
// no message box waits for a click. The servers are not started here: a test that needs them calls
// StartService first, while those on the address file, the error codes and the dialogs do without.
class RelaydeskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Alerts().clear();
    Beeps().clear();
    ClearLoginQuestions() = 0;
    ClearLoginAnswer() = IDYES;
    // The question about a login in the clear is recognised by its exact text and answered with
    // the test's choice. It is counted apart and not put into Alerts(), so a test can expect
    // Alerts() to be empty although the question was asked. Everything else is recorded and
    // answered with OK.
    m_sink = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT style) {
      if ((style & MB_YESNO) && text &&
          std::string(text) == Ansi("FTP 服务器不能建立安全连接。\n继续的话，FTP 的用户名和密码将不加密地发送。继续吗？")) {
        ++ClearLoginQuestions();
        return ClearLoginAnswer();
      }
      Alerts().push_back({text ? text : "", style});
      return IDOK;
    });
    m_beep = pkSetBeepSink([](UINT type) { Beeps().push_back(type); });
    // The process id keeps test programs running side by side out of each other's folders. Ids
    // come round again, so whatever an earlier run left under the same name is removed first.
    dir = fs::temp_directory_path() / ("pkmaterial-exchange-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "root" / "box");
    fs::create_directories(dir / "received");
    fs::create_directories(dir / "manuscript" / "pages");
    // Temporary files of this test alone, apart from other programs of the user.
    fs::create_directories(dir / "tmp");
    // m_tmpdir stays empty when the variable was not set, which TearDown takes as the sign to
    // unset it again.
    if (const char* old = getenv("TMPDIR")) m_tmpdir = old;
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    prefs.account.account = "artist";
    prefs.account.password = "pa55word";
    prefs.account.savePassword = 1;
    prefs.account.registered = 1;
    session.SetPreferences(&prefs);
  }
  void TearDown() override {
    // The order matters: the session closes while its servers still run, then the servers end, and
    // the message callback is taken away before the library is finalized. The folder goes last
    // because the servers' logs and the FTP root lie inside it.
    session.CloseForExit();
    service.reset();
    ftp.reset();
    PKNSetPostMessageProc(nullptr);
    PKNFinalize();
    pkSetBeepSink(m_beep);
    KxAlert::SetAlertSink(m_sink);
    if (m_tmpdir.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", m_tmpdir.c_str(), 1);
    fs::remove_all(dir);
  }

  // Starts the loopback FTP place and exchange service and writes their
  // address into a "Net.txt" that the session reads.
  void StartService() {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    // The FTP place has to be up first, because its port is one of the arguments the exchange
    // service is started with.
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    // The ports are known only once both servers run, so the file is written here and not in
    // SetUp. The first line is a name, the second the address that requests go to.
    writeFile(dir / "Net.txt", "fetchway\nhttp://127.0.0.1:" + std::to_string(service->Port()) +
                                   "/relaydesk/cmd.dll\n");
    KxFilePath folder(dir.string().c_str());
    // Initialize takes the folder and finds "Net.txt" in it; ReadNetFile, tested below, takes the
    // file itself.
    session.Initialize(&folder);
  }

  // prefs stands before session, so it is destroyed after it, and the pointer given to
  // SetPreferences stays valid for the session's whole life.
  fs::path dir;
  FakePreferences prefs;
  PKRelaydeskSession session;
  std::unique_ptr<NetServer> ftp, service;

 private:
  KxAlertSink m_sink = nullptr;
  PkBeepSink m_beep = nullptr;
  std::string m_tmpdir;
};

// ---- the service client

TEST_F(RelaydeskTest, NetFileLines) {
  struct Case {
    const char* name;
    const char* content;  // null: no file
    const char* first;
    const char* address;
  } cases[] = {
      {"two lines", "one\nhttp://h/x\nthird\n", "one\n", "http://h/x\n"},
      {"one line", "http://h/only\n", "http://h/only\n", "http://h/only\n"},
      {"one line without break", "http://h/only", "http://h/only", "http://h/only"},
      {"empty", "", "", ""},
      {"missing", nullptr, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = dir / "Net.txt";
    // Without this the "missing" case would still find the file written for the case before it.
    fs::remove(file);
    if (c.content) writeFile(file, c.content);
    session.ReadNetFile(KxFilePath(file.string().c_str()));
    EXPECT_STREQ(session.FirstLine().GetStr(), c.first);
    EXPECT_STREQ(session.ServiceAddress().GetStr(), c.address);
  }
}

// The service's address file beside a program installed under a name outside
// ASCII ("/opt/漫画 工具/bin") is read from there.
TEST_F(RelaydeskTest, NetFileInAChineseFolder) {
  const fs::path folder = dir / "漫画 工具";
  fs::create_directories(folder);
  writeFile(folder / "Net.txt", "fetchway\nhttp://127.0.0.1:1/relaydesk/cmd.dll\n");
  // The file system calls here take the UTF-8 name, but the program's path class is given the ANSI
  // form. Nothing is contacted in this test, so the port in the address does not matter.
  KxFilePath program(pkUtf8ToAnsi(folder.string()).c_str());
  session.Initialize(&program);
  EXPECT_STREQ(session.FirstLine().GetStr(), "fetchway\n");
  EXPECT_STREQ(session.ServiceAddress().GetStr(), "http://127.0.0.1:1/relaydesk/cmd.dll\n");
}

TEST_F(RelaydeskTest, OpenWithoutAskingNeedsEverythingAtHand) {
  StartService();
  int asked = 0;
  // Counts the call and answers like a cancelled dialog. Under Open(0) the count has to stay 0:
  // the argument 0 means that the user may not be asked.
  session.SetAskAccount([&](KxString&, KxString&, int32_t&) { return ++asked, false; });
  struct Case {
    const char* name;
    std::function<void(PKRelaydeskAccount&)> change;
  } cases[] = {
      {"no saved password", [](PKRelaydeskAccount& a) { a.password.Empty(); }},
      {"no account", [](PKRelaydeskAccount& a) { a.account.Empty(); }},
      {"not registered", [](PKRelaydeskAccount& a) { a.registered = 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The full account is put back after each case, so that exactly one thing is lacking at a
    // time.
    PKRelaydeskAccount saved = prefs.account;
    c.change(prefs.account);
    EXPECT_EQ(session.Open(0), nullptr);
    // Details lacking under Open(0) give a null session but no error, so a caller that goes on to
    // report errors shows nothing.
    EXPECT_FALSE(session.HasError());
    prefs.account = saved;
  }
  EXPECT_EQ(asked, 0);
  EXPECT_TRUE(Alerts().empty());
  // Everything at hand: the session opens and is kept.
  _PKNSession* s = session.Open(0);
  ASSERT_NE(s, nullptr);
  // The second call returns the same pointer: an open session is handed out again and no new login
  // is made.
  EXPECT_EQ(session.Open(0), s);
  _PKNPartnerListEntry* partners = session.GetPartnersList();
  ASSERT_NE(partners, nullptr);
  EXPECT_STREQ(partners->id, "pr03");
  // The list belongs to the caller and is freed with the library's own function once its strings
  // are no longer needed.
  PKNFreePartnersList(partners);
}

TEST_F(RelaydeskTest, NoAddressOpensNothing) {
  writeFile(dir / "Net.txt", "");
  KxFilePath folder(dir.string().c_str());
  session.Initialize(&folder);
  // Even the call that may ask the user gives up quietly when there is no address. No ask function
  // is set here, so a dialog would stand open with nobody to close it.
  EXPECT_EQ(session.Open(1), nullptr);
  EXPECT_FALSE(session.HasError());
}

TEST_F(RelaydeskTest, RefusedLoginIsReportedAsAnAlertWithoutAskingAgain) {
  StartService();
  // The account is complete but its password is wrong, so Open(1) tries it without asking. The
  // refusal comes back as an error, and the user is not asked for another password.
  prefs.account.password = "wrong";
  int asked = 0;
  session.SetAskAccount([&](KxString&, KxString&, int32_t&) { return ++asked, false; });
  EXPECT_EQ(session.Open(1), nullptr);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(session.GetLastError(), PKRelaydeskSession::kErrRefused);
  session.ReportError(nullptr);
  // Reporting uses the error up: after the alert HasError() is false, so a second report of the
  // same failure would have nothing to show.
  EXPECT_FALSE(session.HasError());
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].text, Ansi("和 Fetchway 的通讯失败！"));
  // The password never travels in a request line or the service's log.
  EXPECT_EQ(readFile(dir / "servers.log").find("wrong"), std::string::npos);
}

TEST_F(RelaydeskTest, AskedLoginWithoutSavingKeepsNoPassword) {
  StartService();
  // An empty password makes Open(1) ask although savePassword is still set. The flag alone is not
  // enough for a login without the dialog.
  prefs.account.password.Empty();
  prefs.account.savePassword = 1;
  // The connection dialog itself: it shows the stored values and gives back what was typed.
  PkModalDriver driver;
  std::string shownAccount;
  driver
      .Then([&](HWND d) {
        // The step gives false while the dialog or its password field is not there, so nothing is
        // read from or typed into a window that is not yet ready.
        if (!d || !GetDlgItem(d, PKWRelaydeskConnectionDlg::kPasswordId)) return false;
        char text[64] = "";
        GetDlgItemTextA(d, PKWRelaydeskConnectionDlg::kAccountId, text, sizeof text);
        shownAccount = text;
        SetDlgItemTextA(d, PKWRelaydeskConnectionDlg::kPasswordId, "pa55word");
        CheckDlgButton(d, PKWRelaydeskConnectionDlg::kSavePasswordId, BST_UNCHECKED);
        return true;
      })
      .Press(IDOK);
  ASSERT_NE(session.Open(1), nullptr);
  EXPECT_EQ(shownAccount, "artist");
  // The login is stored once, with the box unchecked and the password empty, although the session
  // was opened with the typed one. What serves the login and what is kept are two different
  // things.
  EXPECT_EQ(prefs.stores, 1);
  EXPECT_STREQ(prefs.account.account.GetStr(), "artist");
  EXPECT_EQ(prefs.account.savePassword, 0);
  EXPECT_TRUE(prefs.account.password.IsEmpty());
}

TEST_F(RelaydeskTest, UnreachableServiceThenRefusedLoginEachKeepTheirOwnCode) {
  StartService();
  // Kept so that the working address can be put back for the second half of the test.
  const std::string live = readFile(dir / "Net.txt");
  // Nothing listens at the address: the library's connection code, which
  // shows no alert and does not bring the login dialog back.
  writeFile(dir / "Net.txt", "fetchway\nhttp://127.0.0.1:" + std::to_string(freePort()) + "/relaydesk/cmd.dll\n");
  KxFilePath folder(dir.string().c_str());
  // The session reads "Net.txt" when it is initialized, so changing the file has no effect until
  // this is called again.
  session.Initialize(&folder);
  int asked = 0;
  session.SetAskAccount([&](KxString&, KxString&, int32_t&) { return ++asked, false; });
  EXPECT_EQ(session.Open(1), nullptr);
  EXPECT_EQ(session.GetLastError(), 0x81010001u);
  EXPECT_EQ(asked, 0);
  // This code has no alert of its own, so reporting it leaves the list empty, unlike the refused
  // login.
  session.ReportError(nullptr);
  EXPECT_TRUE(Alerts().empty());
  // The same failure's later codes do not stay behind for the next one.
  writeFile(dir / "Net.txt", live);
  session.Initialize(&folder);
  prefs.account.password = "wrong";
  // The second failure has to give the code for a refusal. If the connection code of the first
  // attempt were still held, it would show up here in its place.
  EXPECT_EQ(session.Open(0), nullptr);
  EXPECT_EQ(session.GetLastError(), PKRelaydeskSession::kErrRefused);
}

TEST_F(RelaydeskTest, CancelledLoginDialogLeavesNothingToReport) {
  StartService();
  prefs.account.password.Empty();
  session.SetAskAccount([](KxString&, KxString&, int32_t&) { return false; });
  EXPECT_EQ(session.Open(1), nullptr);
  EXPECT_FALSE(session.HasError());
  // A cancelled dialog is the user's choice and not a failure: no error is set, and the stored
  // login stays as it was.
  EXPECT_EQ(prefs.stores, 0);
}

TEST_F(RelaydeskTest, ErrorCodesAndTheirAlerts) {
  // An alert of 0 means that the code is not shown. Some codes have an alert of their own without
  // an insert, such as 0xC0010002 with 0x8000019A. Others share a general alert that carries the
  // code as lower-case hexadecimal: 0xC00100A5 gives 0x8200019F with the insert "c00100a5".
  struct Case {
    uint32_t code;
    uint32_t alert;
    const char* insert;
  } cases[] = {
      {0x90010007u, 0x8000019Du, ""},        {0xC0010001u, 0, ""},
      {0xC0010002u, 0x8000019Au, ""},        {0xC0010003u, 0x8000019Bu, ""},
      {0xC00100A5u, 0x8200019Fu, "c00100a5"}, {0x90010042u, 0x820001A0u, "90010042"},
      {0x20010004u, 0, ""},                   {0x80070005u, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    KxAlert alert;
    PKRelaydeskSession::MakeErrorAlert(c.code, alert);
    EXPECT_EQ(static_cast<unsigned int>(alert), c.alert);
    EXPECT_STREQ(alert.GetText(0), c.insert);
  }
  // The shown texts, with the code inserted.
  KxAlert alert;
  PKRelaydeskSession::MakeErrorAlert(0xC00100A5u, alert);
  alert.doAlert(nullptr);
  // The same alert object is filled a second time, so the new number and insert have to replace
  // the old ones; the second text checked below shows that they do.
  PKRelaydeskSession::MakeErrorAlert(0x90010042u, alert);
  alert.doAlert(nullptr);
  ASSERT_EQ(Alerts().size(), 2u);
  EXPECT_EQ(Alerts()[0].text, Ansi("和 Fetchway 的通讯中发生错误！\n（错误代码c00100a5）"));
  EXPECT_EQ(Alerts()[1].text, Ansi("和 FTP 的通讯中错误发生！\n（错误代码90010042）\r\n"));
}

// ---- the dialogs of a transfer

TEST_F(RelaydeskTest, UploadSettingJoinsCheckedPartnersInListOrder) {
  // Built from the tail, since each entry points to the next: the list reads ed01, as02, pr03. The
  // entries and the two strings live on the stack and have to outlast DoModal, because the dialog
  // is given only pointers to them.
  _PKNPartnerListEntry third{nullptr, const_cast<char*>("pr03"), const_cast<char*>("Printer")};
  _PKNPartnerListEntry second{&third, const_cast<char*>("as02"), const_cast<char*>("Assistant Two")};
  _PKNPartnerListEntry first{&second, const_cast<char*>("ed01"), const_cast<char*>("Editor")};
  KxString receivers, comment;
  PKWUploadSettingDlg dialog;
  dialog.m_pPartners = &first;
  dialog.m_pReceivers = &receivers;
  dialog.m_pComment = &comment;
  // Ticks a row as a list view with check boxes keeps it: the state image with index 2 is the
  // checked box, index 1 the empty one. The mask limits the change to that image and leaves
  // selection and focus alone.
  auto check = [](HWND d, int row) {
    LVITEMA item{};
    item.stateMask = LVIS_STATEIMAGEMASK;
    item.state = INDEXTOSTATEIMAGEMASK(2);
    SendMessageA(GetDlgItem(d, PKWUploadSettingDlg::kListId), LVM_SETITEMSTATE, row, (LPARAM)&item);
  };
  // Rows and text are read inside a step and kept here, because the controls no longer exist once
  // DoModal has returned.
  int rows = 0;
  std::string secondId;
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        if (!d || !GetDlgItem(d, PKWUploadSettingDlg::kListId)) return false;
        HWND list = GetDlgItem(d, PKWUploadSettingDlg::kListId);
        rows = (int)SendMessageA(list, LVM_GETITEMCOUNT, 0, 0);
        char text[32] = "";
        LVITEMA item{};
        // Column 1 of row 1 is the id of the second partner, so "as02" shows both the order of the
        // rows and what the column holds.
        item.iSubItem = 1;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(list, LVM_GETITEMTEXTA, 1, (LPARAM)&item);
        secondId = text;
        return true;
      })
      .Press(IDOK)  // nothing checked: a beep, the dialog stays
      .Then([&](HWND d) {
        // Rows 0 and 2 are ticked and row 1 is left out, so the result "ed01,pr03" shows that an
        // unticked partner in between leaves no empty place or extra comma.
        check(d, 0);
        check(d, 2);
        SetDlgItemTextA(d, PKWUploadSettingDlg::kCommentId, "pages 1-2");
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(secondId, "as02");
  EXPECT_EQ(Beeps().size(), 1u);
  EXPECT_STREQ(receivers.GetStr(), "ed01,pr03");
  EXPECT_STREQ(comment.GetStr(), "pages 1-2");
}

TEST_F(RelaydeskTest, ReceiveCommentIsPrefilledAndReadBack) {
  PKWRecvCommentDlg dialog;
  dialog.SetComment(KxString("thanks"));
  std::string shown;
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        if (!d || !GetDlgItem(d, PKWRecvCommentDlg::kCommentId)) return false;
        char text[64] = "";
        GetDlgItemTextA(d, PKWRecvCommentDlg::kCommentId, text, sizeof text);
        shown = text;
        SetDlgItemTextA(d, PKWRecvCommentDlg::kCommentId, "received, thanks");
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(dialog.DoModal(nullptr), IDOK);
  EXPECT_EQ(shown, "thanks");
  KxString comment;
  // The comment is asked for after the window has closed, so the dialog has to take the text out
  // of the field on OK and keep it.
  dialog.GetComment(&comment);
  EXPECT_STREQ(comment.GetStr(), "received, thanks");
}

// ---- remaining time and rate

TEST_F(RelaydeskTest, RemainingTimeFormats) {
  // Times are in milliseconds and sizes in bytes. For elapsed 2000, total 59500 and done 1000, R
  // is 2000 * 58500 / 1000 = 117000 ms, or 1 minute 57 seconds, at 1000 bytes in 2 seconds = 500 a
  // second. Sizes show three digits and are cut, not rounded: 61000 / 1024 = 59.57 gives "59.5
  // KB". The rate is cut too: 1000 bytes in 3.6 seconds give 277. Below 1024 the plain number of
  // bytes is shown.
  struct Case {
    uint32_t elapsed;
    int64_t total, done;
    bool shown;
    const char* remaining;  // UTF-8
    const char* rate;
  } cases[] = {
      // Nothing done yet, or under a second: no estimate (and no division by 0).
      {5000, 1000, 0, false, "", ""},
      {999, 1000, 500, false, "", ""},
      {5000, -1, 100, false, "", ""},
      // R = elapsed * (total - done) / done.
      {1000, 2048, 1024, true, "1 秒 (2.00 KB 中的 1.00 KB)", "1.00 KB/秒"},
      {1000, 61000, 1000, true, "1 分 0 秒 (59.5 KB 中的 1000 字节)", "1000 字节/秒"},
      {2000, 30000, 1000, true, "58 秒 (29.2 KB 中的 1000 字节)", "500 字节/秒"},
      {2000, 59500, 1000, true, "1 分 57 秒 (58.1 KB 中的 1000 字节)", "500 字节/秒"},
      {3600, 1001000, 1000, true, "1 时间 0 分 0 秒 (977 KB 中的 1000 字节)", "277 字节/秒"},
      {1000, 5000, 5000, true, "0 秒 (4.88 KB 中的 4.88 KB)", "4.88 KB/秒"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.elapsed) + " " + std::to_string(c.done));
    // Fresh strings for each case, so the empty texts expected where no estimate is given are not
    // left over from an earlier row.
    KxString remaining, rate;
    EXPECT_EQ(pkFormatTransferTimes(c.elapsed, c.total, c.done, remaining, rate), c.shown);
    EXPECT_EQ(std::string(remaining.GetStr()), Ansi(c.remaining));
    EXPECT_EQ(std::string(rate.GetStr()), Ansi(c.rate));
  }
  KxString size;
  pkFormatByteSize(3 * 1024 * 1024 + 512 * 1024, size);
  EXPECT_EQ(std::string(size.GetStr()), Ansi("3.50 MB"));
}

// ---- the transfer window

class RelaydeskTransferTest : public RelaydeskTest {
 protected:
  void SetUp() override {
    // The base has to run first, since it makes the folders written into here. The pages have
    // 184325 and 51201 bytes, neither a multiple of 8, so a file that came back padded to whole
    // blocks would fail the comparison.
    RelaydeskTest::SetUp();
    writeFile(dir / "manuscript" / "story.txt", "two pages, for Friday\n");
    writeFile(dir / "manuscript" / "pages" / "p1.page", pattern(180 * 1024 + 5, 21));
    writeFile(dir / "manuscript" / "pages" / "p2.page", pattern(51201, 22));
  }

  // Runs the window until it has closed; the end notice and the bar's last
  // position and range are recorded.
  void Run(PKWRelaydeskDlg& dialog) {
    // Reset so that one test can run two windows in turn; otherwise the second wait would end at
    // once on the first one's result.
    ended = false;
    dialog.SetEndNotice([&](bool send, bool completed) {
      ended = true;
      endedSend = send;
      endedCompleted = completed;
      // The notice comes while the window and its bar still exist, which makes this the last
      // chance to read them. After the wait below the handle is no longer good for that.
      HWND bar = GetDlgItem(dialog.GetHandle(), PKWRelaydeskDlg::kProgressId);
      barPosition = (int)SendMessageA(bar, PBM_GETPOS, 0, 0);
      // With FALSE the message returns the upper end of the range, not the lower.
      barTop = (int)SendMessageA(bar, PBM_GETRANGE, FALSE, 0);
    });
    ASSERT_TRUE(dialog.Create(nullptr));
    ASSERT_TRUE(PumpUntil([&] { return ended; }, 60000)) << "the transfer window did not close";
  }

  // The record the service lists for the send made with phrase.
  const _PKNReceivedListEntry* FindSent(_PKNReceivedListEntry* list, const std::string& phrase) {
    // An entry may have no phrase, and comparing a string with a null pointer is undefined, so the
    // pointer is tested first. The result points into the list and is valid only until the list is
    // freed.
    for (auto* e = list; e; e = e->next)
      if (e->phrase && phrase == e->phrase) return e;
    return nullptr;
  }

  // The transfers' temporary files ("cmp", "enc", "dec", "dwn") in the test's own folder.
  static int TransferTemporaries() {
    // Finds the folder by letting the program's own path class make a file there and deleting it
    // again, so the count looks where the transfers really write. It gives -1 when no file could
    // be made. Tests compare the count before and after a transfer; the probe's own prefix is not
    // among those counted.
    KxFilePath probe;
    if (!probe.MakeTempPath("prb", 0)) return -1;
    const fs::path folder = fs::path(probe.GetPathString().GetStr()).parent_path();
    probe.Delete();
    int n = 0;
    for (const auto& e : fs::directory_iterator(folder)) {
      const std::string name = e.path().filename().string();
      for (const char* prefix : {"cmp", "enc", "dec", "dwn"})
        if (name.rfind(prefix, 0) == 0) ++n;
    }
    return n;
  }

  // The -1 values tell a bar that was never read from one that stood at 0.
  bool ended = false, endedSend = false, endedCompleted = false;
  int barPosition = -1, barTop = -1;
};

TEST_F(RelaydeskTransferTest, ManuscriptSentAndReceivedByteIdentical) {
  StartService();
  const int temporaries = TransferTemporaries();
  std::string phrase;
  {
    PKWRelaydeskDlg send;
    send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"),
                   KxString("for Friday"));
    // The phrase exists from SetupSend on, before the window is created. It is kept beyond this
    // block because it is the key by which the sent record is found again in the service's list.
    phrase = send.PassPhrase().GetStr();
    ASSERT_EQ(phrase.size(), 32u);
    Run(send);
    EXPECT_TRUE(endedSend);
    EXPECT_TRUE(endedCompleted);
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
    EXPECT_EQ(ClearLoginQuestions(), 1);  // the user agreed once, for the send
  }
  // The upload was the enciphered archive, whole: the bar ran to its top.
  ASSERT_TRUE(fs::exists(dir / "root" / "box" / "new.bin"));
  const auto uploaded = fs::file_size(dir / "root" / "box" / "new.bin");
  EXPECT_EQ(uploaded % 8, 0u);
  // The bar counts in bytes: its range is the size of the file sent, so position and top both
  // equal the size stored on the server.
  EXPECT_EQ(barTop, static_cast<int>(uploaded));
  EXPECT_EQ(barPosition, static_cast<int>(uploaded));
  EXPECT_NE(readFile(dir / "root" / "box" / "new.bin").substr(0, 4), "AZZQ");
  const std::string posts = readFile(dir / "posts.log");
  EXPECT_NE(posts.find("for Friday"), std::string::npos);

  // Received twice from the same sender and code: two folders, the second numbered.
  _PKNReceivedListEntry* list = session.GetReceivedList();
  const _PKNReceivedListEntry* mine = FindSent(list, phrase);
  ASSERT_NE(mine, nullptr);
  // The record carries no sender name; the folder expected below is named "artist" followed by a
  // space and the record's code.
  EXPECT_EQ(mine->senderName, nullptr);
  {
    PKWRelaydeskDlg receive;
    // The same record is given twice, so the second pass meets a folder that exists already and
    // has to make one ending in " (1)" without touching the first.
    receive.SetupReceive(&session, {mine, mine}, KxFilePath((dir / "received").string().c_str()),
                         KxString("thanks"));
    Run(receive);
    EXPECT_FALSE(endedSend);
    EXPECT_TRUE(endedCompleted);
    EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
    EXPECT_EQ(ClearLoginQuestions(), 3);  // and once for each record received
  }
  const std::string folder = std::string("artist ") + mine->code;
  for (const std::string& name : {folder, folder + " (1)"}) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(fs::is_directory(dir / "received" / name / "manuscript"));
    // Compared inside EXPECT_TRUE, because EXPECT_EQ would print the whole binary contents of both
    // maps on a mismatch.
    EXPECT_TRUE(Files(dir / "received" / name / "manuscript") == Files(dir / "manuscript"));
  }
  // Not freed earlier, since mine points into the list and its code was still needed for the
  // folder name.
  PKNFreeReceivedList(list);
  EXPECT_EQ(TransferTemporaries(), temporaries);
  // The account's password never shows in the service's log or a page address.
  EXPECT_EQ(readFile(dir / "servers.log").find("pa55word"), std::string::npos);
}

TEST_F(RelaydeskTransferTest, ReceiveWithoutAServiceClosesAtOnceWithTheRefusalShown) {
  // A service that refuses the saved login: reported on the window, which closes.
  StartService();
  prefs.account.password = "wrong";
  // Zeroed apart from code and sender. The login is refused before the record's location would be
  // needed, so it can stay null.
  _PKNReceivedListEntry record{};
  record.code = const_cast<char*>("T-1");
  record.sender = const_cast<char*>("ed01");
  PKWRelaydeskDlg receive;
  receive.SetupReceive(&session, {&record}, KxFilePath((dir / "received").string().c_str()), KxString());
  // Run() cannot be used here because it expects Create to succeed. The notice has to be set
  // before Create, as it is called during that call.
  receive.SetEndNotice([&](bool, bool completed) {
    ended = true;
    endedCompleted = completed;
  });
  // The window is gone before its creation returns.
  EXPECT_FALSE(receive.Create(nullptr));
  EXPECT_TRUE(ended);
  EXPECT_FALSE(endedCompleted);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0].text, Ansi("和 Fetchway 的通讯失败！"));
  EXPECT_TRUE(fs::is_empty(dir / "received"));
}

TEST_F(RelaydeskTransferTest, CancelBeforeTheUploadSendsNothing) {
  StartService();
  // Forty more files of 4096 bytes give the worker more to pack, so that the cancel below comes
  // before the upload.
  for (int i = 0; i < 40; ++i) writeFile(dir / "manuscript" / ("n" + std::to_string(i)), pattern(4096, i));
  const int temporaries = TransferTemporaries();
  PKWRelaydeskDlg send;
  send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"), KxString());
  send.SetEndNotice([&](bool, bool completed) {
    ended = true;
    endedCompleted = completed;
  });
  ASSERT_TRUE(send.Create(nullptr));
  // The "取消" button while the worker packs: the window stays until the worker reports.
  SendMessageA(send.GetHandle(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_TRUE(IsWindow(send.GetHandle()));
  ASSERT_TRUE(PumpUntil([&] { return ended; }, 30000));
  EXPECT_FALSE(endedCompleted);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_FALSE(fs::exists(dir / "root" / "box" / "new.bin"));
  // The service hears of a transaction only after a finished upload, so a cancelled send must
  // leave no such request in its log.
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionSend"), std::string::npos);
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

TEST_F(RelaydeskTransferTest, ClosingDuringTheWorkerNeitherHangsNorLeavesFiles) {
  StartService();
  // Big enough that the worker is still enciphering when the window goes.
  writeFile(dir / "manuscript" / "pages" / "p3.page", pattern(12 * 1024 * 1024, 23));
  const int temporaries = TransferTemporaries();
  PKWRelaydeskDlg send;
  send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"), KxString());
  send.SetEndNotice([&](bool, bool completed) {
    ended = true;
    endedCompleted = completed;
  });
  ASSERT_TRUE(send.Create(nullptr));
  // Gives the worker time to get going. This thread handles no messages meanwhile, so a send from
  // the worker to the bar has to wait for it.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const auto start = std::chrono::steady_clock::now();
  // The worker's send returns only when this thread answers it, so waiting here for the worker
  // without handling sent messages would hold up both.
  DestroyWindow(send.GetHandle());  // the worker is inside a send to the bar now and then
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  // No message was pumped since the call, so the end notice must have come from within
  // DestroyWindow itself.
  EXPECT_TRUE(ended);
  EXPECT_FALSE(endedCompleted);
  // The condition is never true, so this simply dispatches for 50 ms. An alert or a late message
  // for the window that is gone would turn up in that time.
  PumpUntil([] { return false; }, 50);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(TransferTemporaries(), temporaries);
}


TEST_F(RelaydeskTransferTest, CancelDuringTheUploadClosesWithoutAnAlert) {
  StartService();
  writeFile(dir / "manuscript" / "pages" / "p3.page", pattern(4 * 1024 * 1024, 24));
  const int temporaries = TransferTemporaries();
  PKWRelaydeskDlg send;
  send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"), KxString());
  send.SetEndNotice([&](bool, bool completed) {
    ended = true;
    endedCompleted = completed;
  });
  ASSERT_TRUE(send.Create(nullptr));
  // Stops at whichever comes first, so an upload that finished too quickly is named by the next
  // check and does not look like a failed cancel.
  ASSERT_TRUE(PumpUntil([&] { return ended || send.IsDataSessionRunning(); }, 60000));
  ASSERT_FALSE(ended) << "the upload ended before it could be cancelled";
  SendMessageA(send.GetHandle(), WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(PumpUntil([&] { return ended; }, 30000));
  EXPECT_FALSE(endedCompleted);
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  // Part of the file may have reached the FTP place by now, so the test looks at the service's log
  // instead: an upload cut short must not be announced.
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionSend"), std::string::npos);
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

// The user says No to a login in the clear: the send ends incomplete,
// nothing reaches the place or the service, and nothing else is shown; a
// receive the same way leaves no folder.
TEST_F(RelaydeskTransferTest, NoToALoginInTheClearEndsTheTransferWithNothingSent) {
  StartService();
  // SetUp sets the answer back to Yes, so No holds for this test alone.
  ClearLoginAnswer() = IDNO;
  const int temporaries = TransferTemporaries();
  PKWRelaydeskDlg send;
  send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"), KxString());
  Run(send);
  EXPECT_TRUE(endedSend);
  EXPECT_FALSE(endedCompleted);
  EXPECT_EQ(ClearLoginQuestions(), 1);
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_FALSE(fs::exists(dir / "root" / "box" / "new.bin"));
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionSend"), std::string::npos);
  EXPECT_EQ(TransferTemporaries(), temporaries);

  // The file is put straight into the FTP root and the record is built by hand, because the
  // refused send above left nothing to list. The record holds only a pointer to the characters of
  // location, so that string has to live until the receive has ended.
  writeFile(dir / "root" / "box" / "in.bin", "incoming");
  const std::string location = "ftp://127.0.0.1:" + std::to_string(ftp->Port()) + "/box/in.bin";
  _PKNReceivedListEntry record{};
  record.location = const_cast<char*>(location.c_str());
  record.user = const_cast<char*>("artist");
  record.password = const_cast<char*>("pa55word");
  record.code = const_cast<char*>("T-1");
  record.sender = const_cast<char*>("ed01");
  PKWRelaydeskDlg receive;
  receive.SetupReceive(&session, {&record}, KxFilePath((dir / "received").string().c_str()), KxString());
  Run(receive);
  EXPECT_FALSE(endedCompleted);
  // One question from the send and one from the receive: the earlier No is not remembered for the
  // next transfer.
  EXPECT_EQ(ClearLoginQuestions(), 2);
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_TRUE(fs::is_empty(dir / "received"));
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionCatch"), std::string::npos);
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

TEST_F(RelaydeskTransferTest, ARefusedUploadIsShownOnceAndClosesIncomplete) {
  StartService();
  // A folder where the upload is stored: the place refuses the store.
  fs::create_directories(dir / "root" / "box" / "new.bin");
  const int temporaries = TransferTemporaries();
  PKWRelaydeskDlg send;
  send.SetupSend(&session, {KxFilePath((dir / "manuscript").string().c_str())}, KxString("artist"), KxString());
  Run(send);
  EXPECT_TRUE(endedSend);
  EXPECT_FALSE(endedCompleted);
  ASSERT_EQ(Alerts().size(), 1u);
  // The alert is looked up by the plain ASCII letters "FTP", which read the same in UTF-8 and the
  // ANSI code page and so need no conversion.
  EXPECT_NE(Alerts()[0].text.find("FTP"), std::string::npos) << Alerts()[0].text;
  EXPECT_EQ(readFile(dir / "posts.log").find("actionTransactionSend"), std::string::npos);
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

// ---- the extranet upload


class ExtranetUploadTest : public RelaydeskTransferTest {
 protected:
  void SetUp() override {
    RelaydeskTransferTest::SetUp();
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    // The extranet dialog is given no session, so the library is started here and told how to post
    // its messages; TearDown takes both back. Posting queues the message for the window's own
    // thread and lets the caller go on without waiting for it.
    PKNInitialize();
    PKNSetPostMessageProc([](PKNWindow w, uint32_t m, uintptr_t wp, intptr_t lp) {
      return PostMessageA(static_cast<HWND>(w), m, wp, lp);
    });
    writeFile(dir / "ready1.txt", "title\n");
    writeFile(dir / "ready2.png", pattern(3000, 31));
  }

  // Local files and remote names are matched by position: the manuscript folder goes out under the
  // first name, the two ready files under the second and third. So names has to hold three
  // entries.
  void SetUpDialog(PKWExtranetDlg& dialog, const std::vector<std::string>& names) {
    std::vector<KxString> remote;
    for (const std::string& n : names) remote.emplace_back(n.c_str());
    dialog.Setup(KxString("127.0.0.1"), KxString("artist"), KxString("pa55word"), KxString("/box"),
                 {KxFilePath((dir / "manuscript").string().c_str()), KxFilePath((dir / "ready1.txt").string().c_str()),
                  KxFilePath((dir / "ready2.png").string().c_str())},
                 remote, 1, ftp->Port());
  }
};

TEST_F(ExtranetUploadTest, MaterialUploadsEncipheredWithItsKeyTextBesideTheReadyFiles) {
  const int temporaries = TransferTemporaries();
  // Read before the dialog runs, because a ready file is removed from the disk in the course of
  // the upload.
  const std::string ready2 = readFile(dir / "ready2.png");
  PKWExtranetDlg dialog;
  SetUpDialog(dialog, {"m.dat", "m.txt", "m.png"});
  EXPECT_EQ(dialog.DoModal(nullptr), 1);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_EQ(ClearLoginQuestions(), 1);
  // The ready files went as they were and were removed; the material stays.
  EXPECT_EQ(readFile(dir / "root" / "box" / "m.txt"), "title\n");
  EXPECT_EQ(readFile(dir / "root" / "box" / "m.png"), ready2);
  EXPECT_FALSE(fs::exists(dir / "ready1.txt"));
  EXPECT_FALSE(fs::exists(dir / "ready2.png"));
  EXPECT_TRUE(fs::exists(dir / "manuscript" / "story.txt"));
  // The package carries its key text and opens back into the material.
  const std::string package = readFile(dir / "root" / "box" / "m.dat");
  // Makes sure that the six characters at offset 4 exist. The user name stands there readable in
  // the package, as part of the key text in front of the enciphered data.
  ASSERT_GT(package.size(), 10u);
  EXPECT_EQ(package.substr(4, 6), "artist");
  {
    PKEncryption cipher;
    // Both calls take the target first and the source second. The archive is written beside "back"
    // and not into it, so it does not end up among the files compared.
    ASSERT_TRUE(cipher.DecryptFileWithKeyText(KxFilePath((dir / "m.arc").string().c_str()),
                                              KxFilePath((dir / "root" / "box" / "m.dat").string().c_str())));
    fs::create_directories(dir / "back");
    PKFileCompression unpacker;
    ASSERT_TRUE(unpacker.Unpack(KxFilePath((dir / "back").string().c_str()),
                                KxFilePath((dir / "m.arc").string().c_str())));
  }
  EXPECT_TRUE(Files(dir / "back" / "manuscript") == Files(dir / "manuscript"));
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

// The extranet's FTP server has no TLS either: No to the login in the clear
// uploads nothing and ends the window with 2.
TEST_F(ExtranetUploadTest, NoToALoginInTheClearUploadsNothing) {
  ClearLoginAnswer() = IDNO;
  PKWExtranetDlg dialog;
  SetUpDialog(dialog, {"m.dat", "m.txt", "m.png"});
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  // DoModal returns 2 for a failure and for a cancel alike; State() is what tells the two apart.
  EXPECT_EQ(dialog.State(), PKWExtranetDlg::kStateFailed);
  EXPECT_EQ(ClearLoginQuestions(), 1);
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_TRUE(fs::is_empty(dir / "root" / "box"));
}

TEST_F(ExtranetUploadTest, FailureOnTheSecondFileEndsWithTwoAndKeepsOnlyTheMaterial) {
  // The second remote name is a folder on the server: its store is refused.
  fs::create_directories(dir / "root" / "box" / "taken");
  const int temporaries = TransferTemporaries();
  PKWExtranetDlg dialog;
  // The files go up in the order of the names, so the failure on the second leaves the first on
  // the server and the third unsent.
  SetUpDialog(dialog, {"m.dat", "taken", "m.png"});
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_EQ(dialog.State(), PKWExtranetDlg::kStateFailed);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_TRUE(fs::exists(dir / "root" / "box" / "m.dat"));
  EXPECT_FALSE(fs::exists(dir / "root" / "box" / "m.png"));
  // Both ready files are gone from the disk, even the one whose turn never came. The material,
  // which belongs to the user, stays.
  EXPECT_FALSE(fs::exists(dir / "ready1.txt"));
  EXPECT_FALSE(fs::exists(dir / "ready2.png"));
  EXPECT_TRUE(fs::exists(dir / "manuscript" / "story.txt"));
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

TEST_F(ExtranetUploadTest, CancelWhilePackingEndsWithTwoAndSendsNothing) {
  // Four more megabytes keep the packing going long enough for the button to be pressed during it.
  writeFile(dir / "manuscript" / "pages" / "p3.page", pattern(4 * 1024 * 1024, 33));
  const int temporaries = TransferTemporaries();
  PKWExtranetDlg dialog;
  SetUpDialog(dialog, {"m.dat", "m.txt", "m.png"});
  PkModalDriver driver;
  // The first step changes nothing and only waits for the window with its bar, so that Cancel
  // reaches a dialog already at work.
  driver.Then([](HWND d) { return d && GetDlgItem(d, PKWExtranetDlg::kProgressId); }).Press(IDCANCEL);
  EXPECT_EQ(dialog.DoModal(nullptr), 2);
  EXPECT_EQ(dialog.State(), PKWExtranetDlg::kStateCancelled);
  EXPECT_TRUE(Alerts().empty());
  EXPECT_FALSE(fs::exists(dir / "root" / "box" / "m.dat"));
  EXPECT_EQ(TransferTemporaries(), temporaries);
}

}  // namespace
