// The material palette's road: the palette of a fresh start shown (F10 when
// it is not), its tree of material sources with the three groups under the
// folder caption (the first selected, its list beside the tree), and its tool
// bar's tree button hiding the tree and showing it again; then a material
// downloaded from the service's page (a loopback web server named in the
// program's "Net.txt") and installed into the user's material folder; a page
// in the send box sent through the loopback exchange service and received
// back from the received list; a page's layer dragged from the layer palette
// onto the palette's list of the user folder becomes a material there, and the
// material dragged from the list onto the page (with Shift: under the pointer)
// is a second copy of the layer's ink; a 3D model registered through the tool
// bar shows in the list as the model drawn small. Pictures in build/e2e/<test>/.
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "NetServers.h"
#include "PKEncryption.h"
#include "PKFileCompression.h"
#include "PKMaterial.h"
#include "ExchangeRoadSteps.h"
#include "PaletteRoadSteps.h"
#include "PkRoadFixture.h"
#include "PkTurnedCube.h"

#include <fstream>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "KxPreferenceFile.h"
#include "NetServers.h"

namespace {

using namespace pkroad;
using namespace pkroad::material;


class MaterialPaletteRoad : public WithMaterialPalette<PkRoadTest> {
protected:
  // The service's pages and a package of one material, served on loopback.
  void ServePackage(const std::string& www) {
    namespace fs = std::filesystem;
    fs::create_directories(www + "/relaydesk/extranet/app");
    const std::string link = "<html><body style=\"margin:8px\"><p style=\"margin:0\"><a href=\"%s\" "
                             "style=\"font-size:32px\">%s</a></p></body></html>";
    auto page = [&](const std::string& path, const char* target, const char* text) {
      char html[512];
      snprintf(html, sizeof html, link.c_str(), target, text);
      std::ofstream(www + "/" + path) << html;
    };
    page("relaydesk/extranet/app/new1.html", "/materialview.html", "素材一览");
    // The first page also shows a GIF picture below its link: red above, blue below.
    {
      std::ofstream first(www + "/relaydesk/extranet/app/new1.html", std::ios::app);
      first << "<p style=\"margin:0\"><img src=\"/banner.gif\"></p>";
    }
    fs::copy_file(std::string(PK_TEST_DATA_DIR) + "/material/red-and-blue.gif", www + "/banner.gif",
                  fs::copy_options::overwrite_existing);
    page("materialview.html", "cloud.dat", "下载素材");
    const std::string made = www + "/../made";
    fs::create_directories(made + "/m");
    std::ofstream(made + "/cloud.txt") << "a cloud";
    PKTOOL::PKMaterial material;
    ASSERT_EQ(material.CreateFromFile(KxFilePath((made + "/m").c_str()), KxFilePath((made + "/cloud.txt").c_str()),
                                      nullptr),
              0);
    std::vector<KxFilePath> parts;
    for (const auto& e : fs::directory_iterator(made + "/m")) parts.push_back(KxFilePath(e.path().c_str()));
    ASSERT_EQ(parts.size(), 1u);
    PKTOOL::PKFileCompression packer;
    ASSERT_TRUE(packer.Pack(KxFilePath((made + "/cloud.cmp").c_str()), parts));
    PKTOOL::PKEncryption cipher;
    ASSERT_TRUE(cipher.EncryptFileWithKeyText("artist", KxFilePath((www + "/cloud.dat").c_str()),
                                              KxFilePath((made + "/cloud.cmp").c_str())));
  }
  // The material folders under the test's home.
  int InstalledMaterials() const {
    int n = 0;
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(root + "/home", error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error))
      n += it->path().filename() == "info.mfd" ? 1 : 0;
    return n;
  }
  // Text pixels of the view's place beside the tree (black or link blue: little green).
  static int ViewText(const PkShot& shot) {
    const POINT o = ClientOffset(kSizable);
    int n = 0;
    for (int y = o.y + kToolBarHeight + 4; y < std::min<int>(shot.height, o.y + kToolBarHeight + 60); ++y)
      for (int x = o.x + kTreeWidth + 10; x < std::min<int>(shot.width, o.x + kTreeWidth + 200); ++x)
        n += (shot.At(x, y) >> 8 & 0xFF) < 0x90 ? 1 : 0;
    return n;
  }
  // Pixels of the tree's place (client coordinates) that pass the test.
  template <class Test>
  static int InTree(const PkShot& shot, Test&& test) {
    const POINT o = ClientOffset(kSizable);
    int n = 0;
    for (int y = o.y + kTreeTop + 2; y < std::min<int>(shot.height, o.y + kTreeTop + 70); ++y)
      for (int x = o.x + 4; x < std::min<int>(shot.width, o.x + kTreeWidth); ++x) n += test(shot.At(x, y)) ? 1 : 0;
    return n;
  }
  // Dark text of the tree's nodes.
  static int TreeText(const PkShot& shot) {
    return InTree(shot, [](uint32_t p) { return (p & 0xFF) < 0x60 && ((p >> 8) & 0xFF) < 0x60; });
  }
  // The selection's highlight behind the selected group (blue); the group
  // list beside a hidden tree selects nothing.
  static int Highlight(const PkShot& shot) {
    return InTree(shot, [](uint32_t p) { return (p & 0xFF) > 0xA0 && (p >> 16 & 0xFF) < 0x60; });
  }
};

