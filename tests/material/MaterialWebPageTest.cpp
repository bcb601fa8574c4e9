// The material palette's web page over a loopback web server (the network
// tests' file server, recording the requests): the site item's page, links
// and history, links to other hosts refused, the material information block,
// the account a page carries and the login form, and a ".dat" material
// downloaded from the material view page, deciphered, unpacked and installed.
#include <gtest/gtest.h>

#include <litehtml.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <set>

#include "KxAlert.h"
#include "NetServers.h"
#include "PKAppHost.h"
#include "PKEncryption.h"
#include "PKFPIManager.h"
#include "PKFPIResult.h"
#include "PKFileCompression.h"
#include "PKMaterial.h"
#include "PKMaterialModule.h"
#include "PKServices.h"
#include "PKTonePalette.h"
#include "PKWMTHTMLView.h"
#include "PKWMaterialPalette.h"
#include "PKWURLDownloadDlg.h"
#include "PKiSocket.h"
#include "PkImagePool.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/commctrl.h"
#include "win32/kernel.h"
#include "win32/user.h"

namespace {

using namespace PKTOOL;
namespace fs = std::filesystem;

// The bytes go into the path as they are, so a UTF-8 name with Chinese characters has to pass
// through pkUtf8ToAnsi first, as the install test does.
KxFilePath P(const std::string& s) { return KxFilePath(s.c_str()); }

// Stands in for the application: folder queries are answered from the data map by kind number, and
// a kind without an entry gives an empty path, not an error. SetUp fills in kinds 2, 4, 5 and 6.
struct FolderHost : PKAppHost {
  std::map<int, KxFilePath> data;
  // Filled by the plug-in scan in SetUp. It may hold no importer for BMP, which the picture test
  // checks before it relies on one.
  PKFPIManager formats;
  PKFPIManager* GetFileFormatPlugIns() override { return &formats; }
  void GetDataFolderPath(KxFilePath* out, int kind) const override {
    auto found = data.find(kind);
    *out = found == data.end() ? KxFilePath() : found->second;
  }
};

// Keeps the account in memory in place of real preferences. Tests write stored before they open a
// page and read it, with the stores counter, afterwards. StoreLogin discards what it is given, so
// only StoreFromPage changes the account.
struct FakeAccount : PKRelaydeskPreferences {
  PKRelaydeskAccount stored;
  int stores = 0;
  void ReadAccount(PKRelaydeskAccount& out) override { out = stored; }
  void StoreLogin(const KxString&, int32_t, const KxString&) override {}
  // Counts each call and takes over the account name, but keeps the password only when
  // savePassword is already set. A test that expects a password to be kept must therefore set that
  // flag first.
  void StoreFromPage(const KxString& account, const KxString& password) override {
    ++stores;
    stored.account = account;
    if (stored.savePassword) stored.password = password;
    stored.registeredExtranet = 1;
  }
};

// RecordAlert is a plain function without a context argument, so the list has to be reachable
// without the fixture. It outlives a single test, which is why SetUp clears it.
std::vector<std::string>& Alerts() {
  static std::vector<std::string> shown;
  return shown;
}
// Notes the text as UTF-8, so that tests can compare it with the literals of this source, and
// answers IDOK at once so that no test waits for a user. A null text is recorded as an empty
// string.
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  Alerts().push_back(pkAnsiToUtf8(text ? text : ""));
  return IDOK;
}

// The temporary files the transfers make in the private temporary folder.
std::set<std::string> Temporaries() {
  char temp[MAX_PATH] = {};
  ::GetTempPathA(sizeof temp, temp);
  std::set<std::string> names;
  // With the error_code form a folder that cannot be opened gives an empty set instead of an
  // exception.
  std::error_code error;
  for (const auto& e : fs::directory_iterator(temp, error)) {
    const std::string name = e.path().filename().string();
    // Only names that begin with one of these prefixes count, so unrelated files that come and go
    // in the folder do not disturb a comparison of the sets taken before and after a transfer.
    for (const char* prefix : {"dwn", "dec"})
      if (name.rfind(prefix, 0) == 0) names.insert(name);
  }
  return names;
}

// Each row pairs a label cell with a value cell between the two marker inputs. The three % words
// are filled, or emptied, by the tests; the other values are fixed. The link's address is
// relative, so the confirmation address read from it depends on the page that holds the block.
const char kInfoBlock[] = R"(<input type="hidden" name="beginJVKMaterialCCCInfo">
<table>
<tr><td>イメージファイル名(小)</td><td>s.jpg</td></tr>
<tr><td>イメージファイル名(大)</td><td>l.jpg</td></tr>
<tr><td>実ファイルのファイル名</td><td>m.dat</td></tr>
<tr><td>ftp アドレス</td><td>%ADDRESS%</td></tr>
<tr><td>ftp UID</td><td>%USER%</td></tr>
<tr><td>ftp PWD</td><td>secret</td></tr>
<tr><td>確認URL</td><td><a href="done.html">%LINK%</a></td></tr>
</table>
<input type="hidden" name="endJVKMaterialCCCInfo">)";

// Changes the first occurrence only and returns the text unchanged when there is none. The block
// tests rely on the latter: a placeholder that a case has already replaced is passed over by the
// later default replacements.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// A palette whose extranet upload is the test's: none until a test sets one.
struct UploadingPalette : PKWMaterialPalette {
  // Returns nonzero when the upload succeeded and writes through ended how it finished. While it
  // is empty the palette reports that it cannot upload.
  std::function<int(const PKWIESink& page, int passive, int port, int* ended)> upload;
  bool CanUploadExtranetPage() const override { return bool(upload); }
  // Calling an empty std::function throws, so this needs upload to be set, the state in which
  // CanUploadExtranetPage answers true.
  int UploadExtranetPage(const PKWIESink& page, int passive, int port, int* ended) override {
    return upload(page, passive, port, ended);
  }
};

