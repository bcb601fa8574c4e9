// Archive wire forms, sections, strings and the cache, run over the memory
// archive and over a cached archive on a byte vector whose cache is tiny, so
// that section patching and reads cross cache boundaries all the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "KxArchive.h"
#include "KxArchiveMem.h"
#include "KxException.h"
#include "KxRecords.h"
#include "KxString.h"
#include "KxTime.h"
#include "PkThrownCode.h"

namespace {

using Bytes = std::vector<uint8_t>;

using pktest::CodeOf;

// A cached archive over a byte vector: the transport the file archive has,
// without a file.
class VectorArchive : public KxArchive {
public:
  VectorArchive(uint32_t flags, uint32_t cacheSize, Bytes initial = {}) : m_data(std::move(initial)) {
    if (cacheSize == 0) m_cacheOn = 0;
    Init(flags, cacheSize);
    m_length = uint32_t(m_data.size());
  }
  Bytes m_data;
  size_t m_pos = 0;
  int m_writes = 0;

protected:
  uint32_t WriteSelf(const void* data, uint32_t count) override {
    ++m_writes;
    if (m_data.size() < m_pos + count) m_data.resize(m_pos + count);
    std::memcpy(m_data.data() + m_pos, data, count);
    m_pos += count;
    return count;
  }
  uint32_t ReadSelf(void* data, uint32_t count) override {
    uint32_t n = uint32_t(std::min<size_t>(count, m_data.size() - std::min(m_pos, m_data.size())));
    std::memcpy(data, m_data.data() + m_pos, n);
    m_pos += n;
    return n;
  }
  uint32_t SeekSelf(int offset, uint32_t origin) override {
    m_pos = origin == 0 ? uint32_t(offset) : m_pos + offset;
    return uint32_t(m_pos);
  }
};

// One kind of archive under test: makes a saving archive, and a loading one
// over the bytes that were saved.
struct Kind {
  const char* name;
  std::unique_ptr<KxArchive> (*saving)(uint32_t order);
  Bytes (*bytes)(KxArchive& ar);
  std::unique_ptr<KxArchive> (*loading)(const Bytes& bytes, uint32_t order);
};

Bytes memBytes(KxArchive& ar) {
  auto& mem = static_cast<KxArchiveMem&>(ar);
  if (mem.GetImageEnd() == 0) return {};
  auto* p = static_cast<uint8_t*>(mem.Lock());
  Bytes b(p, p + mem.GetImageEnd());
  mem.Unlock();
  return b;
}

std::unique_ptr<KxArchive> memLoading(const Bytes& bytes, uint32_t order) {
  auto ar = std::make_unique<KxArchiveMem>(1 | order, 0);
  ar->Write(bytes.data(), uint32_t(bytes.size()));
  ar->SetMode(KxArchive::kLoading | order);
  return ar;
}

template <uint32_t Cache>
Bytes vecBytes(KxArchive& ar) {
  ar.DoFlush();
  return static_cast<VectorArchive&>(ar).m_data;
}

const Kind kKinds[] = {
    {"mem", [](uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<KxArchiveMem>(1 | order, 0); },
     memBytes, memLoading},
    {"cache3", [](uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(1 | order, 3); },
     vecBytes<3>,
     [](const Bytes& b, uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(order, 3, b); }},
    {"cache4096", [](uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(1 | order, 4096); },
     vecBytes<4096>,
     [](const Bytes& b, uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(order, 4096, b); }},
    {"nocache", [](uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(1 | order, 0); },
     vecBytes<0>,
     [](const Bytes& b, uint32_t order) -> std::unique_ptr<KxArchive> { return std::make_unique<VectorArchive>(order, 0, b); }},
};

constexpr uint32_t LE = KxArchive::kLittleEndian;
constexpr uint32_t BE = KxArchive::kBigEndian;

class ArchiveKinds : public ::testing::TestWithParam<Kind> {};

TEST_P(ArchiveKinds, NestedSectionExampleBytesAndSkip) {
  auto ar = GetParam().saving(LE);
  ar->BeginSection();
  *ar << uint16_t(0x0100);
  ar->BeginSection();
  *ar << uint8_t(0x2A);
  ar->EndSection();
  ar->EndSection();
  *ar << uint8_t(0x77);
  Bytes b = GetParam().bytes(*ar);
  EXPECT_EQ(b, (Bytes{7, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0x2A, 0x77}));

  // An older reader knows only the u16: ending the outer section skips the rest.
  auto in = GetParam().loading(b, LE);
  in->BeginSection();
  EXPECT_EQ(in->GetSectionSize(), 7u);
  uint16_t v = 0;
  *in >> v;
  EXPECT_EQ(v, 0x0100);
  EXPECT_EQ(in->GetRemainingSectionSize(), 5u);
  in->EndSection();
  uint8_t after = 0;
  *in >> after;
  EXPECT_EQ(after, 0x77);
  EXPECT_EQ(in->GetRemainingSectionSize(), 0u);  // outside any section
}

TEST_P(ArchiveKinds, EmptySectionIsFourZeroBytes) {
  auto ar = GetParam().saving(BE);
  ar->BeginSection();
  ar->EndSection();
  EXPECT_EQ(GetParam().bytes(*ar), (Bytes{0, 0, 0, 0}));
}

TEST_P(ArchiveKinds, RemainingSectionSizeAfterPartialRead) {
  Bytes b{0, 0, 0, 6, 1, 2, 3, 4, 5, 6, 9};
  auto in = GetParam().loading(b, BE);
  in->BeginSection();
  uint32_t v = 0;
  *in >> v;
  EXPECT_EQ(in->GetRemainingSectionSize(), 2u);
  in->EndSection();
  uint8_t last = 0;
  *in >> last;
  EXPECT_EQ(last, 9);
}

TEST_P(ArchiveKinds, ReaderPastSectionEndContinuesInPlace) {
  // A reader that reads more than the section holds just goes on.
  Bytes b{0, 0, 0, 1, 0xAA, 0xBB, 0xCC};
  auto in = GetParam().loading(b, BE);
  in->BeginSection();
  uint16_t v = 0;
  *in >> v;
  EXPECT_EQ(v, 0xAABB);
  EXPECT_EQ(in->GetRemainingSectionSize(), 0u);
  in->EndSection();
  uint8_t c = 0;
  *in >> c;
  EXPECT_EQ(c, 0xCC);
}

TEST_P(ArchiveKinds, SectionLengthBeyondStreamIsClamped) {
  // A corrupt length word: the section cannot claim bytes that are not there.
  Bytes b{0, 0, 0x10, 0, 1, 2};
  auto in = GetParam().loading(b, BE);
  in->BeginSection();
  EXPECT_EQ(in->GetRemainingSectionSize(), 2u);
  in->EndSection();
  EXPECT_EQ(in->GetPosition(), 6u);
  uint8_t c = 0;
  EXPECT_EQ(CodeOf([&] { *in >> c; }), 0x20010008);
}

TEST_P(ArchiveKinds, SeekSectionSkipsAWholeSection) {
  auto ar = GetParam().saving(BE);
  ar->BeginSection();
  *ar << int32_t(-5) << "skipped";
  ar->EndSection();
  *ar << int16_t(1234);
  auto in = GetParam().loading(GetParam().bytes(*ar), BE);
  in->SeekSection();
  int16_t v = 0;
  *in >> v;
  EXPECT_EQ(v, 1234);
}

TEST_P(ArchiveKinds, ValueWireForms) {
  struct Case {
    uint32_t order;
    void (*write)(KxArchive&);
    Bytes bytes;
  };
  const Case cases[] = {
      {BE, [](KxArchive& a) { a << 1.0; }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
      {LE, [](KxArchive& a) { a << 1.0; }, {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}},
      {BE, [](KxArchive& a) { a << 1.0f; }, {0x3F, 0x80, 0, 0}},
      {LE, [](KxArchive& a) { a << short(-2); }, {0xFE, 0xFF}},
      {BE, [](KxArchive& a) { a << short(-2); }, {0xFF, 0xFE}},
      {LE, [](KxArchive& a) { a << 0x01020304; }, {4, 3, 2, 1}},
      {BE, [](KxArchive& a) { a << 0x01020304u; }, {1, 2, 3, 4}},
      {BE, [](KxArchive& a) { a << -2L; }, {0xFF, 0xFF, 0xFF, 0xFE}},
      {LE, [](KxArchive& a) { a << 7UL; }, {7, 0, 0, 0}},
      {BE, [](KxArchive& a) { a << (unsigned char)0x80; }, {0x80}},
      {BE, [](KxArchive& a) { a << tagQZRGBCOLOR16{0xA1A2, 0xB1B2, 0xC1C2, 0xD1D2}; },
       {0xB1, 0xB2, 0xC1, 0xC2, 0xD1, 0xD2, 0xA1, 0xA2}},  // red, green, blue, alpha
      {LE, [](KxArchive& a) { a << tagQZHSVCOLOR16{1, 2, 3, 4}; }, {2, 0, 3, 0, 4, 0, 1, 0}},
      {BE, [](KxArchive& a) { a << ""; }, {0, 0}},
      {BE, [](KxArchive& a) { a << (const char*)nullptr; }, {0, 0}},
      {LE, [](KxArchive& a) { a << "ab"; }, {2, 0, 'a', 'b'}},
      {BE, [](KxArchive& a) { a << "a\r\nb"; }, {0, 3, 'a', '\r', 'b'}},
      {BE, [](KxArchive& a) { a << "a\rb"; }, {0, 3, 'a', '\r', 'b'}},  // lone CR keeps the next byte
      {BE, [](KxArchive& a) { a << "a\r"; }, {0, 2, 'a', '\r'}},
  };
  for (const auto& c : cases) {
    auto ar = GetParam().saving(c.order);
    c.write(*ar);
    EXPECT_EQ(GetParam().bytes(*ar), c.bytes) << "case " << (&c - cases);
  }
}

TEST_P(ArchiveKinds, ValuesRoundTripInBothOrders) {
  for (uint32_t order : {LE, BE}) {
    auto ar = GetParam().saving(order);
    *ar << (unsigned char)200 << short(-12345) << (unsigned short)54321 << -7 << 4000000000u << -70000L
        << 4000000000UL << 3.25f << -1e300 << KxString("x\r\ny") << ""
        << tagQZRGBCOLOR16{1, 2, 3, 4} << tagQZHSVCOLOR16{5, 6, 7, 8};
    auto in = GetParam().loading(GetParam().bytes(*ar), order);
    unsigned char uc;
    short s;
    unsigned short us;
    int i;
    unsigned int ui;
    long l;
    unsigned long ul;
    float f;
    double d;
    KxString t1, t2("stale");
    tagQZRGBCOLOR16 rgb{};
    tagQZHSVCOLOR16 hsv{};
    *in >> uc >> s >> us >> i >> ui >> l >> ul >> f >> d >> t1 >> t2 >> rgb >> hsv;
    EXPECT_EQ(rgb.A * 1000 + rgb.R * 100 + rgb.G * 10 + rgb.B, 1234);
    EXPECT_EQ(hsv.A * 1000 + hsv.H * 100 + hsv.S * 10 + hsv.V, 5678);
    EXPECT_EQ(uc, 200);
    EXPECT_EQ(s, -12345);
    EXPECT_EQ(us, 54321);
    EXPECT_EQ(i, -7);
    EXPECT_EQ(ui, 4000000000u);
    EXPECT_EQ(l, -70000L);
    EXPECT_EQ(ul, 4000000000UL);
    EXPECT_EQ(f, 3.25f);
    EXPECT_EQ(d, -1e300);
    EXPECT_STREQ(t1.GetStr(), "x\r\ny");
    EXPECT_STREQ(t2.GetStr(), "");
    EXPECT_EQ(in->GetPosition(), in->GetLength());
  }
}

TEST_P(ArchiveKinds, ReadPastEndThrowsAndLeavesValueAlone) {
  auto in = GetParam().loading(Bytes{1, 2, 3}, BE);
  uint16_t a = 0;
  *in >> a;
  uint32_t v = 0xDEADBEEF;
  EXPECT_EQ(CodeOf([&] { *in >> v; }), 0x20010008);
  EXPECT_EQ(v, 0xDEADBEEFu);
  uint8_t last = 0;
  *in >> last;  // the failed read took nothing
  EXPECT_EQ(last, 3);
  EXPECT_EQ(CodeOf([&] { *in >> last; }), 0x20010008);
}

TEST_P(ArchiveKinds, StringCountBeyondStreamThrows) {
  auto in = GetParam().loading(Bytes{0xFF, 0xF0, 'a', 'b'}, BE);
  KxString s("keep");
  EXPECT_EQ(CodeOf([&] { *in >> s; }), 0x20010008);
  EXPECT_STREQ(s.GetStr(), "keep");
}

TEST_P(ArchiveKinds, WriteToLoadingArchiveAndOversizeValuesAreRefused) {
  auto in = GetParam().loading(Bytes{}, BE);
  EXPECT_EQ(CodeOf([&] { *in << 1; }), 0x20010008);

  auto ar = GetParam().saving(BE);
  EXPECT_EQ(CodeOf([&] { *ar << 0x100000000L; }), 0x20010008);
  EXPECT_EQ(CodeOf([&] { *ar << std::string(65536, 'x').c_str(); }), 0x20010008);
  // Exactly 65535 bytes after the line-break rule still fit.
  std::string fits(65534, 'x');
  fits += "\r\n";
  *ar << fits.c_str();
  auto in2 = GetParam().loading(GetParam().bytes(*ar), BE);
  KxString back;
  *in2 >> back;
  EXPECT_EQ(back.GetLength(), 65536);
}

TEST_P(ArchiveKinds, SeekClampsWhileLoadingAndRereads) {
  auto in = GetParam().loading(Bytes{1, 2, 3, 4, 5}, BE);
  uint8_t c = 0;
  *in >> c >> c;
  EXPECT_EQ(in->Seek(1, 0), 1u);
  *in >> c;
  EXPECT_EQ(c, 2);
  EXPECT_EQ(in->Seek(100, 1), 5u);
  EXPECT_EQ(in->Seek(-1, 1), 4u);
  *in >> c;
  EXPECT_EQ(c, 5);
  EXPECT_EQ(CodeOf([&] { in->Seek(-10, 1); }), 0x20010008);
}

TEST_P(ArchiveKinds, SeededRoundTripOfNestedSections) {
  // Random nesting of sections around values, written and read back.
  std::mt19937 rng(1234);
  auto ar = GetParam().saving(LE);
  std::vector<uint32_t> expect;
  int depth = 0;
  for (int i = 0; i < 3000; ++i) {
    int op = int(rng() % 5);
    if (op == 0 && depth < 6) {
      ar->BeginSection();
      ++depth;
    } else if (op == 1 && depth > 0) {
      ar->EndSection();
      --depth;
    } else {
      uint32_t v = rng();
      *ar << v;
      expect.push_back(v);
    }
  }
  while (depth-- > 0) ar->EndSection();
  Bytes b = GetParam().bytes(*ar);

  // Walk the same structure again and read everything back.
  std::mt19937 rng2(1234);
  auto in = GetParam().loading(b, LE);
  size_t k = 0;
  depth = 0;
  for (int i = 0; i < 3000; ++i) {
    int op = int(rng2() % 5);
    if (op == 0 && depth < 6) {
      in->BeginSection();
      ++depth;
    } else if (op == 1 && depth > 0) {
      in->EndSection();
      --depth;
    } else {
      rng2();
      uint32_t v = 0;
      *in >> v;
      ASSERT_EQ(v, expect[k++]);
    }
  }
  while (depth-- > 0) in->EndSection();
  EXPECT_EQ(in->GetPosition(), uint32_t(b.size()));
}

TEST_P(ArchiveKinds, RandomReadsOfRandomBytesStayInside) {
  // Readers driven by random bytes: each step either succeeds or throws
  // 0x20010008, and the position never leaves the stream.
  std::mt19937 rng(31337);
  for (int round = 0; round < 200; ++round) {
    Bytes data(rng() % 300);
    for (auto& c : data) c = uint8_t(rng() % 4 ? rng() % 8 : rng());  // small counts are likely
    auto in = GetParam().loading(data, rng() % 2 ? LE : BE);
    for (int step = 0; step < 40; ++step) {
      int expected = -1, got = -1;
      int code = CodeOf([&] {
        KxString s;
        unsigned char c;
        switch (rng() % 8) {
          case 0: in->BeginSection(); break;
          case 1: in->EndSection(); break;
          case 2: *in >> s; break;
          case 3: in->ReadJMString(s); break;
          case 4: *in >> c; break;
          case 5: in->SeekSection(); break;
          case 6: in->Seek(int(rng() % 64) - 32, 1); break;
          case 7:  // the byte under the position, whatever the cache did before
            expected = in->GetPosition() < data.size() ? data[in->GetPosition()] : -1;
            *in >> c;
            got = c;
            break;
        }
      });
      ASSERT_TRUE(code == 0 || code == 0x20010008) << code;
      ASSERT_EQ(got, expected);
      ASSERT_LE(in->GetPosition(), in->GetLength());
      ASSERT_EQ(in->GetLength(), uint32_t(data.size()));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ArchiveKinds, ::testing::ValuesIn(kKinds),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KxArchive, EndianModeSwitch) {
  KxArchiveMem ar(LE | 1, 0);
  EXPECT_EQ(ar.GetEndianMode(), LE);
  EXPECT_EQ(ar.SetEndianMode(BE), LE);
  EXPECT_EQ(ar.SetEndianMode(BE), BE);
  EXPECT_EQ(ar.GetEndianMode(), BE);
  ar << short(1) << short(2) << short(3);
  EXPECT_EQ(ar.SetEndianMode(LE), BE);
  ar << short(4);
  EXPECT_EQ(memBytes(ar), (Bytes{0, 1, 0, 2, 0, 3, 4, 0}));
}

TEST(KxArchive, TimeIsStoredAsItsValue) {
  KxArchiveMem ar(1, 0);
  KxTime unset;
  KxTime t;
  t = int32_t(1000000000);
  ar << unset << t;
  EXPECT_EQ(memBytes(ar), (Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0x3B, 0x9A, 0xCA, 0x00}));
  ar.SetMode(2 | 8);
  KxTime a;
  a = int32_t(5);
  KxTime b;
  ar >> a >> b;
  EXPECT_FALSE(a.IsValid());
  EXPECT_TRUE(b == int32_t(1000000000));
  struct tm utc;
  b.GetUTCTime(utc);
  EXPECT_EQ(utc.tm_year, 101);  // 2001-09-09
}

TEST(KxArchive, ModeFromInitFlags) {
  KxArchiveMem ar;
  EXPECT_TRUE(ar.IsLoading());
  EXPECT_EQ(ar.GetEndianMode(), BE);
  ar.Init(1 | 4 | 0x100, 0);  // unknown bits are ignored
  EXPECT_TRUE(ar.IsSaving());
  EXPECT_FALSE(ar.IsLoading());
  EXPECT_EQ(ar.GetEndianMode(), LE);
}

TEST(KxArchive, CacheLimitsTransportCalls) {
  // 1000 small values through a 4096-byte cache reach the transport in one write.
  VectorArchive ar(1, 4096);
  for (int i = 0; i < 1000; ++i) ar << i;
  ar.DoFlush();
  EXPECT_EQ(ar.m_writes, 1);
  EXPECT_EQ(ar.GetLength(), 4000u);
  EXPECT_EQ(ar.GetPosition(), 4000u);
}

TEST(KxArchive, ReadJMStringForms) {
  struct Case {
    Bytes bytes;
    const char* text;
  };
  const Case cases[] = {
      {{3, 'a', '\r', 'c'}, "a\rc"},  // taken as it is, no line-break rule
      {{0}, ""},
      {{0xFF, 0x00, 0x02, 'h', 'i'}, "hi"},
      {{0xFF, 0xFF, 0xFE}, ""},
      {{0xFF, 0xFF, 0xFF, 0, 0, 0, 2, 'o', 'k'}, "ok"},
  };
  for (const auto& c : cases) {
    auto in = memLoading(c.bytes, BE);
    KxString s("x");
    in->ReadJMString(s);
    EXPECT_STREQ(s.GetStr(), c.text);
    EXPECT_EQ(in->GetPosition(), uint32_t(c.bytes.size()));
  }
  // A 4-byte count far beyond the data is refused before anything is allocated.
  auto in = memLoading(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 'a'}, BE);
  KxString s;
  EXPECT_EQ(CodeOf([&] { in->ReadJMString(s); }), 0x20010008);
}

TEST(KxArchiveMem, GrowthSteps) {
  KxArchiveMem ar(1, 0);
  std::vector<uint8_t> big(70000, 7);
  ar.Write(big.data(), uint32_t(big.size()));
  EXPECT_EQ(ar.GetImageCapacity(), 71024u);
  KxArchiveMem small(1, 0);
  small << 1;
  EXPECT_EQ(small.GetImageCapacity(), 65536u);
  small.Write(big.data(), 65533);  // 65537 bytes: one more small step
  EXPECT_EQ(small.GetImageCapacity(), 131072u);
}

// Reads one value of the width (1, 2, 4 or 8 bytes) and gives its bits.
uint64_t readBits(KxArchive& in, uint32_t width) {
  if (width == 1) return [&] { uint8_t x; in >> x; return uint64_t(x); }();
  if (width == 2) return [&] { uint16_t x; in >> x; return uint64_t(x); }();
  if (width == 4) return [&] { uint32_t x; in >> x; return uint64_t(x); }();
  double x;
  in >> x;
  return std::bit_cast<uint64_t>(x);
}

// Values go into the memory image and come out of it in place while they fit; a value that
// reaches past the capacity grows the image through the transport, and reading stops at the
// content's end, not at the block's. Each width in both orders, starting a few bytes before
// the first growth boundary, so that one value straddles it.
TEST(KxArchiveMem, ValuesInPlaceAcrossGrowthAndAtTheEnd) {
  std::mt19937_64 rng(28);
  for (uint32_t order : {LE, BE}) {
    for (uint32_t width : {1u, 2u, 4u, 8u}) {
      SCOPED_TRACE(testing::Message() << "order " << order << " width " << width);
      constexpr uint32_t kLead = 65536 - 13;  // 13 bytes before the first 64 KiB step
      constexpr int kCount = 40;
      KxArchiveMem ar(1 | order, 0);
      Bytes expected(kLead, 0x5A);
      ar.Write(expected.data(), kLead);
      std::vector<uint64_t> values;
      for (int i = 0; i < kCount; ++i) {
        uint64_t v = rng() >> (64 - 8 * width);
        values.push_back(v);
        for (uint32_t b = 0; b < width; ++b) {
          uint32_t shift = 8 * (order == LE ? b : width - 1 - b);
          expected.push_back(uint8_t(v >> shift));
        }
        if (width == 1) ar << uint8_t(v);
        if (width == 2) ar << uint16_t(v);
        if (width == 4) ar << uint32_t(v);
        if (width == 8) ar << std::bit_cast<double>(v);
      }
      EXPECT_EQ(ar.GetPosition(), expected.size());
      EXPECT_EQ(ar.GetLength(), expected.size());
      EXPECT_EQ(ar.GetImageCapacity(), 131072u);
      ASSERT_EQ(memBytes(ar), expected);

      // Read back from a block larger than its content whose spare bytes are not zero.
      QZHANDLE block = qzAlloc(ar.GetImageCapacity(), 0, nullptr);
      auto* p = static_cast<uint8_t*>(qzLock(block));
      std::memcpy(p, expected.data(), expected.size());
      std::memset(p + expected.size(), 0xEE, ar.GetImageCapacity() - expected.size());
      qzUnlock(block);
      KxArchiveMem in;
      in.Attach(block, uint32_t(expected.size()) - 1);  // the last value lacks its last byte
      in.SetEndianMode(order);
      in.Seek(int(kLead), 0);
      for (int i = 0; i < kCount - 1; ++i) ASSERT_EQ(readBits(in, width), values[i]) << "value " << i;
      EXPECT_EQ(CodeOf([&] { readBits(in, width); }), 0x20010008);
      EXPECT_EQ(in.GetPosition(), expected.size() - width);
    }
    // A seek past the content while saving makes the length longer than the content; reading
    // stops at the content's end all the same.
    KxArchiveMem gap(1 | order, 0);
    gap << 7;
    gap.Seek(16, 0);
    gap.SetMode(KxArchive::kLoading | order);
    EXPECT_EQ(readBits(gap, 4), 7u);
    EXPECT_EQ(CodeOf([&] { readBits(gap, 4); }), 0x20010008);
  }
}

TEST(KxArchiveMem, SeekPastEndThenWriteLeavesZeroGap) {
  KxArchiveMem ar(1, 0);
  ar << uint8_t(1);
  ar.Seek(5, 0);
  ar << uint8_t(2);
  EXPECT_EQ(memBytes(ar), (Bytes{1, 0, 0, 0, 0, 2}));
  EXPECT_EQ(ar.GetLength(), 6u);
}

TEST(KxArchiveMem, AttachDettachAndSetMode) {
  KxArchiveMem ar(1 | LE, 0);
  ar << 0x11223344;
  uint32_t size = ar.GetImageEnd();
  QZHANDLE h = ar.Dettach();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(ar.GetLength(), 0u);

  KxArchiveMem in;
  in.Attach(h, size);  // owned from now on
  EXPECT_TRUE(in.IsLoading());
  EXPECT_EQ(in.GetEndianMode(), BE);
  EXPECT_EQ(in.GetLength(), 4u);
  in.SetEndianMode(LE);
  int v = 0;
  in >> v;
  EXPECT_EQ(v, 0x11223344);

  in.SetMode(1 | LE);  // rewinds; writing overwrites in place
  in << 0x55;
  EXPECT_EQ(in.GetPosition(), 4u);
  in.SetMode(2 | LE);
  in >> v;
  EXPECT_EQ(v, 0x55);

  KxArchiveMem bad;
  QZHANDLE small = qzAlloc(4, 0, nullptr);
  EXPECT_EQ(CodeOf([&] { bad.Attach(small, 8); }), 0x20010008);
  qzFree(small);
  in.MemFree();
  EXPECT_EQ(CodeOf([&] { in.Lock(); }), 0x20010008);
}

}  // namespace
