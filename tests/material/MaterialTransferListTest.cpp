// The material palette's transfers against the loopback exchange of the
// network tests: a folder queued in the send box sent through the palette and
// received back byte-identical from the received list, the sent list's rows
// (numbers shared by one transfer, dates, comments, sizes) and the deletion of
// a whole transfer, the send and upload boxes' rows, order and removal, the
// checks before a send, and the periodic look for received transfers.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "KxAlert.h"
#include "KxPreferenceFile.h"
#include "NetServers.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKAppHost.h"
#include "PKFPIManager.h"
#include "PKFPIModule.h"
#include "PKFPIResult.h"
#include "PKMaterial.h"
#include "PKMaterialPalette.h"
#include "PKNInterface.h"
#include "PKServices.h"
#include "PKWMTTransferLists.h"
#include "PKWMaterialPalette.h"
#include "PKWRelaydeskDialogs.h"
#include "PkImagePool.h"
#include "PkModalDriver.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/sound.h"
#include "win32/user.h"

namespace {

using namespace pknet_test;
using namespace PKTOOL;
namespace fs = std::filesystem;

KxFilePath P(const fs::path& p) { return KxFilePath(p.string().c_str()); }
std::string Utf8(const std::string& ansi) { return pkAnsiToUtf8(ansi.c_str()); }

struct Alert {
  std::string text;  // UTF-8
  UINT style;
};
std::vector<Alert>& Alerts() {
  static std::vector<Alert> alerts;
  return alerts;
}
int& Answer() {
  static int answer = IDYES;
  return answer;
}
// The question before an FTP login in the clear (the loopback place has no
// TLS), answered Yes apart from the other alerts: how often it came.
int& ClearLoginQuestions() {
  static int asked = 0;
  return asked;
}

struct FolderHost : PKAppHost {
  PKFPIManager formats;
  PKFPIManager* GetFileFormatPlugIns() override { return &formats; }
  std::map<int, KxFilePath> data;
  void GetDataFolderPath(KxFilePath* out, int kind) const override {
    auto found = data.find(kind);
    *out = found == data.end() ? KxFilePath() : found->second;
  }
};

struct FakePreferences : PKRelaydeskPreferences {
  void ReadAccount(PKRelaydeskAccount& out) override { out = account; }
  void StoreLogin(const KxString&, int32_t, const KxString&) override {}
  void StoreFromPage(const KxString&, const KxString&) override {}
  PKRelaydeskAccount account;
};

// A palette whose fetched lists a test can set.
struct TestPalette : PKWMaterialPalette {
  void SetSent(_PKNSentListEntry* list) {
    PKNFreeSentList(m_sent);
    m_sent = list;
  }
  void QueueSend(const KxFilePath& path) { m_sendQueue.push_back(path); }
  void QueueUpload(const KxFilePath& path) { m_uploadQueue.push_back(path); }
};

bool PumpUntil(const std::function<bool()>& done, int ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (!done()) {
    MSG m;
    if (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessageA(&m);
      continue;
    }
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

std::map<std::string, std::string> Files(const fs::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = readFile(e.path());
  return files;
}

// The sounds PlaySoundA was asked for: path and flags.
std::vector<std::pair<std::string, DWORD>>& SoundsPlayed() {
  static std::vector<std::pair<std::string, DWORD>> played;
  return played;
}

// A sent record as the network library makes them (freed by it).
_PKNSentListEntry* Sent(_PKNSentListEntry* next, const char* code, const char* receiver, const char* location,
                        uint32_t size, const char* status, const char* comment) {
  auto* e = static_cast<_PKNSentListEntry*>(std::calloc(1, sizeof(_PKNSentListEntry)));
  e->next = next;
  e->code = strdup(code);
  e->receiver = strdup(receiver);
  e->receiverName = strdup((std::string("name of ") + receiver).c_str());
  e->status = status ? strdup(status) : nullptr;
  e->location = location ? strdup(location) : nullptr;
  e->fileSize = size;
  e->receiveComment = comment ? strdup(comment) : nullptr;
  return e;
}

class MaterialTransferTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    dir = fs::temp_directory_path() / ("pkmaterial-transfer-" + std::to_string(getpid()));
    fs::remove_all(dir);
    for (const char* sub : {"factory", "user", "received", "root/box", "tmp", "manuscript/pages"})
      fs::create_directories(dir / sub);
    host.data[4] = P(dir / "factory");
    host.data[5] = P(dir / "user");
    host.data[6] = P(dir / "received");
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.app = &host; }));
    Alerts().clear();
    Answer() = IDYES;
    ClearLoginQuestions() = 0;
    m_sink = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT style) {
      const std::string shown = pkAnsiToUtf8(text ? text : "");
      if ((style & MB_YESNO) && shown == "FTP 服务器不能建立安全连接。\n继续的话，FTP 的用户名和密码将不加密地发送。继续吗？") {
        ++ClearLoginQuestions();
        return IDYES;
      }
      Alerts().push_back({shown, style});
      return Answer();
    });
    if (const char* old = getenv("TMPDIR")) m_tmpdir = old;
    setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    prefs.account.account = "artist";
    prefs.account.password = "pa55word";
    prefs.account.savePassword = 1;
    prefs.account.registered = 1;
    palette = std::make_unique<TestPalette>();
    palette->Create(nullptr);
    palette->Show(1, 1);
    palette->SetNetworkPreferences(&prefs);
    // The screen-tone library's reader of tone names, as the program enters
    // it: here a "tone" file is the tone "<title> tone"; anything else none.
    toneNames.name = &FakeToneName;
    toneScope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) { s.tonePreviews = &toneNames; }));
  }
  static int FakeToneName(const char* file, KxString* out) {
    if (readFile(file) != "tone") return 0;
    *out = (fs::path(file).stem().string() + " tone").c_str();
    return 1;
  }
  void TearDown() override {
    palette.reset();
    toneScope.reset();
    service.reset();
    ftp.reset();
    KxAlert::SetAlertSink(m_sink);
    if (m_tmpdir.empty())
      unsetenv("TMPDIR");
    else
      setenv("TMPDIR", m_tmpdir.c_str(), 1);
    fs::remove_all(dir);
  }

  void StartService() {
    if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
    ftp = std::make_unique<NetServer>(std::vector<std::string>{"ftp", (dir / "root").string()}, dir);
    ASSERT_NE(ftp->Port(), 0);
    service = std::make_unique<NetServer>(
        std::vector<std::string>{"exchange", (dir / "posts.log").string(), std::to_string(ftp->Port())}, dir);
    ASSERT_NE(service->Port(), 0);
    writeFile(dir / "Net.txt", "fetchway\nhttp://127.0.0.1:" + std::to_string(service->Port()) +
                                   "/relaydesk/cmd.dll\n");
    const KxFilePath folder = P(dir);
    palette->StartExchange(&folder);
  }

  // Selects the exchange group's child with the text; the view it shows.
  PKWMaterialView* Show(const char* group, const char* text) {
    PKWMaterialTreeView& tree = palette->GetTree();
    HTREEITEM node = tree.GetRootItem();
    if (std::strcmp(group, "extranet") == 0) node = tree.GetNextSiblingItem(tree.GetNextSiblingItem(node));
    else node = tree.GetNextSiblingItem(node);
    tree.Expand(node, TVE_EXPAND);
    for (HTREEITEM c = tree.GetChildItem(node); c; c = tree.GetNextSiblingItem(c)) {
      KxString t;
      tree.GetItemObject(c)->GetText(t);
      if (Utf8(t.GetStr()) == text) {
        tree.SelectItem(c);
        return palette->GetCurrentView();
      }
    }
    ADD_FAILURE() << "no node " << text;
    return nullptr;
  }
  static std::vector<std::string> Column(PKWMTTransferListView* list, int column) {
    std::vector<std::string> texts;
    for (int row : list->Rows(false)) texts.push_back(Utf8(list->RowText(row, column)));
    return texts;
  }
  static void Select(PKWMTTransferListView* list, const std::vector<int>& rows) {
    list->ClearSelection();
    for (int row : rows) list->SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
  }
  // A material made from the file name.dat in a new folder under parent; its folder.
  fs::path MakeMaterial(const fs::path& parent, const std::string& name) {
    fs::create_directories(parent);
    writeFile(dir / (name + ".dat"), "data of " + name);
    PKMaterial m;
    EXPECT_EQ(m.CreateFromFile(P(parent), P(dir / (name + ".dat")), nullptr), 0);
    KxFilePath folder;
    m.GetFolderPath(folder);
    return fs::path(folder.GetPathString().GetStr());
  }

  fs::path dir;
  FolderHost host;
  FakePreferences prefs;
  std::unique_ptr<PKServicesScope> scope;
  PKTonePreviews toneNames;  // the screen-tone library's reader of tone names, faked
  std::unique_ptr<PKServicesScope> toneScope;
  std::unique_ptr<TestPalette> palette;
  std::unique_ptr<NetServer> ftp, service;