TEST_F(MaterialPaletteRoad, TheTreeOfMaterialSourcesShowsAndItsToolBarButtonHidesIt) {
  NetFileLock netFileLock;
  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette)) << "the material palette cannot be moved into the free part of the screen";
  driver->Xdotool("windowraise " + N((long)palette));
  driver->WaitIdle();
  const PkShot shown = Shot(palette, 1, "material-palette");
  EXPECT_GT(TreeText(shown), 60) << "the tree shows no group names (see 01-material-palette.png)";
  EXPECT_GT(Highlight(shown), 100) << "the first group is not selected (see 01-material-palette.png)";

  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const std::string button = N(box.left + o.x + kTreeButtonX) + " " + N(box.top + o.y + kTreeButtonY);
  driver->Xdotool("mousemove " + button + " click 1");
  driver->WaitIdle();
  const PkShot hidden = Shot(palette, 2, "tree-hidden");
  EXPECT_LT(Highlight(hidden), 10) << "the tree is still shown (see 02-tree-hidden.png)";
  driver->Xdotool("mousemove " + button + " click 1");
  driver->WaitIdle();
  EXPECT_GT(Highlight(Shot(palette, 3, "tree-shown-again")), 100);

  // The service's page: the site under the extranet group (the tree's last
  // group: End, Right opens it, Down takes its first item).
  const std::string www = root + "/www";
  ServePackage(www);
  ASSERT_FALSE(HasFatalFailure());
  pknet_test::NetServer server({"files", www, root + "/requests.log"}, root);
  ASSERT_NE(server.Port(), 0);
  const std::string netFile = std::string(PK_BINARY_DIR) + "/bin/Net.txt";
  ASSERT_FALSE(std::filesystem::exists(netFile)) << netFile << " is not this test's";
  std::ofstream(netFile) << "fetchway\nhttp://127.0.0.1:" << server.Port() << "/relaydesk/cmd.dll\n";
  struct Remove {
    std::string path;
    ~Remove() { std::filesystem::remove(path); }
  } removeNetFile{netFile};
  ClickClient(palette, kSizable, 40, kTreeTop + 8);
  driver->Keys("End Right Down");
  driver->WaitIdle();
  const PkShot servicePage = Shot(palette, 4, "service-page");
  EXPECT_GT(ViewText(servicePage), 80) << "the service page is not drawn (see 04-service-page.png)";
  // Its GIF picture: 30 x 15 pixels of red over as many of blue.
  auto pixelsNear = [&](uint32_t want) {
    int n = 0;
    for (int y = 0; y < servicePage.height; ++y)
      for (int x = 0; x < servicePage.width; ++x) {
        const uint32_t p = servicePage.At(x, y);
        bool all = true;
        for (int shift : {0, 8, 16}) all = all && std::abs(int(p >> shift & 0xFF) - int(want >> shift & 0xFF)) < 0x30;
        n += all ? 1 : 0;
      }
    return n;
  };
  EXPECT_GE(pixelsNear(0xD02020), 400) << "the page's GIF picture is not drawn (see 04-service-page.png)";
  EXPECT_GE(pixelsNear(0x2020D0), 400) << "the page's GIF picture is not drawn (see 04-service-page.png)";
  // Its link to the material view page, then the material's ".dat" link there.
  const int linkX = kTreeWidth + 7 + 2 + 40, linkY = kToolBarHeight + 2 + 24;
  ClickClient(palette, kSizable, linkX, linkY);
  driver->WaitIdle();
  Shot(palette, 5, "material-view-page");
  const int before = InstalledMaterials();
  ClickClient(palette, kSizable, linkX, linkY);
  // The download runs in its progress window; the installed material is announced.
  Window notice = 0;
  driver->WaitFor([&] { return (notice = WaitDialog(200)) != 0 && InstalledMaterials() > before; }, 15000);
  ASSERT_NE(notice, 0u) << "no notice of the installed material";
  Screen(6, "material-installed");
  PointAtCaption(notice);
  driver->Keys("Return");
  EXPECT_TRUE(DialogsGone(5000));
  EXPECT_EQ(InstalledMaterials(), before + 1);
  const std::string requests = pknet_test::readFile(root + "/requests.log");
  EXPECT_NE(requests.find("GET /cloud.dat "), std::string::npos) << requests;
}


