// PSD files written by outside programs (ImageMagick's convert and
// python3-psd-tools) and by the program's own PSD plug-in imported into a
// page: the layers, folders, positions and pixels they become, in one undo
// step.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <unistd.h>

#include "IKxVOffscreenImplT.h"
#include "IPKLayerImplT.h"
#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKEditContext.h"
#include "PKFPIModule.h"
#include "PKFolderLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPSDFile.h"
#include "PKPageDocument.h"
#include "PKPageInfo.h"
#include "PKUndoManager.h"
#include "PkModalDriver.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "PsdBuilder.h"
#include "win32/codepage.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

std::vector<std::string>& Alerts() {
  static std::vector<std::string> alerts;
  return alerts;
}

// The real convert, not a wrapper that may stand before it on the path.
std::string Convert() {
  for (const char* c : {"/usr/bin/convert-im6.q16", "/usr/bin/convert"})
    if (access(c, X_OK) == 0) return c;
  return "";
}
bool HasPsdTools() { return std::system("/usr/bin/python3 -c 'import psd_tools' 2>/dev/null") == 0; }

class PsdImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    NewPage();
    PKPSDFile::s_merge = PKPSDFile::s_whiteTransparent = PKPSDFile::s_sharedParameters = 0;
    Alerts().clear();
    m_sink = KxAlert::SetAlertSink([](HWND, LPCSTR text, LPCSTR, UINT) {
      Alerts().push_back(text ? text : "");
      return IDOK;
    });
  }
  void TearDown() override {
    KxAlert::SetAlertSink(m_sink);
    doc.reset();
    PKPSDFile::s_merge = PKPSDFile::s_whiteTransparent = PKPSDFile::s_sharedParameters = 0;
  }

  // A fresh page of 16 x 12 pixels at 600 dpi.
  void NewPage() {
    doc = std::make_unique<PKPageDocument>();
    *doc->GetPageInfo() = PKPageInfo(600.0, 16, 12);
    // Entry 0 of a page's layers is its paper.
    doc->GetLayers().InsertLayer(CreateLayer(kLayerRaster, -1, doc->GetPageInfo()), 1, 0);
  }
  // Imports with the dialog accepted as it opens.
  int Import(const std::string& path) {
    PKPSDFile file(doc.get());
    PkModalDriver driver;
    driver.Press(IDOK);
    return file.Import(path.c_str());
  }
  PKLayer* Find(const char* name) const {
    PKLayerArray& layers = doc->GetLayers();
    for (int i = 0; i < layers.GetCount(); ++i)
      if (layers.GetLayer(i)->GetName() == KxString(name)) return layers.GetLayer(i);
    return nullptr;
  }
  static int Density(PKLayer* layer, int x, int y) {
    KxVOffscreen* image = dynamic_cast<PKBitmapLayer*>(layer)->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get8BitColor();
  }
  // The density an 8-bit layer keeps for an opaque colour: its ink.
  static int Ink(int r, int g, int b, int a = 255) { return ((255 - (r + 4 * g + 2 * b) / 7) * (a + 1)) >> 8; }
  void Undo() {
    PKEditContext context;
    context.document = doc.get();
    doc->GetUndoManager()->Undo(&context);
  }

  std::unique_ptr<PKPageDocument> doc;
  pktest::ScratchFolder scratch{"psdimport"};
  KxAlertSink m_sink = nullptr;
};

TEST_F(PsdImportTest, ImageMagickLayersBecomeRasterLayersWithTheirPixelsInOneUndoStep) {
  const std::string convert = Convert();
  if (convert.empty()) GTEST_SKIP() << "ImageMagick is not installed";
  const std::string path = scratch.File("magick.psd");
  // The first image is the composite; the others are the layers.
  const std::string command = convert + " -size 16x12 xc:'rgb(10,20,30)' \\( -size 5x4 xc:red -repage +3+2 \\)" +
                              " \\( -size 6x3 xc:'rgba(0,0,255,0.5)' -repage +10+5 \\) -depth 8 -units PixelsPerInch" +
                              " -density 600 " + path;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const int before = doc->GetLayers().GetCount();

  ASSERT_EQ(Import(path), 1);
  PKLayer* red = Find("L1");
  PKLayer* blue = Find("L2");
  ASSERT_TRUE(red && blue);
  EXPECT_EQ(doc->GetLayers().GetCount(), before + 2);
  EXPECT_EQ(red->GetTypeCode(), 5u);
  EXPECT_EQ(Density(red, 3, 2), Ink(255, 0, 0));
  EXPECT_EQ(Density(red, 7, 5), Ink(255, 0, 0));
  EXPECT_EQ(Density(red, 8, 5), 0) << "right of the layer nothing";
  EXPECT_NEAR(Density(blue, 12, 6), Ink(0, 0, 255, 128), 1);
  EXPECT_EQ(Density(blue, 9, 6), 0);

  ASSERT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  Undo();
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  EXPECT_FALSE(Find("L1") || Find("L2"));
}

