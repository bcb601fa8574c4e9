// Group layer files: the class data with its child list, the children's own
// files, the older layout, entries whose files are missing, and damaged files.
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "LayerTestSupport.h"
#include "PK2DRXInfo.h"
#include "PK3DRXInfo.h"
#include "PKGroupLayer.h"
#include "PKRasterV3Layer.h"
#include "PKToneLayer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerFile.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

std::string PathOf(const PKLayer* layer) {
  KxFilePath path;
  layer->GetDocumentFilePath(path);
  return static_cast<const char*>(path);
}

std::string NameOf(const PKLayer* layer) {
  KxFilePath path;
  layer->GetDocumentFilePath(path);
  KxString name;
  path.GetFileName(name);
  return name.GetStr();
}

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

class GroupFile : public ::testing::Test {
protected:
  void SetUp() override { EnsurePool(); }

  PKBitmapLayer* Raster(uint32_t type, int inkX) {
    auto* layer = static_cast<PKBitmapLayer*>(CreateLayer(type, 1, &page));
    layer->CreateImage(64, 64, 8, 600, "child");
    KxVOffscreenAutoLock lock(layer->GetImage(), 1);
    layer->GetImage()->MoveCursor(inkX, 3);
    layer->GetImage()->Set8BitColor(200);
    return layer;
  }
  static int Ink(PKLayer* layer, int x) {
    KxVOffscreenAutoLock lock(layer->GetImage(), 0);
    layer->GetImage()->MoveCursor(x, 3);
    return layer->GetImage()->Get8BitColor();
  }
  // A group of two V3 raster children and a nested group with one child, with
  // every stored field away from its default.
  std::unique_ptr<PKGroupLayer> MakeGroup() {
    std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerPanel, -1, &page)));
    g->SetName("panel");
    g->SetPanelRect(KxRect(1, 2, 30, 40));
    g->AddChildOnTop(Raster(kLayerRasterV3, 1));
    auto* inner = static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page));
    inner->AddChildOnTop(Raster(kLayerRasterV3, 2));
    g->AddChildOnTop(inner);
    g->AddChildOnTop(Raster(kLayerRasterV3, 3));
    PKLineToneStep step;
    step.values[3] = 128;
    step.reals[1] = 0.5;
    step.table[0] = 255;
    g->SetLineToneEntry(2, 7, step);
    PKGroupOutputSettings out;
    out.outputSize = 2;
    out.scale = 350.0;
    out.sub[6].enabled = 1;
    out.sub[6].values[2] = 40.0;
    g->SetOutputSettings(out);
    g->SetInfoFlags(PKGroupLayer::kInfo3D);
    const uint8_t model[5] = {1, 2, 3, 4, 5};
    g->Get3DInfo().SetData(5, model);
    g->Get3DInfo().offsetX = -7;
    return g;
  }
  // Saves the group as a new layer file of the folder's page.
  std::string Save(PKGroupLayer* g) {
    g->SetFolderPath(folder.FilePath());
    g->CreateLayerFile();
    g->OnSaveDocument(nullptr);
    return PathOf(g);
  }
  std::unique_ptr<PKGroupLayer> Open(const std::string& path) {
    PKLayer* layer = OpenLayerFile(KxFilePath(path.c_str()), &page);
    auto* g = dynamic_cast<PKGroupLayer*>(layer);
    if (!g) delete layer;
    return std::unique_ptr<PKGroupLayer>(g);
  }
  std::vector<uint8_t> RecordBytes(PKLayer* layer) {
    MemOut out;
    layer->WriteRecord(out.ar);
    return out.Bytes();
  }

  TempFolder folder;
  PKPageInfo page{600, 64, 64};
};

}  // namespace