// The temporary downloads of the program ("dwn..." in its private temporary folder) and their sizes.
std::map<std::string, uintmax_t> Downloads() {
  const char* base = getenv("TMPDIR");
  const std::string folder =
      std::string(base && *base == '/' ? base : "/tmp") + "/pkmax-" + std::to_string(geteuid());
  std::map<std::string, uintmax_t> found;
  std::error_code error;
  for (const auto& e : std::filesystem::directory_iterator(folder, error))
    if (e.path().filename().string().rfind("dwn", 0) == 0) found[e.path().filename().string()] = e.file_size(error);
  return found;
}

// A material whose server stalls in the middle of the package: the user's
// Cancel in the progress window ends the download at once (not at the
// server's next byte, which never comes), the cancel is announced and the
// part downloaded is gone. A second material whose server trickles it a byte
// at a time, each within the idle limit, ends by the body's deadline without
// the user: the server's lateness and the broken-off download are announced
// and the part downloaded is gone.
TEST_F(MaterialPaletteRoad, ADownloadThatStallsOrTricklesEndsAtTheCancelOrItsDeadlineAndLeavesNoFile) {
  NetFileLock netFileLock;
  namespace fs = std::filesystem;
  const std::string www = root + "/www";
  fs::create_directories(www + "/relaydesk/extranet/app");
  const char* link = "<html><body style=\"margin:8px\"><p style=\"margin:0\"><a href=\"%s\" "
                     "style=\"font-size:32px\">%s</a></p></body></html>";
  char html[512];
  snprintf(html, sizeof html, link, "/materialview.html", "素材一览");
  std::ofstream(www + "/relaydesk/extranet/app/new1.html") << html;
  snprintf(html, sizeof html, link, "/hostile/stall-body.dat", "下载素材");
  std::ofstream(www + "/materialview.html") << html;
  // The trickled material's link below the first (the page's line is 37 pixels high).
  snprintf(html, sizeof html, "<p style=\"margin:0\"><a href=\"%s\" style=\"font-size:32px\">%s</a></p>",
           "/hostile/trickle-body.dat", "慢速素材");
  std::ofstream(www + "/materialview.html", std::ios::app) << html;
  // A short head deadline (3 s): the body's deadline starts from it. The idle
  // limit stays longer than the stall lasts before the cancel.
  setenv("PK_NET_TIMEOUTS_MS", "10000,10000,3000", 1);
  struct Unset {
    ~Unset() { unsetenv("PK_NET_TIMEOUTS_MS"); }
  } unset;
  pknet_test::NetServer server({"files", www, root + "/requests.log"}, root);
  ASSERT_NE(server.Port(), 0);
  const std::string netFile = std::string(PK_BINARY_DIR) + "/bin/Net.txt";
  ASSERT_FALSE(fs::exists(netFile)) << netFile << " is not this test's";
  std::ofstream(netFile) << "fetchway\nhttp://127.0.0.1:" << server.Port() << "/relaydesk/cmd.dll\n";
  struct Remove {
    std::string path;
    ~Remove() { fs::remove(path); }
  } removeNetFile{netFile};
  const std::map<std::string, uintmax_t> before = Downloads();

  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  ClickClient(palette, kSizable, 40, kTreeTop + 8);
  driver->Keys("End Right Down");
  const int linkX = kTreeWidth + 7 + 2 + 40, linkY = kToolBarHeight + 2 + 24;
  ASSERT_TRUE(driver->WaitFor([&] { return ViewText(Shot(palette, 1, "service-page")) > 80; }, 10000))
      << "the service page is not drawn (see 01-service-page.png)";
  ClickClient(palette, kSizable, linkX, linkY);
  ASSERT_TRUE(driver->WaitFor(
      [&] { return pknet_test::readFile(root + "/requests.log").find("GET /materialview.html ") != std::string::npos; },
      10000));
  driver->WaitIdle();  // the material view page drawn (it is fetched on the palette's thread)
  ClickClient(palette, kSizable, linkX, linkY);
  // The download runs in its progress window, its first bytes on the disk, then the server stalls.
  const Window progress = WaitDialog(10000);
  ASSERT_NE(progress, 0u) << "no progress window of the download";
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        for (const auto& [name, size] : Downloads())
          if (!before.count(name) && size >= 60000) return true;
        return false;
      },
      10000))
      << "the stalled download's first bytes never reached the temporary folder";
  Screen(2, "download-stalled");
  PointAtCaption(progress);
  driver->Keys("Escape");
  // The cancel is announced at once: the progress window goes and the notice comes.
  Window notice = 0;
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const auto shown = driver->Shown("DIALOG");
        notice = shown.empty() || shown.back() == progress ? 0 : shown.back();
        return notice != 0;
      },
      4000))
      << "the cancel waited for the stalled server";
  Screen(3, "download-cancelled");
  if (notice) {
    PointAtCaption(notice);
    driver->Keys("Return");
  }
  EXPECT_TRUE(DialogsGone(5000));
  EXPECT_EQ(Downloads(), before) << "the part downloaded was left in the temporary folder";
  EXPECT_EQ(InstalledMaterials(), 0);

  // The trickled material: its download ends on its own, announced.
  ClickClient(palette, kSizable, linkX, linkY + 37);
  const Window trickling = WaitDialog(10000);
  ASSERT_NE(trickling, 0u) << "no progress window of the trickled download";
  Screen(4, "download-trickling");
  Window failed = 0;
  EXPECT_TRUE(driver->WaitFor(
      [&] {
        const auto shown = driver->Shown("DIALOG");
        failed = shown.empty() || shown.back() == trickling ? 0 : shown.back();
        return failed != 0;
      },
      20000))
      << "the trickled download did not end by its deadline (see 04-download-trickling.png)";
  driver->WaitIdle();
  Screen(5, "download-out-of-time");
  // The reason first, then the palette's notice that the download was broken off.
  if (failed) {
    PointAtCaption(failed);
    driver->Keys("Return");
    Window broken = 0;
    EXPECT_TRUE(driver->WaitFor(
        [&] {
          const auto shown = driver->Shown("DIALOG");
          broken = shown.size() == 1 && shown[0] != failed && shown[0] != trickling ? shown[0] : 0;
          return broken != 0;
        },
        5000))
        << "no notice that the download was broken off";
    Screen(6, "download-broken-off");
    if (broken) {
      PointAtCaption(broken);
      driver->Keys("Return");
    }
  }
  EXPECT_TRUE(DialogsGone(5000));
  EXPECT_NE(pknet_test::readFile(root + "/requests.log").find("GET /hostile/trickle-body.dat "), std::string::npos);
  EXPECT_EQ(Downloads(), before) << "the part of the trickled download was left in the temporary folder";
  EXPECT_EQ(InstalledMaterials(), 0);
}

