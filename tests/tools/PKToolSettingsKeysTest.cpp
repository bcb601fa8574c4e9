// The tool settings files keep their keys: each tool kind's record writes the keys its
// files always held, in their order, and a read needs exactly the keys it always needed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "KxFilePath.h"
#include "PKToolParam.h"
#include "PKToolParamFactory.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// A settings file's entries as stored: a 16-bit big-endian label size, the label, a
// 16-bit value size, the value.
struct Entry {
  // The label alone, without its size field. It is what the test compares and prints, while the
  // bytes below serve only for writing the entry back.
  std::string label;
  std::string bytes;  // the whole entry
};

// Walks the file from entry to entry by the stored sizes and keeps file order, duplicates
// included. A file that can't be opened reads as an empty string and gives an empty list, which
// the header size check in the test then reports.
std::vector<Entry> ReadEntries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), {});
  std::vector<Entry> out;
  // The casts to uint8_t matter where char is signed: a byte of 0x80 or more would otherwise turn
  // negative and spoil the sum. Bytes 01 02 give 258.
  auto be16 = [&](std::size_t at) { return (uint8_t(file[at]) << 8) | uint8_t(file[at + 1]); };
  // Four bytes are the smallest entry, two size fields around an empty label and an empty value,
  // so a shorter tail ends the walk.
  for (std::size_t at = 0; at + 4 <= file.size();) {
    const std::size_t label = be16(at);
    // The value size lies behind the label, so the label size has to be read first. For "Version"
    // at offset 0 the label size is 7 and the value size is at offset 9; with a 4-byte value the
    // entry takes 4 + 7 + 4 = 15 bytes and the next one starts at 15.
    const std::size_t value = be16(at + 2 + label);
    const std::size_t size = 4 + label + value;
    out.push_back({file.substr(at + 2, label), file.substr(at, size)});
    at += size;
  }
  return out;
}

// Writes the stored bytes back unchanged, in order, except for the entry at index leaveOut.
// Nothing is encoded anew, so the missing key is the only difference between the partial file and
// the full one. An index past the end would leave out nothing.
void WriteEntries(const std::string& path, const std::vector<Entry>& entries, std::size_t leaveOut) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (i != leaveOut) out << entries[i].bytes;
}

// Joins the labels with single spaces, the form the table's key strings have, so one string
// comparison catches a missing, added, renamed or moved key. No entries give an empty string.
std::string Labels(const std::vector<Entry>& entries) {
  std::string out;
  for (const Entry& e : entries) out += (out.empty() ? "" : " ") + e.label;
  return out;
}

}  // namespace