// Gives each test its own folders, server, account and palette. Members are destroyed in reverse
// order of declaration, so scratch, declared first, is removed after the server that serves from
// it, and host and account outlive the scope that points at them.
class MaterialWebPageTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    // The served folder www has to exist before the server is started on it further down.
    for (const char* sub : {"factory", "user", "received", "tones", "www/relaydesk/extranet/app", "made"})
      fs::create_directories(Dir(sub));
    // Installed materials are later looked for below the folder of kind 5 and installed tones
    // below that of kind 2.
    host.data[2] = P(Dir("tones"));
    host.data[4] = P(Dir("factory"));
    host.data[5] = P(Dir("user"));
    host.data[6] = P(Dir("received"));
    host.formats.Scan(KxFilePath((std::string(PK_BINARY_DIR) + "/PlugIn").c_str()));
    // The earlier sink is kept so that TearDown can put it back.
    m_alerts = KxAlert::SetAlertSink(&RecordAlert);
    Alerts().clear();
    // The arguments are the server's mode, the folder it serves and the log that Requests reads
    // back.
    server = std::make_unique<pknet_test::NetServer>(
        std::vector<std::string>{"files", Dir("www"), Dir("requests.log")}, fs::path(scratch.Path()));
    // Port 0 means that the server did not start. TearDown still runs after a skip here, with
    // palette and scope empty, and resetting an empty pointer does nothing.
    if (server->Port() == 0) GTEST_SKIP() << "the loopback web server did not start";
    web = "http://127.0.0.1:" + std::to_string(server->Port());
    // The pages come from the test's server and read and keep the fake account.
    scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.app = &host;
      s.networkPreferences = &account;
      // web is a member and not a local, so the pointer stays good after SetUp returns. It must
      // not be changed while the scope is in place.
      s.serviceWebHost = web.c_str();
    }));
    // The two pages the palette can open by itself: new1.html for registration and index.html as
    // the start page. Tests may overwrite either with Page.
    Page("relaydesk/extranet/app/new1.html",
         "<html><head><style>.note{color:#a00000}</style></head><body><h1>素材服务</h1>"
         "<p class=note>新会员登录</p><table border=1><tr><td>ID</td><td><input name=a value=artist></td></tr>"
         "<tr><td>链接</td><td><a href=index.html>开始页面</a></td></tr></table><ul><li>网点</li><li>背景</li></ul>"
         "</body></html>");
    Page("relaydesk/extranet/app/index.html", "<html><body><h1>Start</h1><p>welcome</p></body></html>");
  }
  // The palette goes first, while the test's host and account are still installed. The alert sink
  // is restored last, so that an alert raised while the others are torn down is still recorded and
  // not shown.
  void TearDown() override {
    palette.reset();
    scope.reset();
    KxAlert::SetAlertSink(m_alerts);
  }

  std::string Dir(const std::string& sub) const { return scratch.Path() + "/" + sub; }
  // Writes the whole string in binary, zero bytes included, so it serves for pictures as well as
  // for HTML. A page of the same name is replaced, which lets one test serve a new version for
  // each of its cases.
  void Page(const std::string& path, const std::string& html) const {
    fs::create_directories(fs::path(Dir("www/" + path)).parent_path());
    std::ofstream(Dir("www/" + path), std::ios::binary) << html;
  }
  // Reads the log anew at each call. It covers the whole test so far, in the order of the
  // requests, including those made by OpenSite.
  std::vector<std::string> Requests() const {
    return pknet_test::lines(pknet_test::readFile(Dir("requests.log")));
  }
  // The space after the path makes the match cover the full address: "/thumb" does not match a
  // request for "/thumbs", nor one for "/thumb?x=1". POST requests are not counted.
  bool Requested(const std::string& path) const {
    for (const std::string& line : Requests())
      if (line.rfind("GET " + path + " ", 0) == 0) return true;
    return false;
  }

  // The palette with its site item chosen: the web view shows the site's page.
  PKWMTHTMLView* OpenSite() {
    // Replaces the palette of an earlier call, so the view returned then must not be used any
    // more. The new palette has no upload set.
    palette = std::make_unique<UploadingPalette>();
    palette->Create(nullptr);
    palette->Show(1, 1);
    palette->OpenServicePage();
    // The cast gives null when the current view is not the web view. A fatal assertion cannot be
    // used in a function that returns a value, so each caller checks the result before using it.
    auto* view = dynamic_cast<PKWMTHTMLView*>(palette->GetCurrentView());
    EXPECT_NE(view, nullptr);
    return view;
  }
  // The path is given without a leading slash. The result is that of Navigate, false when the page
  // was not opened.
  bool Open(PKWMTHTMLView* view, const std::string& path) {
    return view->Navigate(KxString((web + "/" + path).c_str()));
  }
  // A click on the first anchor of the page, where the engine placed it.
  void ClickLink(PKWMTHTMLView* view) {
    litehtml::element::ptr anchor;
    // A std::function, because the lambda has to call itself by name. It walks depth first, thus
    // in document order, and the test on anchor keeps the first match.
    std::function<void(const litehtml::element::ptr&)> find = [&](const litehtml::element::ptr& el) {
      if (!anchor && el->get_tagName() && std::string(el->get_tagName()) == "a") anchor = el;
      for (size_t i = 0; i < el->get_children_count(); ++i) find(el->get_child(static_cast<int>(i)));
    };
    find(view->GetDocument()->root());
    // A failure here leaves ClickLink only; the calling test goes on without the click having been
    // made.
    ASSERT_TRUE(anchor);
    const litehtml::position at = anchor->get_placement();
    // Aims two pixels inside the left edge and at half the height: an anchor placed at 8, 16 with
    // height 18 is clicked at 10, 25.
    view->OnClick(at.x + 2, at.y + at.height / 2, 0);
  }
  std::string Location(PKWMTHTMLView* view) const {
    std::string location = view->GetLocation().GetStr();
    return location.rfind(web, 0) == 0 ? location.substr(web.size()) : location;
  }

  // A package as the service gives it: two material folders and a tone file,
  // packed and enciphered with its key text.
  void MakePackage(const std::string& name) {
    std::vector<KxFilePath> parts;
    for (const char* material : {"cloud", "rain"}) {
      const std::string folder = Dir("made/" + std::string(material));
      fs::create_directories(folder);
      // The stream is a temporary that closes at the end of the statement, so the file is complete
      // when CreateFromFile reads it. The second material overwrites it with its own text.
      std::ofstream(Dir("made/source.dat")) << "pixels of " << material;
      PKMaterial m;
      ASSERT_EQ(m.CreateFromFile(P(folder), P(Dir("made/source.dat")), nullptr), 0);
      // The material is the folder the library made inside.
      for (const auto& e : fs::directory_iterator(folder)) parts.push_back(P(e.path().string()));
    }
    // One folder is expected from each of the two materials; the tone file is added after this
    // check.
    ASSERT_EQ(parts.size(), 2u);
    std::ofstream(Dir("made/dots.tne"), std::ios::binary) << "tone bytes";
    parts.push_back(P(Dir("made/dots.tne")));
    PKFileCompression packer;
    // The target comes first here and in the encryption below: pkg.cmp is written from the parts,
    // then the file under www is written from pkg.cmp. Only the enciphered file can be fetched
    // from the server.
    ASSERT_TRUE(packer.Pack(P(Dir("made/pkg.cmp")), parts));
    PKEncryption cipher;
    ASSERT_TRUE(cipher.EncryptFileWithKeyText("artist", P(Dir("www/" + name)), P(Dir("made/pkg.cmp"))));
  }
  // A folder that was never made gives an empty list, so tests can use this to show that nothing
  // was installed. The names are sorted because directory iteration has no fixed order.
  std::vector<std::string> Installed(const std::string& folder) const {
    std::vector<std::string> names;
    if (fs::exists(folder))
      for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  pktest::ScratchFolder scratch{"materialweb", fs::temp_directory_path().string()};
  FolderHost host;
  FakeAccount account;
  std::unique_ptr<PKServicesScope> scope;
  KxAlertSink m_alerts = nullptr;
  std::unique_ptr<pknet_test::NetServer> server;
  std::string web;
  std::unique_ptr<UploadingPalette> palette;
};

