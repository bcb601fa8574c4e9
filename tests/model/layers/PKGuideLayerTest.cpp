// Guide list of a guide layer: appending and deleting the selected guides.
#include <gtest/gtest.h>

#include "PKGuideLayer.h"

using namespace PKTOOL;

// Deleting the selected guides closes the gaps without reordering. Guides 0 to 5 stand at 0 to 50
// mm; only 1 and 4 are unselected, so 10 and 40 mm end up at indexes 0 and 1.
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
  // Guide 4 had 4 % 2 = 0, so the orientation moves along with the position.
  EXPECT_EQ(layer.GetGuide(1).orientation, 0);
  layer.DeleteSelectedGuides();  // nothing selected left
  EXPECT_EQ(layer.GetGuideCount(), 2);
}
