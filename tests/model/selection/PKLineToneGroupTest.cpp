// Line-and-tone placements end in a group: a grey drawing placed and
// committed becomes one group of the conversion's line and tone layers that
// keeps the settings, as one undo step; the group-layer dialog's cancel
// leaves the page alone; converting a group again puts the new group in its
// place with its 3D data and takes the old one back in the same step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "KxPointD.h"
#include "PK2DRXSettings.h"
#include "PKAppHost.h"
#include "PKDoMng.h"
#include "PKFilter2DRXConverter.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLineToneGroupInfo.h"
#include "PKPageServices.h"
#include "PKServices.h"
#include "PKToneLayer.h"
#include "PKTransform.h"
#include "SelectionFixture.h"
#include "win32/codepage.h"
#include "KxException.h"
#include "kxThrowError.h"
#include "kxErrorCodes.h"

namespace seltest {
namespace {

struct LineToneServices : PKPageServices {
  PKLineToneConverter* GetLineToneConverter() override { return &converter; }
  int AskLineToneGroup(PKPageDocument*, KxString& name, double& resolution, int32_t& compression) override {
    ++asked;
    if (!answer) return 0;
    name = "group";
    resolution = 150;
    compression = 2;
    return 1;
  }
  void NotifyLayerListChanged(PKPageDocument* doc, int flag) override {
    if (failNotify) kxThrowError(KXERR_OUT_OF_MEMORY);
    PKPageServices::NotifyLayerListChanged(doc, flag);
  }
  void ShowError(const KxException&) override { ++shown; }
  PKFilter2DRXConverter converter;
  int asked = 0, answer = 1, failNotify = 0, shown = 0;
};

struct App : PKAppHost {
  void StoreLineToneDefaults(const PK2DRXInfo* info) override { stored = info ? info->ToneCount : -1; }
  void StoreLastTemplatePlacement(const KxPointD* c) override { corners.assign(c, c + 4); }
  int stored = 0;
  std::vector<KxPointD> corners;
};

class LineToneGroupTest : public SelectionTest {
protected:
  void SetUp() override {
    m_scope = std::make_unique<PKServicesScope>(pkServicesChanged([this](PKServices& s) {
      s.undoManagers = &m_factory;
      s.app = &app;
      s.pageServices = &services;
    }));
    SelectionTest::SetUp();
  }
  void TearDown() override {
    SelectionTest::TearDown();
    m_scope.reset();
  }
  PKLayer* Member(const char* name) {
    PKLayer* layer = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
    layer->SetName(name);
    return layer;
  }
  int Count() const { return doc->GetLayers().GetCount(); }

  LineToneServices services;
  App app;

private:
  PKTOOL::PKDoMngFactory m_factory;
  std::unique_ptr<PKServicesScope> m_scope;
};

TEST_F(LineToneGroupTest, AGreyDrawingBecomesOneGroupOfLineAndToneLayers) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  // The drawing: a black square on a 160-grey band (30 % tone), faint frame.
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 200, 160, 600.0);
  source->RectFill(KxRect(0, 0, 200, 160), 0, 0xFEFEFEu);  // density 1
  source->RectFill(KxRect(20, 100, 180, 140), 0, 0xFF5F5F5Fu);
  source->RectFill(KxRect(40, 20, 100, 80), 0, 0xFF000000u);
  PK2DRXInfo record;
  PK2DRXSettings defaults;
  defaults.Smooth = 0;
  defaults.GiveInfo(record);
  PKImageTransformer job;
  job.kind = 2;
  ASSERT_EQ(job.Apply(&record, doc.get(), source, "drawing", nullptr, 0, 1, 0), 1);
  area->GetTransform()->Translate(KxPoint(100, 50), 1);
  const int before = Count();
  ASSERT_EQ(job.Commit(), 1);
  EXPECT_EQ(services.asked, 1);
  // The frame ended with the placement: no transform and no outline of it is left.
  EXPECT_EQ(area->transformState, 0);
  EXPECT_EQ(area->GetTransform(), nullptr);
  EXPECT_TRUE(area->IsEmpty());

