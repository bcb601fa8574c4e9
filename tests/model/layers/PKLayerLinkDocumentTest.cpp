// Layer link documents, and a page's worth of layers of every kind through
// layer files and a link file.
#include <sys/stat.h>

#include <memory>

#include "FakeFilter.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "PKGridLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerKindTable.h"
#include "PKLayerLinkDocument.h"
#include "PKTemplateLayer.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

// Builds filled layers, saves them one by one to layer files or together through a link document,
// and compares what is read back with what was written. MakeFilled derives properties and image
// content from a running number, so two swapped layers show up as different bytes in RecordBytes.
// The two round-trip tests walk this table of type codes, while the others use raster or tone
// layers to pin down file numbering, a missing file, refused link files and a failed save.
const uint32_t kAllTypes[] = {
    kLayerRaster,    kLayerRasterV3,   kLayerTombow, kLayerTone,        kLayerVector,      kLayerGuide,
    kLayerText,      kLayerGrid,       kLayerTemplate, kLayerGroup,     kLayerPanel,       kLayerTextGroup,
    kLayerFolder,    kLayerTextFolder, kLayerMask,   kLayerReverse,     kLayerFrameLine,   kLayerSelectArea,
    kLayerRuler,     kLayerRulerVanish, kLayerRulerRadial, kLayerRulerParallel, kLayer3DRuler};

// Comparing whole records catches a difference even in a field that no test here reads through a
// getter. The serialize version is cleared right after the write because the same layer may still
// be saved afterwards.
std::vector<uint8_t> RecordBytes(PKLayer* layer) {
  MemOut out;
  layer->WriteRecord(out.ar);
  layer->ClearSerializeVersion();
  return out.Bytes();
}

class LinkTest : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }
  PKLayer* MakeFilled(uint32_t type, int n) {
    PKLayer* l = CreateLayer(type, 1, &page);
    // A page's grid always has its settings: a file without them is refused.
    if (auto* grid = dynamic_cast<PKGridLayer*>(l)) {
      PKGridSetupInfo setup;
      setup.interval = KxLength(10.0, KxLength::kUnitMillimeter, 600);
      setup.divisions = 4;
      grid->Setup(setup);
    }
    l->SetName(("layer " + std::to_string(n)).c_str());
    l->SetPosition(n * 3, n * 5);
    l->SetOpacity(100 + n);
    // The multiplier keeps the three colour bytes apart: n = 2 gives 0x020406, and even n = 23
    // gives 0x172E45 without a carry between bytes.
    l->SetMainColor(0x010203u * static_cast<uint32_t>(n));
    l->SetFolderDepth(n % 3);
    if (auto* b = dynamic_cast<PKBitmapLayer*>(l)) {
      // Groups and panels get 16-bit images. For the other bitmap layers the parity of n picks the
      // depth, so n = 3 gives 8 bits and n = 4 gives 2.
      int depth = (type == kLayerGroup || type == kLayerPanel) ? 16 : (n % 2 ? 8 : 2);
      // The width grows with n while the height stays 270, which keeps the pixel set below at row
      // 260 inside the image.
      b->CreateImage(300 + n, 270, depth, 600, l->GetName());
      KxVOffscreenAutoLock lock(b->GetImage(), 1);
      b->GetImage()->MoveCursor(n, 260);
      if (depth == 8)
        b->GetImage()->Set8BitColor(static_cast<uint8_t>(n + 1));
      else if (depth == 2)
        b->GetImage()->Set2BitColor(3);
      else
        b->GetImage()->SetColor(0xff00ff00u);
    }
    // A placed template keeps its source picture; one read without a source
    // makes it from its image (tested with the template layer).
    if (auto* t = dynamic_cast<PKTemplateLayer*>(l)) t->SetSource(t->GetImage()->CreateAndCopyAll());
    return l;
  }
  PKPageInfo page{600, 2000, 3000};
};

}  // namespace

