// Version header of the program's documents and the shared constants.
#include "PKConstants.h"
#include "PKDocument.h"
#include "LayerTestSupport.h"

using namespace PKTOOL;
using namespace layertest;

namespace {

class TestDoc : public PKDocument {
public:
  TestDoc() : PKDocument(kCreator, 0x504B4C59u, 0x0400) {}
};

std::vector<uint8_t> Header(uint32_t kind, uint16_t version, uint32_t product) {
  return Bytes().u32(kind).u16(version).u32(product).data;
}

}  // namespace

TEST(PKDocument, WritesKindVersionAndProductWordLittleEndian) {
  TestDoc doc;
  MemOut out;
  doc.WriteVersionInfo(out.ar);
  EXPECT_EQ(out.Bytes(), Header(0x504B4C59u, 0x0400, 0x80000000u));
  EXPECT_EQ(doc.GetEndianMode(0), 4u);
  EXPECT_EQ(doc.GetEndianMode(1), 4u);
}

TEST(PKDocument, ReadVersionAcceptsSameMajorAndRefusesOthers) {
  struct Case {
    uint32_t kind;
    uint16_t version;
    int code;
  } cases[] = {
      {0x504B4C59u, 0x0400, 0},
      {0x504B4C59u, 0x04FF, 0},  // same major, any minor
      {0x504B4C59u, 0x0200, 0},  // older
      {0x504B4C59u, 0x0500, 0x2001000C},
      {0x504B5047u, 0x0400, 0x2001000B},  // another kind (a page header)
  };
  for (const Case& c : cases) {
    MemIn in(Header(c.kind, c.version, 0x10000000u));
    uint16_t read = 0;
    EXPECT_EQ(CodeOf([&] { read = ReadDocumentVersion(in.ar, 0x504B4C59u, 0x0400); }), c.code) << c.version;
    if (!c.code) {
      EXPECT_EQ(read, c.version);
      EXPECT_EQ(in.ar.GetPosition(), 10u);
    }
  }
}

TEST(PKDocument, ProductWordIsRewrittenAfterReading) {
  TestDoc doc;
  MemIn in(Header(0x504B4C59u, 0x0400, 0x10000000u));
  doc.ReadVersionInfo(in.ar);
  EXPECT_EQ(doc.GetSerializeVersion(), 0x0400);
  MemOut out;
  doc.WriteVersionInfo(out.ar);
  EXPECT_EQ(out.Bytes(), Header(0x504B4C59u, 0x0400, 0x80000000u));
}

TEST(PKDocument, TruncatedHeaderThrows) {
  TestDoc doc;
  std::vector<uint8_t> h = Header(0x504B4C59u, 0x0400, 0x80000000u);
  for (size_t n = 0; n < h.size(); ++n) {
    MemIn in(std::vector<uint8_t>(h.begin(), h.begin() + static_cast<long>(n)));
    EXPECT_NE(CodeOf([&] { doc.ReadVersionInfo(in.ar); }), 0) << n;
  }
}

TEST(PKConstants, RoundUpTo32) {
  const int cases[][2] = {{0, 0}, {1, 32}, {31, 32}, {32, 32}, {64, 64}, {65, 96}};
  for (const auto& c : cases) EXPECT_EQ(RoundUpTo32(c[0]), c[1]) << c[0];
}

TEST(PKConstants, MemoryLabelsByThreshold) {
  const uint64_t base = 0x7D00000;
  EXPECT_STREQ(GetMemorySizeLabel(base * 2), "256MB");
  EXPECT_STREQ(GetMemorySizeLabel(base * 2 - 1), "128MB");
  EXPECT_STREQ(GetMemorySizeLabel(base - 1), "64MB");
  EXPECT_STREQ(GetMemorySizeLabel(0x19000000), "400MB");
  EXPECT_STREQ(GetMemorySizeLabel(base * 24), "3GB");
  EXPECT_STREQ(GetMemorySizeLabel(base * 16 + 5), "2GB");
}

TEST(PKConstants, ToolLengthRangesInMillimetres) {
  PKLengthRange r = GetToolLengthRange(8);
  EXPECT_EQ(r.minimum.GetData(), 1.0);
  EXPECT_EQ(r.maximum.GetData(), 100.0);
  EXPECT_EQ(r.defaultValue.GetData(), 10.0);
  EXPECT_EQ(r.defaultValue.GetUnit(), KxLength::kUnitMillimeter);
  EXPECT_EQ(GetToolLengthRange(16).defaultValue.GetData(), 0.2);
  int w = 0, h = 0;
  GetPaletteSize(4, 4, 18, w, h);
  EXPECT_EQ(w, 388);
  EXPECT_EQ(h, 186);
}
