// A story's page taken out of the program as a person does it, and judged by
// programs that are not ours.
//
// The layered Photoshop file of a page drawn here with several kinds of
// layer (pen strokes on drawing layers, a panel made with the panel tool, a
// folder holding a layer, a layer hidden with its eye): psd-tools and PIL
// open it, its merged image is the PNG export of the same page, its layers
// carry their names as the page shows them, and the folder, the panel and
// the hidden layer are in it as the page has them.
//
// Recent files hold the story when a story or one of its pages is opened or
// saved, and a page of a story opens in its story window by every route (File
// > Recent files with a page an older list holds, the command line, File >
// Open): the story window shows, and the page belongs to it, as the name the
// export proposes for it says ("<story>-NN").
//
// A B4 story printed on the "PDF file" printer, from its window and from a
// page of it, with no output file set: the sheet is the story's paper (pdfinfo
// gives its size in points) and the file in the documents folder is named
// after the story ("<story>.pdf", "<story>-NN.pdf").
//
// Pictures of each step go to build/e2e/<test>/NN-step.png, the files
// written to build/e2e/<test>/out.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "OutputRoadSteps.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PaletteRoadSteps.h"
#include "PkRoadFixture.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

using namespace pkroad;

// psd-tools and PIL on a layered file: the layers depth first, bottom first
// ("name|kind|depth|visible"), the stored merged image against the PNG
// export, and what PIL makes of the file. The layers' rows are parted by the
// unit separator (names may hold any other character).
constexpr char kLayeredJudge[] = R"(
from psd_tools import PSDImage
from PIL import Image, ImageChops
png = Image.open(PNG).convert('RGB')
def against(name, im):
    if im.size != png.size:
        print(name + '.size', '%dx%d' % im.size)
        return
    diff = ImageChops.difference(im, png).split()
    most = ImageChops.lighter(ImageChops.lighter(diff[0], diff[1]), diff[2])
    h = most.histogram()
    print(name + '.worst', max([i for i, n in enumerate(h) if n] or [0]))
    print(name + '.where', most.point(lambda v: 255 if v > 1 else 0).getbbox())
try:
    psd = PSDImage.open(PSD)
except Exception as e:
    print('open.error', repr(e).replace('\n', ' '))
    raise SystemExit(0)
print('size', '%dx%d' % psd.size)
rows = []
def walk(group, depth):
    for layer in group:
        rows.append('%s|%s|%d|%d' % (layer.name, layer.kind, depth, layer.visible))
        if layer.is_group():
            walk(layer, depth + 1)
walk(psd, 0)
print('layers', '\x1f'.join(rows))
merged = psd.topil()
print('merged.mode', merged.mode if merged else None)
if merged is not None:
    against('merged', merged.convert('RGB'))
try:
    pil = Image.open(PSD)
    pil.load()
    print('pil.mode', pil.mode)
    against('pil', pil.convert('RGB'))
except Exception as e:
    print('pil.error', repr(e).replace('\n', ' '))
)";

class StoryOutputRoad : public WithOutputSteps<PkRoadTest> {
 protected:
  void SetUp() override {
    PkRoadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (pktest::RunTool("/usr/bin/python3 -c 'import PIL, psd_tools'") != 0) GTEST_SKIP() << "needs PIL and psd-tools";
    out = root + "/out";
    mkdir(out.c_str(), 0700);
  }
  void TearDown() override {
    std::error_code ignored;
    const auto options = std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing;
    if (!out.empty()) std::filesystem::copy(out, shots + "/out", options, ignored);
    PkRoadTest::TearDown();
  }