// The number starts at 1, so no layer is left at position (0, 0). The folder path has to be set
// before CreateLayerFile, which fails without one.
TEST_F(LinkTest, EveryKindRoundTripsThroughItsLayerFile) {
  TempFolder dir;
  int n = 0;
  for (uint32_t type : kAllTypes) {
    std::unique_ptr<PKLayer> l(MakeFilled(type, ++n));
    l->SetFolderPath(dir.FilePath());
    l->CreateLayerFile();
    // With a null path the layer saves to the file that CreateLayerFile gave it.
    ASSERT_EQ(l->OnSaveDocument(nullptr), 1) << type;
    KxFilePath path;
    l->GetDocumentFilePath(path);
    KxString ext;
    GetLayerFileExtension(l.get(), ext);
    EXPECT_TRUE(path.IsExtensionFile(ext)) << type;
    std::unique_ptr<PKLayer> back(OpenLayerFile(path, &page));
    ASSERT_TRUE(back) << type;
    EXPECT_EQ(back->GetTypeCode(), type);
    EXPECT_EQ(GetLayerUiKind(back.get()), GetLayerUiKind(l.get()));
    EXPECT_EQ(RecordBytes(back.get()), RecordBytes(l.get())) << type;
  }
}

// The expected bytes are taken before the save, so a save that altered the layers could not hide a
// difference. Position i in the link file must match position i in the list.
TEST_F(LinkTest, PageOfLayersThroughALinkFile) {
  TempFolder dir;
  PKLayerLinkDocument doc;
  std::vector<std::vector<uint8_t>> expected;
  int n = 0;
  for (uint32_t type : kAllTypes) {
    if (type == kLayerRaster) continue;  // read back as a newer raster layer (tested below)
    PKLayer* l = MakeFilled(type, ++n);
    expected.push_back(RecordBytes(l));
    doc.AddLayer(l, 1);
  }
  KxFilePath link = dir.FilePath("layer.qlk");
  ASSERT_EQ(doc.OnSaveDocument(&link), 1);
  for (int i = 0; i < doc.GetCount(); ++i) {
    KxFilePath own;
    // Having no path and having an empty one both count as none.
    EXPECT_FALSE(doc.GetLayer(i)->GetDocumentFilePath(own) && !own.IsEmpty()) << i;  // own path unchanged (none)
  }
  PKLayerLinkDocument back;
  ASSERT_EQ(back.OnOpenDocument(link), 1);
  // Stops here on a wrong count, because the loop below indexes expected by the layers that were
  // read.
  ASSERT_EQ(back.GetCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < back.GetCount(); ++i) EXPECT_EQ(RecordBytes(back.GetLayer(i)), expected[static_cast<size_t>(i)]) << i;
}

// Type 1 layers do not come back one for one: each yields a type 5 layer followed by a ruler
// layer, so two saved layers become four.
TEST_F(LinkTest, WritesNumberedFilesAndReadsRasterAsNewerKindWithRuler) {
  TempFolder dir;
  PKLayerLinkDocument doc;
  doc.AddLayer(MakeFilled(1, 1), 1);
  doc.AddLayer(MakeFilled(1, 2), 1);
  KxFilePath link = dir.FilePath("layer.qlk");
  doc.OnSaveDocument(&link);
  // Numbering starts at 0001 and follows the order of AddLayer, in a folder named layer beside the
  // link file.
  EXPECT_TRUE(KxFilePath((dir.Path() + "/layer/0001.qbt").c_str()).IsExistence());
  EXPECT_TRUE(KxFilePath((dir.Path() + "/layer/0002.qbt").c_str()).IsExistence());
  PKLayerLinkDocument back;
  back.OnOpenDocument(link);
  ASSERT_EQ(back.GetCount(), 4);
  EXPECT_EQ(back.GetLayer(0)->GetTypeCode(), 5u);
  EXPECT_EQ(back.GetLayer(0)->GetName(), "layer 1");
  EXPECT_EQ(back.GetLayer(1)->GetTypeCode(), 0x2000001u);
  KxString rulerName;
  LoadLayerString(rulerName, 3147);
  EXPECT_EQ(back.GetLayer(1)->GetName(), rulerName);
  // Index 2, not 1, holds the second saved layer, because the ruler of the first one sits between
  // them.
  EXPECT_EQ(back.GetLayer(2)->GetName(), "layer 2");
}

