// The material palette's road: the palette of a fresh start shown (F10 when
// it is not), its tree of material sources with the three groups under the
// folder caption (the first selected, its list beside the tree), and its tool
// bar's tree button hiding the tree and showing it again; a page in the send
// box sent through the loopback exchange service and received back from the
// received list. Pictures in build/e2e/<test>/.
#include "PkRoadFixture.h"

#include <fstream>
#include <map>

#include "KxPreferenceFile.h"
#include "NetServers.h"

namespace {

const char kMaterialTitle[] = "素材";
// The tool bar at the top of the palette (17 dialog units), the caption
// above the tree (20 pixels) and the tree 150 pixels wide from x 2.
constexpr int kToolBarHeight = 34;
constexpr int kTreeTop = kToolBarHeight + 20, kTreeWidth = 150;
// The tree button: the tenth of the bar, at dialog x 141 (13 units wide; a
// dialog unit is 1.5 pixels across and 2 down in the bar's font).
constexpr int kTreeButtonX = (141 + 6) * 3 / 2, kTreeButtonY = (2 + 6) * 2;
// The upload and download buttons beside it (dialog x 155 and 169).
constexpr int kUploadButtonX = (155 + 6) * 3 / 2, kDownloadButtonX = (169 + 6) * 3 / 2;

class MaterialPaletteRoad : public PkRoadTest {
protected:
  Window OpenMaterialPalette() {
    driver->WaitShown("UTILITY", "图层", 10000);
    driver->Pause(1500);
    for (int tries = 0; tries < 3; ++tries) {
      if (!Palette(kMaterialTitle)) {
        PointAtMain();
        driver->Keys("F10");
        driver->WaitShown("UTILITY", kMaterialTitle, 10000);
      }
      driver->Pause(1000);
      if (Window w = Palette(kMaterialTitle)) return w;
    }
    return 0;
  }
  bool Place(Window palette) {
    for (int tries = 0; tries < 10; ++tries) {
      driver->Xdotool("windowsize " + N((long)palette) + " 520 300 windowmove " + N((long)palette) + " 1300 500");
      driver->Pause(800);
      const PkBox b = Box(palette);
      if (b.left == 1300 && b.top == 500 && b.Width() == 520 && b.Height() == 300) return true;
    }
    return false;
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
  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(Place(palette)) << "the material palette cannot be moved into the free part of the screen";
  driver->Xdotool("windowraise " + N((long)palette));
  driver->Pause(500);
  const PkShot shown = Shot(palette, 1, "material-palette");
  EXPECT_GT(TreeText(shown), 60) << "the tree shows no group names (see 01-material-palette.png)";
  EXPECT_GT(Highlight(shown), 100) << "the first group is not selected (see 01-material-palette.png)";

  const PkBox box = Box(palette);
  const POINT o = ClientOffset(kSizable);
  const std::string button = N(box.left + o.x + kTreeButtonX) + " " + N(box.top + o.y + kTreeButtonY);
  driver->Xdotool("mousemove " + button + " click 1");
  driver->Pause(1000);
  const PkShot hidden = Shot(palette, 2, "tree-hidden");
  EXPECT_LT(Highlight(hidden), 10) << "the tree is still shown (see 02-tree-hidden.png)";
  driver->Xdotool("mousemove " + button + " click 1");
  driver->Pause(1000);
  EXPECT_GT(Highlight(Shot(palette, 3, "tree-shown-again")), 100);
}


// The exchange service's address beside the program while a road runs.
class ServiceAddressFile {
public:
  explicit ServiceAddressFile(int port) : m_path(std::string(PK_BINARY_DIR) + "/bin/Net.txt") {
    std::ofstream(m_path) << "fetchway\nhttp://127.0.0.1:" << port << "/relaydesk/cmd.dll\n";
  }
  ~ServiceAddressFile() { std::filesystem::remove(m_path); }

private:
  std::string m_path;
};

std::map<std::string, std::string> FilesUnder(const std::filesystem::path& root) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[std::filesystem::relative(e.path(), root).string()] = pknet_test::readFile(e.path());
  return files;
}

std::filesystem::path FindUnder(const std::filesystem::path& root, const std::string& name, bool prefix) {
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec); it != std::filesystem::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string found = it->path().filename().string();
    if (prefix ? found.rfind(name, 0) == 0 : found == name) return it->path();
  }
  return {};
}