private:
  KxAlertSink m_sink = nullptr;
  std::string m_tmpdir;
};

TEST_F(MaterialTransferTest, AFolderInTheSendBoxIsSentAndReceivedBackByteIdentical) {
  StartService();
  writeFile(dir / "manuscript" / "story.txt", "two pages, for Friday\n");
  writeFile(dir / "manuscript" / "pages" / "p1.page", pattern(180 * 1024 + 5, 31));
  writeFile(dir / "manuscript" / "pages" / "p2.page", pattern(51201, 32));
  palette->QueueSend(P(dir / "manuscript"));
  auto* box = dynamic_cast<PKWMTSendListView*>(Show("exchange", "送信准备箱"));
  ASSERT_NE(box, nullptr);
  ASSERT_EQ(Column(box, 0), (std::vector<std::string>{"manuscript"}));
  EXPECT_EQ(Column(box, 1), (std::vector<std::string>{"文件夹"}));

  // Upload: the first partner chosen with a comment; the exchange window runs.
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        HWND list = d ? GetDlgItem(d, PKWUploadSettingDlg::kListId) : nullptr;
        if (!list) return false;
        LVITEMA item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);
        SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
        SetDlgItemTextA(d, PKWUploadSettingDlg::kCommentId, "for Friday");
        return true;
      })
      .Press(IDOK);
  ASSERT_EQ(palette->ExecuteCommand(PKWMTTransferListView::kCmdSend), 1);
  ASSERT_EQ(palette->IsTransferWindowOpen(), 1) << (Alerts().empty() ? "" : Alerts()[0].text);
  int64_t total = -1, done = 0;
  ASSERT_TRUE(PumpUntil(
      [&] {
        PKWRelaydeskDlg& d = palette->GetExchangeDialog();
        if (d.Total() > 0) total = d.Total(), done = d.Done();
        return !palette->IsTransferWindowOpen();
      },
      60000));
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_EQ(ClearLoginQuestions(), 1);
  ASSERT_TRUE(fs::exists(dir / "root" / "box" / "new.bin"));
  // The bar counted the enciphered package (never the plain files) to its end.
  const int64_t uploaded = static_cast<int64_t>(fs::file_size(dir / "root" / "box" / "new.bin"));
  EXPECT_EQ(total, uploaded);
  EXPECT_EQ(done, uploaded);
  EXPECT_EQ(readFile(dir / "root" / "box" / "new.bin").find("two pages, for Friday"), std::string::npos);
  // The send's end fetched the lists again and closed the session.
  EXPECT_EQ(palette->GetSession().SessionHandle(), nullptr);
  ASSERT_NE(palette->GetReceivedRecords(), nullptr);

  // A check now finds the send as a new transfer. With the sound on and
  // "alert.wav" beside the program it is played without waiting; without the
  // file or with the sound off, none; either way the check goes on.
  struct Case {
    int32_t beep;
    bool file;
    bool played;
  } cases[] = {{1, true, true}, {1, false, false}, {0, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.beep) + (c.file ? " with the file" : " without the file"));
    prefs.account.beepSound = c.beep;
    if (c.file)
      writeFile(dir / "alert.wav", "RIFF");
    else
      fs::remove(dir / "alert.wav");
    SoundsPlayed().clear();
    const PkSoundSink old = pkSetSoundSink([](LPCSTR path, DWORD flags) {
      SoundsPlayed().push_back({path, flags});
      return FALSE;  // as on a machine without a sound device
    });
    EXPECT_EQ(palette->CheckReceivedMaterials(0), 1);
    pkSetSoundSink(old);
    if (c.played) {
      ASSERT_EQ(SoundsPlayed().size(), 1u);
      EXPECT_EQ(SoundsPlayed()[0].first, (dir / "alert.wav").string());
      EXPECT_EQ(SoundsPlayed()[0].second, static_cast<DWORD>(SND_FILENAME | SND_ASYNC));
    } else {
      EXPECT_TRUE(SoundsPlayed().empty());
    }
    EXPECT_EQ(palette->IsTransferWindowOpen(), 0) << "nothing is downloaded unless asked for";
    EXPECT_EQ(palette->GetSession().SessionHandle(), nullptr);
  }
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;

  // The received list shows the send (the loopback account sends to itself).
  auto* received = dynamic_cast<PKWMTSendAndRecvListView*>(Show("exchange", "收信列表"));
  ASSERT_NE(received, nullptr);
  const std::vector<std::string> ids = Column(received, 3);
  int mine = -1;
  for (size_t i = 0; i < ids.size(); ++i)
    if (ids[i] == "artist") mine = static_cast<int>(i);
  ASSERT_GE(mine, 0) << "the send is not in the received list";
  const std::string code = static_cast<PKWMTSendAndRecvListView::_ENTRY*>(received->RowData(mine))->received->code;
  Select(received, {mine});
  ASSERT_EQ(palette->ExecuteCommand(PKWMTTransferListView::kCmdDownload), 1);
  ASSERT_EQ(palette->IsTransferWindowOpen(), 1);
  ASSERT_TRUE(PumpUntil([&] { return !palette->IsTransferWindowOpen(); }, 60000));
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_EQ(ClearLoginQuestions(), 2);
  const fs::path got = dir / "received" / ("artist " + code) / "manuscript";
  ASSERT_TRUE(fs::is_directory(got));
  EXPECT_TRUE(Files(got) == Files(dir / "manuscript"));
  EXPECT_EQ(palette->GetSession().SessionHandle(), nullptr);
  // The account's password never shows in the service's log.
  EXPECT_EQ(readFile(dir / "servers.log").find("pa55word"), std::string::npos);
}