TEST_F(LinkTest, MissingFilesAreSkippedAndBadEntriesRefused) {
  TempFolder dir;
  PKLayerLinkDocument doc;
  for (int i = 1; i <= 3; ++i) doc.AddLayer(MakeFilled(kLayerTone, i), 1);
  KxFilePath link = dir.FilePath("layer.qlk");
  doc.OnSaveDocument(&link);
  std::remove((dir.Path() + "/layer/0002.qtn").c_str());
  PKLayerLinkDocument back;
  back.OnOpenDocument(link);
  // The entry whose file was removed is dropped without failing the open, and the layers around it
  // keep their order.
  ASSERT_EQ(back.GetCount(), 2);
  EXPECT_EQ(back.GetLayer(0)->GetName(), "layer 1");
  EXPECT_EQ(back.GetLayer(1)->GetName(), "layer 3");

  // Writes a link file by hand and returns the error code from opening it, 0 when it opens. The
  // count is a separate argument from the single entry written, so it can disagree with the
  // content.
  auto linkFile = [&](const char* folder, const char* name, uint16_t version, int32_t count) {
    Bytes entry;
    entry.u32(kLayerTone).str(name);
    Bytes body;
    body.i32(count).str(folder).section(entry);
    Bytes file;
    file.u32(PKLayerLinkDocument::kKind).u16(version).u32(0x80000000u).section(body);
    WriteAll(dir.Path() + "/bad.qlk", file.data);
    PKLayerLinkDocument d;
    KxFilePath p = dir.FilePath("bad.qlk");
    return CodeOf([&] { d.OnOpenDocument(p); });
  };
  // The well-formed case comes first: it shows that the refusals below are due to the one argument
  // that changes.
  EXPECT_EQ(linkFile("layer", "0001.qtn", 512, 1), 0);
  EXPECT_EQ(linkFile("layer", "0001.qtn", 0x0300, 1), 0x2001000C);
  EXPECT_EQ(linkFile("layer", "../0001.qtn", 512, 1), 0x2001000B);
  EXPECT_EQ(linkFile("..", "0001.qtn", 512, 1), 0x2001000B);
  // A name with a subfolder is refused even though it does not climb out of the layer folder.
  EXPECT_EQ(linkFile("layer", "sub/0001.qtn", 512, 1), 0x2001000B);
  // Only one entry follows, so a count of 100000 cannot be met by the file.
  EXPECT_EQ(linkFile("layer", "0001.qtn", 512, 100000), 0x2001000B);
  EXPECT_EQ(linkFile("layer", "0001.qtn", 512, -1), 0x2001000B);
}

// The good layer is added first and takes number 0001, so the failing one would be 0002. After the
// error neither that file nor the link file may exist, and the failing layer must not keep a path
// to a file that was never completed.
TEST_F(LinkTest, FailedLayerWriteLeavesNoPlaceholder) {
  FakeFilterMaker maker;
  TempFolder dir;
  PKLayerLinkDocument doc;
  PKLayer* good = MakeFilled(kLayerTone, 1);
  auto* failing = static_cast<PKBitmapLayer*>(MakeFilled(kLayerTone, 2));
  failing->SetEffectLine(new FakeFilter(2));
  FakeFilter::s_failOnWrite = true;
  doc.AddLayer(good, 1);
  doc.AddLayer(failing, 1);
  KxFilePath link = dir.FilePath("layer.qlk");
  EXPECT_NE(CodeOf([&] { doc.OnSaveDocument(&link); }), 0);
  EXPECT_FALSE(KxFilePath((dir.Path() + "/layer/0002.qtn").c_str()).IsExistence());
  EXPECT_FALSE(link.IsExistence());
  KxFilePath own;
  EXPECT_TRUE(!failing->GetDocumentFilePath(own) || own.IsEmpty());
}