// The loopback FTP place offers no TLS: before each FTP login the program
// asks whether it may go in the clear. No sends nothing; Yes sends the page,
// and Yes again brings it back.
TEST_F(MaterialPaletteRoad, APageInTheSendBoxGoesThroughTheLoopbackExchangeAndComesBackTheSame) {
  NetFileLock netFileLock;
  using namespace pknet_test;
  if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  const std::filesystem::path work = root + "/exchange";
  std::filesystem::create_directories(work / "ftp" / "box");
  NetServer ftp({"ftp", (work / "ftp").string()}, work);
  ASSERT_NE(ftp.Port(), 0);
  NetServer service({"exchange", (work / "posts.log").string(), std::to_string(ftp.Port())}, work);
  ASSERT_NE(service.Port(), 0);
  ServiceAddressFile address(service.Port());
  // The page to send, in a folder of its own.
  const std::filesystem::path manuscript = work / "manuscript";
  ASSERT_TRUE(SavePage((manuscript / "page1.pkp").string(), 800, 600));

  // A first start leaves the preference files; the account and the queued
  // folder go into them as the network page and the folder list would put them.
  ASSERT_TRUE(StartProgram());
  Exit();
  ASSERT_TRUE(SetExchangeAccount(driver->MainPreferenceFile(), "artist", "pa55word"));
  ASSERT_TRUE(QueueForSending(root + "/home", manuscript.string())) << "the material palette kept no preferences";

  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  // No to the login in the clear: nothing reaches the place or the service.
  ShowExchangeItem(palette, 2);
  ClickMaterialButton(palette, material::kUploadButtonX);
  const Window settings = WaitDialog(15000, "传输设置");
  ASSERT_NE(settings, 0u) << "no receiver dialog";
  driver->Keys("Home space Return");
  ASSERT_TRUE(AnswerClearLoginQuestion(1, "n"));
  EXPECT_TRUE(DialogsGone(30000)) << "the transfer window stayed after No";
  Screen(2, "no-to-the-clear-login");
  EXPECT_FALSE(std::filesystem::exists(work / "ftp" / "box" / "new.bin")) << "the page was sent after No";
  EXPECT_EQ(readFile(work / "posts.log").find("actionTransactionSend"), std::string::npos);
  // Yes: the page goes.
  ASSERT_TRUE(SendTheSendBox(palette, 3, work / "ftp" / "box" / "new.bin", "Home space", "y")) << "nothing was uploaded";

  // The received list: the send comes back (the loopback account sends to
  // itself) in the third row, after the service's two records.
  std::filesystem::path got;
  ASSERT_TRUE(DownloadReceivedRow(palette, 4, 360, 124, root + "/home", "artist T-", "manuscript/page1.pkp", &got,
                                  false, "y"))
      << "nothing was received (see 04-received-list.png)";
  EXPECT_TRUE(FilesUnder(got / "manuscript") == FilesUnder(manuscript)) << "the received page differs";
  Screen(5, "received");
  Exit();
  // A place without TLS is not remembered as one that offers it.
  EXPECT_EQ(PreferenceText(driver->MainPreferenceFile(), "PrefNetworkFTPTLSServices"), "");
}

