// Layer data files and grey image files read into raster layer images.
#include <ctime>
#include <memory>
#include <string>

#include "KxLength.h"
#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "LayerTestSupport.h"
#include "PKBitmapLayer.h"
#include "KxException.h"
#include "KxRect.h"
#include "PKLayerFactory.h"
#include "PKServices.h"
#include "PKVectorFileConv.h"
#include "qzw/qzMemory.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

std::vector<uint8_t> Compressed(const std::vector<uint8_t>& data) {
  KxZLib zlib;
  void* block = nullptr;
  uint32_t written = 0;
  zlib.Compress(&block, const_cast<uint8_t*>(data.data()), static_cast<uint32_t>(data.size()), &written, 0);
  std::vector<uint8_t> out(static_cast<uint8_t*>(block), static_cast<uint8_t*>(block) + written);
  qzFreePtr(block);
  return out;
}

Bytes Version(int a, int b, int c, int d) { return Bytes().i32(a).i32(b).i32(c).i32(d); }

class ImportTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsurePool();
    layer.reset(static_cast<PKBitmapLayer*>(CreateLayer(kLayerRaster, 1, nullptr)));
  }
  void MakeImage(int w, int h, int depth) { layer->CreateImage(w, h, depth, 600, "import"); }
  int Pixel(int x, int y) {
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    image->MoveCursor(x, y);
    return image->GetBitCount() == 2 ? image->Get2BitColor() : image->Get8BitColor();
  }
  KxFilePath Write(const Bytes& b) {
    WriteAll(dir.Path() + "/data", b.data);
    return dir.FilePath("data");
  }
  void Import(const KxFilePath& path, int kind, double x = 0, double y = 0) {
    KxLength lx(x, KxLength::kUnitPixel, 600), ly(y, KxLength::kUnitPixel, 600), z;
    layer->ImportImageFile(path, kind, lx, ly, z, z);
  }
  TempFolder dir;
  std::unique_ptr<PKBitmapLayer> layer;
};

// A 10 x 2 image of 8-bit rows (12 bytes a row).
std::vector<uint8_t> Rows8() {
  std::vector<uint8_t> block(24, 0);
  for (int j = 0; j < 10; ++j) block[static_cast<size_t>(j)] = static_cast<uint8_t>(10 + j);
  for (int j = 0; j < 10; ++j) block[static_cast<size_t>(12 + j)] = static_cast<uint8_t>(100 + j);
  block[10] = block[11] = 0xEE;  // padding, never read as pixels
  return block;
}

}  // namespace

TEST_F(ImportTest, EightBitRowsPlainAndCompressedByVersion) {
  for (int minor : {0, 1}) {
    MakeImage(64, 64, 8);
    std::vector<uint8_t> block = Rows8();
    Bytes b = Version(1, 0, minor, 5);
    b.i32(10).i32(2).i32(8).i32(24);
    b.raw(minor == 0 ? block : Compressed(block));
    Import(Write(b), 1, 3, 4);
    EXPECT_EQ(Pixel(3, 4), 10) << minor;
    EXPECT_EQ(Pixel(12, 4), 19);
    EXPECT_EQ(Pixel(13, 4), 0);  // padding is not written
    EXPECT_EQ(Pixel(3, 5), 100);
  }
}

TEST_F(ImportTest, TwoBitPlanes) {
  MakeImage(64, 64, 2);
  // 3 pixels, one row of 4 bytes per plane: colour 1 0 1, coverage 1 1 0.
  std::vector<uint8_t> colour = {0xA0, 0, 0, 0}, cover = {0xC0, 0, 0, 0};
  Bytes b = Version(1, 0, 0, 0);
  b.i32(3).i32(1).i32(1).i32(4).raw(colour).i32(0).i32(4).raw(cover);
  Import(Write(b), 2);
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(1, 0), 2);
  EXPECT_EQ(Pixel(2, 0), 0);  // not covered: transparent whatever the colour bit
}

TEST_F(ImportTest, MissingEmptyAndForeignKinds) {
  MakeImage(16, 16, 8);
  Import(dir.FilePath("missing"), 1);
  Import(Write(Bytes()), 1);
  Bytes b = Version(1, 0, 0, 0);
  b.i32(1).i32(1).i32(8).i32(4).raw({1, 2, 3, 4});
  Import(Write(b), 3);  // another kind reads nothing
  EXPECT_EQ(Pixel(0, 0), 0);
}