// Both halves are needed for the start page: the registered flag and an account name. Either one
// alone, or neither, leads to new1.html.
TEST_F(MaterialWebPageTest, TheSiteShowsTheRegistrationPageUntilTheAccountCameFromTheService) {
  struct Case {
    int registered;
    const char* id;
    const char* page;
  } cases[] = {{0, "", "/relaydesk/extranet/app/new1.html"},
               {0, "artist", "/relaydesk/extranet/app/new1.html"},
               {1, "", "/relaydesk/extranet/app/new1.html"},
               {1, "artist", "/relaydesk/extranet/app/index.html"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.registered));
    // The account has to be set before OpenSite, since the choice of page is made while the site
    // is opened.
    account.stored.registeredExtranet = c.registered;
    account.stored.account = c.id;
    PKWMTHTMLView* view = OpenSite();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(Location(view), c.page);
    EXPECT_TRUE(Requested(c.page));
  }
  // The page is drawn in the palette: its heading's dark text is there.
  account.stored = PKRelaydeskAccount();
  PKWMTHTMLView* view = OpenSite();
  ::MoveWindow(palette->GetHandle(), 0, 0, 640, 420, TRUE);
  // The picture goes to the build folder and not to scratch, so it can still be looked at after
  // the test.
  fs::create_directories(std::string(PK_BINARY_DIR) + "/material-web");
  const std::string png = std::string(PK_BINARY_DIR) + "/material-web/site-page.png";
  ::UpdateWindow(view->GetHostWindow());
  ASSERT_TRUE(pkSaveWindowPng(palette->GetHandle(), png.c_str()));
  HDC dc = ::GetDC(view->GetHostWindow());
  // Looks at the lowest byte of the pixel, which is red in a COLORREF, over the top left 200 x 60
  // pixels. The note's colour #a00000 has red 0xA0 and is not counted as dark, and a pixel outside
  // the window reads as 0xFF there, so neither can make up for a missing heading.
  int dark = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 200; ++x) dark += (::GetPixel(dc, x, y) & 0xFF) < 0x80 ? 1 : 0;
  ::ReleaseDC(view->GetHostWindow(), dc);
  EXPECT_GT(dark, 40) << "no text drawn; see " << png;
}

// A 24-bit BMP of w x h pixels of one colour (0xRRGGBB).
std::string Bmp(int w, int h, uint32_t rgb) {
  // Rows of a BMP are padded to a multiple of four bytes: 5 pixels take 15 bytes and become 16,
  // while 40 pixels take 120 and need no padding.
  const int row = (w * 3 + 3) / 4 * 4;
  // The headers take 14 + 40 = 54 bytes, so 40 x 30 pixels give 54 + 120 * 30 = 3654 bytes. Fields
  // not set below stay zero, among them the compression, where zero means plain pixels.
  std::string bytes(54 + row * h, '\0');
  // Writes the lowest n bytes of v, lowest first, as BMP fields are stored. For a pixel 0xD02020
  // becomes 20 20 D0, which is the blue, green, red order the format asks for.
  auto put = [&](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes[at + i] = static_cast<char>(v >> (8 * i));
  };
  bytes[0] = 'B', bytes[1] = 'M';
  // File size, offset of the pixels, size of the second header, width and height. A positive
  // height means that the bottom row comes first, which makes no difference for a single colour.
  put(2, static_cast<uint32_t>(bytes.size()), 4), put(10, 54, 4), put(14, 40, 4), put(18, w, 4), put(22, h, 4);
  put(26, 1, 2), put(28, 24, 2), put(34, static_cast<uint32_t>(row * h), 4);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) put(54 + y * row + x * 3, rgb, 3);
  return bytes;
}