  ASSERT_EQ(Count(), before);  // the preview out, the group in
  auto* group = dynamic_cast<PKGroupLayer*>(doc->GetActiveLayerArray()->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetStr(), "group");
  EXPECT_EQ(group->GetInfoFlags() & PKGroupLayer::kInfo2D, PKGroupLayer::kInfo2D);
  const PK2DRXInfo& kept = group->Get2DInfo();
  EXPECT_EQ(kept.ToneCount, 3);
  EXPECT_EQ(kept.Tone[0], 54);  // as the user set them, not reversed
  ASSERT_NE(kept.sourceImage, nullptr);
  EXPECT_EQ(kept.sourceImage->GetWidth(), 200);
  EXPECT_NEAR(kept.corners[2][0], 300 * 25.4 / 600, 1e-9);
  EXPECT_EQ(app.stored, 3);
  ASSERT_EQ(app.corners.size(), 4u);

  // Last made first: the line layer, then the two tone layers.
  PKLayerArray* members = group->GetChildArray();
  ASSERT_EQ(members->GetCount(), 3);
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) names.push_back(members->GetLayer(i)->GetName().GetStr());
  EXPECT_EQ(names, (std::vector<std::string>{pkUtf8ToAnsi("2DRX轮廓线图像"), "60L 70%", "60L 30%"}));
  PKLayer* lines = members->GetLayer(0);
  EXPECT_EQ(lines->GetTypeCode(), uint32_t(kLayerRasterV3));
  EXPECT_EQ(lines->GetImage()->GetBitCount(), 2);
  EXPECT_EQ(lines->GetImage()->GetResolution(), 150.0);
  auto raw = [](PKLayer* layer, int x, int y) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->GetBitCount() == 1 ? int(image->Get1BitColor()) : int(image->Get2BitColor());
  };
  // The square (page 140..200, 70..130) is black inside: a line at 150 dpi.
  EXPECT_EQ(raw(lines, 170 / 4, 100 / 4), 3);
  EXPECT_EQ(raw(lines, 20 / 4, 20 / 4), 0);
  PKLayer* light = members->GetLayer(2);
  ASSERT_NE(dynamic_cast<PKToneLayer*>(light), nullptr);
  EXPECT_EQ(raw(light, 240, 170), 1);  // the band, page 120..280 x 150..190
  EXPECT_EQ(raw(members->GetLayer(1), 240, 170), 0);
  EXPECT_EQ(raw(light, 240, 60), 0);
  // The group shows its own composite, in the chosen two bits at its
  // preview resolution: the square's line black, the rest clear.
  auto composite = [&] {
    ASSERT_NE(group->GetImage(), nullptr);
    EXPECT_EQ(group->GetImage()->GetBitCount(), 2);
    EXPECT_EQ(group->GetResolution(), 150.0);
    EXPECT_EQ(group->GetUseOwnImage(), 1);
    EXPECT_EQ(raw(group, 170 / 4, 100 / 4), 3);
    EXPECT_EQ(raw(group, 20 / 4, 20 / 4), 0);
  };
  composite();

  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_EQ(Count(), before - 1);
  ASSERT_EQ(doc->Redo(), 1);
  EXPECT_EQ(Count(), before);
  group = nullptr;  // read back from its layer file
  for (int i = 0; i < Count(); ++i)
    if (auto* g = dynamic_cast<PKGroupLayer*>(doc->GetLayers().GetLayer(i))) group = g;
  ASSERT_NE(group, nullptr);
  composite();
  job.End();
}

