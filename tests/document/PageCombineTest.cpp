// Combining two single pages into a spread and splitting a spread into two
// single pages: which layers travel, where they land, how far they move, and
// the side of story-information texts.
#include "PkImagePool.h"
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageCombine.h"
#include "PKPageDocument.h"
#include "PkScratchFolder.h"
#include "PKTextLayer.h"
#include "PKVectorData.h"

using namespace PKTOOL;

void PrintTo(const KxRect& r, std::ostream* os) {
  *os << "(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

namespace {

class PageCombineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pktest::EnsurePool();
    ASSERT_FALSE(dir_.empty());
    single_ = PKPageInfo(600, 400, 300);
  }

  // A layer whose first row has its two end pixels set, at page pixel (x, y):
  // its content is width x 1 page pixels. Layer resolution 600, positions in
  // the page's high resolution (1200). A text layer holds the text "T" there.
  PKLayer* Dot(PKPageDocument& doc, uint32_t type, const char* name, int x, int y, int width = 20) {
    PKLayer* l = CreateLayer(type, 1, doc.GetPageInfo());
    if (type == kLayerText) {
      // A text layer holds text: its content is its laid-out frame.
      auto* t = static_cast<PKTextLayer*>(l);
      t->SetName(name);
      t->SetResolution(600);
      t->SetText("T");
      l->SetPosition(x * 2, y * 2);
      return l;
    }
    auto* b = dynamic_cast<PKBitmapLayer*>(l);
    b->CreateImage(width, 10, 2, 600, name);
    {
      KxVOffscreenAutoLock lock(b->GetImage(), 1);
      b->GetImage()->MoveCursor(0, 0);
      b->GetImage()->Set2BitColor(3);
      b->GetImage()->MoveCursor(width - 1, 0);
      b->GetImage()->Set2BitColor(3);
    }
    l->SetPosition(x * 2, y * 2);
    return l;
  }
  PKLayer* Empty(PKPageDocument& doc, uint32_t type, const char* name) {
    PKLayer* l = CreateLayer(type, 1, doc.GetPageInfo());
    l->SetName(name);
    return l;
  }
  PKLayer* InfoText(PKPageDocument& doc, int kind, int x) {
    std::string name = "info " + std::to_string(kind) + " at " + std::to_string(x);
    PKLayer* l = Dot(doc, kLayerText, name.c_str(), x, 5);
    static_cast<PKTextLayer*>(l)->SetTextKind(kind);
    return l;
  }

  // Saves a page whose layers fill adds above the paper; answers its path.
  std::string Page(const std::string& name, const PKPageInfo& info, const std::function<void(PKPageDocument&)>& fill) {
    std::string folder = dir_ + "/" + name;
    mkdir(folder.c_str(), 0700);
    std::string path = folder + "/" + name + ".qpg";
    PKPageDocument doc;
    *doc.GetPageInfo() = info;
    doc.SetNoThumbnail(1);
    PKLayer* paper = doc.AddLayer(0, 0, 2, info.GetReducedResolution(1), "DummyLayer", kLayerRaster, -1);
    doc.GetLayers().InsertLayer(paper, 1, 0);
    fill(doc);
    KxFilePath p(path.c_str());
    EXPECT_EQ(doc.OnSaveDocument(&p), 1);
    return path;
  }

  static PKLayer* Find(PKPageDocument& doc, const char* name) {
    for (int i = 1; i < doc.GetLayers().GetCount(); ++i)
      if (std::string(doc.GetLayers().GetLayer(i)->GetName().GetStr()) == name) return doc.GetLayers().GetLayer(i);
    return nullptr;
  }
  static KxRect ContentOf(PKPageDocument& doc, const char* name) {
    PKLayer* l = Find(doc, name);
    EXPECT_TRUE(l) << name;
    return l ? l->GetContentRect() : KxRect(-1, -1, -1, -1);
  }
  static std::vector<std::string> Names(PKPageDocument& doc) {
    std::vector<std::string> out;
    for (int i = 1; i < doc.GetLayers().GetCount(); ++i) out.push_back(doc.GetLayers().GetLayer(i)->GetName().GetStr());
    return out;
  }

  pktest::ScratchFolder scratch_{"pagecombinetest"};
  std::string dir_ = scratch_.Path();
  PKPageInfo single_;
};