// The same round with the service on https and its FTP place asking for
// explicit TLS on every channel (the server takes nothing in the clear): the
// program trusts the test's authority through PK_NET_CA_FILE, the system's
// store staying on. No question comes, and the place is remembered as one
// that offers TLS.
TEST_F(MaterialPaletteRoad, APageMakesTheRoundOverHttpsAndFtpWithTls) {
  NetFileLock netFileLock;
  using namespace pknet_test;
  if (!haveFtpServer()) GTEST_SKIP() << "python3-pyftpdlib is not installed";
  const std::filesystem::path work = root + "/exchange";
  std::filesystem::create_directories(work / "ftp" / "box");
  ASSERT_TRUE(makeTestCertificates(work / "certs"));
  const std::string cert = (work / "certs" / "good.pem").string(), key = (work / "certs" / "good.key").string();
  NetServer ftp({"ftp-tls", (work / "ftp").string(), cert, key}, work);
  ASSERT_NE(ftp.Port(), 0);
  NetServer service({"exchange-tls", (work / "posts.log").string(), std::to_string(ftp.Port()), cert, key}, work);
  ASSERT_NE(service.Port(), 0);
  ServiceAddressFile address(service.Port(), "https");
  setenv("PK_NET_CA_FILE", (work / "certs" / "ca.pem").c_str(), 1);
  struct Unset {
    ~Unset() { unsetenv("PK_NET_CA_FILE"); }
  } unset;
  const std::filesystem::path manuscript = work / "manuscript";
  ASSERT_TRUE(SavePage((manuscript / "page1.pkp").string(), 800, 600));

  ASSERT_TRUE(StartProgram());
  Exit();
  ASSERT_TRUE(SetExchangeAccount(driver->MainPreferenceFile(), "artist", "pa55word"));
  ASSERT_TRUE(QueueForSending(root + "/home", manuscript.string())) << "the material palette kept no preferences";

  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  ASSERT_TRUE(SendTheSendBox(palette, 1, work / "ftp" / "box" / "new.bin")) << "nothing was uploaded over TLS";
  std::filesystem::path got;
  ASSERT_TRUE(DownloadReceivedRow(palette, 3, 360, 124, root + "/home", "artist T-", "manuscript/page1.pkp", &got))
      << "nothing was received over TLS (see 03-received-list.png)";
  EXPECT_TRUE(FilesUnder(got / "manuscript") == FilesUnder(manuscript)) << "the received page differs";
  EXPECT_NE(readFile(work / "posts.log").find("actionAccountLogin"), std::string::npos);
  Screen(4, "received");
  Exit();
  // The place offered TLS: the program's settings remember it, so that a
  // server there that refuses TLS later gets no login.
  EXPECT_EQ(PreferenceText(driver->MainPreferenceFile(), "PrefNetworkFTPTLSServices"),
            "127.0.0.1:" + std::to_string(ftp.Port()));
}