  // Layer > New Layer (Ctrl+Shift+N) with the kind `down` rows below the
  // first of its kind list (Alt+T; 0 drawing, 4 folder), and OK.
  void NewLayerOfKind(int down) {
    PointAtMain();
    driver->Keys("ctrl+shift+n");
    const Window dialog = WaitDialog(5000);
    ASSERT_NE(dialog, 0u) << "the new layer dialog did not open";
    PointAtCaption(dialog);
    std::string keys = "alt+t";
    for (int i = 0; i < down; ++i) keys += " Down";
    driver->Keys(keys);
    driver->Keys("Return");
    ASSERT_TRUE(DialogsGone(5000)) << "the new layer dialog did not close";
  }
  // File > Export > by pixel count in RGB colour (Alt+C), with the layer
  // settings switched on (Alt+L) when `sets`, the type chosen in the save
  // dialog's list by the keyboard and the file's path typed.
  void ExportLayered(int step, int type, const std::string& file, bool sets) {
    const Window dialog = OpenExportDialog();
    ASSERT_NE(dialog, 0u) << "File > Export > by pixel count opened no export dialog";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    if (sets) driver->Keys("alt+l");
    Shot(dialog, step, "export-dialog");
    driver->Keys("Return");
    const Window save = WaitDialog(10000, "另存为");
    ASSERT_NE(save, 0u) << "no save dialog after the export dialog's OK";
    PointAtCaption(save);
    std::string keys = "alt+t Home";
    for (int i = 0; i < type; ++i) keys += " Down";
    driver->Keys(keys);
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + file + "'");
    driver->Keys("Return");
    ASSERT_TRUE(driver->WaitFor([&] { return std::filesystem::exists(file); }, 60000)) << "no file written at " << file;
    ASSERT_TRUE(AnswerDone(step, "export-done")) << "no \"done\" alert after the export of " << file;
  }
  // The recent files the program's preferences hold, newest first.
  std::vector<std::string> RecentFiles() {
    std::vector<std::string> out;
    KxPreferenceFile file;
    if (file.OpenPreferenceFile(0, KxFilePath(driver->MainPreferenceFile().c_str())) != 1) return out;
    int count = 0;
    if (!file.GetPreferenceFile("RecentPathCount", count)) return out;
    for (int i = 0; i < count; ++i) {
      KxString path;
      if (file.GetPreferenceFile(("RecentPath" + std::to_string(i)).c_str(), path)) out.push_back(path.GetStr());
    }
    return out;
  }
  // The recent files as a list the program wrote earlier holds them.
  void SetRecentFiles(const std::vector<std::string>& paths) {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(1, KxFilePath(driver->MainPreferenceFile().c_str())), 1);
    file.SetPreferenceFile("RecentPathCount", int(paths.size()));
    for (size_t i = 0; i < paths.size(); ++i)
      file.SetPreferenceFile(("RecentPath" + std::to_string(i)).c_str(), paths[i].c_str());
    file.ClosePreferenceFile();
  }
  // File > Recent files (Alt, Down, F) and its entry n (from 1).
  void OpenRecent(int n) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("f");
    driver->Keys(N(n));
  }
  // A page shown in the main window, placed with the palettes.
  void WaitPageShown(int step, const char* name) {
    KxRect page;
    ASSERT_TRUE(driver->WaitFor([&] { return FindPage(driver->Grab(main), &page); }, 60000)) << "no page shown";
    PlaceWindows();
    Shot(step, name);
  }
  // The page in view exported with the name the save dialog proposes
  // (File > Export > by pixel count, RGB, OK; the save dialog's OK): the
  // stem of the file it wrote, which is then removed.
  std::string ExportUnderProposedName(int step) {
    const std::string home = root + "/home";
    auto files = [&] {
      std::vector<std::string> found;
      for (const auto& e : std::filesystem::recursive_directory_iterator(home))
        if (e.is_regular_file() && e.path().extension() != ".pff" && e.path().extension() != ".qst" &&
            e.path().extension() != ".qpg" && e.path().string().find("/.") == std::string::npos &&
            e.path().string().find("/story/") == std::string::npos)
          found.push_back(e.path().string());
      return found;
    };
    const std::vector<std::string> before = files();
    const Window dialog = OpenExportDialog();
    if (!dialog) return "(no export dialog)";
    PointAtCaption(dialog);
    driver->Keys("alt+c");
    driver->Keys("Return");
    Window save = 0;
    driver->WaitFor(
        [&] {
          for (Window w : driver->Shown("DIALOG"))
            if (w != dialog) save = w;
          return save != 0;
        },
        10000);
    if (!save) return "(no save dialog)";
    PointAtCaption(save);
    Shot(save, step, "save-dialog");
    driver->Keys("Return");
    if (!AnswerDone(step, "export-done")) return "(no \"done\" alert)";
    std::string written;
    for (const std::string& f : files())
      if (std::find(before.begin(), before.end(), f) == before.end()) written = f;
    if (written.empty()) return "(no file written)";
    std::filesystem::remove(written);
    return std::filesystem::path(written).stem().string();
  }
  // File > Print (Ctrl+P) of the window in view, its dialog's OK, and the
  // "done" alert answered.
  void PrintInView(int step) {
    PointAtMain();
    driver->Keys("ctrl+p");
    const Window dialog = WaitDialog(10000);
    ASSERT_NE(dialog, 0u) << "Ctrl+P opened no print dialog";
    Shot(dialog, step, "print-dialog");
    PointAtCaption(dialog);
    driver->Keys("Return");
    ASSERT_TRUE(AnswerDone(step, "print-done")) << "no \"done\" alert after the print";
  }
  // The first page's size pdfinfo gives, in points; false when it gives none.
  static bool PdfPageSize(const std::string& pdf, double* width, double* height, std::string* said) {
    if (pktest::RunTool("pdfinfo '" + pdf + "'", said) != 0) return false;
    const size_t at = said->find("Page size:");
    return at != std::string::npos && std::sscanf(said->c_str() + at, "Page size: %lf x %lf", width, height) == 2;
  }
  // The layer palette and its client origin (below the caption, where the
  // tool row's face begins).
  bool FindLayerPalette() {
    layers = driver->WaitShown("UTILITY", kLayerTitle, 10000);
    if (!layers) return false;
    const PkShot shot = driver->Settled(layers);
    clientTop = clientLeft = 0;
    for (int y = 0; y < shot.height && !clientTop; ++y)
      if ((shot.At(shot.width / 2, y) & 0xFFFFFF) == 0xF0F0F0) clientTop = y;
    for (int x = 0; x < shot.width / 2 && !clientLeft; ++x)
      if ((shot.At(x, clientTop + 1) & 0xFFFFFF) == 0xF0F0F0) clientLeft = x;
    return clientTop > 0;
  }
  std::string LayerPoint(int x, int y) const {
    return "--window " + N(long(layers)) + " " + N(clientLeft + x) + " " + N(clientTop + y);
  }
  // A layer of a saved page: its name (UTF-8), kind, folder depth and eye.
  struct PageLayer {
    std::string name;
    uint32_t type;
    int depth, visible;
  };
  // The layers of the saved page, bottom first.
  static std::vector<PageLayer> SavedLayers(const std::string& page) {
    std::vector<PageLayer> rows;
    PKPageDocument doc;
    std::string why;
    if (!OpenSavedPage(doc, page, &why)) return rows;
    const PKLayerArray& all = doc.GetLayers();
    for (int i = all.First(); i < all.GetCount(); ++i) {
      const PKLayer* l = all.GetLayer(i);
      rows.push_back({pkAnsiToUtf8(l->GetName().GetStr()), l->GetTypeCode(), l->GetFolderDepth(), l->IsVisible()});
    }
    return rows;
  }
  static std::string Listed(const std::vector<PageLayer>& rows) {
    std::string out;
    for (const PageLayer& l : rows) out += l.name + ":" + N(l.depth) + (l.visible ? "" : " (hidden)") + "; ";
    return out;
  }

  std::string out;
  Window layers = 0;
  int clientLeft = 0, clientTop = 0;
};