// The line-and-tone page drives the placement: its settings go to the job
// by value (the job keeps its pictures); with preview kind 2 the job shows
// the conversion's tones without the lines, its preview run shows both; its
// OK makes the group in the colour and at the preview resolution chosen
// there, without asking for them.
TEST_F(LineToneGroupTest, ThePropertyPageSettingsPreviewsAndGroupColourReachTheJob) {
  PKLayer* paper = CreateLayer(kLayerRaster, -1, doc->GetPageInfo());
  doc->GetLayers().InsertLayer(paper, 1, 0);
  // A 160-grey band (a 30 % tone, whose rims are lines) on faint paper.
  KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
  source->Create(kxGetVirtualMemory(), 200, 160, 600.0);
  source->RectFill(KxRect(0, 0, 200, 160), 0, 0xFEFEFEu);
  source->RectFill(KxRect(20, 60, 180, 120), 0, 0xFF5F5F5Fu);
  PK2DRXInfo record;
  PK2DRXSettings defaults;
  defaults.Smooth = 0;
  defaults.GiveInfo(record);
  PKImageTransformer job;
  job.kind = 2;
  ASSERT_EQ(job.Apply(&record, doc.get(), source, "drawing", nullptr, 0, 1, 0), 1);
  KxVOffscreen* kept = job.lineTone.sourceImage;

  PK2DRXSettings page = defaults;
  page.Resolution = 300;
  page.LineThreshold = 40;
  job.SetConversionSettings(page);
  EXPECT_EQ(job.lineTone.Resolution, 300.0);
  EXPECT_EQ(job.lineTone.LineThreshold, 40);
  EXPECT_EQ(job.lineTone.sourceImage, kept) << "the job's picture was replaced";

  // Pixels of the line-tone preview at least that dark; -1 without one.
  auto inked = [&](int level) {
    if (!job.lineTonePreviewLayer) return -1;
    KxVOffscreen* image = job.lineTonePreviewLayer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    int n = 0;
    for (int y = 0; y < image->GetHeight(); ++y)
      for (int x = 0; x < image->GetWidth(); ++x) {
        image->MoveCursor(x, y);
        n += image->Get8BitColor() >= level;
      }
    return n;
  };
  job.previewKind = 1;
  job.Render(1);
  EXPECT_EQ(job.lineTonePreviewLayer, nullptr) << "kind 1 shows the adjusted picture only";
  // The band in its 30 % tone (76), nothing darker: no rim lines.
  job.previewKind = 2;
  job.Render(1);
  EXPECT_GT(inked(1), 1000) << "kind 2 shows no tones";
  EXPECT_EQ(inked(100), 0) << "kind 2 shows lines";
  ASSERT_EQ(job.Execute(1, 0, 0, nullptr), 1);
  EXPECT_GT(inked(100), 100) << "the preview run shows no lines beside the tones";

  const int before = Count();
  ASSERT_EQ(job.Execute(0, 1, 300.0, "chosen"), 1);
  EXPECT_EQ(services.asked, 0) << "asked for what the page chose";
  EXPECT_EQ(Count(), before - 1);  // both previews out, the group in
  auto* group = dynamic_cast<PKGroupLayer*>(doc->GetActiveLayerArray()->GetCurrentLayer());
  ASSERT_NE(group, nullptr);
  EXPECT_STREQ(group->GetName().GetStr(), "chosen");
  EXPECT_EQ(group->GetResolution(), 300.0);
  ASSERT_NE(group->GetImage(), nullptr);
  EXPECT_EQ(group->GetImage()->GetBitCount(), 1);
  job.End();
}

TEST_F(LineToneGroupTest, ACancelledDialogLeavesThePageAlone) {
  services.answer = 0;
  PKLayerArray members;
  members.SetOwnsLayers(0);
  std::unique_ptr<PKLayer> member(Member("lines"));
  members.InsertLayer(member.get(), 0, 0);
  PK2DRXSettings settings;
  _LINETONEGROUPINFO info;
  info.settings = &settings;
  info.layers = &members;
  EXPECT_EQ(doc->CreateLineToneGroup(info), nullptr);
  EXPECT_EQ(services.asked, 1);
  EXPECT_EQ(Count(), 0);
  EXPECT_EQ(doc->Undo(), 0);
}

TEST_F(LineToneGroupTest, AFailureAfterTheGroupWentInLeavesTheConversionLayersToTheCaller) {
  services.failNotify = 1;
  PKLayerArray members;
  members.SetOwnsLayers(0);
  std::unique_ptr<PKLayer> lines(Member("lines"));  // the caller deletes its layers on a failure
  members.InsertLayer(lines.get(), 0, 0);
  PK2DRXSettings settings;
  _LINETONEGROUPINFO info;
  info.settings = &settings;
  info.compression = 2;
  info.resolution = 150;
  info.name = "group";
  info.layers = &members;
  EXPECT_EQ(doc->CreateLineToneGroup(info), nullptr);
  EXPECT_EQ(services.shown, 1);
  EXPECT_EQ(Count(), 0);  // the group went out again
  EXPECT_STREQ(lines->GetName().GetStr(), "lines");
  EXPECT_EQ(doc->Undo(), 0);
}