TEST_F(PageCombineTest, TwoPagesBecomeOneSpread) {
  std::string left = Page("left", single_, [&](PKPageDocument& d) {
    d.GetLayers().InsertLayer(Empty(d, kLayerGrid, "source grid"), 1, -1);
    d.GetLayers().InsertLayer(Empty(d, kLayerTombow, "source crop"), 1, -1);
    d.GetLayers().InsertLayer(Empty(d, kLayerRasterV3, "empty"), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "left ink", 30, 40), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerText, "left text", 50, 60), 1, -1);
  });
  std::string right = Page("right", single_, [&](PKPageDocument& d) {
    d.GetLayers().InsertLayer(Dot(d, kLayerVector, "right vector", 10, 20), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "right ink", 60, 70), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerText, "right text", 80, 90), 1, -1);
  });
  PKPageDocument spread;
  KxFilePath l(left.c_str()), r(right.c_str());
  CombinePageFiles(spread, single_, &l, &r);
  EXPECT_TRUE(spread.GetPageInfo()->IsSpread());
  EXPECT_EQ(spread.GetPageInfo()->GetPagePixelWidth(), 800);
  // The set-up page's own top layer gave way to the content; stacking follows
  // the sources, the right page's layers under the left page's.
  std::vector<std::string> names = Names(spread);
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.back(), "left text");
  auto pos = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(pos("right vector"), pos("right ink"));
  EXPECT_LT(pos("right ink"), pos("right text"));
  EXPECT_LT(pos("right text"), pos("left ink"));
  EXPECT_LT(pos("left ink"), pos("left text"));
  for (const char* gone : {"source grid", "source crop", "empty"}) EXPECT_EQ(Find(spread, gone), nullptr) << gone;

  // Left layers stay, right layers move one page width (400 page pixels).
  EXPECT_EQ(ContentOf(spread, "left ink"), KxRect(30, 40, 50, 41));
  EXPECT_EQ(ContentOf(spread, "right ink"), KxRect(460, 70, 480, 71));
  const KxRect rightText = ContentOf(spread, "right text");
  EXPECT_EQ(rightText.left, 480);
  EXPECT_EQ(rightText.top, 90);
  EXPECT_GT(rightText.Width(), 0);
  EXPECT_EQ(ContentOf(spread, "right vector"), KxRect(410, 20, 430, 21));
  EXPECT_EQ(spread.GetLayers().GetCurrentIndex(), spread.GetLayers().GetCount() - 1);
}

TEST_F(PageCombineTest, MissingHalfAndPagesWithoutContentKeepTheNewTop) {
  std::string left = Page("left", single_, [&](PKPageDocument& d) {
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "left ink", 30, 40), 1, -1);
  });
  PKPageDocument spread;
  KxFilePath l(left.c_str()), missing((dir_ + "/nowhere/none.qpg").c_str());
  CombinePageFiles(spread, single_, &l, &missing);
  EXPECT_EQ(ContentOf(spread, "left ink"), KxRect(30, 40, 50, 41));

  // Only a guide layer (not content) reaches the spread: the set-up page's top stays.
  std::string guides = Page("guides", single_, [&](PKPageDocument& d) {
    d.GetLayers().InsertLayer(Empty(d, kLayerGuide, "guides"), 1, -1);
  });
  PKPageDocument bare, reference;
  PKPageInfo spreadInfo = single_;
  spreadInfo.SetSpread(0, 1);
  reference.SetupNewPage(spreadInfo);
  KxFilePath g(guides.c_str());
  CombinePageFiles(bare, single_, nullptr, &g);
  // The top goes back where it was, under the copies, which stay on top.
  ASSERT_EQ(bare.GetLayers().GetCount(), reference.GetLayers().GetCount() + 1);
  for (int i = 1; i < reference.GetLayers().GetCount(); ++i)
    EXPECT_STREQ(bare.GetLayers().GetLayer(i)->GetName().GetStr(), reference.GetLayers().GetLayer(i)->GetName().GetStr()) << i;
  EXPECT_STREQ(bare.GetLayers().GetLayer(bare.GetLayers().GetCount() - 1)->GetName().GetStr(), "guides");
}

