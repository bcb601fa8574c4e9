// The road of import through the running program, as a person walks it: a
// page is opened; a PNG picture is brought in through File > Import > Image
// File, its floating preview looked at (the picture inside the free
// transform's frame and handles), scaled by a drag on a corner handle and
// committed with Return; a layered Photoshop file is brought in through File > Import >
// Photoshop File and its import dialog; the page is saved with Ctrl+S, the
// program ended and started again on the page, which must show what it
// showed before.
//
// The pictures are made at test time by python3 (PIL for the PNG, psd-tools'
// own writer for the layered file). The saved page is read back in this
// process: its layers by name and each layer's ink where the picture has it.
// Each step leaves a picture in build/e2e/<test>/NN-step.png.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PaletteRoadSteps.h"
#include "PkPdfTools.h"
#include "RoadFrameChecks.h"
#include "PkRoadFixture.h"

using namespace PKTOOL;

namespace {

void EnsurePool() {
  static bool done = [] {
    pktest::EnsurePool();
    return true;
  }();
  (void)done;
}

// The page: 1200 x 1600 pixels at 600 dpi (or of the size given), its paper
// and one empty drawing layer "base", the current one.
constexpr int kPageWidth = 1200, kPageHeight = 1600;
// The pictures: 480 x 360 pixels at 600 dpi.
constexpr int kPictureWidth = 480, kPictureHeight = 360;

bool SaveBlankPage(const std::string& path, int width = kPageWidth, int height = kPageHeight) {
  EnsurePool();
  PKPageDocument doc;
  doc.SetNoThumbnail(1);
  *doc.GetPageInfo() = PKPageInfo(600, width, height);
  doc.GetLayers().InsertLayer(
      doc.AddLayer(0, 0, 2, doc.GetPageInfo()->GetReducedResolution(1), "DummyLayer", kLayerRaster, -1), 1, 0);
  PKLayer* base = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  dynamic_cast<PKBitmapLayer*>(base)->CreateImage(width, height, 8, 600, "base");
  base->SetName("base");
  doc.GetLayers().InsertLayer(base, 1, -1);
  doc.GetLayers().SetCurrentLayerByPointer(base, 0, 1);
  KxFilePath file(path.c_str());
  return doc.OnSaveDocument(&file) == 1;
}

// What the saved page holds: each layer's name with the box of its ink in
// page pixels (the layer's own pixels scaled by its resolution and placed by
// its position) and the number of ink pixels.
struct LayerInk {
  std::string name;
  uint32_t type = 0;
  KxRect box;
  int pixels = 0;
};

std::vector<LayerInk> ReadPage(const std::string& path, std::string* why) {
  std::vector<LayerInk> out;
  PKPageDocument doc;
  if (!pkroad::OpenSavedPage(doc, path, why)) return out;
  const PKLayerArray& layers = doc.GetLayers();
  const double pageRes = doc.GetPageInfo()->GetBaseResolution();
  for (int i = layers.First(); i < layers.GetCount(); ++i) {
    PKLayer* l = layers.GetLayer(i);
    LayerInk seen{l->GetName().GetStr(), l->GetTypeCode(), KxRect(), 0};
    KxVOffscreen* image = l->GetImage();
    if (image && l->GetResolution() > 0) {
      int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;
      KxVOffscreenAutoLock lock(image, 0);
      for (int y = 0; y < image->GetHeight(); ++y)
        for (int x = 0; x < image->GetWidth(); ++x) {
          if (!image->GetBlockExist(x, y)) {
            x = (x | 255);
            continue;
          }
          image->MoveCursor(x, y);
          bool ink = false;
          switch (image->GetBitCount()) {
            case 1: ink = image->Get1BitColor() != 0; break;
            case 2: ink = image->Get2BitColor() == KxVOffscreen::cbBlack2Bit; break;
            case 8: ink = image->Get8BitColor() >= 128; break;
            default: ink = false;
          }
          if (!ink) continue;
          ++seen.pixels;
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
        }
      if (seen.pixels) {
        const double k = pageRes / l->GetResolution();
        const double toPage = pageRes / l->GetBaseResolution();
        const KxPoint at = l->GetPosition();
        seen.box = KxRect(int(at.x * toPage + x0 * k), int(at.y * toPage + y0 * k), int(at.x * toPage + x1 * k),
                          int(at.y * toPage + y1 * k));
      }
    }
    out.push_back(seen);
  }
  return out;
}

const LayerInk* Find(const std::vector<LayerInk>& layers, const std::string& name) {
  for (const LayerInk& l : layers)
    if (l.name == name) return &l;
  return nullptr;
}

std::string Names(const std::vector<LayerInk>& layers) {
  std::string out;
  for (const LayerInk& l : layers) out += l.name + " ";
  return out;
}

class ImportRoad : public PkRoadTest {
protected:
  void SetUp() override {
    PkRoadTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    if (pktest::RunTool("/usr/bin/python3 -c 'import PIL, psd_tools'") != 0) GTEST_SKIP() << "needs PIL and psd-tools";
    pictures = root + "/pictures";
    mkdir(pictures.c_str(), 0700);
    const std::string make = std::string("/usr/bin/python3 ") + PK_SOURCE_DIR + "/tests/e2e/make_road_pictures.py '" +
                             pictures + "' " + N(kPictureWidth) + " " + N(kPictureHeight);
    std::string said;
    ASSERT_EQ(pktest::RunTool(make, &said), 0) << said;
  }