TEST_F(LineToneGroupTest, ConvertingAGroupAgainKeepsIts3DDataAndPlaceInOneStep) {
  PKLayer* bottom = Member("bottom");
  doc->GetLayers().InsertLayer(bottom, 1, 0);
  // The old group, one folder level down, with 3D data.
  PKLayerArray oldMembers;
  oldMembers.SetOwnsLayers(0);
  oldMembers.InsertLayer(Member("old lines"), 0, 0);
  PK2DRXSettings settings;
  _LINETONEGROUPINFO first;
  first.settings = &settings;
  first.compression = 2;
  first.resolution = 150;
  first.name = "old";
  first.layers = &oldMembers;
  first.index = 1;
  first.folderDepth = 1;
  auto* old = dynamic_cast<PKGroupLayer*>(doc->CreateLineToneGroup(first));
  ASSERT_NE(old, nullptr);
  old->SetInfoFlags(old->GetInfoFlags() | PKGroupLayer::kInfo3D);
  const uint8_t bytes[3] = {7, 8, 9};
  old->Get3DInfo().SetData(3, bytes);
  doc->GetLayers().InsertLayer(Member("top"), 1, 2);
  const int before = Count();

  PKLayerArray newMembers;
  newMembers.SetOwnsLayers(0);
  newMembers.InsertLayer(Member("new lines"), 0, 0);
  settings.Tone[0] = 77;
  _LINETONEGROUPINFO again;
  again.settings = &settings;
  again.compression = 2;
  again.resolution = 150;
  again.name = "new";
  again.layers = &newMembers;
  again.replaced = old;
  auto* made = dynamic_cast<PKGroupLayer*>(doc->CreateLineToneGroup(again));
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Count(), before);
  EXPECT_EQ(doc->GetLayers().IndexOf(made), 1);  // where the old group was
  EXPECT_FALSE(doc->GetLayers().Contains(old));
  EXPECT_EQ(made->GetFolderDepth(), 1);
  EXPECT_EQ(made->Get2DInfo().Tone[0], 77);
  ASSERT_EQ(made->Get3DInfo().GetDataSize(), 3u);
  EXPECT_EQ(made->Get3DInfo().GetData()[2], 9);

  ASSERT_EQ(doc->Undo(), 1);  // one step brings the old group back
  ASSERT_EQ(Count(), before);
  PKLayer* back = doc->GetLayers().GetLayer(1);
  EXPECT_STREQ(back->GetName().GetStr(), "old");
  bool oldLines = false;
  for (int i = 0; i < back->GetChildArray()->GetCount(); ++i)
    oldLines |= std::string(back->GetChildArray()->GetLayer(i)->GetName().GetStr()) == "old lines";
  EXPECT_TRUE(oldLines);
}