TEST_F(PageCombineTest, ContentLayersAndStoryInformationSides) {
  PKPageDocument doc;
  *doc.GetPageInfo() = single_;
  doc.GetLayers().InsertLayer(doc.AddLayer(0, 0, 2, 600, "DummyLayer", kLayerRaster, -1), 1, 0);
  doc.GetLayers().InsertLayer(Empty(doc, kLayerGuide, "guides"), 1, -1);
  doc.GetLayers().InsertLayer(Empty(doc, kLayerGrid, "grid"), 1, -1);
  PKLayer* number = Empty(doc, kLayerText, "page number");
  static_cast<PKTextLayer*>(number)->SetTextKind(6);
  doc.GetLayers().InsertLayer(number, 1, -1);
  EXPECT_EQ(HasContentLayer(doc), 0);
  static_cast<PKTextLayer*>(number)->SetTextKind(0);
  EXPECT_EQ(HasContentLayer(doc), 1);

  struct { int kind, right, expected; } cases[] = {
      {0, 1, 0}, {1, 1, 5}, {2, 1, 6}, {4, 1, 8}, {5, 1, 5}, {6, 0, 2}, {8, 0, 4}, {3, 0, 3}, {9, 1, 9},
  };
  for (auto c : cases) EXPECT_EQ(StoryInfoKindForSide(c.kind, c.right), c.expected) << c.kind << " " << c.right;
}

TEST_F(PageCombineTest, VectorStrokesMoveWithTheirLayers) {
  PKPageDocument doc;
  *doc.GetPageInfo() = single_;
  // 400 layer position units at 1200 dpi = 1/3 inch = 1600 vector units.
  PKLayer* vector = CreateLayer(kLayerVector, 1, doc.GetPageInfo());
  vector->CreateVectorData();
  vector->GetVectorData()->SetExtent(KxRect(10, 20, 30, 40));
  OffsetVectorLayer(vector, KxPoint(400, -120));
  EXPECT_EQ(vector->GetVectorData()->GetExtent(), KxRect(1610, -460, 1630, -440));
  // Other kinds are left alone, and a group's members are reached through it.
  PKLayer* raster = CreateLayer(kLayerRasterV3, 1, doc.GetPageInfo());
  raster->CreateVectorData();
  OffsetVectorLayer(raster, KxPoint(400, 0));
  EXPECT_EQ(raster->GetVectorData()->GetExtent(), KxRect());
  PKLayer* group = CreateLayer(kLayerGroup, 1, doc.GetPageInfo());
  PKLayer* member = CreateLayer(kLayerVector, 1, doc.GetPageInfo());
  member->CreateVectorData();
  group->GetChildArray()->InsertLayer(member, 1, -1);
  OffsetVectorLayersIn(group->GetChildArray(), KxPoint(12, 0));
  EXPECT_EQ(member->GetVectorData()->GetExtent().left, 48);
  delete vector;
  delete raster;
  delete group;
}

TEST_F(PageCombineTest, SpreadSplitsIntoTwoPages) {
  PKPageInfo spreadInfo = single_;
  spreadInfo.SetSpread(0, 1);
  std::string spread = Page("spread", spreadInfo, [&](PKPageDocument& d) {
    d.GetLayers().InsertLayer(Empty(d, kLayerGrid, "source grid"), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "left only", 20, 10), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "straddling", 390, 10, 40), 1, -1);
    d.GetLayers().InsertLayer(Dot(d, kLayerRasterV3, "right only", 500, 10), 1, -1);
    d.GetLayers().InsertLayer(Empty(d, kLayerFolder, "empty folder"), 1, -1);
  });
  PKPageDocument left, right;
  SplitPageFile(left, right, single_, KxFilePath(spread.c_str()));
  EXPECT_FALSE(left.GetPageInfo()->IsSpread());
  EXPECT_EQ(left.GetPageInfo()->GetPagePixelWidth(), 400);
  EXPECT_EQ(ContentOf(left, "left only"), KxRect(20, 10, 40, 11));
  EXPECT_EQ(Find(right, "left only"), nullptr);
  EXPECT_EQ(Find(left, "right only"), nullptr);
  EXPECT_EQ(ContentOf(right, "right only"), KxRect(100, 10, 120, 11));
  // Across the middle: in both pages, shifted by one page width in the right one.
  EXPECT_EQ(ContentOf(left, "straddling"), KxRect(390, 10, 430, 11));
  EXPECT_EQ(ContentOf(right, "straddling"), KxRect(-10, 10, 30, 11));
  EXPECT_EQ(Find(left, "source grid"), nullptr);
  EXPECT_EQ(Find(left, "empty folder"), nullptr);
  EXPECT_EQ(Find(right, "empty folder"), nullptr);
  // The set-up pages' own top layers gave way to the content.
  EXPECT_STREQ(left.GetLayers().GetLayer(left.GetLayers().GetCount() - 1)->GetName().GetStr(), "straddling");
}

}  // namespace