// Each kind's file from a reset record: the header, then the kind's own keys; and for each
// key whether a read of the file without it fails (x) or goes through (-). The kinds not
// listed have the header alone.
TEST(PKToolSettingsKeys, EachKindKeepsItsKeysTheirOrderAndWhatAReadNeeds) {
  // Adjacent string literals join without a separator, so a key list that goes on in the next
  // literal needs the space at the end of the line.
  const struct {
    // A kind belongs in one row only: the lookup below stops at the first match, and a second
    // mention would make the listed total too high.
    std::vector<int> kinds;
    const char* keys;    // after the header's
    // One character for each key, in the same order. For kind 22 "xxxxxx-" says that of its seven
    // keys only the last, MagnetPower, may be missing.
    const char* needed;  // after the header's
  } files[] = {
      {{4, 5, 6, 7, 8},
        "SelectLock HVRateLock HorzRate VertRate StartCenter SelectEffPowerUse SelectEffPower "
        "SelectShrinkType EnableRotate AngleLock FloodAllLayer FloodCloseGapUse FloodCloseGap "
        "FloodColorMargin",
        "xxxxxxx-xx----"},
      {{9, 10, 11},
        "BrushSizeData BrushSizeRes BrushSizeUnit InDrawLineOn InDrawLineData InDrawLineRes InDrawLineUnit "
        "OutDrawLineOn OutDrawLineData OutDrawLineRes OutDrawLineUnit MagnetOn MagnetPower BrushHeadType "
        "TrueCircleRate HeadOrientation NotHeadRotate PolyCnt PolyPt HVRateLock HorzRate VertRate StartCenter "
        "EnableRotate AngleLock PolyPoints PolySpline FillClose CreateRuler ColorOpacity ColorOpacityMinimum",
        "xxxxxxxxxxx--xxx-xxxxxxxxxx----"},
      {{12, 13},
        "BrushSizeData BrushSizeRes BrushSizeUnit MagnetOn MagnetPower BrushHeadType TrueCircleRate "
        "HeadOrientation NotHeadRotate PolyCnt PolyPt HVRateLock HorzRate VertRate StartCenter EnableRotate "
        "AngleLock PolyPoints PolySpline FillClose CreateRuler ColorOpacity ColorOpacityMinimum",
        "xxx--xxx-xxxxxxxxxx----"},
      {{14},
        "BrushSizeData BrushSizeRes BrushSizeUnit BrushHeadType TrueCircleRate HeadOrientation NotHeadRotate "
        "PolyCnt PolyPt HVRateLock HorzRate VertRate StartCenter EnableRotate AngleLock PolyPoints PolySpline "
        "FillClose CreateRuler ColorOpacity ColorOpacityMinimum",
        "xxxxxx-xxxxxxxxxx----"},
      {{15},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters SamplingOn SamplingLevel "
        "InDrawLineOn InDrawLineData InDrawLineRes InDrawLineUnit OutDrawLineOn OutDrawLineData "
        "OutDrawLineRes OutDrawLineUnit MagnetOn MagnetPower BrushHeadType TrueCircleRate HeadOrientation "
        "HeadOrientationControlParameters NotHeadRotate PolyCnt PolyPt RemoveVector ColorOpacity "
        "ColorOpacityMinimum PrsCnt PrsPt TiltCnt TiltPt",
        "------------------------------"},
      {{16},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters SamplingOn SamplingLevel "
        "InDrawLineOn InDrawLineData InDrawLineRes InDrawLineUnit OutDrawLineOn OutDrawLineData "
        "OutDrawLineRes OutDrawLineUnit BrushHeadType TrueCircleRate HeadOrientation "
        "HeadOrientationControlParameters NotHeadRotate PolyCnt PolyPt ColorOpacity ColorOpacityMinimum "
        "PrsCnt PrsPt TiltCnt TiltPt",
        "---------------------------"},
      {{17},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters SamplingOn SamplingLevel MagnetOn "
        "MagnetPower BrushHeadType TrueCircleRate HeadOrientation HeadOrientationControlParameters "
        "NotHeadRotate PolyCnt PolyPt RemoveVector ColorOpacity ColorOpacityMinimum PrsCnt PrsPt TiltCnt "
        "TiltPt",
        "----------------------"},
      {{18},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters MagnetOn MagnetPower BrushHeadType "
        "TrueCircleRate HeadOrientation HeadOrientationControlParameters NotHeadRotate PolyCnt PolyPt "
        "VectorEraseLine SyncViewScale PrsCnt PrsPt TiltCnt TiltPt",
        "-------------------"},
      {{19},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters BrushHeadType TrueCircleRate "
        "HeadOrientation HeadOrientationControlParameters NotHeadRotate PolyCnt PolyPt SpraySizeData "
        "SpraySizeRes SpraySizeUnit Density DotRandom ColorOpacity ColorOpacityMinimum PrsCnt PrsPt TiltCnt "
        "TiltPt",
        "----------------------"},
      {{20},
        "BrushSizeData BrushSizeRes BrushSizeUnit ScaleControlParameters BrushHeadType TrueCircleRate "
        "TrueCircleRateMinimum HeadRateControlParameters HeadOrientation HeadOrientationRange "
        "HeadOrientationStep HeadOrientationControlParameters NotHeadRotate SpraySizeData SpraySizeRes "
        "SpraySizeUnit SpraySizeMinimum SprayControlParameters Density DensityMinimum "
        "DensityControlParameters DotRandom ColorOpacity ColorOpacityMinimum OpacityControlParameters "
        "StrokeIntervalData StrokeIntervalRes StrokeIntervalUnit StrokeIntervalMinimum "
        "IntervalControlParameters BrushStyle PatternDataCount PrsCnt PrsPt TiltCnt TiltPt",
        "------------------------------------"},
      {{21},
        "BrushHeadType SyncViewScale EffectSizeData EffectSizeRes EffectSizeUnit EffectPressure "
        "VectorVolumeMode VectorAddData VectorAddRes VectorAddUnit VectorSubtractData VectorSubtractRes "
        "VectorSubtractUnit VectorMultiplyParam VectorDivideParam VectorConstantData VectorConstantRes "
        "VectorConstantUnit VectorWholeLine",
        "xxxxxxxxxxxxxxxxxxx"},
      {{22},
        "VectorPushMode VectorPushSizeData VectorPushSizeRes VectorPushSizeUnit VectorPushPower MagnetOn "
        "MagnetPower",
        "xxxxxx-"},
      {{23},
        "BrushHeadType SyncViewScale EffectSizeData EffectSizeRes EffectSizeUnit EffectPressure "
        "VectorUseConnect VectorConnectPower VectorUseSmooth VectorSmoothPower VectorUseDust VectorDustData "
        "VectorDustRes VectorDustUnit VectorWholeLine",
        "xxxxxxxxxxxxxxx"},
      {{24},
        "ToneMoveMode ActionAddMode",
        "xx"},
      {{25},
        "FloodAllLayer FloodCloseGapUse FloodCloseGap FloodColorMargin ColorOpacity ColorOpacityMinimum",
        "------"},
      {{26},
        "CreateMode RepeatType InCircleOnly ToneCreate GradationPtCnt GradationPt ToneLine ToneAngle",
        "xxxxxxxx"},
      {{27},
        "FrameCutLayerName FrameCutPreviewRes FrameCutPreviewBitCount HVRateLock HorzRate VertRate "
        "StartCenter FrameCutCreateType BrushSizeData BrushSizeRes BrushSizeUnit BrushHeadType TrueCircleRate "
        "HeadOrientation NotHeadRotate PolyCnt PolyPt EnableRotate AngleLock PolyPoints FrameCutLineAngleLock "
        "PolySpline FrameCutInsideFill FrameCutMaskingDraw",
        "------------------------"},
      {{28},
        "CutIntervalHorzData CutIntervalHorzRes CutIntervalHorzUnit CutIntervalVertData CutIntervalVertRes "
        "CutIntervaltVertUnit AngleLock",
        "xxxxxxx"},
      {{29},
        "TextFolder",
        "x"},
      {{30},
        "JointWidthData JointWidthRes JointWidthUnit JointColor",
        "xxxx"},
      {{31},
        "RulerContinuous GuideSnapRuler SelectObjectAllLayer GuideSnapRulerIntervalData "
        "GuideSnapRulerIntervalRes GuideSnapRulerIntervalUnit",
        "xxxxxx"},
      {{36},
        "ColorPickAllLayer ColorPickArea ColorPickUseRound ColorPickRound ColorPickGetTone ColorPickGetColor",
        "xxxxxx"},
      {{40},
        "BrushHeadType SyncViewScale EffectSizeData EffectSizeRes EffectSizeUnit EffectPressure SmoothLevel",
        "xxxxxxx"},
      {{44},
        "BrushHeadType SyncViewScale EffectSizeData EffectSizeRes EffectSizeUnit EffectPressure DustSizeData "
        "DustSizeRes DustSizeUnit DustMode",
        "xxxxxxxxxx"},
      {{45},
        "BrushHeadType SyncViewScale EffectSizeData EffectSizeRes EffectSizeUnit EffectPressure "
        "SpeedUseDirection SpeedDirection SpeedUseLength SpeedLength SpeedLengthDisorder SpeedSpace "
        "SpeedSpaceDisorder",
        "xxxxxxxxxxxxx"},
  };
  pktest::ScratchFolder scratch("settingskeys");
  int made = 0, withKeys = 0;
  for (int kind = 0; kind < 64; ++kind) {
    std::unique_ptr<PKToolParam> record(CreateToolParam(kind));
    // A kind without a record is passed over here so that the loop can go on, but it still fails
    // the test through the count of 64 at the end.
    if (!record) continue;
    ++made;
    SCOPED_TRACE(kind);
    record->Reset();
    // The kind is part of each name, and the entry index too for the partial files, so no file
    // overwrites another.
    const std::string path = scratch.File("kind" + std::to_string(kind) + ".tpf");
    const KxFilePath file(path.c_str());
    // A failed ASSERT leaves the whole test, not just this kind, so the later kinds go unchecked.
    ASSERT_TRUE(record->WriteToFile(&file));
    const std::vector<Entry> entries = ReadEntries(path);
    // What a read of the file writes again is the file.
    std::unique_ptr<PKToolParam> again(CreateToolParam(kind));
    ASSERT_TRUE(again->ReadFromFile(file));
    const std::string copy = scratch.File("kind" + std::to_string(kind) + "-again.tpf");
    const KxFilePath copyFile(copy.c_str());
    ASSERT_TRUE(again->WriteToFile(&copyFile));
    // This compares the labels and their order, not the value bytes.
    EXPECT_EQ(Labels(ReadEntries(copy)), Labels(entries));
    std::string needed;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const std::string partial = scratch.File("kind" + std::to_string(kind) + "-" + std::to_string(i) + ".tpf");
      WriteEntries(partial, entries, i);
      // Each partial file gets a new record, so nothing that an earlier read stored can stand in
      // for the key left out.
      std::unique_ptr<PKToolParam> reader(CreateToolParam(kind));
      // Character i belongs to entry i of the full file. Kind 24 has four header entries and two
      // of its own, so i = 5 tries the file without ActionAddMode.
      needed += reader->ReadFromFile(KxFilePath(partial.c_str())) ? '-' : 'x';
    }
    // Every file starts with the header, each of its keys needed.
    ASSERT_GE(entries.size(), 4u);
    EXPECT_EQ(Labels({entries.begin(), entries.begin() + 4}), "Version Create KindName InnerName");
    EXPECT_EQ(needed.substr(0, 4), "xxxx");
    const std::vector<Entry> own(entries.begin() + 4, entries.end());
    // The row's struct has no name, hence the auto parameter. The search gives the end of the
    // array for a kind that no row lists.
    const auto* row = std::find_if(std::begin(files), std::end(files), [&](const auto& f) {
      return std::find(f.kinds.begin(), f.kinds.end(), kind) != f.kinds.end();
    });
    if (row == std::end(files)) {
      // A kind that gains its first own key fails here until it gets a row in the table.
      EXPECT_EQ(Labels(own), "");
      continue;
    }
    ++withKeys;
    EXPECT_EQ(Labels(own), row->keys);
    // The first four results belong to the header and were checked above; the rest line up with
    // the row's string. A key that becomes optional, or becomes needed, shows as one changed
    // character.
    EXPECT_EQ(needed.substr(4), row->needed);
  }
  std::size_t listed = 0;
  for (const auto& f : files) listed += f.kinds.size();
  // Catches a row whose kind the loop never reached or made no record for, since such a row would
  // otherwise go untested. The rows list 32 kinds, so the other 32 must have the header alone.
  EXPECT_EQ(std::size_t(withKeys), listed);
  EXPECT_EQ(made, 64);
}