TEST_F(GroupFile, SavedAndReopenedByteForByte) {
  auto g = MakeGroup();
  const std::string path = Save(g.get());
  const std::vector<uint8_t> bytes = ReadAll(path);
  ASSERT_FALSE(bytes.empty());
  // Every child has a file of its own beside the group's.
  KxTArray<PKLayer*> leaves;
  g->CollectLayers(leaves);
  ASSERT_EQ(leaves.GetCount(), 3);
  for (int i = 0; i < leaves.GetCount(); ++i) EXPECT_TRUE(Exists(PathOf(leaves[i]))) << i;
  EXPECT_FALSE(g->IsModified());

  auto back = Open(path);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->GetTypeCode(), uint32_t(kLayerPanel));
  EXPECT_EQ(back->GetPanelRect(), KxRect(1, 2, 30, 40));
  PKLayerArray* children = back->GetChildArray();
  ASSERT_EQ(children->GetCount(), 3);
  EXPECT_EQ(Ink(children->GetLayer(0), 1), 200);
  ASSERT_NE(children->GetLayer(1)->GetChildArray(), nullptr);
  ASSERT_EQ(children->GetLayer(1)->GetChildArray()->GetCount(), 1);
  EXPECT_EQ(Ink(children->GetLayer(1)->GetChildArray()->GetLayer(0), 2), 200);
  EXPECT_EQ(Ink(children->GetLayer(2), 3), 200);
  int32_t kind = 0;
  PKLineToneStep step;
  back->GetLineToneEntry(2, kind, step);
  EXPECT_EQ(kind, 7);
  EXPECT_EQ(step.values[3], 128);
  EXPECT_EQ(step.reals[1], 0.5);
  EXPECT_EQ(step.table[0], 255);
  EXPECT_EQ(step.table[1], 1);
  PKGroupOutputSettings out;
  back->GetOutputSettings(out);
  EXPECT_EQ(out.scale, 350.0);
  EXPECT_EQ(out.sub[6].values[2], 40.0);
  ASSERT_EQ(back->Get3DInfo().GetDataSize(), 5u);
  EXPECT_EQ(back->Get3DInfo().GetData()[4], 5);
  EXPECT_EQ(back->Get3DInfo().offsetX, -7);
  EXPECT_FALSE(back->IsModified());

  // Saved again unchanged, the file is the same byte for byte and so is
  // every child's.
  std::vector<std::vector<uint8_t>> childBytes;
  for (int i = 0; i < leaves.GetCount(); ++i) childBytes.push_back(ReadAll(PathOf(leaves[i])));
  back->OnSaveDocument(nullptr);
  EXPECT_EQ(ReadAll(path), bytes);
  for (int i = 0; i < leaves.GetCount(); ++i) EXPECT_EQ(ReadAll(PathOf(leaves[i])), childBytes[i]) << i;
}

TEST_F(GroupFile, ChangedChildGoesToANewFileAndTheOldOneStaysNamed) {
  auto g = MakeGroup();
  const std::string path = Save(g.get());
  const std::vector<uint8_t> before = ReadAll(path);
  PKLayer* child = g->GetChildArray()->GetLayer(0);
  const std::string oldChild = PathOf(child);
  const std::vector<uint8_t> oldChildBytes = ReadAll(oldChild);
  child->PushModify();
  EXPECT_TRUE(g->IsModified());

  // The page writes a changed group into a new file of its own.
  g->CreateLayerFile();
  g->OnSaveDocument(nullptr);
  const std::string newChild = PathOf(child);
  EXPECT_NE(newChild, oldChild);
  EXPECT_EQ(ReadAll(oldChild), oldChildBytes);  // the old group file still names it
  EXPECT_EQ(ReadAll(path), before);
  EXPECT_TRUE(g->IsSameFile(KxFilePath(newChild.c_str())));
  EXPECT_FALSE(g->IsSameFile(KxFilePath(oldChild.c_str())));
  EXPECT_FALSE(child->IsModified());

  auto back = Open(PathOf(g.get()));
  ASSERT_TRUE(back);
  EXPECT_EQ(NameOf(back->GetChildArray()->GetLayer(0)), NameOf(child));
}

