// Converting page and story files of the older version: geometry, layers and
// images, the story header and its page records; damaged, cut and hostile
// files give clean errors.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKOlderFormat.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "StoryTestSupport.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;
using storytest::FakeHost;
using storytest::TempFolder;

namespace {

// Little-endian bytes of the older formats.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& i32(int32_t v) {
    for (int k = 0; k < 4; ++k) b.push_back(uint8_t(uint32_t(v) >> (8 * k)));
    return *this;
  }
  Bytes& f64(double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) b.push_back(uint8_t(u >> (8 * k)));
    return *this;
  }
  Bytes& str(const std::string& s) {  // the short form of the older string
    b.push_back(uint8_t(s.size()));
    b.insert(b.end(), s.begin(), s.end());
    return *this;
  }
  Bytes& len(double v, int unit, int res) { return f64(v).i32(unit).i32(res); }
  Bytes& version(int a, int b2, int c, int d) { return i32(a).i32(b2).i32(c).i32(d); }
  Bytes& raw(const std::vector<uint8_t>& more) {
    b.insert(b.end(), more.begin(), more.end());
    return *this;
  }
  // A length block around the bytes.
  Bytes& block(const Bytes& inner) { return i32(int32_t(inner.b.size())).raw(inner.b); }
};

// A layer record of 17 words (18 from version 1.0.7.0).
Bytes Record(int w, int h, int res, int secondImage, int leftFirst, int opacity, int visible, int locked,
             bool withLock) {
  Bytes r;
  r.i32(0).i32(0).i32(w).i32(h).i32(secondImage).i32(leftFirst).i32(res).i32(opacity).i32(0).i32(0).i32(visible);
  for (int k = 0; k < 5; ++k) r.i32(0);
  r.i32(1);  // selected
  if (withLock) r.i32(locked);
  return r;
}

struct OlderPage {
  int v[4] = {1, 0, 1, 5};
  int kind = 0;  // 1: spread
  std::string image = "img1.dat", second;
  std::string panelFile = "panel.dat";
  int secondImage = 0, leftFirst = 1, locked = 1;
};

std::vector<uint8_t> PageFile(const OlderPage& s) {
  const bool bleed = !(s.v[0] < 1 || (s.v[0] == 1 && s.v[1] == 0 && s.v[2] < 2));
  const bool lock = s.v[0] > 1 || (s.v[0] == 1 && (s.v[1] > 0 || s.v[2] >= 7));
  Bytes f;
  f.version(s.v[0], s.v[1], s.v[2], s.v[3]);
  f.i32(1).i32(5).i32(6);  // one unused pair
  Bytes page;
  for (int k = 0; k < 7; ++k) page.i32(0);
  page.i32(s.kind).i32(0);
  page.len(s.kind == 1 ? 140 : 70, 0, 150).len(100, 0, 150);  // a small paper, in pixels at 150 dpi
  page.i32(1).i32(1);                                             // one raster layer, one panel frame
  const int rects[4][4] = {{10, 10, 710, 990}, {0, 0, 0, 0}, {40, 40, 640, 940}, {0, 0, 0, 0}};
  for (const auto& r : rects) page.i32(r[0]).i32(r[1]).i32(r[2]).i32(r[3]);
  if (bleed) page.len(5, KxLength::kUnitMillimeter, 150).i32(0).i32(0);
  page.i32(77);  // a field of a newer writer, skipped
  f.block(page);
  f.block(Bytes().i32(1).i32(2));  // trailing block
  // Raster layer.
  f.i32(0).str(s.image);
  if (s.kind == 1) f.str(s.second);
  f.block(Bytes().i32(0).str("ink").raw(Record(8, 4, 150, s.secondImage, s.leftFirst, 60, 1, s.locked, lock).b));
  f.block(Bytes());
  // Panel frame.
  f.i32(0).str("unused");
  f.block(Bytes().i32(0).str("frame").raw(Record(100, 100, 150, 0, 0, 100, 1, 0, lock).b));
  f.block(Bytes().i32(0).i32(0).str(s.panelFile).i32(0).i32(0).i32(0).i32(0));
  return f.b;
}

