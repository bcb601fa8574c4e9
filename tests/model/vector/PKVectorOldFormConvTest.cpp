#include "PKVectorOldFormConv.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxZLib.h"
#include "PKBitmapLayer.h"
#include "PkImagePool.h"
#include "PkThrownCode.h"
#include "VectorTestSupport.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using vectortest::Bytes;

namespace {

std::unique_ptr<PKBitmapLayer> Layer() {
  pktest::EnsurePool();
  auto layer = std::make_unique<PKBitmapLayer>();
  layer->SetBaseResolution(1200);
  layer->CreateImage(100, 100, 8, 600.0, "old");
  return layer;
}

int CountSet(KxVOffscreen* image) {
  int n = 0;
  KxVOffscreenAutoLock lock(image, 0);
  for (int y = 0; y < image->GetHeight(); ++y)
    for (int x = 0; x < image->GetWidth(); ++x) {
      image->MoveCursor(x, y);
      n += image->GetColor() != 0;
    }
  return n;
}

// The 512-byte block header with the version word at offset 12.
Bytes Header(uint32_t version) {
  Bytes b;
  for (int i = 0; i < 3; ++i) b.u32(0);
  b.u32(version);
  while (b.data.size() < 512) b.u8(0);
  return b;
}

// A stroke record: a square pen of half-width `pen` inches, points along a
// horizontal line in inches, and two change points.
Bytes Stroke(const std::vector<std::pair<float, float>>& pts, float pen = 0.01f, uint32_t flags = 0,
             int changes = 2) {
  Bytes body;
  for (int i = 0; i < 4; ++i) body.u32(0);
  body.u32(0x000000).u32(flags).u32(1).u32(0);
  body.u32(4).f32(-pen).f32(-pen).f32(pen).f32(-pen).f32(pen).f32(pen).f32(-pen).f32(pen);
  body.u32(uint32_t(pts.size()));
  float length = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    if (i) length += std::hypot(pts[i].first - pts[i - 1].first, pts[i].second - pts[i - 1].second) * 4800;
    body.f32(pts[i].first).f32(pts[i].second).f32(length);
  }
  body.u32(uint32_t(changes));
  for (int i = 0; i < changes; ++i) body.f32(1.0f).f32(i == 0 ? 0.0f : length);
  for (int i = 0; i < 4; ++i) body.u32(0);
  Bytes rec;
  rec.u32(3).u32(uint32_t(body.data.size())).u32(0).raw(body.data);
  return rec;
}

Bytes Group(const std::vector<Bytes>& children, uint32_t dataSize = 0, uint32_t storage = 0) {
  Bytes body;
  for (int i = 0; i < 4; ++i) body.u32(0);
  body.u32(dataSize);
  if (dataSize) {
    body.u32(storage).u32(dataSize);
    for (uint32_t i = 0; i < dataSize; ++i) body.u8(0xEE);
  }
  for (int i = 0; i < 7; ++i) body.u32(0);
  for (auto& c : children) body.raw(c.data);
  Bytes rec;
  rec.u32(2).u32(uint32_t(body.data.size())).u32(uint32_t(children.size())).raw(body.data);
  return rec;
}

std::vector<uint8_t> Block(const Bytes& record, uint32_t version = 0x10000) {
  Bytes b = Header(version);
  b.raw(record.data);
  return b.data;
}

int Convert(const std::vector<uint8_t>& block, PKBitmapLayer* layer, int white = 0) {
  PKVectorOldFormConv conv;
  conv.Initialize();
  conv.Convert(block.data(), uint32_t(block.size()), KxRect(0, 0, 100, 100), layer, white);
  return CountSet(layer->GetImage());
}

}  // namespace

TEST(PKVectorOldFormConv, RecordFormStrokesInGroupsAreDrawn) {
  auto layer = Layer();
  Bytes other;
  other.u32(7).u32(20).u32(0);
  for (int i = 0; i < 5; ++i) other.u32(0xABCDEF01);  // skipped by its size
  Bytes line = Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}, {0.15f, 0.08f}});
  std::vector<uint8_t> block = Block(Group({other, Group({line}, 8, 0)}));
  int drawn = Convert(block, layer.get());
  // 0.13 inch long (78 pixels) and 0.02 inch wide (12 pixels).
  EXPECT_NEAR(drawn, 78 * 12, 250);

  auto none = Layer();
  EXPECT_EQ(Convert(Block(Group({line}), 0x30000), none.get()), 0);
  // One point or one change point: read over, nothing drawn.
  EXPECT_EQ(Convert(Block(Group({Stroke({{0.02f, 0.08f}})})), none.get()), 0);
  EXPECT_EQ(Convert(Block(Group({Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}}, 0.01f, 0, 1)})), none.get()), 0);
}