// Pictures of the service's pages are drawn where the page places them, at
// their own size when the page gives none; an address without its kind in
// the name is read by its bytes; pictures of other hosts are not fetched.
TEST_F(MaterialWebPageTest, PicturesOfTheServiceAreDrawnInThePage) {
  // Without an importer for BMP the picture cannot be decoded at all, so the test is skipped and
  // not failed.
  if (!host.formats.FindModuleForFile(KxFilePath("x.bmp"), kPKFPICanImport)) GTEST_SKIP() << "no BMP plug-in";
  Page("thumb", Bmp(40, 30, 0xD02020));
  // With all margins at zero the pictures alone make up the page. The third has a size of its own
  // in the page, so it has a box to inspect although its bytes are never fetched.
  Page("pictures.html",
       "<html><body style=\"margin:0\"><p style=\"margin:0\"><img src=\"thumb\"><img src=\"thumb\" width=20 height=30>"
       "<img src=\"http://127.0.0.2:9/away.bmp\" width=25 height=30></p></body></html>");
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  ::MoveWindow(palette->GetHandle(), 0, 0, 640, 420, TRUE);
  ASSERT_TRUE(Open(view, "pictures.html"));
  std::vector<litehtml::position> boxes;
  std::function<void(const litehtml::element::ptr&)> find = [&](const litehtml::element::ptr& el) {
    if (el->get_tagName() && std::string(el->get_tagName()) == "img") boxes.push_back(el->get_placement());
    for (size_t i = 0; i < el->get_children_count(); ++i) find(el->get_child(static_cast<int>(i)));
  };
  find(view->GetDocument()->root());
  ASSERT_EQ(boxes.size(), 3u);
  // The page gives no size for this picture, so 40 x 30 can only come from its bytes.
  EXPECT_EQ(boxes[0].width, 40);
  EXPECT_EQ(boxes[0].height, 30);
  // The page names the picture twice, yet the log may hold a single GET for it.
  int fetched = 0;
  for (const std::string& line : Requests()) fetched += line.rfind("GET /thumb ", 0) == 0;
  EXPECT_EQ(fetched, 1) << "one fetch per picture and page";

  fs::create_directories(std::string(PK_BINARY_DIR) + "/material-web");
  const std::string png = std::string(PK_BINARY_DIR) + "/material-web/pictures.png";
  ::InvalidateRect(view->GetHostWindow(), nullptr, TRUE);
  ::UpdateWindow(view->GetHostWindow());
  ASSERT_TRUE(pkSaveWindowPng(palette->GetHandle(), png.c_str()));
  HDC dc = ::GetDC(view->GetHostWindow());
  // The share of each box that shows the picture's red.
  auto red = [&](const litehtml::position& box) {
    int count = 0;
    for (int y = box.y; y < box.bottom(); ++y)
      for (int x = box.x; x < box.right(); ++x) {
        const COLORREF c = ::GetPixel(dc, x, y);
        // The picture's 0xD0, 0x20, 0x20 passes all three bounds. The white of the page has enough
        // red but fails on green and blue.
        count += GetRValue(c) > 0xB0 && GetGValue(c) < 0x50 && GetBValue(c) < 0x50;
      }
    const int area = box.width * box.height;
    // The division rounds down, so 100 needs every pixel: 1199 of 1200 gives 99. A box without
    // area gives 0, so a picture that was not laid out cannot pass the checks for 100.
    return area != 0 ? count * 100 / area : 0;
  };
  EXPECT_EQ(red(boxes[0]), 100) << "see " << png;
  EXPECT_EQ(red(boxes[1]), 100) << "the picture scaled into the size the page gives; see " << png;
  EXPECT_EQ(red(boxes[2]), 0) << "a picture of another host was drawn";
  ::ReleaseDC(view->GetHostWindow(), dc);
}

// A GIF picture of the service's page is drawn too: its first picture, rows
// of an interlaced file in their places, its transparent colour showing the
// page's white.
TEST_F(MaterialWebPageTest, GifPicturesOfTheServiceAreDrawnInThePage) {
  std::ifstream gif(std::string(PK_TEST_DATA_DIR) + "/material/red-and-blue.gif", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(gif)), std::istreambuf_iterator<char>());
  // A file that cannot be opened reads as an empty string, and this stops the test there. It also
  // makes sure that the 60 bytes taken below are a real cut.
  ASSERT_GT(bytes.size(), 100u);
  Page("banner", bytes);
  Page("cut.gif", bytes.substr(0, 60));
  // The cut file gets its size from the page, so there is a box to examine even when no picture
  // comes out of it.
  Page("gif.html",
       "<html><body style=\"margin:0\"><p style=\"margin:0\"><img src=\"banner\"><img src=\"cut.gif\" width=40 "
       "height=30></p></body></html>");
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  ::MoveWindow(palette->GetHandle(), 0, 0, 640, 420, TRUE);
  ASSERT_TRUE(Open(view, "gif.html"));
  std::vector<litehtml::position> boxes;
  std::function<void(const litehtml::element::ptr&)> find = [&](const litehtml::element::ptr& el) {
    if (el->get_tagName() && std::string(el->get_tagName()) == "img") boxes.push_back(el->get_placement());
    for (size_t i = 0; i < el->get_children_count(); ++i) find(el->get_child(static_cast<int>(i)));
  };
  find(view->GetDocument()->root());
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].width, 40) << "the picture's own size";
  EXPECT_EQ(boxes[0].height, 30);

  fs::create_directories(std::string(PK_BINARY_DIR) + "/material-web");
  const std::string png = std::string(PK_BINARY_DIR) + "/material-web/gif-pictures.png";
  ::InvalidateRect(view->GetHostWindow(), nullptr, TRUE);
  ::UpdateWindow(view->GetHostWindow());
  ASSERT_TRUE(pkSaveWindowPng(palette->GetHandle(), png.c_str()));
  HDC dc = ::GetDC(view->GetHostWindow());
  // How many pixels of a rectangle of the picture's box are near the colour.
  auto share = [&](const litehtml::position& box, int left, int top, int right, int bottom, COLORREF want) {
    // The rectangle is given relative to the box, so 10, 0, 40, 15 covers the upper half without
    // the ten leftmost columns. An empty rectangle gives 0.
    int count = 0, all = 0;
    for (int y = box.y + top; y < box.y + bottom; ++y)
      for (int x = box.x + left; x < box.x + right; ++x, ++all) {
        const COLORREF c = ::GetPixel(dc, x, y);
        // Each channel may differ by less than 0x30. White comes within 0x2F of the wanted red in
        // the red channel, but is 0xDF away in green, so the colours compared here cannot be
        // mistaken for each other.
        count += std::abs(int(GetRValue(c)) - int(GetRValue(want))) < 0x30 &&
                 std::abs(int(GetGValue(c)) - int(GetGValue(want))) < 0x30 &&
                 std::abs(int(GetBValue(c)) - int(GetBValue(want))) < 0x30;
      }
    return all ? count * 100 / all : 0;
  };
  const COLORREF red = RGB(0xD0, 0x20, 0x20), blue = RGB(0x20, 0x20, 0xD0), white = RGB(0xFF, 0xFF, 0xFF);
  // The two halves meet at row 15. Interlaced rows drawn in file order would mix the colours
  // across that line, and a single wrong pixel already brings the share below 100.
  EXPECT_EQ(share(boxes[0], 10, 0, 40, 15, red), 100) << "the upper rows; see " << png;
  EXPECT_EQ(share(boxes[0], 10, 15, 40, 30, blue), 100) << "the lower rows; see " << png;
  EXPECT_EQ(share(boxes[0], 0, 0, 10, 30, white), 100) << "the transparent colour; see " << png;
  EXPECT_EQ(share(boxes[1], 0, 0, 40, 30, red), 0) << "a cut file drew something";
  EXPECT_EQ(share(boxes[1], 0, 0, 40, 30, blue), 0) << "a cut file drew something";
  ::ReleaseDC(view->GetHostWindow(), dc);
}