// An older image file of w x h 8-bit pixels of value `value`.
std::vector<uint8_t> ImageFile(int w, int h, uint8_t value, bool compressed) {
  Bytes f;
  f.version(1, 0, compressed ? 7 : 6, 0);
  f.i32(w).i32(h).i32(0);
  std::vector<uint8_t> pixels(size_t(w * h), value);
  if (!compressed) return f.i32(w * h).raw(pixels).b;
  void* block = nullptr;
  uint32_t written = 0;
  KxZLib().Compress(&block, pixels.data(), uint32_t(pixels.size()), &written, 0);
  const uint8_t* p = static_cast<const uint8_t*>(block);
  f.raw(std::vector<uint8_t>(p, p + written));  // the length word and the stream
  qzFreePtr(block);
  return f.b;
}

uint8_t Pixel(PKLayer* layer, int x, int y) {
  KxVOffscreen* image = layer->GetImage();
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get8BitColor();
}

class OlderFormatTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir.P(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
  }
  KxFilePath Path(const std::string& name) { return KxFilePath(dir.P(name).c_str()); }
  // Converts the page file; answers the error code, 0 when converted.
  int Import(PKPageDocument& page, const std::string& name) {
    try {
      page.ImportOlderPageFile(Path(name), nullptr);
    } catch (const KxException& e) {
      return e.GetErrorCode() ? e.GetErrorCode() : -1;
    }
    return 0;
  }
  PKLayer* FindLayer(PKPageDocument& page, const char* name) {
    for (int i = 0; i < page.GetLayers().GetCount(); ++i) {
      PKLayer* l = page.GetLayers().GetLayer(i);
      if (std::string(l->GetName().GetStr()) == name) return l;
    }
    return nullptr;
  }
  FakeHost host;
  TempFolder dir;
};

struct Progress : PKConvertProgress {
  void Start(int total) override {
    if (started < 0) started = total;
  }
  void Step() override { ++steps; }
  int started = -1, steps = 0;  // the first start
};

TEST_F(OlderFormatTest, PageGeometryLayersAndImagesByVersion) {
  struct Case {
    int minor, build;
    bool compressed;
    int bleedPx, locked;
  } cases[] = {{0, 1, false, 18, 0}, {0, 2, false, 30, 0}, {0, 7, true, 30, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.build);
    OlderPage shape;
    shape.v[2] = c.build;
    Write("img1.dat", ImageFile(8, 4, 200, c.compressed));
    Write("page.vpf", PageFile(shape));
    PKPageDocument page;
    Progress progress;
    page.ImportOlderPageFile(Path("page.vpf"), &progress);
    EXPECT_EQ(progress.started, 2);
    EXPECT_EQ(progress.steps, 2);
    const PKPageInfo& info = *page.GetPageInfo();
    EXPECT_FALSE(info.IsSpread());
    // Before 1.0.2.0 the bleed is 3 mm (18 pixels at 150 dpi), then 5 mm as stored.
    EXPECT_EQ(info.GetFinishWidth().GetAsPixel(150.0), 700 - 2 * c.bleedPx);
    EXPECT_EQ(info.GetFinishHeight().GetAsPixel(150.0), 980 - 2 * c.bleedPx);
    EXPECT_EQ(info.GetFrameWidth().GetAsPixel(150.0), 600);
    EXPECT_EQ(info.GetPageWidth().GetAsPixel(150.0), 70);
    // Paper, grid, crop marks, then the layer.
    ASSERT_GE(page.GetLayers().GetCount(), 4);
    EXPECT_STREQ(page.GetLayers().GetLayer(0)->GetName().GetStr(), "DummyLayer");
    PKLayer* ink = FindLayer(page, "ink");
    ASSERT_NE(ink, nullptr);
    EXPECT_EQ(ink->GetWidth(), 8);
    EXPECT_EQ(ink->IsLocked(), c.locked);
    EXPECT_EQ(Pixel(ink, 3, 2), 200);
    EXPECT_EQ(page.GetLayers().GetCurrentLayer(), ink);
  }
}