class ConvertAgainTest : public LineToneGroupTest {
protected:
  // An old conversion group on the page, one folder level down, holding a
  // sketch (a 2-bit raster layer of the newer kind) under its line layer.
  PKGroupLayer* OldGroup(bool with3D) {
    doc->GetLayers().InsertLayer(Member("bottom"), 1, 0);
    PKLayerArray oldMembers;
    oldMembers.SetOwnsLayers(0);
    PKLayer* lines = Member("old lines");
    lines->SetOutputAttribute(2);  // a finished layer, not a sketch
    oldMembers.InsertLayer(lines, 0, 0);
    PKLayer* sketch = doc->AddLayer(0, 0, 2, 300.0, "sketch", kLayerRasterV3, 1);
    sketch->GetImage()->RectFill(KxRect(5, 5, 25, 25), 0, 0xFF000000u);
    oldMembers.InsertLayer(sketch, 0, 1);
    PK2DRXSettings settings;
    _LINETONEGROUPINFO first;
    first.settings = &settings;
    first.compression = 2;
    first.resolution = 150;
    first.name = "old";
    first.layers = &oldMembers;
    first.index = 1;
    first.folderDepth = 1;
    auto* old = dynamic_cast<PKGroupLayer*>(doc->CreateLineToneGroup(first));
    EXPECT_NE(old, nullptr);
    if (with3D) old->SetInfoFlags(old->GetInfoFlags() | PKGroupLayer::kInfo3D);
    old->SetPaletteColor(0xFF00AA33u);
    old->SetOpacity(128);
    old->SetVisible(0);  // as the placement leaves its target
    return old;
  }
  // Converts a grey picture again into target through a committed placement.
  PKGroupLayer* ConvertAgain(PKImageTransformer& job, PKGroupLayer* target) {
    KxVOffscreen* source = KxVOffscreen::CreateOffscreen(8);
    source->Create(kxGetVirtualMemory(), 120, 100, 600.0);
    source->RectFill(KxRect(0, 0, 120, 100), 0, 0xFEFEFEu);
    source->RectFill(KxRect(20, 20, 60, 60), 0, 0xFF000000u);
    PK2DRXInfo record;
    PK2DRXSettings defaults;
    defaults.Smooth = 0;
    defaults.GiveInfo(record);
    job.kind = 2;
    job.targetLayer = target;
    EXPECT_EQ(job.Apply(&record, doc.get(), source, target->GetName().GetStr(), nullptr, 0, 1, 0), 1);
    area->GetTransform()->Translate(KxPoint(10, 10), 1);
    EXPECT_EQ(job.Commit(), 1);
    return dynamic_cast<PKGroupLayer*>(doc->GetLayers().GetLayer(1));  // where the old group was
  }
};

TEST_F(ConvertAgainTest, AGroupWith3DDataKeepsItsSketchLayerNameAndResolutionWithoutTheDialog) {
  PKGroupLayer* old = OldGroup(true);
  const int depth = old->GetBitDepth();
  const double resolution = old->GetResolution();
  services.asked = 0;
  PKImageTransformer job;
  PKGroupLayer* made = ConvertAgain(job, old);
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, old);
  EXPECT_EQ(services.asked, depth == 0 ? 1 : 0);
  EXPECT_STREQ(made->GetName().GetStr(), "old");
  EXPECT_EQ(made->GetResolution(), resolution);
  // The sketch's copy comes first, then the conversion's layers.
  PKLayerArray* members = made->GetChildArray();
  ASSERT_GE(members->GetCount(), 2);
  PKLayer* first = members->GetLayer(0);
  EXPECT_STREQ(first->GetName().GetStr(), "sketch");
  EXPECT_EQ(first->GetTypeCode(), uint32_t(kLayerRasterV3));
  ASSERT_NE(first->GetImage(), nullptr);
  EXPECT_EQ(first->GetImage()->GetBitCount(), 2);
  EXPECT_STREQ(members->GetLayer(1)->GetName().GetStr(), pkUtf8ToAnsi("2DRX轮廓线图像").c_str());
  // The replaced group went with the step; the job no longer points at it.
  EXPECT_EQ(job.targetLayer, nullptr);
  job.End();
  ASSERT_EQ(doc->Undo(), 1);
  EXPECT_STREQ(doc->GetLayers().GetLayer(1)->GetName().GetStr(), "old");
}

TEST_F(ConvertAgainTest, AnyOtherGroupHandsOnItsColourDepthAndOpacity) {
  PKGroupLayer* old = OldGroup(false);
  PKImageTransformer job;
  PKGroupLayer* made = ConvertAgain(job, old);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(services.asked, 1);  // the dialog asked for the new group
  EXPECT_STREQ(made->GetName().GetStr(), "group");
  EXPECT_EQ(made->GetPaletteColor(), 0xFF00AA33u);
  EXPECT_EQ(made->GetOpacity(), 128);
  EXPECT_EQ(made->GetFolderDepth(), 1);
  EXPECT_TRUE(made->IsVisible());
  for (int i = 0; i < made->GetChildArray()->GetCount(); ++i)
    EXPECT_STRNE(made->GetChildArray()->GetLayer(i)->GetName().GetStr(), "sketch");
  EXPECT_EQ(job.targetLayer, nullptr);
  job.End();
}

}  // namespace
}  // namespace seltest