// 1. The layered Photoshop file of a page of several layer kinds.
TEST_F(StoryOutputRoad, ALayeredPageOpensElsewhereWithThePagesMergedImageNamesGroupsAndHiddenLayer) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 2, story, "01-new-story-dialog.png"));
  std::string pageFile;
  {
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    KxFilePath page;
    doc.GetEntry(0)->FindPageFile(page);
    pageFile = static_cast<const char*>(page);
  }
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  PointAtMain();
  driver->Keys("ctrl+alt+0");
  ASSERT_TRUE(FindPage(Shot(2, "page"), &page));
  const int ox = page.left + 20, oy = page.top + 20;

  // Panel borders: a drawing layer with a frame-line layer (the layer
  // palette's image header, right click: 光栅+框线尺), which brings the
  // paper's inner frame.
  ASSERT_TRUE(FindLayerPalette()) << "no layer palette";
  {
    const PkBox box = Box(layers);
    driver->Xdotool("mousemove " + N(box.left + 45) + " " + N(box.top + 52) + " click 3");
    ASSERT_NE(driver->WaitShown("POPUP_MENU", nullptr, pktest::kWaitMs), 0u) << "no menu on the image header";
    driver->Keys("Down Down Down Return");
  }
  // Strokes on two new drawing layers.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0));
  driver->Xdotool("mousemove --window " + W() + " " + N(ox) + " " + N(oy));
  driver->Keys("p");
  Stroke("pressure.txt", ox, oy);
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(0));
  driver->Xdotool("mousemove --window " + W() + " " + N(ox) + " " + N(oy));
  driver->Keys("p");
  Stroke("hook.txt", ox + 60, oy + 150);
  Shot(3, "drawn");

  // A folder above them; the top drawing layer dragged into it (rows top
  // first: the folder, the top drawing layer, the one below), the one below
  // hidden with its eye.
  ASSERT_NO_FATAL_FAILURE(NewLayerOfKind(4));
  Shot(layers, 4, "palette-folder");
  // Each step waits for the program: the palette follows a drag by polling
  // the button and pointer, so a press it comes to after the release (a
  // loaded machine) would be read as a click.
  driver->Xdotool("mousemove " + LayerPoint(kLayerNameX, LayerRowMiddle(1)) + " mousedown 1");
  driver->WaitIdle();
  for (int i = 1; i <= 6; ++i) {
    driver->Xdotool("mousemove " + LayerPoint(kLayerNameX, LayerRowMiddle(1) - (kLayerRow * i) / 6));
    driver->WaitIdle();
  }
  driver->Xdotool("mouseup 1");
  driver->WaitIdle();
  Shot(layers, 5, "palette-in-folder");
  driver->Xdotool("mousemove " + LayerPoint(kLayerEyeX, LayerRowMiddle(2)) + " click 1");
  Shot(layers, 6, "palette-hidden");
  Shot(6, "page");
  ASSERT_NO_FATAL_FAILURE(Save(pageFile));
  const std::vector<PageLayer> onPage = SavedLayers(pageFile);
  const auto count = [&](auto pred) { return std::count_if(onPage.begin(), onPage.end(), pred); };
  ASSERT_EQ(count([](const PageLayer& l) { return l.type == kLayerFolder; }), 1) << Listed(onPage);
  ASSERT_EQ(count([](const PageLayer& l) { return l.type == kLayerRasterV3 && l.depth == 1; }), 1)
      << "no drawing layer went into the folder: " << Listed(onPage);
  ASSERT_EQ(count([](const PageLayer& l) { return l.type == kLayerRasterV3 && !l.visible; }), 1)
      << "no drawing layer was hidden: " << Listed(onPage);
  ASSERT_EQ(count([](const PageLayer& l) { return l.type == kLayerFrameLine; }), 1) << Listed(onPage);

  // Exported as PNG and as a layered Photoshop file with layer sets, in RGB.
  ASSERT_NO_FATAL_FAILURE(ExportLayered(7, 2, out + "/page.png", false));
  ASSERT_NO_FATAL_FAILURE(ExportLayered(8, 3, out + "/page.psd", true));
  auto said = Python("PSD = '" + out + "/page.psd'\nPNG = '" + out + "/page.png'\n" + kLayeredJudge, out);
  ASSERT_EQ(said["status"], "0") << said["output"];
  ASSERT_EQ(said["open.error"], "") << "psd-tools does not open the file";
  // The merged image is the PNG export's picture, and PIL finds it so too.
  EXPECT_EQ(said["merged.mode"], "RGB") << said["output"];
  EXPECT_NE(said["merged.worst"], "") << "no merged image of the page's size: " << said["output"];
  EXPECT_LE(std::atoi(said["merged.worst"].c_str()), 1) << "the merged image is not the page's, within "
                                                        << said["merged.where"] << "\n" << said["output"];
  EXPECT_EQ(said["pil.error"], "") << "PIL does not open the file";
  EXPECT_NE(said["pil.worst"], "") << "PIL's picture is not of the page's size: " << said["output"];
  EXPECT_LE(std::atoi(said["pil.worst"].c_str()), 1) << "PIL's picture of the file is not the page's, within "
                                                     << said["pil.where"] << "\n" << said["output"];
  // Every layer of the file by its name as the page shows it: the drawing
  // layers at their depth with their eyes (the hidden one hidden), the folder
  // a group holding its member, the frame-line layer beside the drawing
  // layer that holds it (a drawing layer is no group), the paper first.
  std::map<std::string, std::string> inFile;
  std::vector<std::string> order;
  {
    std::istringstream rows(said["layers"]);
    for (std::string row; std::getline(rows, row, '\x1f');) {
      if (row.empty()) continue;
      const std::string name = row.substr(0, row.find('|'));
      inFile[name] = row.substr(name.size() + 1);
      order.push_back(name);
    }
  }
  std::string fileLayers = said["layers"];
  std::replace(fileLayers.begin(), fileLayers.end(), '\x1f', ' ');
  ASSERT_FALSE(order.empty()) << said["output"];
  EXPECT_EQ(order.size(), inFile.size()) << "two layers of the file share a name: " << fileLayers;
  EXPECT_EQ(inFile[order.front()], "pixel|0|1") << "the paper is not the first layer: " << fileLayers;
  const auto row = [&](const std::string& name) {
    const auto at = inFile.find(name);
    return at == inFile.end() ? std::string("(not in the file)") : at->second;
  };
  for (const PageLayer& l : onPage) {
    SCOPED_TRACE(l.name);
    std::string expected;
    if (l.type == kLayerRasterV3) expected = "pixel|" + N(l.depth) + "|" + N(l.visible);
    if (l.type == kLayerFolder) expected = "group|" + N(l.depth) + "|1";
    if (l.type == kLayerFrameLine) expected = "pixel|" + N(l.depth - 1) + "|1";
    if (!expected.empty()) {
      EXPECT_EQ(row(l.name), expected) << fileLayers;
    }
  }
}