TEST_F(OlderFormatTest, SpreadHalvesAndMissingImages) {
  // A spread layer 8 wide with 4-wide images: the first file goes to the
  // right half when the left-first flag is 0, the second to the left half.
  OlderPage shape;
  shape.kind = 1;
  shape.leftFirst = 0;
  shape.secondImage = 1;
  shape.second = "img2.dat";
  Write("img1.dat", ImageFile(4, 4, 50, false));
  Write("img2.dat", ImageFile(4, 4, 90, false));
  Write("page.vpf", PageFile(shape));
  PKPageDocument page;
  ASSERT_EQ(Import(page, "page.vpf"), 0);
  EXPECT_TRUE(page.GetPageInfo()->IsSpread());
  PKLayer* ink = FindLayer(page, "ink");
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(Pixel(ink, 5, 1), 50);
  EXPECT_EQ(Pixel(ink, 1, 1), 90);

  // Missing image files leave the layer empty and are no error.
  std::remove(dir.P("img1.dat").c_str());
  std::remove(dir.P("img2.dat").c_str());
  PKPageDocument empty;
  ASSERT_EQ(Import(empty, "page.vpf"), 0);
  EXPECT_EQ(Pixel(FindLayer(empty, "ink"), 5, 1), 0);
}

TEST_F(OlderFormatTest, NamesOutsideThePageFolderAreRefused) {
  for (const char* name : {"..", "../x.dat", "sub:x.dat", "a/b"}) {
    SCOPED_TRACE(name);
    OlderPage shape;
    shape.image = name;
    Write("page.vpf", PageFile(shape));
    PKPageDocument page;
    EXPECT_EQ(Import(page, "page.vpf"), 0x2001000B);
  }
  OlderPage shape;
  shape.panelFile = "..";
  Write("page.vpf", PageFile(shape));
  PKPageDocument page;
  EXPECT_EQ(Import(page, "page.vpf"), 0x2001000B);
}

TEST_F(OlderFormatTest, CutAndCorruptedPageFilesGiveCleanErrors) {
  OlderPage shape;
  shape.kind = 1;
  shape.second = "img2.dat";
  shape.secondImage = 1;
  Write("img1.dat", ImageFile(8, 4, 7, true));
  Write("img2.dat", ImageFile(8, 4, 9, false));
  const std::vector<uint8_t> whole = PageFile(shape);
  for (size_t n = 0; n < whole.size(); ++n) {
    Write("cut.vpf", std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
    PKPageDocument page;
    EXPECT_NE(Import(page, "cut.vpf"), 0) << n;
  }
  // Seeded corruption: any outcome but a crash or a foreign error.
  std::mt19937 random(26);
  for (int round = 0; round < 120; ++round) {
    std::vector<uint8_t> bytes = whole;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] = uint8_t(random());
    Write("bad.vpf", bytes);
    PKPageDocument page;
    Import(page, "bad.vpf");
  }
  // Damaged image files too.
  const std::vector<uint8_t> image = ImageFile(8, 4, 7, true);
  for (size_t n = 1; n < image.size(); ++n) {
    Write("img1.dat", std::vector<uint8_t>(image.begin(), image.begin() + long(n)));
    Write("page.vpf", PageFile(shape));
    PKPageDocument page;
    EXPECT_NE(Import(page, "page.vpf"), 0) << n;
  }
}

// ---- stories ---------------------------------------------------------------------

std::vector<uint8_t> StoryFile(int build, const std::vector<std::string>& pages, const std::string& memo) {
  const bool bleed = build >= 2;
  Bytes f;
  f.version(1, 0, build, 0);
  Bytes h;
  h.str("Title").i32(4).str("Author").str("Sub").i32(0);
  h.i32(0).i32(1).i32(1);  // start flag 0, direction 1 (left to right), side flag 1
  h.len(700, 0, 150).len(1000, 0, 150).i32(0).i32(0).i32(0).i32(int32_t(pages.size()));
  h.len(700, 0, 150).len(980, 0, 150).len(600, 0, 150).len(900, 0, 150).i32(0).len(0, 0, 150);
  if (bleed) h.len(5, KxLength::kUnitMillimeter, 150).i32(0);
  f.block(h);
  for (const std::string& page : pages) {
    f.block(Bytes().i32(0).i32(0).str(memo).str(page).str("").str("").str(""));
  }
  return f.b;
}