TEST_F(MaterialTransferTest, CancellingAtExitEndsARunningSendBeforeItsUpload) {
  StartService();
  for (int i = 0; i < 40; ++i) writeFile(dir / "manuscript" / ("n" + std::to_string(i)), pattern(4096, i));
  palette->QueueSend(P(dir / "manuscript"));
  PkModalDriver driver;
  driver
      .Then([&](HWND d) {
        HWND list = d ? GetDlgItem(d, PKWUploadSettingDlg::kListId) : nullptr;
        if (!list) return false;
        LVITEMA item{};
        item.stateMask = LVIS_STATEIMAGEMASK;
        item.state = INDEXTOSTATEIMAGEMASK(2);
        SendMessageA(list, LVM_SETITEMSTATE, 0, (LPARAM)&item);
        return true;
      })
      .Press(IDOK);
  palette->SendFiles();
  ASSERT_EQ(palette->IsTransferWindowOpen(), 1);
  // What the program does when the user closes it and agrees to stop the send.
  palette->CancelExchangeTransfer();
  EXPECT_EQ(palette->IsTransferWindowOpen(), 0);
  EXPECT_FALSE(fs::exists(dir / "root" / "box" / "new.bin"));
  EXPECT_TRUE(Alerts().empty()) << Alerts()[0].text;
  EXPECT_EQ(palette->GetSession().SessionHandle(), nullptr) << "the cancelled send left the session open";
}

