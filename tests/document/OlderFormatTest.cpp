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
#include "KxRect.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "PKBitmapLayer.h"
#include "PKGroupLayer.h"
#include "PKLayer.h"
#include "PKLayerTypes.h"
#include "PKOlderFormat.h"
#include "PKPageDocument.h"
#include "PKStoryDocument.h"
#include "PKStoryLayer.h"
#include "PkThrownCode.h"
#include "PKTone.h"
#include "PKVectorFileConv.h"
#include "PKServices.h"
#include "PKToneEngine.h"
#include "PKToneLayer.h"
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
             bool withLock, int x = 0, int y = 0) {
  Bytes r;
  r.i32(x).i32(y).i32(w).i32(h).i32(secondImage).i32(leftFirst).i32(res).i32(opacity).i32(0).i32(0).i32(visible);
  for (int k = 0; k < 5; ++k) r.i32(0);
  r.i32(1);  // selected
  if (withLock) r.i32(locked);
  return r;
}

struct OlderPage {
  int v[4] = {1, 0, 1, 5};
  int kind = 0;  // 1: spread
  std::string image = "img1.dat", second;
  int secondImage = 0, leftFirst = 1, locked = 1;
  struct Frame {
    int x, y, w, h;
    std::string file;
  };
  std::vector<Frame> frames{{0, 0, 100, 100, "panel.dat"}};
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
  page.i32(1).i32(int32_t(s.frames.size()));                      // one raster layer, the panel frames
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
  for (const OlderPage::Frame& frame : s.frames) {
    f.i32(0).str("unused");
    f.block(Bytes().i32(0).str("frame").raw(Record(frame.w, frame.h, 150, 0, 0, 100, 1, 0, lock, frame.x, frame.y).b));
    f.block(Bytes().i32(0).i32(0).str(frame.file).i32(0).i32(0).i32(0).i32(0));
  }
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

uint8_t Pixel(KxVOffscreen* image, int x, int y) {
  KxVOffscreenAutoLock lock(image, 0);
  image->MoveCursor(x, y);
  return image->Get8BitColor();
}

uint8_t Pixel(PKLayer* layer, int x, int y) { return Pixel(layer->GetImage(), x, y); }

class OlderFormatTest : public ::testing::Test {
 protected:
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::ofstream(dir.P(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                        std::streamsize(bytes.size()));
  }
  KxFilePath Path(const std::string& name) { return KxFilePath(dir.P(name).c_str()); }
  // Converts the page file; answers the error code, 0 when converted.
  int Import(PKPageDocument& page, const std::string& name) {
    return pktest::CodeOf([&] { page.ImportOlderPageFile(Path(name), nullptr); });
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
  shape.frames[0].file = "..";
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

// ---- panel files ----------------------------------------------------------------

// A child entry's head: kind, image file name and the child block.
Bytes Child(int kind, const std::string& image, const std::string& name, int w, int h, int x, int y) {
  Bytes block;
  block.i32(kind).str(name).i32(w).i32(h).i32(150).i32(1).i32(1).i32(x).i32(y);
  for (int k = 0; k < 8; ++k) block.i32(0);
  return Bytes().i32(kind).str(image).block(block);
}

Bytes RasterChild(int kind, const std::string& image, const std::string& name, int w, int h, int x, int y) {
  return Child(kind, image, name, w, h, x, y).block(Bytes().i32(50).i32(0x112233).i32(0)).block(Bytes());
}

// A zlib stream as the older files keep it: its length word, then the stream.
std::vector<uint8_t> Deflated(size_t size, uint8_t value) {
  std::vector<uint8_t> data(size, value);
  void* block = nullptr;
  uint32_t written = 0;
  KxZLib().Compress(&block, data.data(), uint32_t(data.size()), &written, 0);
  const uint8_t* p = static_cast<const uint8_t*>(block);
  std::vector<uint8_t> out(p, p + written);
  qzFreePtr(block);
  return out;
}

struct ToneShape {
  int mode = 4, colour = 1, kind = 5, points = 3;
  int32_t firstBuffer = 8;  // bytes of the first image tone buffer: two rows of 4 bytes
  int32_t centreSet = 0;    // the second reference point
};

// A tone child of an older panel file (version 1.0.5.0: no fields of 1.0.6.0 and later).
// Offsets (1, 2) and (3, 4), angle 45 not following the page, density 10, 60
// lines, rotation 20, dot shape 2, named "dot".
Bytes ToneChild(const ToneShape& t) {
  Bytes tone;
  tone.i32(1).i32(2).i32(t.centreSet).i32(0).i32(0).i32(3).i32(4).i32(45).i32(0);  // offsets, flag, angle, value
  tone.i32(10).f64(60.0).i32(20).i32(2).i32(t.mode).i32(t.colour).i32(t.kind).i32(0).i32(3);
  tone.raw({'d', 'o', 't', 0});
  if (t.kind == 2) {
    // reserved 7, angle 30, the count, circle, no repeat, 2.5 cm, aspect 80
    tone.i32(7).i32(30).i32(t.points).i32(2).i32(3).f64(2.5).f64(80.0).i32(0);
    for (int k = 0; k < 32; ++k) tone.i32(4 * k).i32(255 - k);
  } else if (t.kind == 3 || t.kind == 6) {
    // angle 15, a 4-byte pattern and a 2-byte thumbnail, contrast -20, brightness 10
    tone.f64(600).i32(15).i32(0).i32(0).i32(4).i32(2).i32(-20).i32(10).raw({1, 2, 3, 4}).raw({5, 6});
  } else if (t.kind == 4) {
    // 200 dpi over 0.05 x 0.03 inch: 10 x 6 pixels; three bytes of strokes.
    tone.f64(200).i32(0).i32(0).i32(5).i32(3).i32(3).raw({7, 8, 9});
  } else if (t.kind == 5) {
    // An 8 x 2 rectangle: a 1-bit image (4 bytes a row) and an 8-bit one (8 bytes a row).
    tone.f64(150).i32(0).i32(0).i32(8).i32(2).i32(t.firstBuffer).i32(16).i32(1).i32(8);
    tone.raw(Deflated(size_t(t.firstBuffer), 0xFF)).raw(Deflated(16, 7));
  }
  return Child(3, "", "tone", 8, 8, 0, 0).block(Bytes().i32(0).i32(0).i32(0)).block(tone);
}

std::vector<uint8_t> PanelFile(int build, const std::vector<Bytes>& children) {
  Bytes f;
  f.version(1, 0, build, 0);
  Bytes header;
  header.i32(0).i32(0).len(70, 0, 150).len(100, 0, 150).i32(int32_t(children.size()));
  if (build >= 2) header.i32(0).i32(0);
  f.block(header).block(Bytes().i32(9));
  for (const Bytes& c : children) f.raw(c.b);
  return f.b;
}

// A nested group holding one 2-bit raster child.
Bytes NestedGroup(int build) {
  Bytes g = Child(6, "", "nest", 70, 100, 0, 0);
  if (build >= 5) g.block(Bytes().i32(1)).block(Bytes());
  return g.block(Bytes().i32(1)).raw(RasterChild(2, "", "inner", 4, 4, 0, 0).b);
}

// A child image file of 8-bit rows (raw, version 1.0.0.0).
std::vector<uint8_t> ChildImage(int w, int h, uint8_t value) {
  const int row = (w * 8 + 31) / 32 * 4;
  return Bytes().version(1, 0, 0, 0).i32(w).i32(h).i32(8).i32(row * h).raw(std::vector<uint8_t>(size_t(row * h), value)).b;
}

PKGroupLayer* Panel(PKPageDocument& page, int n) {
  for (int i = 0, seen = 0; i < page.GetLayers().GetCount(); ++i) {
    auto* g = dynamic_cast<PKGroupLayer*>(page.GetLayers().GetLayer(i));
    if (g && g->IsPanelLayer() && seen++ == n) return g;
  }
  return nullptr;
}

PKLayer* ChildNamed(PKGroupLayer* group, const char* name) {
  for (int i = 0; group && i < group->GetChildArray()->GetCount(); ++i) {
    PKLayer* l = group->GetChildArray()->GetLayer(i);
    if (std::string(l->GetName().GetStr()) == name) return l;
  }
  return nullptr;
}

class OlderPanelTest : public OlderFormatTest {
 protected:
  // A page with two frames that are converted and three that are left out.
  void WritePage(const std::vector<uint8_t>& firstPanel) {
    OlderPage shape;
    shape.frames = {{-5, 10, 60, 60, "panel.dat"},
                    {30, 0, 60, 60, "panel2.dat"},
                    {0, 0, 80, 40, "wide.dat"},
                    {0, 0, 10, 10, "missing.dat"},
                    {0, 0, 10, 10, ""}};
    Write("img1.dat", ImageFile(8, 4, 1, false));
    Write("c1.dat", ChildImage(4, 4, 200));
    Write("panel.dat", firstPanel);
    Write("panel2.dat", PanelFile(5, {RasterChild(1, "", "wide", 70, 4, 0, 0)}));
    Write("wide.dat", PanelFile(5, {}));
    Write("page.vpf", PageFile(shape));
  }
  std::vector<uint8_t> FirstPanel(int build, const ToneShape& tone = ToneShape()) {
    return PanelFile(build, {RasterChild(1, "c1.dat", "ink", 4, 4, 2, 3), ToneChild(tone),
                             Child(4, "", "words", 0, 0, 10, 20), NestedGroup(build)});
  }
  // Writes and imports a page whose first panel holds a stroke tone; the
  // children after the tone must be read too. Null when the tone is missing.
  const PKTone* ImportStrokeTone(PKPageDocument& page) {
    ToneShape shape;
    shape.kind = 4;
    WritePage(FirstPanel(5, shape));
    EXPECT_EQ(Import(page, "page.vpf"), 0);
    auto* layer = dynamic_cast<PKToneLayer*>(ChildNamed(Panel(page, 0), "tone"));
    EXPECT_NE(ChildNamed(Panel(page, 0), "words"), nullptr);
    if (!layer) return nullptr;
    return &static_cast<PKToneLayerTone&>(layer->GetLayerTone()).Tone();
  }
};

TEST_F(OlderPanelTest, FramesBecomePanelGroupsWithTheirChildren) {
  WritePage(FirstPanel(5));
  PKPageDocument page;
  ASSERT_EQ(Import(page, "page.vpf"), 0);
  // Frames wider than the paper, without a file or without a name are left out;
  // the others are pushed inside the paper.
  PKGroupLayer* first = Panel(page, 0);
  PKGroupLayer* second = Panel(page, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(Panel(page, 2), nullptr);
  EXPECT_EQ(first->GetPanelRect(), KxRect(0, 10, 60, 70));
  EXPECT_EQ(second->GetPanelRect(), KxRect(10, 0, 70, 60));

  // A layer is as wide as the paper unless the frame's content reaches past it.
  PKLayer* ink = ChildNamed(first, "ink");
  ASSERT_NE(ink, nullptr);
  EXPECT_EQ(ink->GetWidth(), 70);
  EXPECT_EQ(ChildNamed(second, "wide")->GetWidth(), 80);
  EXPECT_EQ(Pixel(ink, 1, 11), 200);  // the image lies at the frame's origin
  EXPECT_EQ(ink->GetOpacity(1), 50);

  auto* tone = dynamic_cast<PKToneLayer*>(ChildNamed(first, "tone"));
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->GetDisplayWord(0), 1);  // mode 4 shows as mode 1
  EXPECT_EQ(tone->GetToneColor(), 0x000000u);
  EXPECT_EQ(tone->GetToneKind(), 5);
  ASSERT_NE(ChildNamed(first, "words"), nullptr);
  EXPECT_EQ(ChildNamed(first, "words")->GetTypeCode(), uint32_t(kLayerText));
  auto* nest = dynamic_cast<PKGroupLayer*>(ChildNamed(first, "nest"));
  ASSERT_NE(nest, nullptr);
  EXPECT_NE(ChildNamed(nest, "inner"), nullptr);

  // The converted page saves and reopens with its panels.
  dir.MakeFolder("new");
  KxFilePath saved = Path("new/page.qpg");
  page.SetNoThumbnail(1);
  ASSERT_EQ(page.OnSaveDocument(&saved), 1);
  PKPageDocument back;
  back.OnOpenDocument(saved);
  PKGroupLayer* again = Panel(back, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetChildArray()->GetCount(), first->GetChildArray()->GetCount());
  ASSERT_NE(ChildNamed(again, "ink"), nullptr);
  EXPECT_EQ(Pixel(ChildNamed(again, "ink"), 1, 11), 200);
  EXPECT_NE(ChildNamed(dynamic_cast<PKGroupLayer*>(ChildNamed(again, "nest")), "inner"), nullptr);
}

TEST_F(OlderPanelTest, ToneValuesAndVersionsOfTheNestedGroup) {
  // Colours: 1 black, anything else white; modes 4 and 5 show as 1, others as they are.
  struct Case {
    int mode, colour, build;
    int32_t shown;
    uint32_t rgb;
  } cases[] = {{5, 0, 4, 1, 0xFFFFFF}, {2, 2, 5, 2, 0xFFFFFF}, {3, 1, 4, 3, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    ToneShape tone;
    tone.mode = c.mode;
    tone.colour = c.colour;
    WritePage(FirstPanel(c.build, tone));  // 1.0.4.x nests without the two skipped blocks
    PKPageDocument page;
    ASSERT_EQ(Import(page, "page.vpf"), 0);
    auto* converted = dynamic_cast<PKToneLayer*>(ChildNamed(Panel(page, 0), "tone"));
    ASSERT_NE(converted, nullptr);
    EXPECT_EQ(converted->GetDisplayWord(0), c.shown);
    EXPECT_EQ(converted->GetToneColor(), c.rgb);
    EXPECT_NE(ChildNamed(dynamic_cast<PKGroupLayer*>(ChildNamed(Panel(page, 0), "nest")), "inner"), nullptr);
  }
}

// A point-pattern tone keeps the points its count names: the file holds 32
// whatever the count.
TEST_F(OlderPanelTest, APointPatternToneTakesItsPoints) {
  PKServicesScope engine(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  ToneShape shape;
  shape.kind = 2;
  shape.points = 5;
  WritePage(FirstPanel(5, shape));
  PKPageDocument page;
  ASSERT_EQ(Import(page, "page.vpf"), 0);
  auto* layer = dynamic_cast<PKToneLayer*>(ChildNamed(Panel(page, 0), "tone"));
  ASSERT_NE(layer, nullptr);
  const PKTone& tone = static_cast<PKToneLayerTone&>(layer->GetLayerTone()).Tone();
  EXPECT_EQ(tone.kind, PKTone::kGradation);
  // The point pattern's own angle and its gradation values.
  EXPECT_EQ(tone.angle, 30);
  EXPECT_EQ(tone.gradationReserved, 7);
  EXPECT_EQ(tone.gradationShape, PKTone::kGradationCircular);
  EXPECT_EQ(tone.gradationRepeat, PKTone::kNoRepeat);
  EXPECT_EQ(tone.gradationLength, 2.5);
  EXPECT_EQ(tone.gradationAspect, 80.0);
  ASSERT_EQ(tone.gradationPointCount, 5);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(tone.gradationPoints[k].position, 4 * k) << k;
    EXPECT_EQ(tone.gradationPoints[k].value, 255 - k) << k;
  }
  // The next child is read from where the 32 points end.
  EXPECT_NE(ChildNamed(Panel(page, 0), "words"), nullptr);
}

// The tone block's screen values, name, anchors and kind data reach the
// layer's tone: the origin is the frame's origin plus both offsets less the
// child's position, the rotation centre the frame's origin when it is set.
TEST_F(OlderPanelTest, AToneChildsScreenAnchorsAndDataGoToItsTone) {
  PKServicesScope engine(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  for (int kind : {5, 6}) {
    SCOPED_TRACE(kind);
    ToneShape shape;
    shape.kind = kind;
    shape.centreSet = kind == 5 ? 1 : 0;
    WritePage(FirstPanel(5, shape));
    PKPageDocument page;
    ASSERT_EQ(Import(page, "page.vpf"), 0);
    auto* layer = dynamic_cast<PKToneLayer*>(ChildNamed(Panel(page, 0), "tone"));
    ASSERT_NE(layer, nullptr);
    const PKTone& tone = static_cast<PKToneLayerTone&>(layer->GetLayerTone()).Tone();
    EXPECT_STREQ(tone.description.GetStr(), "dot");
    EXPECT_EQ(tone.linesPerInch, 60.0);
    EXPECT_EQ(tone.angleFollowsPage, 0);
    EXPECT_EQ(tone.rotation, 20);
    EXPECT_EQ(tone.dotShape, 2);
    // The first frame starts at (0, 10) of the 150-dpi paper.
    EXPECT_EQ(layer->GetToneOrigin(), KxPoint(0 + 1 + 3, 10 + 2 + 4));
    EXPECT_EQ(layer->GetRotationCentre(), kind == 5 ? KxPoint(0, 10) : KxPoint(0, 0));
    if (kind == 5) {
      EXPECT_EQ(tone.angle, 45);
      EXPECT_EQ(tone.density, 10);
      ASSERT_NE(tone.toneImage, nullptr);
      ASSERT_NE(tone.maskImage, nullptr);
      EXPECT_EQ(tone.toneImage->GetBitCount(), 1);
      EXPECT_EQ(tone.maskImage->GetBitCount(), 8);
      EXPECT_EQ(tone.toneImage->GetRect(), KxRect(0, 0, 8, 2));
      EXPECT_EQ(tone.tileRect, KxRect(0, 0, 8, 2));
      EXPECT_EQ(Pixel(tone.maskImage, 7, 1), 7);
    } else {
      EXPECT_EQ(tone.kind, PKTone::kMosaic);
      EXPECT_EQ(tone.angle, 15);
      EXPECT_EQ(tone.density, 1);  // a mosaic paints around its dots
      EXPECT_EQ(tone.contrast, -20);
      EXPECT_EQ(tone.brightness, 10);
      ASSERT_EQ(tone.patternDataSize, 4u);
      ASSERT_EQ(tone.thumbnailDataSize, 2u);
      EXPECT_EQ(static_cast<const uint8_t*>(tone.patternData.Lock())[3], 4);
      tone.patternData.Unlock();
    }
  }
}

// Stands in for the vector line engine's converter: inks the left half of the
// rectangle when white is transparent (flag 1) and all of it otherwise.
struct StrokeConv : PKVectorFileConv {
  static inline std::vector<uint8_t> data;
  static inline std::vector<KxRect> rects;
  static inline std::vector<double> layerResolutions;
  void Initialize() override {}
  void Convert(const uint8_t* d, uint32_t size, const KxRect& r, PKBitmapLayer* layer, int flag) override {
    data.assign(d, d + size);
    rects.push_back(r);
    layerResolutions.push_back(layer->GetResolution());
    KxRect ink = r;
    if (flag == 1) ink.right = r.left + r.Width() / 2;
    layer->GetImage()->RectFill(ink, 0, 0xFF000000);
  }
};

// A stroke tone of an older panel file keeps its strokes as two 1-bit images at
// the tone's resolution, drawn by the converter; the children after it are read.
TEST_F(OlderPanelTest, AStrokeToneDrawsItsStrokesIntoTwoImages) {
  PKServicesScope engine(pkServicesChanged([](PKServices& s) {
    pkWireToneEngine(s);
    s.makeVectorFileConv = []() -> PKVectorFileConv* { return new StrokeConv; };
  }));
  PKPageDocument page;
  const PKTone* read = ImportStrokeTone(page);
  ASSERT_NE(read, nullptr);
  const PKTone& tone = *read;
  EXPECT_EQ(tone.kind, PKTone::kVectorTemplate);
  EXPECT_EQ(StrokeConv::data, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(StrokeConv::rects, (std::vector<KxRect>{KxRect(0, 0, 10, 6), KxRect(0, 0, 10, 6)}));
  EXPECT_EQ(StrokeConv::layerResolutions, (std::vector<double>{600.0, 600.0}));
  ASSERT_NE(tone.toneImage, nullptr);
  ASSERT_NE(tone.maskImage, nullptr);
  for (KxVOffscreen* image : {tone.toneImage, tone.maskImage}) {
    EXPECT_EQ(image->GetBitCount(), 1);
    EXPECT_EQ(image->GetRect(), KxRect(0, 0, 10, 6));
    EXPECT_EQ(image->GetResolution(), 200.0);
  }
  const auto bit = [](KxVOffscreen* image, int x, int y) {
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->Get1BitColor() != 0;
  };
  EXPECT_TRUE(bit(tone.toneImage, 4, 5));
  EXPECT_FALSE(bit(tone.toneImage, 5, 5));
  EXPECT_TRUE(bit(tone.maskImage, 9, 5));
  EXPECT_TRUE(bit(tone.maskImage, 0, 0));
}

// Without the vector line engine the stroke tone is still read past, and kept
// as a vector template without images.
TEST_F(OlderPanelTest, AStrokeToneWithoutAConverterKeepsItsKind) {
  PKServicesScope engine(pkServicesChanged([](PKServices& s) { pkWireToneEngine(s); }));
  PKPageDocument page;
  const PKTone* tone = ImportStrokeTone(page);
  ASSERT_NE(tone, nullptr);
  EXPECT_EQ(tone->kind, PKTone::kVectorTemplate);
  EXPECT_EQ(tone->toneImage, nullptr);
}

TEST_F(OlderPanelTest, HostilePanelFilesAreRefused) {
  ToneShape points;
  points.kind = 2;
  points.points = 33;  // the file keeps room for 32
  ToneShape shortBuffer;
  shortBuffer.firstBuffer = 6;  // two rows of 4 bytes need 8
  Bytes deep = RasterChild(2, "", "inner", 4, 4, 0, 0);
  for (int k = 0; k < 40; ++k) {
    Bytes g = Child(6, "", "nest", 70, 100, 0, 0);
    g.block(Bytes().i32(0)).block(Bytes()).block(Bytes().i32(1)).raw(deep.b);
    deep = g;
  }
  const std::vector<std::vector<uint8_t>> files = {
      PanelFile(5, {ToneChild(points)}), PanelFile(5, {ToneChild(shortBuffer)}), PanelFile(5, {deep}),
      PanelFile(5, {RasterChild(1, "../c1.dat", "ink", 4, 4, 0, 0)}),
      PanelFile(5, {RasterChild(1, "", "huge", 1 << 20, 4, 0, 0)})};
  for (size_t i = 0; i < files.size(); ++i) {
    WritePage(files[i]);
    PKPageDocument page;
    EXPECT_EQ(Import(page, "page.vpf"), 0x2001000B) << i;
  }
}

TEST_F(OlderPanelTest, CutAndCorruptedPanelFilesGiveCleanErrors) {
  const std::vector<uint8_t> whole = FirstPanel(5);
  WritePage(whole);
  {
    PKPageDocument page;
    ASSERT_EQ(Import(page, "page.vpf"), 0);
  }
  for (size_t n = 0; n < whole.size(); ++n) {
    Write("panel.dat", std::vector<uint8_t>(whole.begin(), whole.begin() + long(n)));
    PKPageDocument page;
    EXPECT_NE(Import(page, "page.vpf"), 0) << n;
  }
  std::mt19937 random(131);
  for (int round = 0; round < 150; ++round) {
    std::vector<uint8_t> bytes = whole;
    const int flips = 1 + int(random() % 4);
    for (int k = 0; k < flips; ++k) bytes[random() % bytes.size()] = uint8_t(random());
    Write("panel.dat", bytes);
    PKPageDocument page;
    Import(page, "page.vpf");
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
    return pktest::CodeOf([&] { story.ConvertOlderStory(Path("new/new.qst"), Path("old/story.vsf")); });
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
