// What a committed transform copies into other records: a panel layer's
// area, and a placement's adjustment slots, name and frame steps into the
// automatic scan's record.
#include <gtest/gtest.h>

#include <memory>

#include "FakePlacementRecorder.h"
#include "PKCommandSettingsData2DRX.h"
#include "PKCommandSettingsDataImport.h"
#include "PKGroupLayer.h"
#include "PKImageTransformer.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKPixelFilter.h"
#include "PKTransformRecordCopies.h"

namespace {

using namespace PKTOOL;

TEST(TransformRecordCopies, OnlyAPanelLayerTakesAFrameRectangle) {
  PKPageInfo page(600.0, 200, 200);
  // The cast relies on kLayerGroup yielding a PKGroupLayer. The test owns the layer because it is
  // never inserted into a document.
  std::unique_ptr<PKGroupLayer> group(static_cast<PKGroupLayer*>(CreateLayer(kLayerGroup, -1, &page)));
  const KxRect area(10, 20, 110, 90);
  EXPECT_EQ(SetLayerFrameRect(group.get(), area), 0);
  EXPECT_TRUE(group->GetPanelRect().IsRectEmpty());
  // Changing the type code on the same object shows that the code decides, not the C++ class.
  group->SetTypeCode(kLayerPanel);
  EXPECT_EQ(SetLayerFrameRect(group.get(), area), 1);
  EXPECT_EQ(group->GetPanelRect(), area);
  EXPECT_EQ(SetLayerFrameRect(nullptr, area), 0);
}

TEST(TransformRecordCopies, ACommittedPlacementLeavesItsSlotsNameAndLastFrameToTheScan) {
  PKImageTransformer job;
  job.name = "Scanned";
  // Every field of the slot holds a value of its own.
  _ADJUSTPARAM params;
  params.brightness = 1;
  params.contrast = 2;
  params.reserved1 = 3;
  params.threshold = 4;
  params.levelsCount = 5;
  params.reserved2 = 6;
  params.levelInput[0] = 7.5;
  params.levelInput[2] = 9.5;
  params.levelOutput[0] = 10;
  params.levelOutput[2] = 12;
  params.reserved3 = 13;
  params.reserved4 = 14.5;
  params.reserved5[2] = 17;
  params.pointCount = 18;
  params.points[31] = {19, 20};
  params.curve[255] = 21;
  // Slot 2 and mode 6 differ, so a copy that mixed up index and mode would fail the checks on
  // slotModes[2] and slots[2].
  job.SetStepParams(2, 6, params);

  tooltest::FakePlacementRecorder scan;
  scan.SetSlotMode(5, 9);  // overwritten: the job's slot 5 is empty
  CopyPlacementToScan(job, scan);

  EXPECT_EQ(scan.layerName, "Scanned");
  EXPECT_EQ(scan.slotModes[2], 6);
  EXPECT_EQ(scan.slotModes[5], 0);
  const PKAutoScanSlot& slot = scan.slots[2];
  // The six integers set first above fill ints1 from index 0 to 5 in that same order, so reserved1
  // sits between contrast and threshold.
  EXPECT_EQ(slot.ints1[0], 1);
  EXPECT_EQ(slot.ints1[1], 2);
  EXPECT_EQ(slot.ints1[2], 3);
  EXPECT_EQ(slot.ints1[3], 4);
  EXPECT_EQ(slot.ints1[4], 5);
  EXPECT_EQ(slot.ints1[5], 6);
  EXPECT_EQ(slot.doubles1[0], 7.5);
  EXPECT_EQ(slot.doubles1[2], 9.5);
  // levelOutput and reserved3 share ints2: the output levels take indices 0 to 2, and reserved3
  // follows at 3.
  EXPECT_EQ(slot.ints2[0], 10);
  EXPECT_EQ(slot.ints2[2], 12);
  EXPECT_EQ(slot.ints2[3], 13);
  EXPECT_EQ(slot.double2, 14.5);
  EXPECT_EQ(slot.ints3[2], 17);
  EXPECT_EQ(slot.int4, 18);
  // Index 31 here and 255 below catch a copy loop that stops early; x goes to column 0 and y to
  // column 1.
  EXPECT_EQ(slot.points[31][0], 19);
  EXPECT_EQ(slot.points[31][1], 20);
  EXPECT_EQ(slot.table[255], 21);
  // Only the steps from the last one that set the frame anew stay, and no
  // step is added.
  EXPECT_EQ(scan.keeps, 1);
  EXPECT_TRUE(scan.calls.empty());
}

TEST(TransformRecordCopies, AConversionLeavesItsSlotsWordsAndSettingsToItsRecords) {
  PKImageTransformer job;
  _ADJUSTPARAM params;
  params.brightness = 11;
  params.points[31] = {19, 20};
  params.curve[128] = 77;
  params.spare = 5;
  // Of these arguments 300, 102 and the final 0 are read back at the end as resolution,
  // binarisation and whiteTransparent.
  job.SetSlotStates(kUiKindRasterV3, 300, 2, 1, 102, 90, 0);
  job.lineTone.ToneCount = 4;
  job.lineTone.Tone[10] = 123;
  job.lineTone.Fake[255] = 9;
  job.lineTone.LinkGradation = 1;
  // An invented address that serves only as a list entry: it makes the job's list non-empty, so
  // the count of 0 below means something. Reading through it would be invalid.
  job.lineTone.resultLayers.Add(reinterpret_cast<PKLayer*>(0x40));

  PKCommandSettingsData2DRX record;
  // The loop also passes -1 and 8; slot 3 takes the values, while its neighbour, slot 2, has to
  // keep its 0.
  for (int slot : {-1, 3, 8}) CopyConversionSlot(record, slot, params);
  EXPECT_EQ(record.slots[3].brightness, 11);
  EXPECT_EQ(record.slots[3].points[31].y, 20);
  EXPECT_EQ(record.slots[3].curve[128], 77);
  EXPECT_EQ(record.slots[3].spare, 5);  // every field
  EXPECT_EQ(record.slots[2].brightness, 0);

  CopyConversionParams(record, job);
  EXPECT_EQ(record.info.ToneCount, 4);
  EXPECT_EQ(record.info.Tone[10], 123);
  EXPECT_EQ(record.info.Fake[255], 9);
  EXPECT_EQ(record.info.LinkGradation, 1);
  EXPECT_EQ(record.info.resultLayers.GetSize(), 0);  // never a layer
  EXPECT_EQ(record.info.sourceImage, nullptr);

  PKCommandSettingsDataImportImageFile import;
  CopyConversionStates(import, job);
  _IMPORTSETTINGS words;
  import.GetWords(words);
  EXPECT_EQ(words.resolution, 300);
  EXPECT_EQ(words.binarisation, 102);
  EXPECT_EQ(words.whiteTransparent, 0);
}

}  // namespace