TEST(PKVectorOldFormConv, DamagedBlocksEndWithAnErrorAndStayInside) {
  Bytes line = Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}});
  auto layer = Layer();
  EXPECT_EQ(pktest::CodeOf([&] { Convert(Block(Group({line}, 8, 2)), layer.get()); }), KXERR_VECTOR_DATA);

  std::vector<uint8_t> block = Block(Group({line}));
  for (size_t cut : {size_t(16), size_t(520), block.size() - 30, block.size() - 1}) {
    std::vector<uint8_t> shorter(block.begin(), block.begin() + long(cut));
    EXPECT_EQ(pktest::CodeOf([&] { Convert(shorter, layer.get()); }), KXERR_VECTOR_DATA) << cut;
  }
  // A count far past the end, and groups nested without end.
  std::vector<uint8_t> huge = block;
  huge[512 + 8] = 0xFF, huge[512 + 9] = 0xFF, huge[512 + 10] = 0xFF;
  EXPECT_EQ(pktest::CodeOf([&] { Convert(huge, layer.get()); }), KXERR_VECTOR_DATA);
  Bytes deep = line;
  for (int i = 0; i < 100; ++i) deep = Group({deep});
  EXPECT_EQ(pktest::CodeOf([&] { Convert(Block(deep), layer.get()); }), KXERR_VECTOR_DATA);
}

TEST(PKVectorOldFormConv, PensAndColours) {
  float outline[] = {-0.25f, 0.1f, 0.2f, -0.05f, 0.0f, 0.25f};
  _VBIGPENHEAD pen = PKVectorOldFormConv::BuildPen(outline, 3);
  EXPECT_FLOAT_EQ(pen.tipSize, 1200.0f);
  EXPECT_EQ(pen.tipShape, 2);
  EXPECT_EQ(pen.vertices[0], -30);
  EXPECT_EQ(pen.vertices[5], 30);
  EXPECT_NEAR(pen.vertices[1], 12, 1);  // 0.1 of 0.25, truncated
  std::vector<float> many(80, 0.1f);
  EXPECT_EQ(PKVectorOldFormConv::BuildPen(many.data(), 40).tipVertexCount, 32);

  PKVectorOldFormConv conv;
  EXPECT_EQ(conv.ColorOf(0x00FFFFFFu, false), 0xFFFFFFFFu);
  EXPECT_EQ(conv.ColorOf(0xFFFFFFFFu, false), 0xFFFFFFFFu);
  EXPECT_EQ(conv.ColorOf(0x12345678u, true), 0u);
  auto layer = Layer();
  // White strokes become transparent with the flag: nothing shows on a clear image.
  Bytes white;
  {
    Bytes line = Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}});
    white = line;
    // colour word at offset 12 + 16 of the record
    white.data[28] = white.data[29] = white.data[30] = 0xFF;
  }
  EXPECT_EQ(Convert(Block(Group({white})), layer.get(), 1), 0);
}

TEST(PKVectorOldFormConv, SprayStrokesAndFillRecords) {
  auto layer = Layer();
  // Spray: density 3 (56 dots per position), dot size step 4 (about 3 pixels across).
  Bytes spray = Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}, {0.15f, 0.08f}}, 0.02f, 0x400u | (4u << 24) | (3u << 28));
  int dots = Convert(Block(Group({spray})), layer.get());
  EXPECT_GT(dots, 100);
  EXPECT_LT(dots, 78 * 24);  // scattered, not a solid band

  // A fill record seeded inside a closed square of strokes fills its inside.
  auto filled = Layer();
  Bytes square = Stroke({{0.02f, 0.02f}, {0.12f, 0.02f}, {0.12f, 0.12f}, {0.02f, 0.12f}, {0.02f, 0.02f}}, 0.004f);
  Bytes fill;
  {
    Bytes body;
    for (int i = 0; i < 4; ++i) body.u32(0);
    body.u32(0).u32(0).f32(0.07f).f32(0.07f).u32(3).u8(1).u8(2).u8(3);
    for (int i = 0; i < 4; ++i) body.u32(0);
    fill.u32(4).u32(uint32_t(body.data.size())).u32(0).raw(body.data);
  }
  int outline = Convert(Block(Group({square})), Layer().get());
  int both = Convert(Block(Group({square, fill})), filled.get());
  EXPECT_GT(both - outline, 50 * 50);  // the inside, about 60 x 60 pixels less the pen
}