  // The page window's document area.
  PkShot Page(int step, const char* name) { return Shot(main, step, name); }
  // Opens an import of the File menu's Import sub-menu by its letter (Alt,
  // Down opens File, I the Import sub-menu) and answers the open dialog with
  // the file's full path, its type list (Alt+T) on its last entry (all images,
  // in the image dialog) first when anyType.
  void ImportThroughMenu(const char* letter, const std::string& file, int step, bool anyType) {
    driver->AltToMenuBar(main);
    driver->Keys("Down");
    driver->Keys("i");
    Screen(step, "import-menu");
    driver->Keys(letter);
    const Window open = WaitDialog(10000, "打开");
    if (!open) Screen(step, "no-open-dialog");
    ASSERT_NE(open, 0u) << "File > Import > " << letter << " opened no file dialog";
    PointAtCaption(open);
    if (anyType) driver->Keys("alt+t End");
    driver->Keys("alt+n");
    driver->Xdotool("type --delay 20 '" + file + "'");
    Shot(open, step, "open-dialog");
    driver->Keys("Return");
  }
  // Ctrl+S, waited for on the page file, and a second for the program to settle.
  void Save(const std::string& pageFile) {
    ASSERT_NO_FATAL_FAILURE(PkRoadTest::Save(pageFile));
    driver->WaitIdle();
  }

