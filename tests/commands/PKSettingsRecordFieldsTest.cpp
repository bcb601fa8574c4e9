// The settings records that name their fields once: the copy and the archive
// form come from the same list, so a copy writes what its source wrote, and
// the bytes stay those the action set files have always held.
#include <gtest/gtest.h>

#include <type_traits>
#include <typeinfo>

#include "CommandTestSupport.h"
#include "KxArchiveMem.h"
#include "PKCommandSettingsDataEditTombowMerge.h"
#include "PKCommandSettingsDataFilterDust.h"
#include "PKCommandSettingsDataFilterLine.h"
#include "PKCommandSettingsDataFilterTone.h"
#include "PKCommandSettingsDataRulerFrameLine.h"

using namespace PKTOOL;
using namespace cmdtest;

namespace {

Bytes Saved(PKCommandSettingsDataBase& record) {
  KxArchiveMem saving(KxArchive::kSaving | KxArchive::kBigEndian, 0);
  record.Serialize(saving);
  return BytesOf(saving);
}

// fill() sets every field away from its default; a record of another class
// gives nothing.
template <class Record, class Fill>
void ExpectCopiesEveryField(Fill fill) {
  Record source, copy, untouched, fresh;
  fill(source);
  ASSERT_NE(Saved(source), Saved(fresh)) << typeid(Record).name();
  copy.CopyFrom(source);
  EXPECT_EQ(Saved(copy), Saved(source)) << typeid(Record).name();
  PKCommandSettingsDataFilterContrast contrast;
  contrast.brightness = 9;
  PKCommandSettingsDataFilterDust dust;
  dust.size = 9.0;
  if constexpr (!std::is_same_v<Record, PKCommandSettingsDataFilterContrast>) untouched.CopyFrom(contrast);
  if constexpr (!std::is_same_v<Record, PKCommandSettingsDataFilterDust>) untouched.CopyFrom(dust);
  EXPECT_EQ(Saved(untouched), Saved(fresh)) << typeid(Record).name();
}

}  // namespace

TEST(SettingsRecordFields, ACopyTakesEveryFieldOfItsOwnClassOnly) {
  ExpectCopiesEveryField<PKCommandSettingsDataRulerFrameLineExpand>([](auto& r) {
    r.edgeMode = 1, r.left = 1, r.right = 1, r.up = 1, r.down = 1;
  });
  ExpectCopiesEveryField<PKCommandSettingsDataFilterDust>([](auto& r) {
    r.size = 0.5, r.dustColour = 2, r.drawColour = 3;
  });
  ExpectCopiesEveryField<PKCommandSettingsDataFilterContrast>([](auto& r) { r.brightness = -5, r.contrast = 7; });
  ExpectCopiesEveryField<PKCommandSettingsDataEditTombowMerge>([](auto& r) { r.halfGap = 1.5, r.bleed = 2.0; });
  ExpectCopiesEveryField<PKCommandSettingsDataFilterModifyLine>([](auto& r) {
    r.vector = 0, r.smoothing = 0, r.joining = 0, r.vectorSmoothStrength = 9, r.vectorJoinStrength = 8;
    r.wholeLines = 1, r.rasterSmoothStrength = 2, r.rasterJoinWidth = 0.7, r.referenceColor = 1, r.drawColor = 2;
  });
}

TEST(SettingsRecordFields, TheFieldsAreOneSectionInTheirOrder) {
  PKCommandSettingsDataRulerFrameLineExpand record;
  record.edgeMode = 1, record.left = 2, record.right = 3, record.up = 4, record.down = 5;
  Bytes body;
  for (uint32_t v : {1u, 2u, 3u, 4u, 5u}) Put32(body, v);
  Bytes expected;
  Put16(expected, 0x0101);
  Put32(expected, uint32_t(body.size() + 4));
  PutSection(expected, body);
  EXPECT_EQ(Saved(record), expected);

  PKCommandSettingsDataRulerFrameLineExpand read;
  read.Serialize(*Loading(expected));
  EXPECT_EQ(Saved(read), expected);
  EXPECT_EQ(read.down, 5);
}