TEST_F(OlderFormatTest, StoryWithSpreadSkipsTheSecondRecord) {
  dir.MakeFolder("old");
  OlderPage single;
  OlderPage spread;
  spread.kind = 1;
  Write("old/one.vpf", PageFile(single));
  Write("old/two.vpf", PageFile(spread));
  Write("old/story.vsf", StoryFile(1, {"one.vpf", "two.vpf", "ignored.vpf", "missing.vpf"}, "a\r\nb"));
  dir.MakeFolder("new");
  PKStoryDocument story;
  story.SetSkipThumbnails(1);
  Progress progress;
  story.ConvertOlderStory(Path("new/new.qst"), Path("old/story.vsf"), &progress);
  EXPECT_STREQ(story.GetTitle().GetStr(), "Title");
  EXPECT_EQ(story.GetStoryNumber(), 4);
  EXPECT_STREQ(story.GetSubtitle().GetStr(), "Sub");
  EXPECT_EQ(story.GetReadingDirection(), 0);
  EXPECT_EQ(story.GetFirstPageSide(), 1);
  EXPECT_EQ(story.GetPageCount(), 4);
  ASSERT_EQ(story.GetEntryCount(), 3);  // single, spread, then the missing page's empty entry
  EXPECT_TRUE(story.GetEntry(0)->IsSingle());
  EXPECT_FALSE(story.GetEntry(1)->IsSingle());
  EXPECT_TRUE(story.GetEntry(2)->IsSingle());
  EXPECT_FALSE(story.GetEntry(2)->HasPageFile());
  EXPECT_STREQ(story.GetEntry(0)->GetMemo().GetStr(), "a  b");
  EXPECT_TRUE(story.GetEntry(1)->HasPageFile());
  // 1.0.1.x: a 3 mm bleed taken twice off the finish size, in whole pixels at 150 dpi.
  EXPECT_EQ(story.GetPageInfo().GetFinishWidth().GetAsPixel(150.0), 700 - 36);
  EXPECT_EQ(progress.started, 4);
  EXPECT_EQ(progress.steps, 4 + 2 + 2);  // the pages step the same counter
  ASSERT_EQ(story.OnSaveDocument(nullptr), 1);
  PKStoryDocument back;
  back.SetSkipThumbnails(1);
  KxFilePath path = Path("new/new.qst");
  ASSERT_EQ(back.OnOpenDocument(path), 1);
  EXPECT_EQ(back.GetEntryCount(), 3);
}

TEST_F(OlderFormatTest, DamagedStoryFilesGiveCleanErrors) {
  dir.MakeFolder("old");
  // Page files that do not exist: the page conversion has its own tests.
  const std::vector<uint8_t> whole = StoryFile(2, {"one.vpf", "two.vpf"}, "m");
  auto convert = [&](const std::vector<uint8_t>& bytes) {
    Write("old/story.vsf", bytes);
    PKStoryDocument story;
    story.SetSkipThumbnails(1);
    try {
      story.ConvertOlderStory(Path("new/new.qst"), Path("old/story.vsf"));
    } catch (const KxException& e) {
      return e.GetErrorCode() ? e.GetErrorCode() : -1;
    }
    return 0;
  };
  ASSERT_EQ(convert(whole), 0);
  for (size_t n = 0; n < whole.size(); ++n) {
    EXPECT_NE(convert(std::vector<uint8_t>(whole.begin(), whole.begin() + long(n))), 0) << n;
  }
  std::mt19937 random(126);
  for (int round = 0; round < 200; ++round) {
    std::vector<uint8_t> bytes = whole;
    bytes[random() % bytes.size()] = uint8_t(random());
    convert(bytes);
  }
  EXPECT_EQ(convert(StoryFile(2, {"../one.vpf"}, "m")), 0x2001000B);
}

}  // namespace
