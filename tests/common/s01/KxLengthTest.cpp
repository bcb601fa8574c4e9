/*
 * These tests build lengths from a value, a unit and an optional resolution, then check
 * conversion, assignment, comparison and archive streaming. Conversion between physical units
 * needs no resolution, while pixels need one, and whatever cannot be converted gives 0 rather than
 * an error. Set, assignment and archive reading share one rule: a "keep" unit or a resolution that
 * is not positive leaves the object's own in place. Comparison applies no such rule and looks at
 * the raw fields.
 */
#include "KxLength.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace {

TEST(KxLength, ConvertsBetweenPhysicalUnits) {
  struct Case {
    double value;
    int from, to;
    double expected;
  } cases[] = {
      {10, KxLength::kUnitMillimeter, KxLength::kUnitCentimeter, 1},
      {1, KxLength::kUnitInch, KxLength::kUnitPoint, 72},
      {1, KxLength::kUnitPica, KxLength::kUnitPoint, 12},
      {1, KxLength::kUnitPica, KxLength::kUnitInch, 1.0 / 6},
      {72, KxLength::kUnitPoint, KxLength::kUnitPica, 6},
      {1, KxLength::kUnitMillimeter, KxLength::kUnitQ, 4},
      {1, KxLength::kUnitQ, KxLength::kUnitCentimeter, 0.025},
      {72, KxLength::kUnitPoint, KxLength::kUnitMillimeter, 25.4},
      {3.3, KxLength::kUnitQ, KxLength::kUnitQ, 3.3},
  };
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(KxLength(c.value, c.from).GetAs(c.to), c.expected) << c.from << "->" << c.to;
  }
}

TEST(KxLength, PixelsGoThroughTheirOwnResolution) {
  // 600 pixels at 600 per inch are one inch, hence 25.4 mm, and one inch at the requested 300 is
  // 300 pixels again.
  KxLength px(600, KxLength::kUnitPixel, 600);
  EXPECT_DOUBLE_EQ(px.GetAs(KxLength::kUnitMillimeter), 25.4);
  EXPECT_EQ(px.GetAsPixel(300), 300);
  EXPECT_EQ(KxLength(600, KxLength::kUnitPixel).GetAsPixel(300), 0);  // no resolution of its own
  EXPECT_EQ(KxLength(600, KxLength::kUnitPixel).GetAs(KxLength::kUnitInch), 0);

  // Halves round away from zero.
  EXPECT_EQ(KxLength(1, KxLength::kUnitInch).GetAsPixel(2.5), 3);
  EXPECT_EQ(KxLength(-1, KxLength::kUnitInch).GetAsPixel(2.5), -3);
  EXPECT_EQ(KxLength(25.4, KxLength::kUnitMillimeter).GetAsPixel(350), 350);
  EXPECT_EQ(KxLength(5, 9).GetAsPixel(300), 0);  // unknown unit
}

TEST(KxLength, UnknownUnitsConvertToZero) {
  // A pixel target gives 0 even from a valid inch length, because GetAs is given no resolution to
  // convert with.
  for (int unit : std::initializer_list<int>{KxLength::kUnitPixel, KxLength::kUnitNone, KxLength::kUnitKeep, 7, 100}) {
    EXPECT_EQ(KxLength(5, KxLength::kUnitInch).GetAs(unit), 0) << unit;
  }
  EXPECT_EQ(KxLength(5, KxLength::kUnitNone).GetAs(KxLength::kUnitInch), 0);
  EXPECT_EQ(KxLength().GetAs(KxLength::kUnitMillimeter), 0);
}

TEST(KxLength, SetAndAssignmentKeepUnitAndResolutionWhenNotGiven) {
  KxLength a(3, KxLength::kUnitMillimeter, 600);
  a.Set(5, KxLength::kUnitKeep, 0);
  EXPECT_EQ(a, KxLength(5, KxLength::kUnitMillimeter, 600));

  KxLength b(1, KxLength::kUnitInch, 300);
  b = KxLength(2, KxLength::kUnitPoint);  // source without a resolution
  EXPECT_EQ(b, KxLength(2, KxLength::kUnitPoint, 300));
  // The unit kept here is the point unit taken over by the previous assignment, not the inch b was
  // built with, and -4 counts as no resolution, so 300 stays.
  b = _QZLENGTH{7, KxLength::kUnitKeep, -4};
  EXPECT_EQ(b, KxLength(7, KxLength::kUnitPoint, 300));

  // A new object has no earlier unit to keep, so the constructor stores kUnitNone instead.
  KxLength c(4, KxLength::kUnitKeep);
  EXPECT_EQ(c.GetUnit(), KxLength::kUnitNone);
  KxLength d(4, KxLength::kUnitKeep, -1);
  EXPECT_EQ(d.GetUnit(), KxLength::kUnitNone);
  EXPECT_EQ(d.GetResolution(), 0);

  _QZLENGTH record = KxLength(1.5, KxLength::kUnitQ, 72);
  EXPECT_EQ(record.value, 1.5);
  EXPECT_EQ(record.unit, KxLength::kUnitQ);
  EXPECT_EQ(record.resolution, 72);
  EXPECT_TRUE(KxLength(record) == record);
}