TEST_F(MaterialTransferTest, TheSentListNumbersTransfersAndDeletingOneRowDeletesTheWholeTransfer) {
  StartService();
  const std::string ended = pkUtf8ToAnsi("收信");
  // One transfer to three receivers (one FTP place), then one to one receiver.
  _PKNSentListEntry* list =
      Sent(Sent(Sent(Sent(nullptr, "20260704050607D4", "pr03", "ftp/two", 2048, "x", nullptr), "2026", "as02",
                     "ftp/one", 0, ended.c_str(), "ok<br>"),
                "20260703010203B2", "ed01", "ftp/one", 99, nullptr, "a<br>b"),
           "20260705000000A1", "ed01", "ftp/one", 99, ended.c_str(), nullptr);
  palette->SetSent(list);
  auto* sent = dynamic_cast<PKWMTSendAndRecvListView*>(Show("exchange", "送信列表"));
  ASSERT_NE(sent, nullptr);
  // Newest first; the short code's empty date sorts last.
  EXPECT_EQ(Column(sent, 4), (std::vector<std::string>{"2026/07/05 00:00:00", "2026/07/04 05:06:07",
                                                      "2026/07/03 01:02:03", ""}));
  EXPECT_EQ(Column(sent, 0), (std::vector<std::string>{"1", "2", "1", "1"}));
  EXPECT_EQ(Column(sent, 1), (std::vector<std::string>{"name of ed01", "name of pr03", "name of ed01", "name of as02"}));
  EXPECT_EQ(Column(sent, 2), (std::vector<std::string>{"结束", "未", "未", "结束"}));
  EXPECT_EQ(Column(sent, 3), (std::vector<std::string>{"ed01", "pr03", "ed01", "as02"}));
  EXPECT_EQ(Column(sent, 6), (std::vector<std::string>{"", "", "a b", "ok "}));
  KxString twoKb;
  twoKb.ByteToString(2048);
  EXPECT_EQ(Column(sent, 5)[1], Utf8(twoKb.GetStr()));
  EXPECT_EQ(Column(sent, 5)[3], "-");
  // A click on the date column: oldest first (the short code's empty date first).
  NMLISTVIEW click{};
  click.hdr.hwndFrom = sent->GetWindow();
  click.hdr.code = LVN_COLUMNCLICK;
  click.iSubItem = 4;
  SendMessageA(sent->GetWindow(), 0x2000 + WM_NOTIFY, 0, (LPARAM)&click);
  EXPECT_EQ(sent->GetSortKey(), 0x8010);
  EXPECT_EQ(Column(sent, 4).front(), "");

  // Deleting the middle receiver's row of the first transfer deletes all three.
  int row = -1;
  for (int r : sent->Rows(false))
    if (Utf8(sent->RowText(r, 3)) == "as02") row = r;
  ASSERT_GE(row, 0);
  Select(sent, {row});
  ASSERT_EQ(palette->ExecuteCommand(PKWMTTransferListView::kCmdDeleteSent), 1);
  ASSERT_FALSE(Alerts().empty());
  EXPECT_EQ(Alerts()[0].text, "取消选择中的送信项目。确定吗？");
  const std::string posts = readFile(dir / "posts.log");
  for (const char* code : {"20260705000000A1", "20260703010203B2", "2026\""}) {
    SCOPED_TRACE(code);
    const size_t at = posts.find(code);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(posts.find(code, at + 1), std::string::npos) << "deleted twice";
  }
  EXPECT_EQ(posts.find("20260704050607D4"), std::string::npos) << "the other transfer was deleted too";
  // The list shows the service's sent list again, the session closed.
  std::vector<std::string> now = Column(sent, 3);
  std::sort(now.begin(), now.end());
  EXPECT_EQ(now, (std::vector<std::string>{"", "pr03"}));
  EXPECT_EQ(palette->GetSession().SessionHandle(), nullptr);
}