  std::string pictures;
};

TEST_F(ImportRoad, PictureAndLayeredFileComeInAndAreSaved) {
  const std::string folder = docs + "/page";
  std::filesystem::create_directories(folder);
  const std::string page = folder + "/page.qpg";
  ASSERT_TRUE(SaveBlankPage(page));
  ASSERT_TRUE(StartProgram({page}));
  const PkShot blank = Page(0, "page");
  KxRect paper;
  ASSERT_TRUE(FindPage(blank, &paper)) << "the page does not show";
  const int paperInk = blank.Dark(paper.left, paper.top, paper.right, paper.bottom);

  // ---- 1. The PNG: its placement floats over the page until Return commits it.
  ASSERT_NO_FATAL_FAILURE(ImportThroughMenu("f", pictures + "/picture.png", 1, true));
  if (!DialogsGone(10000)) {
    Screen(1, "open-dialog-stays");
    FAIL() << "the file dialog did not close";
  }
  driver->WaitIdle();
  const PkShot floating = Page(2, "png-floating");
  Screen(2, "png-floating-screen");
  const int floatingInk = floating.Dark(paper.left, paper.top, paper.right, paper.bottom) - paperInk;
  EXPECT_GT(floatingInk, 1000) << "the placement shows nothing of the picture";
  // The picture's black block (193 x 181 pixels) at the view's 25 %, with some
  // slack: a preview much darker shows the picture as a black box.
  // The picture floats in the free transform's frame: a handle square on
  // each corner, drawn inverted (dark over the paper), round the whole
  // picture, placed from the picture's black block (its left part, from a
  // tenth of the width and an eighth of the height).
  const double toScreen = double(paper.Width()) / kPageWidth;
  const KxRect inkBlock = SolidBox(floating, paper);
  ASSERT_FALSE(inkBlock.IsRectEmpty()) << "no black inkBlock in the floating picture";
  const int frameWidth = int(kPictureWidth * toScreen + 0.5), frameHeight = int(kPictureHeight * toScreen + 0.5);
  const KxPoint corner0(inkBlock.left - int(kPictureWidth / 10 * toScreen + 0.5),
                        inkBlock.top - int(kPictureHeight / 8 * toScreen + 0.5));
  const KxPoint corner2(corner0.x + frameWidth, corner0.y + frameHeight);
  for (const KxPoint& c : {corner0, corner2, KxPoint(corner0.x, corner2.y), KxPoint(corner2.x, corner0.y)})
    EXPECT_TRUE(HasHandle(floating, c)) << "no handle at " << c.x << "," << c.y;

  // The bottom-right handle dragged outward scales the picture: its inkBlock
  // grows by the frame's growth, from the top-left corner that stays.
  int mx = 0, my = 0, mw = 0, mh = 0;
  driver->Geometry(main, &mx, &my, &mw, &mh);
  constexpr int kGrowX = 40, kGrowY = 30;
  Drag(mx + corner2.x, my + corner2.y, mx + corner2.x + kGrowX, my + corner2.y + kGrowY);
  driver->WaitIdle();
  const PkShot scaled = Page(3, "png-scaled");
  const double scaleX = (frameWidth + kGrowX) / double(frameWidth), scaleY = (frameHeight + kGrowY) / double(frameHeight);
  const KxRect grown = SolidBox(scaled, paper);
  EXPECT_NEAR(grown.Width(), inkBlock.Width() * scaleX, 3) << "the corner drag did not scale the picture";
  EXPECT_NEAR(grown.Height(), inkBlock.Height() * scaleY, 3) << "the corner drag did not scale the picture";
  EXPECT_TRUE(HasHandle(scaled, KxPoint(corner2.x + kGrowX, corner2.y + kGrowY))) << "the handle did not follow";
  EXPECT_TRUE(HasHandle(scaled, corner0)) << "the opposite corner moved";
  PointAtMain();
  driver->Keys("Return");
  driver->WaitIdle();
  const PkShot placed = Page(4, "png-placed");

  // ---- 2. The layered file through its import dialog, every layer taken: the
  // page takes the command once the placement is over.
  ASSERT_NO_FATAL_FAILURE(ImportThroughMenu("h", pictures + "/layers.psd", 5, false));
  const Window psdDialog = WaitDialog(20000, "导入Photoshop文件");
  ASSERT_NE(psdDialog, 0u) << "no Photoshop import dialog";
  Shot(psdDialog, 6, "psd-dialog");
  PointAtCaption(psdDialog);
  driver->Keys("Return");
  ASSERT_TRUE(DialogsGone(30000)) << "the Photoshop import dialog did not close";
  driver->WaitIdle();
  const PkShot withPsd = Page(7, "psd-imported");
  EXPECT_GT(withPsd.Differing(placed, paper.left, paper.top, paper.right, paper.bottom), 1000)
      << "the layered file changed nothing on the page";

  // ---- 3. Saved with Ctrl+S: the page on disk holds both imports.
  ASSERT_NO_FATAL_FAILURE(Save(page));
  const PkShot saved = Page(8, "saved");
  std::string why;
  const std::vector<LayerInk> layers = ReadPage(page, &why);
  ASSERT_FALSE(layers.empty()) << why;
  const LayerInk* png = Find(layers, "picture");
  const LayerInk* frame = Find(layers, "frame");
  const LayerInk* block = Find(layers, "block");
  ASSERT_NE(png, nullptr) << "no layer of the PNG in " << Names(layers);
  ASSERT_NE(frame, nullptr) << "no layer \"frame\" in " << Names(layers);
  ASSERT_NE(block, nullptr) << "no layer \"block\" in " << Names(layers);
  // The PNG's black block (193 x 181 pixels at 600 dpi, the page's resolution);
  // its grey part is above the threshold and goes.
  // Scaled by the handle's drag (a screen pixel is four page pixels here).
  EXPECT_NEAR(png->box.Width(), 193 * scaleX, 8) << png->pixels;
  EXPECT_NEAR(png->box.Height(), 181 * scaleY, 8) << png->pixels;
  EXPECT_NEAR(png->pixels, 193 * scaleX * 181 * scaleY, 193 * scaleX * 16);
  // The frame's border round the whole picture, the block in its middle.
  EXPECT_NEAR(frame->box.Width(), kPictureWidth, 3);
  EXPECT_NEAR(frame->box.Height(), kPictureHeight, 3);
  EXPECT_LT(frame->pixels, kPictureWidth * kPictureHeight / 4) << "the frame's inside is filled";
  EXPECT_NEAR(block->box.Width(), 121, 4);
  EXPECT_NEAR(block->box.Height(), 91, 4);
  EXPECT_NEAR(block->box.CenterPoint().x, frame->box.CenterPoint().x, 3);
  EXPECT_NEAR(block->box.CenterPoint().y, frame->box.CenterPoint().y, 3);
  // Bottom to top: the PSD's layers above the PNG's, in the file's order.
  EXPECT_LT(png - layers.data(), frame - layers.data()) << Names(layers);
  EXPECT_LT(frame - layers.data(), block - layers.data()) << Names(layers);

  // ---- 4. Ended and started again on the page: it shows as it was saved (the
  // page window may open elsewhere in the main window: compared page to page).
  Exit();
  ASSERT_TRUE(StartProgram({page}));
  KxRect before, after;
  ASSERT_TRUE(FindPage(saved, &before));
  // The main window shows white before it paints: wait for the page at its size.
  EXPECT_TRUE(driver->WaitFor(
      [&] { return FindPage(driver->Grab(main), &after) && after.Width() == before.Width(); }, 60000));
  const PkShot reopened = Page(9, "reopened");
  ASSERT_TRUE(FindPage(reopened, &after)) << "the reopened page does not show";
  EXPECT_EQ(after.Width(), before.Width());
  EXPECT_EQ(after.Height(), before.Height());
  const int dx = after.left - before.left, dy = after.top - before.top;
  int differing = 0;
  for (int y = paper.top; y < paper.bottom; ++y)
    for (int x = paper.left; x < paper.right; ++x) {
      const int rx = x + dx, ry = y + dy;
      if (rx < 0 || ry < 0 || rx >= reopened.width || ry >= reopened.height) {
        ++differing;
        continue;
      }
      differing += saved.At(x, y) != reopened.At(rx, ry);
    }
  EXPECT_EQ(differing, 0) << "the reopened page differs from the saved one";
  const std::vector<LayerInk> again = ReadPage(page, &why);
  EXPECT_EQ(Names(again), Names(layers));
  Exit();
}

// The stripes of colours.png (red, green, blue, cyan, magenta, yellow) in a
// picture of it whose black bar (16 to 464 of the picture's 480 pixels
// across, from its 16th row) has the box `bar`: the middle of each stripe.
std::vector<KxRect> StripeMiddles(const KxRect& bar) {
  std::vector<KxRect> out;
  const double k = bar.Width() / 448.0;
  const auto at = [&](double v, LONG origin) { return LONG(origin + (v - 16) * k + 0.5); };
  for (int i = 0; i < 6; ++i)
    out.push_back(KxRect(at(16 + 76 * i + 16, bar.left), at(140, bar.top), at(16 + 76 * i + 40, bar.left),
                         at(260, bar.top)));
  return out;
}

// Whether most of a rectangle is dark.
bool MostlyDark(const PkShot& shot, const KxRect& r) {
  return shot.Dark(r.left, r.top, r.right, r.bottom) * 2 > r.Width() * r.Height();
}

// Pixels of a rectangle whose red, green and blue are not alike, leaving out
// the navigator's red outline.
int Coloured(const PkShot& shot, const KxRect& r) {
  int n = 0;
  for (int y = std::max(0, int(r.top)); y < std::min(shot.height, int(r.bottom)); ++y)
    for (int x = std::max(0, int(r.left)); x < std::min(shot.width, int(r.right)); ++x) {
      const uint32_t p = shot.At(x, y);
      const int red = p >> 16 & 255, green = p >> 8 & 255, blue = p & 255;
      n += p != pkroad::kNavigatorRed && (std::abs(red - green) > 40 || std::abs(green - blue) > 40);
    }
  return n;
}

// An RGB picture through File > Import > Image File with the import's
// defaults (a 2-bit drawing layer, white transparent): abandoned with Escape,
// it leaves nothing in the navigator's overview; brought in again, while it
// floats its preview shows each colour as the layer it becomes draws it, the
// dark ones (red, blue, magenta) black and the light ones (green, cyan,
// yellow) not at all; committed, the navigator's overview shows the layer's
// ink where the page shows it, in black, with no colour. The page is hardly
// wider than the picture, so that the navigator's small overview shows its
// stripes apart.
TEST_F(ImportRoad, AColourPicturesPreviewShowsWhatItsLayerDrawsAndTheNavigatorItsInk) {
  const std::string folder = docs + "/page";
  std::filesystem::create_directories(folder);
  const std::string page = folder + "/page.qpg";
  ASSERT_TRUE(SaveBlankPage(page, 480, 640));
  ASSERT_TRUE(StartProgram({page}));
  KxRect paper;
  ASSERT_TRUE(FindPage(Page(0, "page"), &paper)) << "the page does not show";
  const Window nav = driver->WaitShown("UTILITY", pkroad::kNavigatorTitle, pktest::kWaitMs);
  ASSERT_NE(nav, 0u) << "the navigator palette is not shown";
  // Raised, so that no palette placed over its edge lies in its pictures.
  driver->Xdotool("windowraise " + N((long)nav));
  driver->WaitIdle();
  const PkShot blankOverview = Shot(nav, 1, "navigator-blank");
  const int top = ClientOffset(kSizable).y + pkroad::kNavigatorToolBar;
  const KxRect overviewArea(0, top, blankOverview.width, blankOverview.height);

  const Window layers = driver->WaitShown("UTILITY", kLayerPaletteTitle, pktest::kWaitMs);
  ASSERT_NE(layers, 0u) << "the layer palette is not shown";
  const std::vector<int> currentRow = SelectedLayerRows(Shot(layers, 1, "layers-before"));
  ASSERT_EQ(currentRow.size(), 1u) << "the page's layer is not chosen (01-layers-before.png)";

  ASSERT_NO_FATAL_FAILURE(ImportThroughMenu("f", pictures + "/colours.png", 2, true));
  ASSERT_TRUE(DialogsGone(10000)) << "the file dialog did not close";
  driver->WaitIdle();
  PointAtMain();
  driver->Keys("Escape");
  driver->WaitIdle();
  Page(3, "colours-abandoned");
  const PkShot abandoned = Shot(nav, 3, "navigator-abandoned");
  EXPECT_EQ(abandoned.Differing(blankOverview, 0, top, abandoned.width, abandoned.height), 0)
      << "the abandoned picture stays in the navigator (03-navigator-abandoned.png)";
  // The layer that was current before the picture came is chosen again.
  EXPECT_EQ(SelectedLayerRows(Shot(layers, 3, "layers-abandoned")), currentRow)
      << "the layer palette highlights no row or another one (03-layers-abandoned.png)";

  ASSERT_NO_FATAL_FAILURE(ImportThroughMenu("f", pictures + "/colours.png", 4, true));
  ASSERT_TRUE(DialogsGone(10000)) << "the file dialog did not close";
  driver->WaitIdle();
  const PkShot floating = Page(5, "colours-floating");
  PointAtMain();
  driver->Keys("Return");
  driver->WaitIdle();
  const PkShot placed = Page(6, "colours-placed");
  driver->Xdotool("windowraise " + N((long)nav));
  driver->WaitIdle();
  const PkShot overview = Shot(nav, 7, "navigator-placed");

  // The black bar gives the picture's place: the box of the solid dark
  // (the stripes lie inside the bar's width and below it).
  const KxRect floatingBar = SolidBox(floating, paper), placedBar = SolidBox(placed, paper);
  const KxRect overviewBar = SolidBox(overview, overviewArea);
  ASSERT_GT(floatingBar.Width(), 40) << "no picture floats (05-colours-floating.png)";
  ASSERT_GT(placedBar.Width(), 40) << "no picture placed (06-colours-placed.png)";
  ASSERT_GT(overviewBar.Width(), 10) << "no picture in the navigator (07-navigator-placed.png)";
  const char* names[] = {"red", "green", "blue", "cyan", "magenta", "yellow"};
  const bool dark[] = {true, false, true, false, true, false};
  const std::vector<KxRect> inPreview = StripeMiddles(floatingBar), onPage = StripeMiddles(placedBar),
                            inOverview = StripeMiddles(overviewBar);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(MostlyDark(placed, onPage[i]), dark[i]) << "06-colours-placed.png";
    EXPECT_EQ(MostlyDark(floating, inPreview[i]), MostlyDark(placed, onPage[i]))
        << "the preview differs from the placed layer (05-colours-floating.png, 06-colours-placed.png)";
    EXPECT_EQ(MostlyDark(overview, inOverview[i]), MostlyDark(placed, onPage[i]))
        << "the navigator differs from the page (07-navigator-placed.png, 06-colours-placed.png)";
  }
  EXPECT_EQ(Coloured(overview, overviewArea), 0) << "the navigator shows colour (07-navigator-placed.png)";
  EXPECT_EQ(Coloured(placed, paper), 0) << "the page shows colour (06-colours-placed.png)";
  KillProgram();
}

}  // namespace