TEST(KxLength, EqualityIsFieldByField) {
  // Both are the same physical length, yet they differ because nothing is converted before
  // comparing.
  EXPECT_NE(KxLength(1, KxLength::kUnitInch), KxLength(2.54, KxLength::kUnitCentimeter));
  EXPECT_NE(KxLength(1, KxLength::kUnitInch, 300), KxLength(1, KxLength::kUnitInch));
  EXPECT_EQ(KxLength(1, KxLength::kUnitInch, 300), KxLength(1, KxLength::kUnitInch, 300));
  // Against a record too, with no Set rules applied to the record.
  EXPECT_TRUE(KxLength(1, KxLength::kUnitNone) != (_QZLENGTH{1, KxLength::kUnitKeep, 0}));
  // The constructor would turn -1 into 0, but the record is compared as it stands, so 0 and -1
  // differ.
  EXPECT_TRUE(KxLength(1, KxLength::kUnitInch) != (_QZLENGTH{1, KxLength::kUnitInch, -1}));
  EXPECT_TRUE(KxLength(1, KxLength::kUnitInch, 72) == (_QZLENGTH{1, KxLength::kUnitInch, 72}));
}

}  // namespace

#include <vector>

#include "KxArchiveMem.h"
#include "KxException.h"

namespace {

std::vector<uint8_t> SavedBytes(KxArchiveMem& ar) {
  auto* p = static_cast<uint8_t*>(ar.Lock());
  // The bytes are copied while the archive is locked, so the result does not depend on the pointer
  // after Unlock.
  std::vector<uint8_t> bytes(p, p + ar.GetImageEnd());
  ar.Unlock();
  return bytes;
}

TEST(KxLength, ArchiveFormAndReadingRules) {
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  out << KxLength(1.5, KxLength::kUnitMillimeter, 600);
  out << KxLength(3, KxLength::kUnitKeep);  // stores unit -1 and resolution 0
  // Each length takes 20 bytes: an 8-byte double, a 4-byte unit and an 8-byte double resolution.
  // 0x4082C0... is 600.
  const std::vector<uint8_t> expected = {
      0x3F, 0xF8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0x40, 0x82, 0xC0, 0, 0, 0, 0, 0,
      0x40, 0x08, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
  };
  EXPECT_EQ(SavedBytes(out), expected);

  out.SetMode(KxArchive::kLoading | KxArchive::kBigEndian);
  KxLength first;
  out >> first;
  EXPECT_EQ(first, KxLength(1.5, KxLength::kUnitMillimeter, 600));
  // A stored resolution of 0 keeps the object's own.
  KxLength second(9, KxLength::kUnitPoint, 600);
  out >> second;
  EXPECT_EQ(second, KxLength(3, KxLength::kUnitNone, 600));
}

TEST(KxLength, StoredUnitMinusTwoKeepsTheUnitAndShortStreamChangesNothing) {
  KxArchiveMem out(KxArchive::kSaving | KxArchive::kLittleEndian, 0);
  out << 2.0 << -2 << -1.0;
  // This writes 12 of the 20 bytes, so value and unit can be read before the resolution fails. The
  // object must still keep all its old fields.
  out << 4.0 << 1;  // cut short: no resolution
  out.SetMode(KxArchive::kLoading | KxArchive::kLittleEndian);
  KxLength kept(1, KxLength::kUnitQ, 350);
  out >> kept;
  EXPECT_EQ(kept, KxLength(2, KxLength::kUnitQ, 350));
  EXPECT_THROW(out >> kept, KxException);
  EXPECT_EQ(kept, KxLength(2, KxLength::kUnitQ, 350));
}

}  // namespace
