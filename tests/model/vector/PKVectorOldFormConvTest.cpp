#include "PKVectorOldFormConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "KxVOffscreen.h"
#include "KxVOffscreenAutoLock.h"
#include "KxVirtualMemory.h"
#include "PKBitmapLayer.h"
#include "PkThrownCode.h"
#include "VectorTestSupport.h"
#include "kxErrorCodes.h"

using namespace PKTOOL;
using vectortest::Bytes;

namespace {

std::unique_ptr<PKBitmapLayer> Layer() {
  static const bool pool = [] {
    kxCreateVirtualMemoryInFolder(1, 20, nullptr);
    return true;
  }();
  (void)pool;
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