// Walks from a.html to b.html, tries to leave the host, then moves through the history. That Back
// leads straight to a.html also shows that the refused link added no entry of its own.
TEST_F(MaterialWebPageTest, LinksAndHistoryStayOnTheServiceHost) {
  Page("a.html", "<html><body><p><a href=\"b.html\">to b</a></p></body></html>");
  Page("b.html", "<html><body><p><a href=\"http://127.0.0.2:9/elsewhere.html\">away</a></p></body></html>");
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Open(view, "a.html"));
  ClickLink(view);
  EXPECT_EQ(Location(view), "/b.html");
  // The link to another host does nothing but say so.
  ClickLink(view);
  EXPECT_EQ(Location(view), "/b.html");
  // The expected text is loaded from the same resource the view uses, so the comparison needs no
  // conversion of code pages.
  KxString refused;
  LoadMaterialString(refused, 9040);
  EXPECT_STREQ(view->GetLastProblem().GetStr(), refused.GetStr());
  EXPECT_EQ(view->ExecuteCommand(PKWMTHTMLView::kCmdBack), 1);
  EXPECT_EQ(Location(view), "/a.html");
  // The refusal is cleared by the next navigation that succeeds, so an old problem is not reported
  // for a good page.
  EXPECT_TRUE(view->GetLastProblem().IsEmpty());
  EXPECT_EQ(view->ExecuteCommand(PKWMTHTMLView::kCmdForward), 1);
  EXPECT_EQ(Location(view), "/b.html");
  // With no history forward: the page stays and the command still counts as handled.
  EXPECT_EQ(view->ExecuteCommand(PKWMTHTMLView::kCmdForward), 1);
  EXPECT_EQ(Location(view), "/b.html");
  // Keys aimed at the page: Alt+Left goes back.
  MSG key{view->GetHostWindow(), WM_SYSKEYDOWN, VK_LEFT, 0, 0, {}};
  // With Alt held the key arrives as WM_SYSKEYDOWN and not as WM_KEYDOWN. The palette sees the
  // message first and answers 1 when the web view has used it.
  EXPECT_EQ(palette->PreTranslateForWebView(&key), 1);
  EXPECT_EQ(Location(view), "/a.html");
}

// Incomplete cases must leave server and folder empty even when the address itself is good, as
// with the empty user: the sink keeps nothing of a block it does not accept. The address is split
// at its last slash, so "ftp.example/a/up" gives "ftp.example/a" and "/up".
TEST_F(MaterialWebPageTest, TheInformationBlockIsReadOnlyWhenComplete) {
  struct Case {
    const char* name;
    std::string page;
    bool complete;
    const char* server;
    const char* folder;
  } cases[] = {
      {"complete", kInfoBlock, true, "ftp.example", "/up"},
      {"several slashes", Replace(kInfoBlock, "%ADDRESS%", "ftp.example/a/up"), true, "ftp.example/a", "/up"},
      {"no slash", Replace(kInfoBlock, "%ADDRESS%", "ftp.example"), false, "", ""},
      {"empty value", Replace(kInfoBlock, "%USER%", ""), false, "", ""},
      {"link without text", Replace(kInfoBlock, "%LINK%", ""), false, "", ""},
      {"no begin marker", Replace(kInfoBlock, "beginJVKMaterialCCCInfo", "other"), false, "", ""},
      {"label and value in two rows",
       Replace(kInfoBlock, "<tr><td>ftp UID</td><td>%USER%</td></tr>", "<tr><td>ftp UID</td></tr><tr><td>u</td></tr>"),
       false, "", ""},
  };
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  // Reading only: the palette's own upload would run for a complete block.
  palette->upload = nullptr;
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fills the placeholders a case has left. Those it replaced itself are gone by now, so its own
    // value, also an empty one, stays.
    std::string page = Replace(Replace(Replace(c.page, "%ADDRESS%", "ftp.example/up"), "%USER%", "uploader"),
                               "%LINK%", "confirm");
    Page("upload.html", "<html><body>" + page + "</body></html>");
    ASSERT_TRUE(Open(view, "upload.html"));
    // A new sink for each case starts without values, so what is read below cannot come from the
    // case before.
    PKWIESink fresh;
    fresh.Attach(view);
    ASSERT_EQ(fresh.ReadMaterialInfo(), c.complete);
    EXPECT_STREQ(fresh.FtpServer().GetStr(), c.server);
    EXPECT_STREQ(fresh.FtpFolder().GetStr(), c.folder);
    if (!c.complete) continue;
    EXPECT_STREQ(fresh.RealFileName().GetStr(), "m.dat");
    EXPECT_STREQ(fresh.SmallImageName().GetStr(), "s.jpg");
    EXPECT_STREQ(fresh.LargeImageName().GetStr(), "l.jpg");
    EXPECT_STREQ(fresh.FtpUser().GetStr(), "uploader");
    EXPECT_STREQ(fresh.FtpPassword().GetStr(), "secret");
    // The link's relative address "done.html" is resolved against the page, and the result is
    // absolute.
    EXPECT_EQ(std::string(fresh.ConfirmationURL().GetStr()), web + "/done.html");
  }
}