TEST_F(GroupFile, MissingChildFileKeepsItsEntry) {
  auto g = MakeGroup();
  const std::string path = Save(g.get());
  const std::vector<uint8_t> bytes = ReadAll(path);
  const std::string middle = PathOf(g->GetChildArray()->GetLayer(1));
  ASSERT_EQ(std::remove(middle.c_str()), 0);

  auto back = Open(path);
  ASSERT_TRUE(back);
  ASSERT_EQ(back->GetChildArray()->GetCount(), 2);
  ASSERT_EQ(back->GetKeptEntries().size(), 1u);
  EXPECT_EQ(back->GetKeptEntries()[0].type, uint32_t(kLayerGroup));
  // Written back in its place: the group's bytes do not change.
  back->OnSaveDocument(nullptr);
  EXPECT_EQ(ReadAll(path), bytes);
  // A new child never takes the missing file's number.
  back->AddChildOnTop(Raster(kLayerRasterV3, 4));
  back->OnSaveDocument(nullptr);
  EXPECT_NE(PathOf(back->GetChildArray()->GetLayer(2)), middle);
  EXPECT_FALSE(Exists(middle));
}

TEST_F(GroupFile, OlderRasterEntryComesBackWithAnAttachedRuler) {
  std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
  g->AddChildOnTop(Raster(kLayerRaster, 1));
  const std::string path = Save(g.get());
  auto back = Open(path);
  ASSERT_TRUE(back);
  PKLayerArray* children = back->GetChildArray();
  ASSERT_EQ(children->GetCount(), 2);
  EXPECT_EQ(children->GetLayer(0)->GetBaseKind(), uint32_t(kLayerRuler));
  EXPECT_EQ(children->GetLayer(1)->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(Ink(children->GetLayer(1), 1), 200);
}

TEST_F(GroupFile, GreyToneLayerBecomesANewerRasterLayer) {
  std::unique_ptr<PKLayer> tone(Raster(kLayerTone, 5));
  auto& grey = static_cast<PKToneLayer&>(*tone);
  grey.SetToneKind(7);
  grey.SetPosition(-24, 48);
  grey.SetOpacity(100);
  grey.SetFolderDepth(2);
  grey.SetMainColor(0x00123456);
  std::unique_ptr<PKLayer> made(CreateLayer(kLayerRasterV3, 1, &page));
  auto& raster = static_cast<PKRasterV3Layer&>(*made);
  raster.ConvertFromToneLayer(grey);
  EXPECT_EQ(raster.GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(raster.GetName(), "child");
  EXPECT_EQ(raster.GetPosition().x, -24);
  EXPECT_EQ(raster.GetPosition().y, 48);
  EXPECT_EQ(raster.GetOpacity(), 100);
  EXPECT_EQ(raster.GetFolderDepth(), 2);
  EXPECT_EQ(raster.GetMainColor(), 0x00123456u);
  EXPECT_EQ(raster.GetToneKind(), 7);
  ASSERT_TRUE(raster.GetImage());
  EXPECT_NE(raster.GetImage(), grey.GetImage());
  EXPECT_EQ(raster.GetImage()->GetBitCount(), 8);
  EXPECT_EQ(raster.GetImage()->GetWidth(), 64);
  EXPECT_EQ(Ink(&raster, 5), 200);
  EXPECT_EQ(Ink(&raster, 4), 0);
}

TEST_F(GroupFile, OlderLayoutLeavesOutWhatItCannotHold) {
  std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
  g->AddChildOnTop(CreateLayer(kLayerMask, -1, &page));
  g->AddChildOnTop(CreateLayer(kLayerFolder, -1, &page));
  g->AddChildOnTop(CreateLayer(kLayerMask, -1, &page));
  PKLineToneStep step;
  step.table[0] = 9;
  g->SetLineToneEntry(2, 7, step);
  // A 2D record holding only its source picture.
  auto* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 16, 16, 600);
  g->Get2DInfo().sourceImage = source;
  g->SetInfoFlags(PKGroupLayer::kInfo2D);
  g->SetSerializeVersion(512);
  const std::string path = Save(g.get());
  EXPECT_EQ(g->Get2DInfo().firstImage, nullptr);  // the stand-in is gone again

  auto back = Open(path);
  ASSERT_TRUE(back);
  // The folder is left out and the count matches: nothing is kept aside.
  ASSERT_EQ(back->GetChildArray()->GetCount(), 2);
  EXPECT_EQ(back->GetChildArray()->GetLayer(1)->GetTypeCode(), uint32_t(kLayerMask));
  EXPECT_TRUE(back->GetKeptEntries().empty());
  EXPECT_NE(back->Get2DInfo().firstImage, nullptr);
  EXPECT_NE(back->Get2DInfo().sourceImage, nullptr);
  // No filter steps nor output settings in the older layout.
  int32_t kind = -1;
  back->GetLineToneEntry(2, kind, step);
  EXPECT_EQ(kind, 0);
  EXPECT_EQ(step.table[0], 0);
  EXPECT_EQ(back->HasOutputSettings(), 0);
}

TEST_F(GroupFile, DamagedFilesFailCleanly) {
  // Every section of the class data, children that open quickly.
  std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerPanel, -1, &page)));
  g->AddChildOnTop(CreateLayer(kLayerMask, -1, &page));
  g->AddChildOnTop(CreateLayer(kLayerMask, -1, &page));
  g->SetInfoFlags(PKGroupLayer::kInfo2D | PKGroupLayer::kInfo3D);
  const uint8_t model[3] = {1, 2, 3};
  g->Get3DInfo().SetData(3, model);
  const std::vector<uint8_t> bytes = ReadAll(Save(g.get()));
  // Read from memory: the cut file has no folder, so its children are only listed.
  for (size_t n = 0; n < bytes.size(); ++n) {
    MemIn in(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(n)));
    int code = 0;
    std::unique_ptr<PKLayer> layer;
    code = CodeOf([&] {
      layer.reset(CreateLayerFromArchive(in.ar, &page));
      if (layer) layer->ReadRecord(in.ar);
    });
    EXPECT_NE(code, 0) << "cut at " << n;
  }
  MemIn whole(bytes);
  std::unique_ptr<PKLayer> layer(CreateLayerFromArchive(whole.ar, &page));
  ASSERT_TRUE(layer);
  layer->ReadRecord(whole.ar);
  auto* back = dynamic_cast<PKGroupLayer*>(layer.get());
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetKeptEntries().size(), 2u);
  EXPECT_EQ(back->Get3DInfo().GetDataSize(), 3u);
}