TEST_F(MaterialTransferTest, TheBoxesListWhatIsQueuedSortAndRemoveRowsButNeverFiles) {
  fs::rename(MakeMaterial(dir / "lib", "zeta"), dir / "lib" / "zeta");
  fs::rename(MakeMaterial(dir / "lib", "alpha"), dir / "lib" / "alpha");
  fs::create_directories(dir / "lib" / "folder");
  writeFile(dir / "dots.tne", "tone");
  writeFile(dir / "junk.tne", "not a tone");
  writeFile(dir / "plain.txt", "no folder");
  struct Case {
    bool upload;
    std::vector<std::string> queue;  // under dir; "gone" does not exist
    std::vector<std::string> rows;   // names after the fill, box order
    std::vector<std::string> sorted;  // after the sort by name, ascending
    size_t queued;                    // queue size after the fill
  } cases[] = {
      {false, {"lib/zeta", "gone", "lib/folder", "plain.txt", "lib/alpha"}, {"zeta.dat", "folder", "alpha.dat"},
       {"folder", "alpha.dat", "zeta.dat"}, 4},
      {true, {"lib/zeta", "dots.tne", "junk.tne", "lib/folder", "gone"}, {"zeta.dat", "dots tone", "folder"},
       {"folder", "dots tone", "zeta.dat"}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.upload ? "upload box" : "send box");
    for (const std::string& q : c.queue)
      c.upload ? palette->QueueUpload(P(dir / q)) : palette->QueueSend(P(dir / q));
    auto* box = dynamic_cast<PKWMTQueueListView*>(Show(c.upload ? "extranet" : "exchange",
                                                       c.upload ? "上传箱" : "送信准备箱"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(Column(box, 0), c.rows);
    const auto& queue = c.upload ? palette->GetUploadQueue() : palette->GetSendQueue();
    EXPECT_EQ(queue.size(), c.queued) << "a missing path stayed queued";
    // Details, sorted by name; a second fill adds nothing.
    ASSERT_EQ(palette->ExecuteCommand(PKWMaterialPalette::kCmdDetailsView), 1);
    EXPECT_EQ(box->IsDetails(), 1);
    box->Fill();
    EXPECT_EQ(Column(box, 0), c.sorted);
    ASSERT_EQ(palette->ExecuteCommand(PKWMTTransferListView::kCmdSortDescending), 1);
    EXPECT_EQ(Column(box, 0), std::vector<std::string>(c.sorted.rbegin(), c.sorted.rend()));
    EXPECT_EQ(box->GetSortKey(), 0x8001);

    // Removing asks first; No keeps the row, Yes drops it from the box but not from disk.
    Select(box, {0});
    Answer() = IDNO;
    palette->ExecuteCommand(PKWMTTransferListView::kCmdRemove);
    EXPECT_EQ(box->Rows(false).size(), c.rows.size());
    ASSERT_FALSE(Alerts().empty());
    EXPECT_EQ(Alerts().back().text, c.upload ? "从上传箱删除选择中的项目。确定吗？" : "从送信准备箱删除选择中的项目。确定吗？");
    Answer() = IDYES;
    Select(box, {0});
    palette->ExecuteCommand(PKWMTTransferListView::kCmdRemove);
    EXPECT_EQ(box->Rows(false).size(), c.rows.size() - 1);
    EXPECT_EQ(queue.size(), c.queued - 1);
    EXPECT_TRUE(fs::exists(dir / "lib" / "zeta"));
    palette->ExecuteCommand(PKWMaterialPalette::kCmdIconView);
  }
}

// A tone file's icon in the upload box comes from the tone previews the
// application enters: the tone drawn 58 x 58 at the page resolution, on the
// icon's white; without them, the file's shell icon on white.
TEST_F(MaterialTransferTest, AToneFileInTheUploadBoxShowsTheTonePreviewAsItsIcon) {
  writeFile(dir / "dots.tne", "tone");
  static std::vector<std::string> asked;
  asked.clear();
  // A preview of solid ink, as the screen-tone library would draw a full tone.
  PKTonePreviews previews;
  previews.name = &FakeToneName;
  previews.make = [](const char* file, int width, int height, double resolution) -> KxVOffscreen* {
    asked.push_back(std::string(file) + " " + std::to_string(width) + "x" + std::to_string(height) + " " +
                    std::to_string(int(resolution)));
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(24);
    image->Create(kxGetVirtualMemory(), width, height, resolution);
    image->RectFill(KxRect(0, 0, width, height), 0, 0x00000000u);
    return image;
  };
  auto wired = std::make_unique<PKServicesScope>(pkServicesChanged([&](PKServices& s) { s.tonePreviews = &previews; }));
  palette->QueueUpload(P(dir / "dots.tne"));
  auto* box = dynamic_cast<PKWMTQueueListView*>(Show("extranet", "上传箱"));
  ASSERT_NE(box, nullptr);
  // The row's large icon near its top left corner, inside the raised edge.
  auto corner = [&]() -> std::string {
    if (box->Rows(false).size() != 1) return "no row";
    const auto* entry = static_cast<PKWMTQueueListView::_ENTRY*>(box->RowData(0));
    auto icons = reinterpret_cast<HIMAGELIST>(::SendMessageA(box->GetWindow(), LVM_GETIMAGELIST, LVSIL_NORMAL, 0));
    if (!entry || !icons || entry->image < 0) return "no icon";
    HDC screen = ::GetDC(nullptr);
    HDC dc = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 58, 58);
    ::ReleaseDC(nullptr, screen);
    HGDIOBJ old = ::SelectObject(dc, bitmap);
    ::ImageList_Draw(icons, entry->image, dc, 0, 0, ILD_NORMAL);
    const COLORREF pixel = ::GetPixel(dc, 6, 6);
    ::SelectObject(dc, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
    return GetRValue(pixel) < 64 ? "ink" : "white";
  };
  EXPECT_EQ(corner(), "ink");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], (dir / "dots.tne").string() + " 58x58 600") << "not the icon's size at the page resolution";
  // Without the previews the shell icon stands in the middle of white.
  wired.reset();  // back to the fixture's tone names only
  box->Rebuild();
  EXPECT_EQ(corner(), "white");
}