// The cases pair the upload's result with the way it ended. Success moves on to the confirmation
// page. The others return to the page before, with a message for 2 and another for 0, and silently
// for 3.
TEST_F(MaterialWebPageTest, ACompleteBlockHandsTheUploadOverThenConfirmsOrGoesBack) {
  Page("before.html", "<html><body><p>before</p></body></html>");
  Page("done.html", "<html><body><p>done</p></body></html>");
  Page("upload.html", "<html><body>" +
                          Replace(Replace(Replace(kInfoBlock, "%ADDRESS%", "ftp.example/up"), "%USER%", "uploader"),
                                  "%LINK%", "confirm") +
                          "</body></html>");
  struct Case {
    int uploaded, ended;
    const char* location;
    std::vector<std::string> alerts;
  } cases[] = {{1, 1, "/done.html", {}},
               {0, 2, "/before.html", {"取消素材的上传。"}},
               {0, 0, "/before.html", {"中断素材的上传。"}},
               {0, 3, "/before.html", {}}};
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.location + std::to_string(c.ended));
    Alerts().clear();
    std::vector<std::string> handed;
    // Stays at -1 unless the upload is called, so the check below also fails when the page did not
    // start one.
    int coverShown = -1;
    // Captures locals of the loop body by reference, so the function must be taken away again
    // before they go out of scope; this is done right after the page is opened.
    palette->upload = [&](const PKWIESink& page, int passive, int port, int* ended) {
      coverShown = view->IsBrowserShown() ? 0 : 1;
      handed = {page.FtpServer().GetStr(), page.FtpUser().GetStr(), page.FtpPassword().GetStr(),
                page.FtpFolder().GetStr(), page.RealFileName().GetStr(), page.SmallImageName().GetStr(),
                page.LargeImageName().GetStr(), std::to_string(passive), std::to_string(port)};
      *ended = c.ended;
      return c.uploaded;
    };
    // Gives the history a known page to go back to when the upload does not succeed.
    ASSERT_TRUE(Open(view, "before.html"));
    // The upload runs inside this call, and the view may already be on another page when it
    // returns. The result is therefore not checked; the location is compared below.
    Open(view, "upload.html");
    palette->upload = nullptr;
    EXPECT_EQ(coverShown, 1) << "the white cover hides the page during the upload";
    // The last two values are the passive flag and the port, 21 being the usual one for FTP. The
    // folder keeps its leading slash.
    EXPECT_EQ(handed, (std::vector<std::string>{"ftp.example", "uploader", "secret", "/up", "m.dat", "s.jpg", "l.jpg",
                                                "1", "21"}));
    EXPECT_EQ(Location(view), c.location);
    EXPECT_EQ(view->IsBrowserShown(), 1);
    EXPECT_EQ(Alerts(), c.alerts);
  }
}

// The values are plain text between a begin and an end marker. Nothing is stored when one pair is
// missing, when the ID is still the form's placeholder, or when another input stands between the
// markers.
TEST_F(MaterialWebPageTest, TheAccountOnAPageIsKeptOnlyWhenBothHalvesAreThere) {
  const std::string id = "<input type=hidden name=beginUID>artist7<input type=hidden name=endUID>";
  const std::string pwd = "<input type=hidden name=beginPWD>pa55<input type=hidden name=endPWD>";
  struct Case {
    const char* name;
    std::string body;
    int stores;
  } cases[] = {
      {"both", id + pwd, 1},
      {"only the ID", id, 0},
      {"placeholder ID", Replace(id, "artist7", "txJVKOAUID") + pwd, 0},
      {"markers not adjacent", Replace(id, "artist7", "artist7<input type=hidden name=x>") + pwd, 0},
  };
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Assigns to the same object and does not replace it, because the services hold its address.
    // The counter starts again at zero with it.
    account = FakeAccount();
    account.stored.savePassword = 1;
    Page("account.html", "<html><body><p>" + c.body + "</p></body></html>");
    ASSERT_TRUE(Open(view, "account.html"));
    EXPECT_EQ(account.stores, c.stores);
    // stores is 0 or 1, so it serves as the condition here and as the expected registered flag
    // below.
    EXPECT_STREQ(account.stored.account.GetStr(), c.stores ? "artist7" : "");
    EXPECT_STREQ(account.stored.password.GetStr(), c.stores ? "pa55" : "");
    EXPECT_EQ(account.stored.registeredExtranet, c.stores);
  }
  // The logout marker: the white cover, then the start page (which shows the page again).
  Page("bye.html", "<html><body><form><input type=hidden name=closeDialogBox></form></body></html>");
  // The last case left an account without a name and not registered, yet the logout leads to
  // index.html and not to the registration page.
  ASSERT_TRUE(Open(view, "bye.html"));
  EXPECT_EQ(Location(view), "/relaydesk/extranet/app/index.html");
  EXPECT_EQ(view->IsBrowserShown(), 1);
}

