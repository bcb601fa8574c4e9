// The conversion settings record: its defaults, copies that share layers but
// not the list, and the round trip through a group's information.
#include <gtest/gtest.h>

#include "PK2DRXInfo.h"
#include "PK2DRXSettings.h"

using namespace PKTOOL;

// Checks a settings record and the group information it is exchanged with, by setting some fields
// and reading them back at the other end. Data goes from record to record through Copy2DRXSettings
// or assignment, from record to information and back through GiveInfo and TakeInfo, and between
// two information objects through Assign. The layer list is where these paths differ: all but
// Assign carry it over.
TEST(LineToneSettings, DefaultsAreThreeRangesDirectionalLinesAndMultiTone) {
  // A const object without an initializer compiles only while the record has a default constructor
  // of its own or initializers for its members.
  const PK2DRXSettings s;
  EXPECT_EQ(s.ToneCount, 3);
  EXPECT_EQ(s.Tone[0], 54);
  EXPECT_EQ(s.Tone[1], 114);
  EXPECT_EQ(s.Tone[2], 255);
  // The first entry past ToneCount stays zero.
  EXPECT_EQ(s.Tone[3], 0);
  EXPECT_EQ(s.DensityCount, 3);
  EXPECT_EQ(s.Density[0], 70);
  EXPECT_EQ(s.Density[1], 30);
  EXPECT_EQ(s.Density[2], 0);
  EXPECT_EQ(s.FakeCount, 0);
  EXPECT_EQ(s.UseAlgorithm1, 1);
  EXPECT_EQ(s.LineThreshold, 91);
  EXPECT_EQ(s.LineLeft + s.LineTop + s.LineRight + s.LineBottom, 4);
  EXPECT_EQ(s.Resolution, 150.0);
  EXPECT_EQ(s.LayersType, k2DRXRasterMultiTone);
  EXPECT_EQ(s.Shave, 1);
  EXPECT_EQ(s.Smooth, 1);
  EXPECT_EQ(s.Black, 1);
  EXPECT_EQ(s.BlackPos, 56);
  EXPECT_EQ(s.BitCount, 2);
  EXPECT_EQ(s.ToneLine, 60.0);
  EXPECT_EQ(s.LowThreshold, 10.0);
  EXPECT_EQ(s.HighThreshold, 4.0);
  EXPECT_EQ(s.ShadeArea, 1.5);
}

TEST(LineToneSettings, ACopyHasItsOwnListOfTheSameLayers) {
  PK2DRXSettings source;
  // Made-up addresses can serve as layers because the test only stores and compares them; nothing
  // may dereference them.
  auto* a = reinterpret_cast<PKLayer*>(0x10);
  auto* b = reinterpret_cast<PKLayer*>(0x20);
  source.createdLayers.Add(a);
  source.createdLayers.Add(b);
  // High indexes show that a copy takes more than the counted entries: FakeCount is still 0 here,
  // yet Fake[255] must arrive.
  source.Tone[200] = 17;
  source.Fake[255] = 9;
  source.jobWord1 = 5;
  source.jobWord2 = 6;
  source.cornerPoints[3][1] = 2.5;

  PK2DRXSettings copy = Copy2DRXSettings(source);
  ASSERT_EQ(copy.createdLayers.GetSize(), 2);
  EXPECT_EQ(copy.createdLayers[0], a);
  EXPECT_EQ(copy.createdLayers[1], b);
  EXPECT_EQ(copy.Tone[200], 17);
  EXPECT_EQ(copy.Fake[255], 9);
  EXPECT_EQ(copy.jobWord1, 5);
  EXPECT_EQ(copy.jobWord2, 6);
  EXPECT_EQ(copy.cornerPoints[3][1], 2.5);
  // Emptying the copy's list must leave the source at 2; a shared list would drop to 0.
  copy.createdLayers.RemoveAll();
  EXPECT_EQ(source.createdLayers.GetSize(), 2);

  PK2DRXSettings assigned;
  assigned = source;
  assigned.createdLayers.Add(a);
  EXPECT_EQ(assigned.createdLayers.GetSize(), 3);
  EXPECT_EQ(source.createdLayers.GetSize(), 2);
}