// 5. Recent files and the story of a page.
TEST_F(StoryOutputRoad, RecentFilesHoldTheStoryAndAPageOfItOpensInItsStoryWindowByEveryRoute) {
  ASSERT_TRUE(StartProgram());
  const std::string story = root + "/home/story/story.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("6.00", "8.00", 2, story, "01-new-story-dialog.png"));
  std::vector<std::string> pageFiles;
  {
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1) << "the new story does not open";
    for (int i = 0; i < 2; ++i) {
      KxFilePath page;
      doc.GetEntry(i)->FindPageFile(page);
      pageFiles.push_back(static_cast<const char*>(page));
    }
  }
  // Page 1 opened from the story window (its file is made then) and closed;
  // page 2 opened, drawn on and saved.
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  ClosePage();
  ASSERT_TRUE(std::filesystem::exists(pageFiles[0]));
  ASSERT_TRUE(OpenPageFromStory(2, &page)) << "page 2 did not open from the story window";
  driver->Xdotool("mousemove --window " + W() + " " + N(page.left + 20) + " " + N(page.top + 20));
  driver->Keys("p");
  Stroke("hook.txt", page.left + 20, page.top + 20);
  ASSERT_NO_FATAL_FAILURE(Save(pageFiles[1]));
  EXPECT_EQ(ExportUnderProposedName(2), "story-02") << "the page opened from its story is not the story's";
  ClosePage();
  Exit();
  EXPECT_EQ(RecentFiles(), std::vector<std::string>{story}) << "the recent files do not hold the story alone";

  // A list of an earlier version holds the page: File > Recent files opens
  // it in its story window.
  ASSERT_NO_FATAL_FAILURE(SetRecentFiles({pageFiles[1]}));
  ASSERT_TRUE(StartProgram());
  OpenRecent(1);
  ASSERT_NO_FATAL_FAILURE(WaitPageShown(3, "page-from-recent-files"));
  EXPECT_EQ(ExportUnderProposedName(3), "story-02") << "the page from the recent files opened outside its story";
  ClosePage();
  EXPECT_EQ(Thumbnails(Shot(4, "story-behind-the-page")).size(), 2u) << "no story window showed with the page";
  Exit();
  EXPECT_EQ(RecentFiles(), std::vector<std::string>{story});

  // The command line names page 2; File > Open page 1.
  ASSERT_TRUE(StartProgram({pageFiles[1]}));
  ASSERT_NO_FATAL_FAILURE(WaitPageShown(5, "page-from-the-command-line"));
  EXPECT_EQ(ExportUnderProposedName(5), "story-02") << "the page from the command line opened outside its story";
  ClosePage();
  ASSERT_EQ(Thumbnails(Shot(6, "story-of-the-command-line")).size(), 2u) << "no story window showed with the page";
  // (A click on the main window's status bar gives it the keys again.)
  {
    const PkBox m = Box(main);
    driver->Xdotool("mousemove --window " + W() + " 20 " + N(m.Height() - 12) + " click 1");
  }
  driver->AltToMenuBar(main);
  driver->Keys("Down");
  driver->Keys("o");
  const Window open = WaitDialog(10000);
  ASSERT_NE(open, 0u) << "File > Open opened no dialog";
  PointAtCaption(open);
  driver->Keys("alt+n");
  driver->Xdotool("type --delay 20 '" + pageFiles[0] + "'");
  Shot(open, 7, "open-dialog");
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(10000)) << "the open dialog did not close";
  ASSERT_NO_FATAL_FAILURE(WaitPageShown(7, "page-from-file-open"));
  EXPECT_EQ(ExportUnderProposedName(8), "story-01") << "the page from File > Open opened outside its story";
  ClosePage();
  Exit();
  EXPECT_EQ(RecentFiles(), std::vector<std::string>{story});
}