TEST_F(MaterialWebPageTest, TheLoginFormIsFilledOnTheStartPageOnly) {
  // The method text is put inside the form tag, so an empty one gives a form that names no method.
  // The name field starts with the placeholder that filling has to replace.
  const auto form = [](const char* method) {
    return std::string("<html><body><form action=\"login.html\"") + method +
           "><input name=txIUID value=txJVKOAUID>"
           "<input name=txIPWD type=password value=\"\"><input type=submit name=go value=login></form></body></html>";
  };
  Page("other.html", form(""));
  Page("relaydesk/extranet/app/login.html", "<html><body>in</body></html>");
  account.stored.account = "artist";
  account.stored.password = "pw";
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  // Lists the value of each input in document order: name, password, submit button. The document
  // is fetched at every call, since each navigation may bring a new one.
  auto values = [&] {
    std::vector<std::string> out;
    std::function<void(const litehtml::element::ptr&)> walk = [&](const litehtml::element::ptr& el) {
      if (el->get_tagName() && std::string(el->get_tagName()) == "input") out.push_back(el->get_attr("value", ""));
      for (size_t i = 0; i < el->get_children_count(); ++i) walk(el->get_child(static_cast<int>(i)));
    };
    walk(view->GetDocument()->root());
    return out;
  };
  ASSERT_TRUE(Open(view, "other.html"));
  // The same form on any other page keeps its placeholder and its empty password, although the
  // account has both.
  EXPECT_EQ(values(), (std::vector<std::string>{"txJVKOAUID", "", "login"}));
  // Tab takes the first input, Enter there sends the form with the filled
  // values in the body of a POST, whose address holds no password: also when
  // the form asks for GET, since it carries the password.
  const struct {
    const char* method;
    const char* location;
  } cases[] = {
      {" method=GET", "/relaydesk/extranet/app/login.html"},
      {" method=POST", "/relaydesk/extranet/app/login.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method);
    // The start page is rewritten for each method and opened again, so that the form is filled
    // anew.
    Page("relaydesk/extranet/app/index.html", form(c.method));
    ASSERT_TRUE(Open(view, "relaydesk/extranet/app/index.html"));
    EXPECT_EQ(values(), (std::vector<std::string>{"artist", "pw", "login"}));
    MSG tab{view->GetHostWindow(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    EXPECT_TRUE(view->TranslateAccelerator(&tab));
    MSG enter{view->GetHostWindow(), WM_CHAR, '\r', 0, 0, {}};
    EXPECT_TRUE(view->TranslateAccelerator(&enter));
    // The address has no query part, so neither field shows in it.
    EXPECT_EQ(Location(view), c.location);
    // The loopback server answers a POST with the request it got.
    const std::string& echo = view->GetSource();
    EXPECT_EQ(echo.rfind("POST /relaydesk/extranet/app/login.html HTTP/1.1\r\n", 0), 0u) << echo;
    EXPECT_NE(echo.find("Content-Type: application/x-www-form-urlencoded\r\n"), std::string::npos) << echo;
    // The blank line that ends the headers followed by the two fields. As this has to be the end
    // of the request, it also shows that the submit button is not sent along.
    const std::string body = "\r\n\r\ntxIUID=artist&txIPWD=pw";
    // The length is compared first because the subtraction is unsigned and would wrap for a short
    // answer.
    EXPECT_TRUE(echo.size() > body.size() && echo.compare(echo.size() - body.size(), body.size(), body) == 0) << echo;
    EXPECT_EQ(Requests().back(), "POST /relaydesk/extranet/app/login.html HTTP/1.1");
  }
  // Without a password to carry, a form sent by GET keeps its fields in the address.
  account.stored.password = "";
  Page("relaydesk/extranet/app/index.html", form(" method=GET"));
  ASSERT_TRUE(Open(view, "relaydesk/extranet/app/index.html"));
  MSG tab{view->GetHostWindow(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
  EXPECT_TRUE(view->TranslateAccelerator(&tab));
  MSG enter{view->GetHostWindow(), WM_CHAR, '\r', 0, 0, {}};
  EXPECT_TRUE(view->TranslateAccelerator(&enter));
  // Both fields are in the address, the password with nothing after its equals sign.
  EXPECT_EQ(Location(view), "/relaydesk/extranet/app/login.html?txIUID=artist&txIPWD=");
  EXPECT_TRUE(Requested("/relaydesk/extranet/app/login.html?txIUID=artist&txIPWD=")) << Requests().back();
}

// The extension is in capitals here and small in the next test, and both count as a package. The
// click starts the download and the installation, and the view stays on its page.
TEST_F(MaterialWebPageTest, ADatLinkOfTheMaterialViewPageIsInstalledNotOpened) {
  MakePackage("pkg.DAT");
  Page("materialview.html", "<html><body><p><a href=\"pkg.DAT\">cloud and rain</a></p></body></html>");
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Open(view, "materialview.html"));
  // Taken after the page is open and just before the click, so the comparison at the end covers
  // the download alone.
  const std::set<std::string> before = Temporaries();
  ClickLink(view);
  EXPECT_EQ(Location(view), "/materialview.html");
  EXPECT_TRUE(Requested("/pkg.DAT"));
  PKWURLDownloadDlg& dialog = palette->GetDownloadDialog();
  // A finished installation leaves the state at kStateRunning; the failed downloads of the next
  // tests end in kStateFailed.
  EXPECT_EQ(dialog.State(), PKWURLDownloadDlg::kStateRunning);
  EXPECT_EQ(dialog.IsMaterialInstalled(), 1);
  EXPECT_EQ(dialog.IsToneInstalled(), 1);
  // Both materials in "我的素材", each a material with its file; the tone in "我的网纸".
  const std::vector<std::string> materials = Installed(Dir("user/我的素材"));
  // The folder names are chosen by the library, so the number is checked and then that each one is
  // a material.
  ASSERT_EQ(materials.size(), 2u);
  for (const std::string& m : materials) EXPECT_TRUE(PKMaterial::IsMaterialFolder(P(pkUtf8ToAnsi(Dir("user/我的素材/" + m)))));
  EXPECT_EQ(Installed(Dir("tones/我的网纸")), (std::vector<std::string>{"dots.tne"}));
  EXPECT_EQ(pknet_test::readFile(Dir("tones/我的网纸/dots.tne")), "tone bytes");
  // One message covers the whole package, although it brought two materials and a tone.
  EXPECT_EQ(Alerts(), (std::vector<std::string>{"把下载的素材追加到「我的素材」文件夹。"}));
  EXPECT_EQ(Temporaries(), before);
}

// Covers a wrong extension, no extension, contents that are no package and a file the server does
// not have. The first two are copies of a good package, so only the name can be the reason for
// refusing them.
TEST_F(MaterialWebPageTest, DownloadsThatCannotBeInstalledLeaveNothing) {
  MakePackage("pkg.dat");
  std::ofstream(Dir("www/damaged.dat"), std::ios::binary) << "not a package";
  fs::copy_file(Dir("www/pkg.dat"), Dir("www/pkg.zip"));
  fs::copy_file(Dir("www/pkg.dat"), Dir("www/nodot"));
  struct Case {
    const char* path;
  } cases[] = {{"/pkg.zip"}, {"/nodot"}, {"/damaged.dat"}, {"/missing.dat"}};
  const std::set<std::string> before = Temporaries();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Alerts().clear();
    // Runs without a palette and is new for each case, so no state is carried over.
    PKWURLDownloadDlg dialog;
    dialog.SetURL(KxString((web + c.path).c_str()));
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
    EXPECT_EQ(dialog.State(), PKWURLDownloadDlg::kStateFailed);
    // A sum of zero means that neither a material nor a tone was installed.
    EXPECT_EQ(dialog.IsMaterialInstalled() + dialog.IsToneInstalled(), 0);
    EXPECT_TRUE(Installed(Dir("user/我的素材")).empty());
    EXPECT_EQ(Temporaries(), before);
  }
  // A ".dat" link on any other page opens as a page.
  Page("list.html", "<html><body><p><a href=\"pkg.dat\">pkg</a></p></body></html>");
  PKWMTHTMLView* view = OpenSite();
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(Open(view, "list.html"));
  ClickLink(view);
  // The same file that would be installed from materialview.html is opened here, so the page the
  // link stands on decides and not the link alone.
  EXPECT_EQ(Location(view), "/pkg.dat");
  EXPECT_EQ(palette->GetDownloadDialog().IsMaterialInstalled(), 0);
  // Clicked on the material view page, a download that fails is announced
  // and the page stays.
  Page("materialview.html", "<html><body><p><a href=\"damaged.dat\">bad</a></p></body></html>");
  ASSERT_TRUE(Open(view, "materialview.html"));
  Alerts().clear();
  ClickLink(view);
  EXPECT_EQ(Alerts(), std::vector<std::string>{"中断素材的下载。"});
  EXPECT_EQ(Location(view), "/materialview.html");
  EXPECT_TRUE(Installed(Dir("user/我的素材")).empty());
}

// A download is bounded: a body without a length stops at the dialog's
// limit, an announced length over it (also past 32 bits) is refused before
// reading; either way the user is told why and no temporary file stays.
TEST_F(MaterialWebPageTest, ADownloadStopsAtItsLimitSaysWhyAndLeavesNothing) {
  const std::set<std::string> before = Temporaries();
  for (const char* path : {"/hostile/endless-body.dat", "/hostile/huge-length.dat"}) {
    SCOPED_TRACE(path);
    Alerts().clear();
    PKWURLDownloadDlg dialog;
    dialog.SetURL(KxString((web + path).c_str()));
    // 1 << 20 is 1048576 bytes. It has to be set before DoModal, which runs the whole transfer.
    dialog.SetMaxBytes(1 << 20);
    EXPECT_EQ(dialog.DoModal(nullptr), 2);
    EXPECT_EQ(dialog.State(), PKWURLDownloadDlg::kStateFailed);
    EXPECT_EQ(Alerts(), std::vector<std::string>{"下载的数据超过了允许的大小，下载已中断。"});
    EXPECT_EQ(Temporaries(), before);
  }
  // The free space of the temporary folder bounds it too.
  char temp[MAX_PATH] = {};
  ::GetTempPathA(sizeof temp, temp);
  // A small limit comes back unchanged as long as the folder has room for it, while the largest
  // possible one must be lowered to something the disk allows.
  EXPECT_EQ(pkDownloadLimit(KxFilePath(temp), 1000), 1000u);
  EXPECT_LT(pkDownloadLimit(KxFilePath(temp), UINT64_MAX), UINT64_MAX);
}

// The service on https with a certificate that names another server: the
// page is refused and the view says why.
TEST_F(MaterialWebPageTest, AnHttpsServiceWithTheWrongCertificateIsRefusedWithItsReason) {
  const fs::path certs = fs::path(scratch.Path()) / "certs";
  if (!pknet_test::makeTestCertificates(certs)) GTEST_SKIP() << "python3-cryptography cannot make the test certificates";
  // The test's own authority has to be known to the client, or the good certificate would be
  // refused as well and the other two could not show their own reasons.
  PKiSetExtraCAFile(PKiString::FromUtf8((certs / "ca.pem").string()));
  struct Case {
    const char* cert;
    const char* problem;  // empty: the page is shown
  } cases[] = {{"good", ""}, {"wrong-name", "服务器的证书与服务器名不符，通讯已中断。"}, {"expired", "服务器的证书已过期，通讯已中断。"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cert);
    pknet_test::NetServer tls({"tls-files", Dir("www"), (certs / (std::string(c.cert) + ".pem")).string(),
                               (certs / (std::string(c.cert) + ".key")).string()},
                              fs::path(scratch.Path()));
    ASSERT_NE(tls.Port(), 0);
    // Uses the name localhost and not the number, since the certificate is checked against the
    // host name in the address.
    const std::string site = "https://localhost:" + std::to_string(tls.Port());
    // Overrides the service address for this pass only and ends with it. The name hides the
    // fixture's web, so addresses in this loop are built from site, which is declared earlier and
    // so outlives the scope.
    PKServicesScope web(pkServicesChanged([&](PKServices& s) { s.serviceWebHost = site.c_str(); }));
    PKWMTHTMLView* view = OpenSite();
    ASSERT_NE(view, nullptr);
    // An empty problem means that the page has to open, so the expected result is true exactly for
    // the good certificate.
    EXPECT_EQ(view->Navigate(KxString((site + "/relaydesk/extranet/app/index.html").c_str())), !*c.problem);
    EXPECT_EQ(std::string(pkAnsiToUtf8(view->GetLastProblem().GetStr())), c.problem);
  }
  // An empty path takes the extra authority away again, so that it does not stay in force for
  // later tests.
  PKiSetExtraCAFile(PKiString());
}

}  // namespace