TEST_F(MaterialPaletteRoad, APageInTheSendBoxGoesThroughTheLoopbackExchangeAndComesBackTheSame) {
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
  {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(1, KxFilePath(driver->MainPreferenceFile().c_str())), 1);
    file.SetPreferenceFile("PrefNetworkAccount", "artist");
    file.SetPreferenceFile("PrefNetworkPassword", "pa55word");
    file.SetPreferenceFile("PrefNetworkSavePassword", 1);
    file.SetPreferenceFile("PrefNetworkRegistedFetchway", 1);
    file.ClosePreferenceFile();
  }
  const std::filesystem::path palettePrefs = FindUnder(root + "/home", "Material.pff", false);
  ASSERT_FALSE(palettePrefs.empty()) << "the material palette kept no preferences";
  {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(1, KxFilePath(palettePrefs.string().c_str())), 1);
    file.SetPreferenceFile("MaterialSendPathCount", 1);
    file.SetPreferenceFile("MaterialSendPath0", manuscript.string().c_str());
    file.ClosePreferenceFile();
  }

  ASSERT_TRUE(StartProgram());
  Window palette = OpenMaterialPalette();
  ASSERT_NE(palette, 0u) << "the material palette is not shown";
  ASSERT_TRUE(Place(palette));
  driver->Xdotool("windowraise " + N((long)palette));
  // The tree by keyboard: the local group folded, the exchange group opened, its send box.
  ClickClient(palette, kSizable, 40, kTreeTop + 8);
  driver->Keys("Home Left Down Right Down Down");
  driver->Pause(800);
  Shot(palette, 1, "send-box");

  const PkBox b = Box(palette);
  const POINT o = ClientOffset(kSizable);
  driver->Xdotool("mousemove " + N(b.left + o.x + kUploadButtonX) + " " + N(b.top + o.y + kTreeButtonY) + " click 1");
  const Window settings = WaitDialog(15000, "传输设置");
  ASSERT_NE(settings, 0u) << "no receiver dialog (see 01-send-box.png)";
  driver->Keys("Home space");
  driver->Pause(300);
  Shot(settings, 2, "receivers");
  driver->Keys("Return");
  ASSERT_TRUE(driver->WaitFor(
      [&] { return std::filesystem::exists(work / "ftp" / "box" / "new.bin") && DialogsGone(10); }, 60000))
      << "nothing was uploaded";
  driver->Pause(1000);

  // The received list: the send comes back (the loopback account sends to itself).
  // (The exchange group is open now: Right goes to its first child.)
  ClickClient(palette, kSizable, 40, kTreeTop + 8);
  driver->Keys("Home Left Down Right Down Down");
  driver->Pause(800);
  // The third row (the loopback's own send, after the service's two records).
  driver->Xdotool("mousemove --window " + N((long)palette) + " 360 124 click 1");
  driver->Pause(500);
  Shot(palette, 3, "received-list");
  driver->Xdotool("mousemove " + N(b.left + o.x + kDownloadButtonX) + " " + N(b.top + o.y + kTreeButtonY) + " click 1");
  std::filesystem::path got;
  ASSERT_TRUE(driver->WaitFor(
      [&] {
        got = FindUnder(root + "/home", "artist T-", true);
        return !got.empty() && std::filesystem::exists(got / "manuscript" / "page1.pkp") && DialogsGone(10);
      },
      60000))
      << "nothing was received (see 03-received-list.png)";
  EXPECT_TRUE(FilesUnder(got / "manuscript") == FilesUnder(manuscript)) << "the received page differs";
  Screen(4, "received");
  Exit();
}

}  // namespace