TEST_F(PsdImportTest, PsdToolsGroupsHiddenLayersAndLayersAboveTheImage) {
  if (!HasPsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const std::string path = scratch.File("tools.psd");
  const std::string command =
      std::string("/usr/bin/python3 ") + PK_SOURCE_DIR + "/tests/plugin/psd/make_layered_psd.py " + path;
  ASSERT_EQ(std::system(command.c_str()), 0);
  const int before = doc->GetLayers().GetCount();

  ASSERT_EQ(Import(path), 1);
  PKLayer* bottom = Find("bottom");
  auto* group = dynamic_cast<PKFolderLayer*>(Find("group"));
  PKLayer* inner = Find("inner");
  PKLayer* half = Find("half");
  ASSERT_TRUE(bottom && group && inner && half);
  EXPECT_FALSE(Find("hidden")) << "hidden layers start unchecked";
  EXPECT_FALSE(Find("</Layer group>"));
  EXPECT_EQ(doc->GetLayers().GetCount(), before + 4);
  EXPECT_EQ(group->IsOpen(), 0) << "a closed PSD group stays closed";
  EXPECT_EQ(group->GetFolderDepth(), 0);
  EXPECT_EQ(inner->GetFolderDepth(), 1);
  EXPECT_EQ(half->GetFolderDepth(), 1);
  EXPECT_EQ(bottom->GetFolderDepth(), 0);

  EXPECT_EQ(Density(bottom, 0, 0), Ink(200, 200, 200)) << "no transparency channel: opaque";
  EXPECT_EQ(Density(bottom, 15, 11), Ink(200, 200, 200));
  EXPECT_EQ(Density(inner, 3, 2), Ink(255, 0, 0));
  EXPECT_EQ(Density(inner, 2, 2), 0);
  // "half" reaches 2 pixels above the image: its layer starts there.
  EXPECT_EQ(half->GetPosition().y, -4) << "2 pixels at 600 dpi in page pixels at 1200";
  EXPECT_EQ(Density(half, 12, 0), Ink(0, 0, 255, 128));
  EXPECT_EQ(Density(half, 12, 6), 0);

  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 1);
  Undo();
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
}

// The program's own layered files import back: the layers by name, the group with its
// member, the hidden layer left unchecked as hidden layers start, the pixels where they
// were; with the merged image the export hands the file now, and with the blank one that
// files of earlier versions hold.
TEST_F(PsdImportTest, TheProgramsOwnLayeredFilesImportBack) {
  PKFPIModule module(KxFilePath((std::string(PK_BINARY_DIR) + "/PlugIn/pkwPSD.qsl").c_str()));
  ASSERT_TRUE(module.QueryInfo());
  ASSERT_NE(module.Load(), nullptr);
  auto filled = [](int w, int h, uint32_t colour) {
    KxVOffscreen* image = KxVOffscreen::CreateOffscreen(32);
    image->Create(kxGetVirtualMemory(), w, h, 600.0);
    KxVOffscreenAutoLock lock(image, 1);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image->MoveCursor(x, y), image->Set32BitColor(colour);
    return std::unique_ptr<KxVOffscreen, void (*)(KxVOffscreen*)>(image, KxVOffscreen::DeleteOffscreen);
  };
  // A colour page's file with and without its merged image, and a grey page's.
  for (auto [merged, depth] : {std::pair{1, 32}, {0, 32}, {1, 8}}) {
    SCOPED_TRACE(std::to_string(merged) + " " + std::to_string(depth));
    NewPage();
    const std::string path = scratch.File(depth == 8 ? "own-grey.psd" : merged ? "own.psd" : "own-older.psd");
    // A grey page's layers are grey: a dark and a light grey stand for red and blue there.
    const bool grey = depth == 8;
    auto paper = filled(16, 12, 0xFFFFFFFFu), red = filled(4, 3, grey ? 0xFF404040u : 0xFF0000FFu),
         green = filled(2, 3, 0xFF00FF00u), blue = filled(3, 3, grey ? 0xFFA0A0A0u : 0xFFFF0000u),
         flat = filled(16, 12, 0xFFC0C0C0u);
    IKxVOffscreenImplT<IKxOffscreen> a(paper.get()), b(red.get()), c(green.get()), d(blue.get()), e(flat.get());
    IPKLayerImplT<IKxLayer> paperLayer(&a, RECT{0, 0, 16, 12}, "paper", 255);
    IPKLayerImplT<IKxLayer> innerLayer(&b, RECT{3, 2, 7, 5}, "inner", 255);
    IPKLayerImplT<IKxLayer> groupLayer(nullptr, RECT{0, 0, 0, 0}, "group", 255);
    IPKLayerImplT<IKxLayer> hiddenLayer(&c, RECT{10, 1, 12, 4}, "hidden", 255);
    IPKLayerImplT<IKxLayer> topLayer(&d, RECT{12, 8, 15, 11}, "top", 255);
    IPKLayerImplT<IKxLayer> flatLayer(&e, RECT{0, 0, 16, 12}, "", 255);
    struct Call {
      IKxLayer* layer;
      int groupStart, groupEnd, hidden;
    } calls[] = {{&paperLayer, 0, 0, 0}, {nullptr, 0, 1, 0},      {&innerLayer, 0, 0, 0},
                 {&groupLayer, 1, 0, 0}, {&hiddenLayer, 0, 0, 1}, {&topLayer, 0, 0, 0}};
    PKFPIParam p{};
    p.size = sizeof p;
    p.width = 16, p.height = 12, p.depth = depth, p.resolution = 600.0;
    p.path = path.c_str();
    for (const Call& call : calls) {
      ++p.layerCount;
      p.layer = call.layer;
      p.groupStart = call.groupStart, p.groupEnd = call.groupEnd, p.groupOpen = 1, p.hidden = call.hidden;
      ASSERT_EQ(module.Call(&IPKFPIObject::ExportWrite, &p), 0);
    }
    p.groupStart = p.groupEnd = p.hidden = 0;
    p.layer = merged ? &flatLayer : nullptr;
    p.composite = merged;
    ASSERT_EQ(module.Call(&IPKFPIObject::ExportEnd, &p), 0);
    module.Unload();  // one object writes one file
    ASSERT_NE(module.Load(), nullptr);

    const int before = doc->GetLayers().GetCount();
    ASSERT_EQ(Import(path), 1);
    auto* group = dynamic_cast<PKFolderLayer*>(Find("group"));
    PKLayer* inner = Find("inner");
    PKLayer* top = Find("top");
    ASSERT_TRUE(Find("paper") && group && inner && top);
    EXPECT_FALSE(Find("hidden")) << "hidden layers start unchecked";
    EXPECT_FALSE(Find("</Layer set>"));
    EXPECT_EQ(doc->GetLayers().GetCount(), before + 4);
    EXPECT_EQ(inner->GetFolderDepth(), 1);
    EXPECT_EQ(top->GetFolderDepth(), 0);
    EXPECT_EQ(Density(inner, 3, 2), grey ? Ink(0x40, 0x40, 0x40) : Ink(255, 0, 0));
    EXPECT_EQ(Density(inner, 2, 2), 0);
    EXPECT_EQ(Density(top, 14, 10), grey ? Ink(0xA0, 0xA0, 0xA0) : Ink(0, 0, 255));
    EXPECT_EQ(Density(top, 11, 10), 0);
  }
  module.Unload();
}