// Stored strokes whose points lie at the ends of the coordinate range, or
// whose pen is huge, convert without error, and the sampler and the spray
// drawer compute them without overflow (which the sanitizer build checks).
TEST(PKVectorOldFormConv, HugeCoordinatesAndPensDrawNoWrappedStrokes) {
  const std::vector<Bytes> strokes = {
      Stroke({{1e30f, 1e30f}, {-1e30f, -1e30f}, {1e30f, -1e30f}}),
      Stroke({{0.02f, 0.08f}, {4e5f, 0.08f}, {-4e5f, 0.08f}, {0.1f, 0.08f}}),
      Stroke({{4e5f, 4e5f}, {4.1e5f, 4e5f}, {4.2e5f, 4e5f}}, 0.02f, 0x400u | (4u << 24) | (3u << 28)),
      Stroke({{0.02f, 0.08f}, {0.1f, 0.08f}, {0.15f, 0.08f}}, 1e30f, 0x400u | (15u << 24) | (15u << 28)),
  };
  for (size_t i = 0; i < strokes.size(); ++i) {
    auto layer = Layer();
    EXPECT_EQ(pktest::CodeOf([&] { Convert(Block(Group({strokes[i]})), layer.get()); }), 0) << i;
  }
}

// ---- The table form ----
namespace {

struct TableLine {
  std::vector<std::array<int32_t, 4>> points;  // x, y, length, flags
  std::vector<std::pair<int32_t, int32_t>> scales;
  std::vector<std::pair<int32_t, int32_t>> corners;
  std::vector<int32_t> attributes;  // 8 words, or none for no row
};

// A table-form block at R = 600 (coordinate units are the test layer's
// pixels), P = 8 (pressure 256 is 1.0), Q = 0, with one square pen of
// half-width `pen` coordinate units.
std::vector<uint8_t> TableBytes(const std::vector<TableLine>& strokes, int32_t pen = 3, uint32_t padding = 0) {
  Bytes t;
  t.u32(uint32_t(strokes.size()));
  for (auto& s : strokes) {
    t.u32(uint32_t(s.points.size()));
    for (auto& p : s.points) t.i32(p[0]).i32(p[1]).i32(p[2]).i32(p[3]);
  }
  t.u32(uint32_t(strokes.size()));
  for (auto& s : strokes) {
    t.u32(uint32_t(s.scales.size()));
    for (auto& e : s.scales) t.i32(e.first).i32(e.second);
  }
  t.u32(1).u32(1).u32(1 + padding).u32(0);
  for (uint32_t i = 0; i < 4 * (1 + padding); ++i) t.u32(0xDDDDDDDD);
  t.u32(uint32_t(strokes.size()));
  for (auto& s : strokes) {
    bool any = !s.corners.empty();
    t.u32(any ? 1 : 0);
    if (!any) continue;
    t.u32(1);
    for (int i = 0; i < 6; ++i) t.u32(0);
    t.u32(uint32_t(s.corners.size())).u32(0);
    for (auto& c : s.corners) t.i32(c.first).i32(c.second);
  }
  uint32_t rows = 0;
  for (auto& s : strokes) rows += !s.attributes.empty();
  t.u32(rows);
  for (auto& s : strokes)
    for (int32_t w : s.attributes) t.i32(w);
  t.u32(1).u32(4).u32(0).i32(-pen).i32(-pen).i32(pen).i32(-pen).i32(pen).i32(pen).i32(-pen).i32(pen);
  return t.data;
}

// The block around the tables; the unpacked size word leaves `slack` bytes
// of the inflated buffer over.
std::vector<uint8_t> Pack(const std::vector<uint8_t>& tables, uint32_t R = 600, int64_t slack = 4096) {
  Bytes b = Header(0x20000);
  std::vector<uint8_t>& d = b.data;
  auto put = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) d[at + i] = uint8_t(v >> (8 * i));
  };
  put(16, R), put(20, 8), put(24, 0), put(36, uint32_t(int64_t(tables.size()) + slack - 4096));
  KxZLib zlib;
  void* packed = nullptr;
  uint32_t written = 0;
  zlib.Compress(&packed, const_cast<uint8_t*>(tables.data()), uint32_t(tables.size()), &written, 0);
  const uint8_t* p = static_cast<const uint8_t*>(packed);
  d.insert(d.end(), p, p + written);
  qzFreePtr(packed);
  return d;
}