// 8. A B4 story on the "PDF file" printer without an output file.
TEST_F(StoryOutputRoad, AB4StoryPrintsOnItsPaperIntoAFileNamedAfterTheStory) {
  if (!pktest::HaveTool("pdfinfo")) GTEST_SKIP() << "needs pdfinfo";
  unsetenv("PK_PRINT_FILE");
  // A home with its documents folder, as a desktop has it.
  const std::string documents = root + "/home/Documents";
  std::filesystem::create_directories(documents);
  ASSERT_TRUE(StartProgram());
  // The new story goes to the documents folder.
  const std::string story = documents + "/b4/b4.qst";
  ASSERT_NO_FATAL_FAILURE(NewStory("25.70", "36.40", 2, story, "01-new-story-dialog.png"));
  // The story's paper in points: the sheet each print is to be on.
  double paperWidth = 0, paperHeight = 0;
  std::string pageFile;
  {
    EnsureMemoryPool();
    PKStoryDocument doc;
    KxFilePath file(story.c_str());
    ASSERT_EQ(doc.OnOpenDocument(file), 1);
    KxFilePath first;
    doc.GetEntry(0)->FindPageFile(first);
    pageFile = static_cast<const char*>(first);
    const PKPageInfo& info = doc.GetPageInfo();
    const double dpi = info.GetBaseResolution();
    paperWidth = info.GetPageWidth().GetAsPixel(dpi) * 72.0 / dpi;
    paperHeight = info.GetPageHeight().GetAsPixel(dpi) * 72.0 / dpi;
  }
  ASSERT_NEAR(paperWidth, 257 * 72 / 25.4, 1.0);
  ASSERT_NEAR(paperHeight, 364 * 72 / 25.4, 1.0);

  // Page 1 drawn on and saved, then printed from its window.
  KxRect page;
  ASSERT_TRUE(OpenPageFromStory(1, &page)) << "page 1 did not open from the story window";
  driver->Xdotool("mousemove --window " + W() + " " + N(page.CenterPoint().x) + " " + N(page.CenterPoint().y));
  driver->Keys("p");
  Stroke("pressure.txt", page.CenterPoint().x - 270, page.CenterPoint().y - 215);
  ASSERT_NO_FATAL_FAILURE(Save(pageFile));
  ASSERT_NO_FATAL_FAILURE(PrintInView(2));
  // Then the story from its window: every page with a file, one document.
  ClosePage();
  ASSERT_NO_FATAL_FAILURE(PrintInView(3));
  // The files the printer wrote: named after the story, each on its paper.
  std::vector<std::string> written;
  for (const auto& f : std::filesystem::directory_iterator(documents))
    if (f.path().extension() == ".pdf") written.push_back(f.path().filename().string());
  std::sort(written.begin(), written.end());
  EXPECT_EQ(written, (std::vector<std::string>{"b4-01.pdf", "b4.pdf"})) << "the PDF files are not named after the story";
  ASSERT_FALSE(written.empty()) << "the printer wrote nothing in " << documents;
  for (const std::string& name : written) {
    SCOPED_TRACE(name);
    const std::string pdf = documents + "/" + name;
    std::filesystem::copy_file(pdf, out + "/" + name, std::filesystem::copy_options::overwrite_existing);
    double w = 0, h = 0;
    std::string said;
    ASSERT_TRUE(PdfPageSize(pdf, &w, &h, &said)) << said;
    EXPECT_NEAR(w, paperWidth, 0.5) << "the sheet is not the story's paper: " << said;
    EXPECT_NEAR(h, paperHeight, 0.5) << "the sheet is not the story's paper: " << said;
  }
  Exit();
}

}  // namespace