TEST_F(MaterialPaletteRoad, ALayerRegisteredAsAMaterialIsDraggedOntoThePage) {
  // A page whose one layer holds a black block in its upper left part.
  const std::string pageFile = root + "/docs/page/page.qpg";
  const KxRect block(400, 300, 1000, 700);
  ASSERT_TRUE(SavePage(pageFile, 2400, 3400, &block));
  KxRect page;
  ASSERT_NO_FATAL_FAILURE(StartOnPage(pageFile, &page));
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  // Over the page window's lower left, beside the page and clear of the layer palette.
  ASSERT_TRUE(PlaceMaterialPalette(palette, 20, 560));
  driver->Xdotool("windowraise " + N((long)palette));
  driver->WaitIdle();
  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const auto at = [&](int x, int y) { return N(box.left + o.x + x) + " " + N(box.top + o.y + y); };
  // The local group opened (a double click on its name) and its second folder
  // chosen, the user's (the first is the factory folder "默认", whose balloons
  // come with the program and which takes no new materials): its list shows
  // beside the tree in place of the group's.
  const int rowHeight = 18;
  driver->Xdotool("mousemove " + at(40, kTreeTop + 2 + rowHeight / 2) + " click --repeat 2 --delay 80 1");
  driver->WaitIdle();
  const PkShot groups = Shot(palette, 1, "local-group");
  driver->Xdotool("mousemove " + at(75, kTreeTop + 2 + 2 * rowHeight + rowHeight / 2) + " click 1");
  driver->WaitIdle();
  const PkShot userFolder = Shot(palette, 2, "user-folder");
  ASSERT_GT(userFolder.Differing(groups, o.x + kTreeWidth + 12, o.y + kToolBarHeight + 4, userFolder.width - 8,
                                 userFolder.height - 8),
            200)
      << "the user folder's list does not show (see 02-user-folder.png)";

  // The layer's row dragged from the layer palette onto the list.
  Window layers = Palette("图层");
  ASSERT_NE(layers, 0u) << "no layer palette shows with the page";
  const PkBox from = Box(layers);
  const POINT lo = ClientOffset(kSizable);
  const int listX = kTreeWidth + 60, listY = kTreeTop + 120;
  Drag(from.left + lo.x + kLayerNameX, from.top + lo.y + LayerRowMiddle(0), box.left + o.x + listX,
       box.top + o.y + listY);
  driver->WaitIdle();
  const PkShot registered = Shot(palette, 3, "registered");
  // The new row: what changed in the list's area.
  int changed = 0, sumX = 0, sumY = 0;
  for (int y = o.y + kToolBarHeight + 4; y < registered.height - 8; ++y)
    for (int x = o.x + kTreeWidth + 12; x < registered.width - 8; ++x)
      if (registered.At(x, y) != userFolder.At(x, y)) ++changed, sumX += x, sumY += y;
  ASSERT_GT(changed, 300) << "no new material in the list (see 03-registered.png)";
  const int rowX = sumX / changed, rowY = sumY / changed;

  // The material dragged onto the page's lower part with Shift held: the
  // layer's ink comes again under the pointer.
  const PkShot before = Shot(main, 4, "page-before");
  int wx, wy, ww, wh;
  driver->Geometry(main, &wx, &wy, &ww, &wh);
  const int dropX = page.left + page.Width() / 2, dropY = page.top + page.Height() * 3 / 4;
  const KxRect around(dropX - 30, dropY - 20, dropX + 30, dropY + 20);
  driver->Xdotool("keydown shift");
  Drag(box.left + rowX, box.top + rowY, wx + dropX, wy + dropY, 12);
  driver->Xdotool("keyup shift");
  driver->WaitIdle();
  const PkShot after = Shot(main, 5, "material-on-page");
  EXPECT_GT(after.Dark(around.left, around.top, around.right, around.bottom) -
                before.Dark(around.left, around.top, around.right, around.bottom),
            around.Width() * around.Height() / 2)
      << "the material's ink is not under the pointer (see 05-material-on-page.png)";
}