std::vector<uint8_t> TableBlock(const std::vector<TableLine>& strokes) { return Pack(TableBytes(strokes)); }

TableLine Horizontal(int32_t attributes = 0, int32_t taperIn = 0) {
  TableLine s;
  // The second point repeats the first's position: it replaces it.
  s.points = {{{10, 50, 0, 0}}, {{10, 50, 0, 0}}, {{90, 50, 80, 0}}};
  s.scales = {{256, 0}, {256, 40}, {256, 80}};
  s.attributes = {attributes, 0, 0, taperIn, 0, 0, 0, 0};
  return s;
}

}  // namespace

TEST(PKVectorOldFormConv, TableFormLinesAndAreas) {
  // A line without an attribute row: pen 0, opaque black, a 6-pixel band.
  TableLine plain = Horizontal();
  plain.attributes.clear();
  int drawn = Convert(TableBlock({plain}), Layer().get());
  EXPECT_NEAR(drawn, 80 * 6, 60);

  // Width by pressure, fading in over the whole line: a wedge of about half.
  int wedge = Convert(TableBlock({Horizontal(0x80 | 0x1000, 80)}), Layer().get());
  EXPECT_GT(wedge, 80 * 6 / 4);
  EXPECT_LT(wedge, 80 * 6 * 3 / 4);

  // Seven corner points: one 40 x 40 quadrilateral, the last three unused.
  TableLine area;
  area.corners = {{10, 10}, {50, 10}, {50, 50}, {10, 50}, {60, 60}, {90, 60}, {90, 90}};
  area.attributes = {0x20, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_NEAR(Convert(TableBlock({area}), Layer().get()), 40 * 40, 100);

  // No colour, or a pen the table does not hold: nothing shows.
  EXPECT_EQ(Convert(TableBlock({Horizontal(0x100)}), Layer().get()), 0);
  TableLine noPen = Horizontal();
  noPen.attributes[2] = 3;
  EXPECT_EQ(Convert(TableBlock({noPen}), Layer().get()), 0);

  // Spray dots of radius 1 unit, 20 per position: scattered around the line.
  int spray = Convert(TableBlock({Horizontal(0x10), area}), Layer().get()) - 40 * 40;
  TableLine sprayLine = Horizontal(0x10);
  sprayLine.attributes[7] = (1 << 16) | 20;
  int dots = Convert(TableBlock({sprayLine}), Layer().get());
  EXPECT_NEAR(spray, 0, 100);  // no dots per position: nothing but the area
  EXPECT_GT(dots, 20);
  EXPECT_LT(dots, 80 * 6);
}

TEST(PKVectorOldFormConv, DamagedTableFormsEndQuietly) {
  std::vector<uint8_t> good = TableBlock({Horizontal()});
  ASSERT_GT(Convert(good, Layer().get()), 300);
  std::vector<std::vector<uint8_t>> bad;
  bad.push_back(std::vector<uint8_t>(good.begin(), good.end() - 9));  // stream cut short
  bad.push_back(Pack(TableBytes({Horizontal()}), 0));                 // no coordinate unit
  bad.push_back(Pack(TableBytes({Horizontal()}, 3, 400), 600, -16));  // more output than announced
  std::vector<uint8_t> huge = good;
  huge[36] = huge[37] = huge[38] = huge[39] = 0xFF;  // an unpacked size past the limit
  bad.push_back(huge);
  std::vector<uint8_t> packed = good;
  packed[514] = 0x7F;  // a packed size past the block
  bad.push_back(packed);
  for (size_t i = 0; i < bad.size(); ++i) EXPECT_EQ(Convert(bad[i], Layer().get()), 0) << i;

  // Damaged counts and values inside the tables: read within the buffer
  // (with no slack left over) and stop, or draw what they say.
  TableLine area;
  area.corners = {{10, 10}, {50, 10}, {50, 50}, {10, 50}};
  area.attributes = {0x20, 0, 0, 0, 0, 0, 0, 0};
  std::vector<uint8_t> tables = TableBytes({Horizontal(0x80 | 0x1000 | 0x2000, 20), area, Horizontal(0x10)});
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    std::vector<uint8_t> t = tables;
    size_t at = (seed * 7919u) % t.size();
    t[at] ^= uint8_t(0x80 | seed * 37);
    EXPECT_NO_THROW(Convert(Pack(t, 600, 0), Layer().get())) << seed;
  }
}