// Records what the vector engine's converter would be asked to draw.
struct FakeConv : PKVectorFileConv {
  static inline std::vector<uint8_t> data;
  static inline KxRect rect;
  static inline PKBitmapLayer* layer = nullptr;
  static inline int initialized = 0;
  void Initialize() override { ++initialized; }
  void Convert(const uint8_t* d, uint32_t size, const KxRect& r, PKBitmapLayer* l, int) override {
    data.assign(d, d + size);
    rect = r;
    layer = l;
  }
};

TEST_F(ImportTest, OlderStrokesGoToTheVectorConverter) {
  MakeImage(64, 64, 8);
  Bytes b = Version(1, 0, 1, 0);  // strokes are stored plainly whatever the version
  b.i32(0).i32(0).u32(3).raw({7, 8, 9});
  KxFilePath path = Write(b);
  KxLength x(10, KxLength::kUnitPixel, 600), y(20, KxLength::kUnitPixel, 600);
  KxLength w(30, KxLength::kUnitPixel, 600), h(5, KxLength::kUnitPixel, 600);
  // Without the vector line engine the file is refused, not silently skipped.
  try {
    layer->ImportImageFile(path, 5, x, y, w, h);
    ADD_FAILURE() << "imported without a converter";
  } catch (const KxException&) {
  }
  PKServicesScope conv(pkServicesChanged(
      [](PKServices& s) { s.makeVectorFileConv = []() -> PKVectorFileConv* { return new FakeConv; }; }));
  layer->ImportImageFile(path, 5, x, y, w, h);
  EXPECT_EQ(FakeConv::initialized, 1);
  EXPECT_EQ(FakeConv::data, (std::vector<uint8_t>{7, 8, 9}));
  EXPECT_EQ(FakeConv::rect, KxRect(10, 20, 40, 25));
  EXPECT_EQ(FakeConv::layer, layer.get());
  Bytes cut = Version(1, 0, 0, 0);
  cut.i32(0).i32(0).u32(4).raw({7, 8});  // stated size past the end
  EXPECT_THROW(layer->ImportImageFile(Write(cut), 5, x, y, w, h), KxException);
}

TEST_F(ImportTest, DamagedFilesAreRefusedWithoutStrayWrites) {
  MakeImage(64, 64, 8);
  struct Case {
    const char* what;
    Bytes file;
  };
  std::vector<Case> cases;
  {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(10).i32(2).i32(8).i32(24).raw(std::vector<uint8_t>(20, 7));  // block shorter than stated
    cases.push_back({"short block", b});
  }
  {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(10).i32(3).i32(8).i32(24).raw(std::vector<uint8_t>(24, 7));  // rows beyond the block
    cases.push_back({"rows beyond block", b});
  }
  {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(10).i32(2).i32(8).i32(-4);
    cases.push_back({"negative size", b});
  }
  {
    Bytes b = Version(1, 0, 1, 0);
    b.i32(10).i32(2).i32(8).i32(24).u32(50).raw(std::vector<uint8_t>(50, 0x55));  // not zlib
    cases.push_back({"bad zlib", b});
  }
  {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(0x40000000).i32(0x40000000).i32(8).i32(16).raw(std::vector<uint8_t>(16, 7));
    cases.push_back({"huge geometry", b});
  }
  {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(3).i32(1).i32(1).i32(4).raw({0xA0, 0});  // colour plane cut, no coverage plane
    cases.push_back({"planes cut short", b});
  }
  for (Case& c : cases) {
    int kind = std::string(c.what) == "planes cut short" ? 2 : 1;
    if (kind == 2) MakeImage(64, 64, 2);
    KxFilePath p = Write(c.file);
    EXPECT_NE(CodeOf([&] { Import(p, kind); }), 0) << c.what;
    EXPECT_EQ(Pixel(0, 0), 0) << c.what;
    // Every shorter file is refused too.
    for (size_t n = 1; n < c.file.data.size(); n += 3) {
      WriteAll(dir.Path() + "/data", std::vector<uint8_t>(c.file.data.begin(), c.file.data.begin() + static_cast<long>(n)));
      EXPECT_NE(CodeOf([&] { Import(dir.FilePath("data"), kind); }), 0) << c.what << " " << n;
    }
  }
}

TEST_F(ImportTest, PlaneThatFailsIsReplacedByTheOtherOfSameSize) {
  MakeImage(64, 64, 2);
  Bytes b = Version(1, 0, 0, 0);
  b.i32(3).i32(1).i32(1).i32(4).raw({0xE0, 0, 0, 0}).i32(0).i32(4);  // plane 2 missing
  Import(Write(b), 2);
  EXPECT_EQ(Pixel(0, 0), 3);
  EXPECT_EQ(Pixel(2, 0), 3);
}