TEST(LineToneSettings, CornersComeFromThePlacementRectangle) {
  PK2DRXSettings s;
  s.ImageLeft = 10;
  s.ImageTop = 20;
  s.ImageWidth = 30;
  s.ImageHeight = 40;
  s.MakeCornerPoints();
  // Corners run top-left, bottom-left, bottom-right, top-right. Right is 10 + 30 = 40 and bottom
  // is 20 + 40 = 60; the same points in another order fail.
  const double expected[4][2] = {{10, 20}, {10, 60}, {40, 60}, {40, 20}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(s.cornerPoints[i][0], expected[i][0]) << i;
    EXPECT_EQ(s.cornerPoints[i][1], expected[i][1]) << i;
  }
}

TEST(LineToneSettings, AGroupsInformationCarriesEveryField) {
  PK2DRXSettings s;
  s.ImageWidth = 12.5;
  s.Shave = 4;
  s.Tone[7] = 99;
  s.Density[10] = 33;
  s.Fake[3] = 77;
  s.FakeCount = 4;
  s.LayersType = k2DRXRasterGreyTone;
  s.LowThreshold = 7.0;
  s.ResolutionIndex = 2;
  s.LinkGradation = 1;
  s.jobWord2 = 9000;
  s.cornerPoints[2][0] = 3.25;
  s.createdLayers.Add(reinterpret_cast<PKLayer*>(0x30));

  PK2DRXInfo info;
  s.GiveInfo(info);
  PK2DRXSettings back;
  back.TakeInfo(info);
  EXPECT_EQ(back.ImageWidth, 12.5);
  EXPECT_EQ(back.Shave, 4);
  EXPECT_EQ(back.Tone[7], 99);
  EXPECT_EQ(back.Density[10], 33);
  EXPECT_EQ(back.Fake[3], 77);
  EXPECT_EQ(back.FakeCount, 4);
  EXPECT_EQ(back.LayersType, k2DRXRasterGreyTone);
  EXPECT_EQ(back.LowThreshold, 7.0);
  EXPECT_EQ(back.ResolutionIndex, 2);
  EXPECT_EQ(back.LinkGradation, 1);
  EXPECT_EQ(back.jobWord2, 9000);
  EXPECT_EQ(back.cornerPoints[2][0], 3.25);
  EXPECT_EQ(back.createdLayers.GetSize(), 1);
}

TEST(LineToneSettings, AGroupsInformationCopiesItsSettingsImagesAndCornersButNotItsRunTimeList) {
  PK2DRXInfo s;
  s.firstImage = reinterpret_cast<KxVOffscreen*>(0x10);
  s.sourceImage = reinterpret_cast<KxVOffscreen*>(0x20);
  s.ImageTop = 4.5;
  s.Density[255] = 31;
  s.Tone[0] = 12;
  s.Fake[128] = 64;
  s.LayersType = 2;
  s.HighThreshold = 6.0;
  s.ResolutionIndex = 3;
  s.runTimeWord = 17;
  s.corners[3][1] = 8.75;
  s.extraSwitch = 1;
  s.LinkGradation = 1;
  s.layerOrderBase = 40;
  s.resultLayers.Add(reinterpret_cast<PKLayer*>(0x30));

  PK2DRXInfo d;
  d.Assign(s);
  // The image pointers themselves are copied, so both objects then refer to the same images.
  EXPECT_EQ(d.firstImage, s.firstImage);
  EXPECT_EQ(d.sourceImage, s.sourceImage);
  EXPECT_EQ(d.ImageTop, 4.5);
  EXPECT_EQ(d.Density[255], 31);
  EXPECT_EQ(d.Tone[0], 12);
  EXPECT_EQ(d.Fake[128], 64);
  EXPECT_EQ(d.LayersType, 2u);
  EXPECT_EQ(d.HighThreshold, 6.0);
  EXPECT_EQ(d.ResolutionIndex, 3);
  EXPECT_EQ(d.runTimeWord, 17);
  EXPECT_EQ(d.corners[3][1], 8.75);
  EXPECT_EQ(d.extraSwitch, 1);
  EXPECT_EQ(d.LinkGradation, 1);
  // Set to 40 in the source, this stays 0 in the new object, just as the source's one listed layer
  // stays behind.
  EXPECT_EQ(d.layerOrderBase, 0);
  EXPECT_EQ(d.resultLayers.GetSize(), 0);
}