// A 3D model registered into the user folder through the tool bar's register
// button and the open dialog shows in the list as the model drawn small: the
// cube's three faces in three greys, where the list showed none before.
TEST_F(MaterialPaletteRoad, AModelRegisteredInTheUserFolderShowsTheModelAsItsIcon) {
  const std::string model = docs + "/cube.obj";
  std::filesystem::create_directories(docs);
  std::ofstream(model) << pktest::kTurnedCubeObj;
  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(PlaceMaterialPalette(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  driver->WaitIdle();
  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const auto at = [&](int x, int y) { return N(box.left + o.x + x) + " " + N(box.top + o.y + y); };
  // The local group opened and the user's folder chosen (as in the layer road).
  const int rowHeight = 18;
  driver->Xdotool("mousemove " + at(40, kTreeTop + 2 + rowHeight / 2) + " click --repeat 2 --delay 80 1");
  driver->WaitIdle();
  driver->Xdotool("mousemove " + at(75, kTreeTop + 2 + 2 * rowHeight + rowHeight / 2) + " click 1");
  driver->WaitIdle();
  // Areas of mid grey in the list beside the tree: pixels whose four
  // neighbours are mid grey too (the model's faces; the folder icons are
  // coloured, text is black, the file icon's outline and the icons' edges
  // are lines).
  const auto greys = [&](const PkShot& shot) {
    const auto mid = [&](int x, int y) {
      const uint32_t p = shot.At(x, y);
      const int r = p >> 16 & 255, g = p >> 8 & 255, b = p & 255;
      return std::max({r, g, b}) - std::min({r, g, b}) < 12 && r > 80 && r < 200;
    };
    int n = 0;
    for (int y = o.y + kToolBarHeight + 4; y < shot.height - 8; ++y)
      for (int x = o.x + kTreeWidth + 12; x < shot.width - 24; ++x)
        n += mid(x, y) && mid(x - 1, y) && mid(x + 1, y) && mid(x, y - 1) && mid(x, y + 1);
    return n;
  };
  const PkShot before = Shot(palette, 1, "user-folder");

  // The register button (dialog x 96 of the bar), the open dialog answered with the model's path.
  const int registerX = (96 + 6) * 3 / 2;
  driver->Xdotool("mousemove " + at(registerX, kTreeButtonY) + " click 1");
  const Window open = WaitDialog(10000);
  ASSERT_NE(open, 0u) << "the register button opened no file dialog";
  PointAtCaption(open);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + model + "'");
  Shot(open, 2, "register-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the register dialog stays open";
  driver->WaitIdle();
  // The new row is selected (its icon drawn blended): a click on the list's
  // empty lower right takes the selection away.
  driver->Xdotool("mousemove " + at(420, 220) + " click 1");
  driver->WaitIdle();
  const PkShot after = Shot(palette, 3, "model-registered");
  EXPECT_GT(greys(after) - greys(before), 200) << "no model drawn in the list (see 03-model-registered.png)";
  const std::filesystem::path made = FindUnder(root + "/home", "cube.obj", false);
  ASSERT_FALSE(made.empty()) << "the model was not registered";
  EXPECT_TRUE(std::filesystem::exists(made.parent_path() / "icon.jpg")) << "no icon file beside " << made;

  // A save of the item's info file that a kill cut short left its temporary
  // in the item's folder; the item renamed in the list (its label clicked
  // once to choose the row and once more to edit it, the new name, Enter)
  // writes the info file again, and that save takes the temporary away.
  const std::filesystem::path leftover = made.parent_path() / "mfd1A2B.TMP";
  std::ofstream(leftover) << "cut short";
  int changed = 0, sumX = 0, bottom = 0;
  for (int y = o.y + kToolBarHeight + 4; y < after.height - 8; ++y)
    for (int x = o.x + kTreeWidth + 12; x < after.width - 8; ++x)
      if (after.At(x, y) != before.At(x, y)) ++changed, sumX += x, bottom = std::max(bottom, y);
  ASSERT_GT(changed, 200) << "the new row was not found (see 03-model-registered.png)";
  const int labelX = box.left + sumX / changed, labelY = box.top + bottom - 5;
  driver->Xdotool("mousemove " + N(labelX) + " " + N(labelY) + " click 1");
  driver->WaitIdle();
  // A few pixels aside: two clicks at one place would be a double-click, which opens the item.
  driver->Xdotool("mousemove " + N(labelX + 8) + " " + N(labelY) + " click 1");
  driver->WaitIdle();
  driver->Xdotool("type --delay 20 'renamed'");
  Shot(palette, 4, "renaming");
  driver->Keys("Return");
  driver->WaitIdle();
  Shot(palette, 5, "renamed");
  PKTOOL::PKMaterial item;
  EXPECT_TRUE(driver->WaitFor(
      [&] { return item.Open(KxFilePath(made.parent_path().c_str())) && std::string(item.GetName().GetStr()) == "renamed"; },
      30000))
      << "the item's info file does not hold the new name (see 05-renamed.png)";
  EXPECT_FALSE(std::filesystem::exists(leftover)) << "the info file's save left the temporary of the one cut short";
}


}  // namespace
