// Framework parameter blocks: the byte layout written, the reader's bounds, memory
// blocks that grow without losing bytes, and the numeric control set up from a block.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "PKFPMemory.h"
#include "PKFPParam.h"
#include "PKWFPValueControl.h"
#include "win32/user.h"

namespace {

// Takes GetLength() bytes, not GetCapacity(), so room grown ahead of the content never enters a
// comparison.
std::vector<uint8_t> Bytes(const PKFPParam& p) { return {p.GetData(), p.GetData() + p.GetLength()}; }

TEST(FPMemory, AllocateZeroAndResizeZero) {
  PKFPMemory m(16);
  EXPECT_EQ(m.GetCapacity(), 16u);
  // Allocate(0) drops the block itself: null data and capacity 0. Resize(0) below only sets the
  // length back and keeps the 40 bytes for reuse.
  m.Allocate(0);
  EXPECT_EQ(m.GetData(), nullptr);
  EXPECT_EQ(m.GetCapacity(), 0u);
  PKFPParam p;
  p.Resize(40);
  p.Resize(0);
  EXPECT_EQ(p.GetLength(), 0);
  EXPECT_EQ(p.GetCapacity(), 40u);
  EXPECT_THROW(PKFPError::Raise(1), PKFPError);
  EXPECT_NO_THROW(PKFPError::Raise(0));
}

TEST(FPMemory, AppendKeepsEveryByteAcrossDoublings) {
  PKFPParam p;
  // The returned pointer is used within the same statement because a later Append may grow the
  // block and move it. The pattern i * 7 modulo 256 repeats only after 256 bytes, so bytes lost or
  // shifted by a smaller step while growing would show.
  for (int i = 0; i < 1000; ++i) *p.Append(1) = uint8_t(i * 7);
  ASSERT_EQ(p.GetLength(), 1000);
  for (int i = 0; i < 1000; ++i) ASSERT_EQ(p.GetData()[i], uint8_t(i * 7)) << i;
}

TEST(FPParam, WritesTheBigEndianLayout) {
  PKFPParam p;
  PKFPSetParam w(&p, 10114);
  w.AddFixed(2, 655360);
  w.AddPair(1, 1, 2);
  // Stored in hundredths: 0.1 becomes 10 and 200 becomes 20000, or 0x4E20. The step 100 and the
  // unit 1281 (0x0501) take two bytes each, which makes 16 bytes with the three four-byte numbers.
  w.AddRealRange(2, 0.1, 200, 0, 100, 1281);
  // Same 16-byte shape, but the limits are stored as whole numbers; the fallback -1 becomes four
  // 0xFF bytes and must come back signed.
  w.AddIntRange(3, 1, 20, -1, 10, 0);
  // Each item is a 10-byte head, whose last four bytes give the payload size, followed by the
  // payload. Any change to this table breaks blocks that were already written.
  const std::vector<uint8_t> expected = {
      0, 0, 0, 100, 0, 0, 0x27, 0x82,                      // header: 100, 10114
      0, 8, 0, 2, 1, 2, 0, 0, 0, 4, 0, 0x0A, 0, 0,          // tag 2 fixed 10.0
      0, 8, 0, 1, 1, 4, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 2,  // pair {1, 2}
      0, 8, 0, 2, 0x11, 2, 0, 0, 0, 16, 0, 0, 0, 10, 0, 0, 0x4E, 0x20, 0, 0, 0, 0, 0, 100, 5, 1,
      0, 8, 0, 3, 0x11, 1, 0, 0, 0, 16, 0, 0, 0, 1, 0, 0, 0, 20, 0xFF, 0xFF, 0xFF, 0xFF, 0, 10, 0, 0};
  EXPECT_EQ(Bytes(p), expected);

  PKFPParamReader r(p);
  EXPECT_EQ(r.GetFormatWord(), 100u);
  EXPECT_EQ(r.GetFilterId(), 10114u);
  ASSERT_TRUE(r.Find(2, kPKFPFixed));
  EXPECT_DOUBLE_EQ(r.GetReal(), 10.0);
  ASSERT_TRUE(r.Find(1, kPKFPPair));
  int32_t a = 0, b = 0;
  r.GetPair(a, b);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  PKFPRealRange rr;
  // Tag 2's first item is the fixed one: Find stops there and answers 0 for the range.
  EXPECT_FALSE(r.Find(2, kPKFPRealRange));
  // Found after a failed search: every Find walks from the first item again. Had it gone on from
  // the pair, the search above would have reached tag 2's range and succeeded.
  ASSERT_TRUE(r.Find(3, kPKFPIntRange));
  PKFPIntRange ir;
  r.GetIntRange(ir);
  EXPECT_EQ(ir.minimum, 1);
  EXPECT_EQ(ir.maximum, 20);
  EXPECT_EQ(ir.fallback, -1);
  EXPECT_EQ(ir.pageStep, 10);
  (void)rr;
}

TEST(FPParam, ReaderStopsAtShortBlocksAndItemsThatDoNotFit) {
  PKFPParam p;
  {
    PKFPSetParam w(&p, 7);
    w.AddInt(1, 11);
    w.AddInt(2, 22);
    w.AddInt(3, 33);
  }
  // Each length from 0 to 7 has no header, hence no items.
  for (long n = 0; n < 8; ++n) {
    PKFPParamReader r(p.GetData(), n);
    EXPECT_EQ(r.GetFilterId(), 0u) << n;
    EXPECT_FALSE(r.Find(1, kPKFPInteger)) << n;
  }
  // The last item declares one byte more than follows its header.
  std::vector<uint8_t> bytes = Bytes(p);
  // The last item is 10 bytes of head and 4 of payload, so the fifth byte from the end is the
  // lowest byte of its size; 4 becomes 5.
  bytes[bytes.size() - 5] = 5;
  PKFPParamReader r(bytes.data(), long(bytes.size()));
  EXPECT_TRUE(r.Find(1, kPKFPInteger));
  EXPECT_EQ(r.GetInt(), 11);
  // Items ahead of the damaged one stay readable; only the walk past it ends.
  EXPECT_TRUE(r.Find(2, kPKFPInteger));
  EXPECT_FALSE(r.Find(3, kPKFPInteger));
  // A header cut inside an item's 10-byte head ends the walk too.
  PKFPParamReader cut(p.GetData(), 8 + 14 + 9);
  // The 31 bytes hold the 8-byte header, the whole first item of 14 bytes and 9 of the second
  // item's 10 head bytes.
  EXPECT_TRUE(cut.Find(1, kPKFPInteger));
  EXPECT_FALSE(cut.Find(2, kPKFPInteger));
}

TEST(FPParam, SameTagFirstOfAnotherTypeIsNotFound) {
  PKFPParam p;
  PKFPSetParam w(&p, 1);
  w.AddFixed(4, 1);
  // The pair is hidden behind the fixed value: the first item with the tag decides, so using one
  // tag twice makes the later item unreachable.
  w.AddPair(4, 4, 9);
  PKFPParamReader r(p);
  EXPECT_FALSE(r.Find(4, kPKFPPair));
  EXPECT_TRUE(r.Find(4, kPKFPFixed));
}

// Gives each test a fresh hidden parent, since an edit with WS_CHILD can't be created without one.
struct ValueControlFixture : ::testing::Test {
  HWND parent = nullptr;
  void SetUp() override {
    parent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
  }
  void TearDown() override { DestroyWindow(parent); }
  std::string Text(const KxWEdit& edit) {
    char text[64] = {};
    GetWindowTextA(edit.GetHandle(), text, sizeof text);
    return text;
  }
};

TEST_F(ValueControlFixture, RealParameterTakesRangeUnitAndValue) {
  PKFPParam values, ranges;
  {
    PKFPSetParam v(&values, 10114);
    v.AddFixed(2, 10 * 65536);
    // The value and its range come from separate blocks and are matched by tag 2 alone; the filter
    // ids differ, 10114 and 0.
    PKFPSetParam d(&ranges, 0);
    d.AddRealRange(2, 0.1, 200, 0, 100, PKWFPValueControl::kUnitPercent);
  }
  PKWFPValueControl control(1019, 1004, 1393, 2);
  // The edit needs its window before InitFromParams, because Text reads the formatted value back
  // through the handle.
  ASSERT_TRUE(control.m_edit.Create(parent, WS_CHILD, 0, 1004, "", 0, 0, 80, 20));
  control.InitFromParams(values, ranges);
  EXPECT_STREQ(control.m_edit.m_strFormat.GetStr(), "%0.1f%%");
  EXPECT_DOUBLE_EQ(control.m_edit.m_dMinimum, 0.1);
  EXPECT_DOUBLE_EQ(control.m_edit.m_dMaximum, 200.0);
  // A fallback of 0 under a minimum of 0.1 is raised to the minimum.
  EXPECT_DOUBLE_EQ(control.m_edit.m_dFallback, 0.1);
  EXPECT_EQ(Text(control.m_edit), "10.0%");
  int maximum = 0, minimum = 0;
  // GetRange hands out the maximum first. With one decimal the slider counts tenths: 200.0 is
  // 2000, 0.1 is 1 and the value 10.0 is position 100.
  control.m_slider.GetRange(&maximum, &minimum);
  EXPECT_EQ(maximum, 2000);
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(control.m_slider.GetPos(), 100);
  EXPECT_EQ(control.m_slider.m_nPageStep, 100);
  EXPECT_TRUE(control.m_button.GetStyle() & KxWFlatButton::kPopup);
}

TEST_F(ValueControlFixture, IntegerParameterAndMissingParameter) {
  PKFPParam values, ranges;
  {
    PKFPSetParam v(&values, 10119);
    v.AddInt(3, 7);
    PKFPSetParam d(&ranges, 0);
    d.AddIntRange(3, 1, 20, 1, 10, 0);
  }
  PKWFPValueControl count(1528, 1004, 1393, 3);
  ASSERT_TRUE(count.m_edit.Create(parent, WS_CHILD, 0, 1004, "", 0, 0, 80, 20));
  count.InitFromParams(values, ranges);
  EXPECT_EQ(count.m_edit.GetMode(), KxWEdit::kIntPositive);
  EXPECT_EQ(Text(count.m_edit), "7");
  EXPECT_EQ(count.m_slider.m_nDecimals, 0);

  // Tag 5 has neither value nor range: 0 in an integer format with an empty range.
  PKWFPValueControl missing(1, 1005, 1007, 5);
  ASSERT_TRUE(missing.m_edit.Create(parent, WS_CHILD, 0, 1005, "", 0, 90, 80, 20));
  missing.InitFromParams(values, ranges);
  EXPECT_STREQ(missing.m_edit.m_strFormat.GetStr(), "%d");
  EXPECT_EQ(Text(missing.m_edit), "0");
  EXPECT_DOUBLE_EQ(missing.m_edit.m_dMaximum, 0.0);
}

TEST(FPValueControl, UnitTexts) {
  EXPECT_STREQ(PKWFPValueControl::GetUnitText(257).GetStr(), "mm");
  EXPECT_STREQ(PKWFPValueControl::GetUnitText(260).GetStr(), "km");
  // Doubled because the unit text becomes part of a printf format, where "%0.1f%%" prints 10.0 as
  // "10.0%".
  EXPECT_STREQ(PKWFPValueControl::GetUnitText(1281).GetStr(), "%%");
  EXPECT_EQ(std::strlen(PKWFPValueControl::GetUnitText(513).GetStr()), 2u);  // one double-byte character
  EXPECT_STREQ(PKWFPValueControl::GetUnitText(0).GetStr(), "");
}

}  // namespace