TEST_F(ImportTest, RowsPastTheImageEdgeAreNotWritten) {
  MakeImage(8, 8, 8);
  Bytes b = Version(1, 0, 0, 0);
  b.i32(10).i32(2).i32(8).i32(24).raw(Rows8());
  Import(Write(b), 1, 4, 7);
  EXPECT_EQ(Pixel(4, 7), 10);
  EXPECT_EQ(Pixel(7, 7), 13);
}

// A few bytes may state two billion rows of no pixels (width 0): the rows
// outside the image are never visited, so the import ends at once, also
// placed below the top where a row's place passes the int range.
TEST_F(ImportTest, StatedRowsOfNoPixelsAreNotLoopedOver) {
  MakeImage(8, 8, 8);
  for (int kind : {1, 2}) {
    Bytes b = Version(1, 0, 0, 0);
    b.i32(0).i32(0x7FFFFFFF).i32(kind == 1 ? 8 : 1).i32(0);
    if (kind == 2) b.i32(0).i32(0);
    const KxFilePath path = Write(b);
    const std::clock_t start = std::clock();
    Import(path, kind, 0, 3);
    const double seconds = double(std::clock() - start) / CLOCKS_PER_SEC;
    EXPECT_LT(seconds, 0.5) << "kind " << kind;
    EXPECT_EQ(Pixel(0, 3), 0);
  }
}

TEST_F(ImportTest, GreyImageHalves) {
  struct Case {
    int imageWidth, fileWidth, atLeft, version, start;
  } cases[] = {{20, 10, 0, 6, 10}, {20, 10, 1, 7, 0}, {10, 10, 0, 7, 0}};
  for (const Case& c : cases) {
    MakeImage(c.imageWidth, 4, 8);
    std::vector<uint8_t> rows(static_cast<size_t>(c.fileWidth * 2));
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = static_cast<uint8_t>(i + 1);
    Bytes b = Version(1, 0, c.version, 0);
    b.i32(c.fileWidth).i32(2).i32(0).i32(static_cast<int32_t>(rows.size()));
    b.raw(c.version >= 7 ? Compressed(rows) : rows);
    layer->ReadGreyImageFile(Write(b), c.atLeft);
    EXPECT_EQ(Pixel(c.start, 0), 1) << c.imageWidth << c.atLeft;
    EXPECT_EQ(Pixel(c.start, 1), c.fileWidth + 1);  // rows are W bytes, unpadded
    if (c.start > 0) { EXPECT_EQ(Pixel(c.start - 1, 0), 0); }
  }
  Bytes bad = Version(1, 0, 0, 0);
  bad.i32(10).i32(5).i32(0).i32(20).raw(std::vector<uint8_t>(20, 1));
  MakeImage(20, 4, 8);
  EXPECT_EQ(CodeOf([&] { layer->ReadGreyImageFile(Write(bad), 1); }), 0x2001000B);
}

// An older tone area into a tone layer: 1-bit rows padded to 32 bits, most
// significant bit first, placed at (x, y); plain before version 1.0.1.0,
// compressed from it. Only tone layers read it.
TEST_F(ImportTest, ToneAreaRowsGoToAToneLayerAtTheirPlace) {
  // 35 x 2 pixels, rows of 8 bytes: row 0 sets pixels 0, 7, 8 and 34, row 1 pixel 1.
  std::vector<uint8_t> rows(16, 0);
  rows[0] = 0x81;
  rows[1] = 0x80;
  rows[4] = 0x20;
  rows[8] = 0x40;
  rows[7] = 0xFF;  // padding past pixel 34, never read as pixels
  for (int minor : {0, 1}) {
    layer.reset(static_cast<PKBitmapLayer*>(CreateLayer(kLayerTone, -1, nullptr)));
    MakeImage(64, 64, 1);
    Bytes b = Version(1, 0, minor, 0);
    const std::vector<uint8_t> stored = minor == 0 ? rows : Compressed(rows);
    b.i32(35).i32(2).i32(1).i32(int32_t(rows.size())).raw(stored);
    Import(Write(b), 3, 5, 6);
    std::string set;
    KxVOffscreen* image = layer->GetImage();
    KxVOffscreenAutoLock lock(image, 0);
    for (int y = 6; y < 8; ++y)
      for (int x = 0; x < 64; ++x) {
        image->MoveCursor(x, y);
        if (image->Get1BitColor()) set += std::to_string(x) + "," + std::to_string(y) + " ";
      }
    EXPECT_EQ(set, "5,6 12,6 13,6 39,6 6,7 ") << minor;
  }
}
