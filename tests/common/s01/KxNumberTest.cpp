/*
 * These tests check a number with a suffix of up to three letters, from parsing through suffix
 * arithmetic, ordering and formatting to its archive form. The suffix lives in a four-byte field
 * whose last byte must stay zero, and several tests check that each way of filling it keeps this.
 * Ordering looks at the number first and the suffix second, with a plain integer acting as a
 * number without suffix.
 */
#include "KxNumber.h"

#include <gtest/gtest.h>

#include <cstring>

#include "KxString.h"

namespace {

TEST(KxNumber, Parsing) {
  struct Case {
    const char* text;
    bool ok;
    int number;
    const char* suffix;
  } cases[] = {
      {"12", true, 12, ""},
      {"12ab", true, 12, "AB"},
      {"0012B", true, 12, "B"},
      {"9999zZz", true, 9999, "ZZZ"},
      {"0", false, 0, ""},
      {"A", false, 0, ""},
      {"12ABCD", false, 0, ""},
      {"1-2", false, 0, ""},
      {"12 A", false, 0, ""},
      {"-12", false, 0, ""},
      {"10000", false, 0, ""},
      {"10000A", false, 0, ""},
      {"99999999999999999999", false, 0, ""},
      {"12A3", false, 0, ""},
      {"12\x82\xA0", false, 0, ""},  // a double-byte character
      {"", false, 0, ""},
      {nullptr, false, 0, ""},
  };
  for (const Case& c : cases) {
    // The record starts with junk so that a failed parse is seen to clear it to 0 and an empty
    // suffix, not merely leave it alone.
    _QZNUMBER record{77, {'X', 0, 0, 0}};
    EXPECT_EQ(KxNumber::GetNumberFromString(record, c.text), c.ok) << (c.text ? c.text : "(null)");
    EXPECT_EQ(KxNumber::IsValid(c.text), c.ok);
    EXPECT_EQ(record.number, c.number);
    EXPECT_STREQ(record.suffix, c.suffix);
    EXPECT_EQ(record.suffix[3], 0);
  }

  KxNumber n(5);
  // Unlike GetNumberFromString, the member call leaves the object as it was when the text does not
  // parse.
  n.SetNumber("1-2");
  EXPECT_EQ(n, 5);  // unchanged on failure
  n.SetNumber("7c");
  EXPECT_EQ(n.number, 7);
  EXPECT_STREQ(n.suffix, "C");
}

TEST(KxNumber, SuffixCopyKeepsThreeBytesAndWholeCharacters) {
  KxNumber n;
  n.SetNumber(3, "ABCDEF");
  EXPECT_STREQ(n.suffix, "ABC");
  // AddSuffix replaces the old suffix instead of appending to it. Index 2 held 'C' before, so the
  // zero there shows that the rest of the field is cleared.
  n.AddSuffix("x");
  EXPECT_STREQ(n.suffix, "x");
  EXPECT_EQ(n.suffix[2], 0);  // zero-filled
  n.AddSuffix("A\x82\xA0");   // fits: one byte, then a whole double-byte character
  EXPECT_STREQ(n.suffix, "A\x82\xA0");
  n.AddSuffix("AB\x82\xA0");  // the lead byte would be cut from its trail byte
  EXPECT_STREQ(n.suffix, "AB");
  n.SetNumber(4, nullptr);
  EXPECT_TRUE(n.IsEmptySuffix());
  EXPECT_FALSE(n.IsEmpty());
  n.Empty();
  EXPECT_TRUE(n.IsEmpty());
}

// Suffixes count like spreadsheet columns, with no zero digit: Y plus 3 passes Z and AA to reach
// AB. Text is left unchanged when the result would need a fourth letter, when the step is 27, or
// when the letters are lower case.
TEST(KxNumber, IncrementSuffix) {
  struct Case {
    const char* from;
    int step;
    const char* to;
  } cases[] = {
      {"A", 1, "B"},     {"Z", 1, "AA"},    {"Y", 3, "AB"},   {"A", 26, "AA"},
      {"AA", 1, "AB"},   {"AZ", 1, "BA"},   {"ZZ", 1, "AAA"}, {"AAZ", 1, "ABA"},
      {"AZZ", 1, "BAA"}, {"ZZZ", 1, "ZZZ"}, {"", 1, ""},      {"A", 0, "A"},
      {"A", 27, "A"},    {"ab", 1, "ab"},
  };
  for (const Case& c : cases) {
    KxString text(c.from);
    KxNumber::IncrementSuffix(text, c.step);
    EXPECT_STREQ(text.GetStr(), c.to) << c.from << " + " << c.step;

    KxNumber n;
    n.SetNumber(1, c.from);
    n.IncrementSuffix(c.step);
    EXPECT_STREQ(n.suffix, c.to) << c.from << " + " << c.step;
  }
}

TEST(KxNumber, OrderingAgainstNumbersAndIntegers) {
  KxNumber fiveA;
  fiveA.SetNumber(5, "A");
  KxNumber five(5);
  KxNumber fourZ;
  fourZ.SetNumber(4, "Z");
  KxNumber fiveB;
  fiveB.SetNumber(5, "B");

  EXPECT_TRUE(fiveA > 5);
  EXPECT_TRUE(fiveA >= 5);
  EXPECT_FALSE(fiveA == 5);
  EXPECT_FALSE(fiveA <= 5);
  EXPECT_TRUE(five == 5);
  EXPECT_TRUE(five <= 5 && five >= 5 && !(five < 5) && !(five > 5));
  // The number decides before the suffix is looked at, so 4Z is below 5.
  EXPECT_TRUE(fourZ < 5);
  EXPECT_TRUE(fourZ != 4);

  EXPECT_TRUE(five < fiveA);
  EXPECT_TRUE(fiveA < fiveB);
  EXPECT_TRUE(fourZ < five);
  EXPECT_TRUE(fiveB >= fiveA);
  EXPECT_FALSE(fiveA == fiveB);
  KxNumber fiveA2(fiveA);
  EXPECT_TRUE(fiveA2 == fiveA);

  _QZNUMBER moved = fiveA + 3;
  EXPECT_EQ(moved.number, 8);
  EXPECT_STREQ(moved.suffix, "A");
  EXPECT_EQ((fiveA - 6).number, -1);
}

TEST(KxNumber, Formatting) {
  KxNumber n;
  n.SetNumber(7, "AB");
  KxString out;
  // The format applies to the number alone, and the suffix is appended afterwards: 7 becomes
  // "007", then "007AB".
  n.GetNumber(out, "%03d");
  EXPECT_STREQ(out.GetStr(), "007AB");
  n.GetNumber(out, nullptr);
  EXPECT_STREQ(out.GetStr(), "7AB");
  n.GetSuffix(out);
  EXPECT_STREQ(out.GetStr(), "AB");
}

}  // namespace

#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"

namespace {

TEST(KxNumber, ArchiveFormKeepsSuffixBytesAndTerminatesThem) {
  KxArchiveMem ar(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  KxNumber n;
  // 258 is 0x0102, so its two low bytes differ and a wrong byte order would show.
  n.SetNumber(258, "AB");
  ar << n;
  const uint8_t hostile[] = {0, 0, 0, 9, 'W', 'X', 'Y', 'Z'};  // no terminator
  ar.Write(hostile, sizeof hostile);

  auto* p = static_cast<uint8_t*>(ar.Lock());
  const std::vector<uint8_t> bytes(p, p + 8);
  ar.Unlock();
  EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 0, 1, 2, 'A', 'B', 0, 0}));

  ar.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  KxNumber back;
  ar >> back;
  EXPECT_EQ(back, n);
  _QZNUMBER record;
  // The fourth suffix byte, 'Z', is replaced by the terminator on reading, which leaves "WXY".
  ar >> record;
  EXPECT_EQ(record.number, 9);
  EXPECT_STREQ(record.suffix, "WXY");
  // Both 8-byte records are used up by now, so this read fails and must not alter the target.
  EXPECT_THROW(ar >> back, KxException);
  EXPECT_EQ(back, n);
}

}  // namespace