TEST_F(GroupFile, ChildListNamesAndCountsAreChecked) {
  auto body = [](int32_t count, const char* name) {
    Bytes list;
    list.i32(count).u32(kLayerRasterV3).str(name);
    return list;
  };
  struct Case {
    const char* what;
    int32_t count;
    const char* name;
  };
  const Case cases[] = {
      {"path separator", 1, "../0001.qly"},
      {"dot dot", 1, ".."},
      {"empty name", 1, ""},
      {"count beyond the section", 1000, "0001.qly"},
      {"negative count", -1, "0001.qly"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemOut out;
    out.ar.BeginSection();  // the raster layer's effect section
    out.ar << uint32_t(0);
    out.ar.BeginSection();
    out.ar << int32_t(0);
    out.ar.EndSection();
    out.ar << int32_t(0) << int32_t(0);
    out.ar.EndSection();
    Bytes rest;
    rest.section(Bytes().i32(0).i32(0).i32(0).i32(0)).section(body(c.count, c.name));
    std::vector<uint8_t> data = out.Bytes();
    data.insert(data.end(), rest.data.begin(), rest.data.end());
    MemIn in(data);
    std::unique_ptr<PKGroupLayer> g(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
    g->SetSerializeVersion(512);
    EXPECT_EQ(CodeOf([&] { g->ReadClassData(in.ar); }), KXERR_FILE_FORMAT);
    EXPECT_EQ(g->GetChildArray()->GetCount(), 0);
  }
}

TEST(ConversionRecords, TwoDRecordRepairsSwappedTablesAndFillsMissingFields) {
  EnsurePool();
  Bytes b;
  b.i32(0).i32(0);                                    // no images
  b.f64(10).f64(20).f64(30).f64(40);                  // placement
  b.i32(1).i32(2).i32(3).i32(4).f64(0.25);            // threshold .. tone line
  b.i32(3).i32(100).i32(0x01000000).i32(0x02000000);  // density: swapped from its second value
  for (int i = 3; i < 256; ++i) b.i32(0);
  b.i32(1).i32(0x05000000);  // tone, all swapped
  for (int i = 1; i < 256; ++i) b.i32(0);
  b.i32(0);
  for (int i = 0; i < 256; ++i) b.i32(0);
  b.u32(9).i32(1).i32(2).i32(3).i32(4).i32(5).i32(6).i32(0);  // flags .. use algorithm 1
  b.f64(0).f64(0).f64(0).i32(0).i32(0).i32(0).u32(4).i32(2).f64(600);
  Bytes section;
  section.section(b);
  MemIn in(section.data);
  PK2DRXInfo info;
  info.Read(in.ar);
  EXPECT_EQ(info.DensityCount, 3);
  EXPECT_EQ(info.Density[0], 100);
  EXPECT_EQ(info.Density[1], 1);
  EXPECT_EQ(info.Density[2], 2);
  EXPECT_EQ(info.ToneCount, 1);
  EXPECT_EQ(info.Tone[0], 5);
  EXPECT_EQ(info.Resolution, 600.0);
  EXPECT_EQ(info.ResolutionIndex, -1);
  EXPECT_EQ(info.extraSwitch, 0);
  // Corners from the placement: top-left, bottom-left, bottom-right, top-right.
  const double corners[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(info.corners[i][0], corners[i][0]) << i;
    EXPECT_EQ(info.corners[i][1], corners[i][1]) << i;
  }

  // Written and read again, every field comes back.
  info.ResolutionIndex = 2;
  info.LinkGradation = 1;
  info.corners[2][0] = 41.5;
  MemOut out;
  info.Write(out.ar);
  MemIn again(out.Bytes());
  PK2DRXInfo copy;
  copy.Read(again.ar);
  EXPECT_EQ(copy.Density[2], 2);
  EXPECT_EQ(copy.ResolutionIndex, 2);
  EXPECT_EQ(copy.LinkGradation, 1);
  EXPECT_EQ(copy.corners[2][0], 41.5);
  EXPECT_EQ(copy.Flags, 9u);
  EXPECT_EQ(copy.LineBottom, 6);
}

TEST(ConversionRecords, ThreeDRecordSizeMustFitItsSection) {
  Bytes ok;
  ok.section(Bytes().u32(2).u8(7).u8(8));
  MemIn in(ok.data);
  PK3DRXInfo info;
  info.Read(in.ar);
  ASSERT_EQ(info.GetDataSize(), 2u);
  EXPECT_EQ(info.GetData()[1], 8);
  EXPECT_EQ(info.offsetX, 0);

  Bytes bad;
  bad.section(Bytes().u32(0x7fffffff).u8(7));
  MemIn badIn(bad.data);
  PK3DRXInfo other;
  EXPECT_EQ(CodeOf([&] { other.Read(badIn.ar); }), KXERR_FILE_FORMAT);
  EXPECT_EQ(other.GetDataSize(), 0u);
}