TEST_F(MaterialTransferTest, ASendStopsBeforeTheServiceWhenTheBoxHasNothingToSend) {
  writeFile(dir / "here.txt", "here");
  struct Case {
    const char* name;
    std::vector<std::string> queue;
    int answer;
    std::vector<std::string> alerts;
  } cases[] = {
      {"empty box", {}, IDYES, {"送信准备箱是空的。"}},
      {"all gone", {"gone1", "gone2"}, IDYES, {}},
      {"some gone, the user stops", {"here.txt", "gone"}, IDYES,
       {"在送信准备箱内，没发现实际存在的项目。\n中断上传吗？"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<TestPalette>();
    for (const std::string& q : c.queue) fresh->QueueSend(P(dir / q));
    Alerts().clear();
    Answer() = c.answer;
    fresh->SendFiles();
    std::vector<std::string> texts;
    for (const Alert& a : Alerts()) texts.push_back(a.text);
    EXPECT_EQ(texts, c.alerts);
    EXPECT_EQ(fresh->IsTransferWindowOpen(), 0);
    EXPECT_EQ(fresh->GetPartners(), nullptr) << "the service was asked";
  }
}

TEST_F(MaterialTransferTest, AnExtranetUploadNeedsAQueuedMaterialWithItsTwoThumbnails) {
  writeFile(dir / "here.txt", "here");
  struct Case {
    const char* name;
    std::vector<std::string> queue;
    std::vector<std::string> alerts;
  } cases[] = {
      {"empty box", {}, {"上传箱是空的。"}},
      {"all gone", {"gone"}, {}},
      {"some gone, the user stops", {"here.txt", "gone"}, {"在上传箱内，没发现实际存在的项目。\n中断上传吗？"}},
      {"no material", {"here.txt"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto fresh = std::make_unique<TestPalette>();
    for (const std::string& q : c.queue) fresh->QueueUpload(P(dir / q));
    Alerts().clear();
    EXPECT_EQ(fresh->UploadToExtranet(KxString("127.0.0.1"), KxString("artist"), KxString("pw"), KxString("/box"), {},
                                      1, 21),
              0);
    std::vector<std::string> texts;
    for (const Alert& a : Alerts()) texts.push_back(a.text);
    EXPECT_EQ(texts, c.alerts);
  }
  // The thumbnails: a picture material's are two JPEG files; a material of
  // another file's kind and a plain file have none.
  host.formats.Scan(KxFilePath((std::string(PK_BINARY_DIR) + "/PlugIn").c_str()));
  PKFPIModule* bmp = host.formats.FindModuleForFile(KxFilePath("x.bmp"), kPKFPICanImport | kPKFPICanExport);
  if (!bmp) GTEST_SKIP() << "the BMP plug-in is not built";
  std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)> image(KxVOffscreen::CreateOffscreen(24),
                                                               &KxVOffscreen::DeleteOffscreen);
  image->Create(kxGetVirtualMemory(), 90, 40, 600.0);
  image->RectFill(KxRect(0, 0, 90, 40), 0, 0x00000000u);
  ASSERT_EQ(bmp->Export(image.get(), P(dir / "ink.bmp"), 600.0, 0), 1);
  fs::create_directories(dir / "lib");
  PKMaterial picture;
  ASSERT_EQ(picture.CreateFromFile(P(dir / "lib"), P(dir / "ink.bmp"), nullptr), 0);
  KxFilePath pictureFolder;
  picture.GetFolderPath(pictureFolder);
  struct Thumbs {
    const char* name;
    KxFilePath path;
    int made;
  } thumbs[] = {{"picture", pictureFolder, 1}, {"other file", P(MakeMaterial(dir / "lib", "zeta")), 0},
                {"no material", P(dir / "here.txt"), 0}};
  for (const Thumbs& t : thumbs) {
    SCOPED_TRACE(t.name);
    KxFilePath small, large;
    ASSERT_EQ(PKMaterialPalette::MakeUploadThumbnails(t.path, small, large), t.made);
    if (!t.made) continue;
    for (KxFilePath* made : {&small, &large}) {
      const std::string bytes = readFile(made->GetPathString().GetStr());
      ASSERT_GT(bytes.size(), 4u);
      EXPECT_EQ(bytes.substr(0, 2), "\xFF\xD8") << "not a JPEG file";
      made->Delete();
    }
  }
}

TEST_F(MaterialTransferTest, ThePeriodicCheckRunsOnlyWhenAskedForAndDue) {
  StartService();
  struct Case {
    int32_t periodic;
    int32_t minutes;
    uint32_t elapsedMs;
    bool fetched;
  } cases[] = {
      {1, 60, 60 * 60000, true},
      {1, 60, 60 * 60000 - 1, false},
      {0, 60, 120 * 60000, false},
      {1, 1, 60000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.periodic) + " " + std::to_string(c.elapsedMs));
    auto fresh = std::make_unique<TestPalette>();
    fresh->SetNetworkPreferences(&prefs);
    const KxFilePath folder = P(dir);
    fresh->StartExchange(&folder);
    prefs.account.periodicCheck = c.periodic;
    prefs.account.checkMinutes = c.minutes;
    // Near the counter's wrap: the elapsed time is what counts.
    const uint32_t start = 0xFFFFFFFFu - 1000u;
    fresh->SetLastCheckTime(start);
    fresh->OnCheckTimer(start + c.elapsedMs);
    EXPECT_EQ(fresh->GetReceivedRecords() != nullptr, c.fetched);
    EXPECT_EQ(fresh->GetSession().SessionHandle(), nullptr) << "the check left the session open";
    EXPECT_TRUE(Alerts().empty());
  }
}

TEST_F(MaterialTransferTest, TheExtranetPagesLieOnTheServiceHost) {
  StartService();
  KxString news, index;
  GetExtranetPageAddresses(&news, &index);
  const std::string host = "http://127.0.0.1:" + std::to_string(service->Port());
  EXPECT_EQ(std::string(news.GetStr()), host + "/relaydesk/extranet/app/new1.html");
  EXPECT_EQ(std::string(index.GetStr()), host + "/relaydesk/extranet/app/index.html");
  // The site item: the start page for a registered account, else the registration page.
  struct Case {
    int32_t registered;
    const char* account;
    const char* page;
  } cases[] = {{1, "artist", "index"}, {0, "artist", "new1"}, {1, "", "new1"}};
  const PKWMTURLItem site("site", "", 1), fixed("fixed", "http://example.invalid/a.html", 0);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.account) + " " + std::to_string(c.registered));
    prefs.account.registeredExtranet = c.registered;
    prefs.account.account = c.account;
    EXPECT_EQ(std::string(site.GetURL().GetStr()), host + "/relaydesk/extranet/app/" + c.page + ".html");
    EXPECT_STREQ(fixed.GetURL().GetStr(), "http://example.invalid/a.html");
  }
}

}  // namespace
