// Guide list of a guide layer: appending and deleting the selected guides.
#include <gtest/gtest.h>

#include "KxException.h"
#include "PKGuideLayer.h"
#include "PkMemArchive.h"

using namespace PKTOOL;

TEST(PKGuideLayer, DeletesSelectedGuidesKeepingTheOrderOfTheRest) {
  PKGuideLayer layer;
  const int selected[] = {1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) {
    PKGuide g;
    g.position = KxLength(10.0 * i, KxLength::kUnitMillimeter, 600);
    g.orientation = i % 2;
    g.selected = selected[i];
    layer.AddGuide(g);
  }
  ASSERT_EQ(layer.GetGuideCount(), 6);
  EXPECT_EQ(layer.GetGuide(5).position, KxLength(50.0, KxLength::kUnitMillimeter, 600));
  layer.DeleteSelectedGuides();
  ASSERT_EQ(layer.GetGuideCount(), 2);
  EXPECT_EQ(layer.GetGuide(0).position.GetData(), 10.0);
  EXPECT_EQ(layer.GetGuide(1).position.GetData(), 40.0);
  EXPECT_EQ(layer.GetGuide(1).orientation, 0);
  layer.DeleteSelectedGuides();  // nothing selected left
  EXPECT_EQ(layer.GetGuideCount(), 2);
}

// The layer's file section: the count, then 28 bytes per guide (position
// value, unit and resolution, direction, selected word).
TEST(PKGuideLayer, ClassDataFormsOnTheWireAndReadsBack) {
  PKGuideLayer layer;
  PKGuide a;
  a.position = KxLength(12.5, KxLength::kUnitMillimeter, 600);
  a.orientation = 1;
  a.selected = 1;
  PKGuide b;
  b.position = KxLength(300, KxLength::kUnitPixel, 600);
  layer.AddGuide(a);
  layer.AddGuide(b);
  pktest::MemOut out;
  layer.WriteClassData(out.ar);
  pktest::Bytes body;
  body.i32(2).f64(12.5).i32(KxLength::kUnitMillimeter).f64(600).i32(1).i32(1);
  body.f64(300).i32(KxLength::kUnitPixel).f64(600).i32(0).i32(0);
  EXPECT_EQ(out.Bytes(), pktest::Bytes().section(body).data);

  PKGuideLayer back;
  pktest::MemIn in(out.Bytes());
  back.ReadClassData(in.ar);
  ASSERT_EQ(back.GetGuideCount(), 2);
  EXPECT_EQ(back.GetGuide(0).position, a.position);
  EXPECT_EQ(back.GetGuide(0).orientation, 1);
  EXPECT_EQ(back.GetGuide(0).selected, 1);
  EXPECT_EQ(back.GetGuide(1).position, b.position);

  // A count larger than the section holds is refused and adds nothing.
  pktest::Bytes bad;
  bad.section(pktest::Bytes().i32(3).f64(1).i32(2).f64(600).i32(0).i32(0));
  PKGuideLayer refused;
  pktest::MemIn badIn(bad.data);
  EXPECT_THROW(refused.ReadClassData(badIn.ar), KxException);
  EXPECT_EQ(refused.GetGuideCount(), 0);
}