TEST_F(PsdImportTest, AFileWithoutLayersGivesOneBackgroundLayer) {
  if (!HasPsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const std::string path = scratch.File("flat.psd");
  // RGB with an extra alpha channel, which the layer leaves out.
  const std::string command = "/usr/bin/python3 -c \"from psd_tools import PSDImage;from PIL import Image;"
                              "PSDImage.frompil(Image.new('RGBA',(16,12),(0,255,0,40))).save('" +
                              path + "')\"";
  ASSERT_EQ(std::system(command.c_str()), 0);
  ASSERT_EQ(Import(path), 1);
  PKLayer* background = Find(pkUtf8ToAnsi("背景").c_str());
  ASSERT_TRUE(background);
  EXPECT_EQ(Density(background, 5, 5), Ink(0, 255, 0));
}

TEST_F(PsdImportTest, UnsupportedFilesAreRefusedWithTheirAlertAndChangeNothing) {
  psdtest::File f;
  f.depth = 32;
  const std::string path = scratch.File("deep.psd");
  const auto bytes = psdtest::Build(f);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const int before = doc->GetLayers().GetCount();
  PKPSDFile file(doc.get());
  EXPECT_EQ(file.Import(path.c_str()), 0);
  ASSERT_EQ(Alerts().size(), 1u);
  EXPECT_EQ(Alerts()[0], pkUtf8ToAnsi("不支持PSD形式。"));
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);
}

// A PSD file of a few bytes announcing a page of 30000 x 30000 pixels and a
// layer as large: refused from the announced size before the image is made,
// with the error that says so (the command shows it), and nothing changes.
TEST_F(PsdImportTest, AFileAnnouncingMoreThanAPictureMayTakeIsRefusedBeforeItIsRead) {
  psdtest::File f;
  f.rows = f.columns = 30000;
  psdtest::Layer layer;
  layer.bottom = layer.right = 30000;
  layer.name = "huge";
  for (int16_t id : {-1, 0, 1, 2}) layer.channels.push_back({id, psdtest::Zip(psdtest::Bytes(64, 0), 64, 0)});
  f.layers.push_back(layer);
  const std::string path = scratch.File("downloaded.psd");
  const auto bytes = psdtest::Build(f);
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  const int before = doc->GetLayers().GetCount();
  EXPECT_EQ(pktest::CodeOf([&] { Import(path); }), KXERR_PICTURE_TOO_LARGE);
  EXPECT_EQ(doc->GetLayers().GetCount(), before);
  EXPECT_EQ(doc->GetUndoManager()->GetUndoCount(), 0);
}

}  // namespace
