// The records of the shape, gradation, panel-cut, selection, fill and the
// simpler tools, and of the effect brushes and vector-line tools.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <typeinfo>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PkFakeToolAppHost.h"
#include "PkScratchFolder.h"
#include "PKColorPickParam.h"
#include "PKDustParam.h"
#include "PKFillParam.h"
#include "PKFrameCutParam.h"
#include "PKGradationParam.h"
#include "PKImageSmoothParam.h"
#include "PKJointLineParam.h"
#include "PKLayerMoveParam.h"
#include "PKLineVolumeParam.h"
#include "PKParamKeys.h"
#include "PKRulerCutParam.h"
#include "PKServices.h"
#include "PKSelectObjectParam.h"
#include "PKSelectParam.h"
#include "PKShapeParam.h"
#include "PKSpeedParam.h"
#include "PKTextParam.h"
#include "PKToolParamFactory.h"
#include "PKVectorPushParam.h"
#include "PKVectorSmoothParam.h"
#include "PKViewParam.h"

using namespace PKTOOL;

namespace {

KxFilePath PathOf(const std::string& s) { return KxFilePath(s.c_str()); }

// Gives each test a scratch folder and the helpers that write and read settings files in it. The
// counter n goes into the file names, so one test can write many files without one replacing
// another.
class Records : public ::testing::Test {
protected:
  // Writes the record to a fresh file and reads it into `in`.
  template <typename T>
  bool RoundTrip(T& out, T& in) {
    const KxFilePath path = PathOf(scratch.File("r" + std::to_string(n++) + ".tpf"));
    // A failed write ends the trip with false, so one ASSERT_TRUE in the caller covers both
    // directions. What is left in the second record then comes from the file and its own defaults,
    // never directly from the first record.
    if (!out.WriteToFile(&path)) return false;
    return in.ReadFromFile(path);
  }
  // A settings file with the header of the kind and the entries set() adds.
  template <typename Set>
  KxFilePath File(const char* kindName, Set set) {
    // Builds a file by hand, so a test can leave out a key or store a value that a record would
    // not write itself.
    const KxFilePath path = PathOf(scratch.File("f" + std::to_string(n++) + ".tpf"));
    KxPreferenceFile w;
    w.OpenPreferenceFile(1, path);
    w.SetPreferenceFile("Version", "1.0.0");
    w.SetPreferenceFile("Create", "user");
    w.SetPreferenceFile("KindName", kindName);
    w.SetPreferenceFile("InnerName", "x");
    set(w);
    // The file has to be closed before its path is handed out, because the caller reads it at
    // once.
    w.ClosePreferenceFile();
    return path;
  }
  bool HasKey(const KxFilePath& path, const char* key) {
    KxPreferenceFile r;
    KxString text;
    int value = 0;
    // An entry may be readable as a number or as text, so both forms are tried before the key
    // counts as absent. A file that cannot be opened also gives false.
    return r.OpenPreferenceFile(0, path) && (r.GetPreferenceFile(key, value) || r.GetPreferenceFile(key, text));
  }

  // The record's file must be, byte for byte, its header and effect brush
  // followed by what ownKeys writes by hand.
  template <typename T, typename Keys>
  void ExpectFileOf(T& record, Keys ownKeys) {
    // Expects a record derived from PKFilterToolParam. One file is written by the record as a
    // whole, the other piece by piece, and the two are compared as raw bytes, so a changed key,
    // number format or order of entries shows up.
    const KxFilePath made = PathOf(scratch.File("r" + std::to_string(n++) + ".tpf"));
    const KxFilePath byHand = PathOf(scratch.File("h" + std::to_string(n++) + ".tpf"));
    ASSERT_TRUE(record.WriteToFile(&made));
    {
      KxPreferenceFile w;
      w.OpenPreferenceFile(1, byHand);
      record.WriteHeader(w);
      // The qualified name switches off virtual dispatch. A plain call could run the derived
      // class's version, which would write the record's own keys here and make the hand-written
      // ones below a repetition.
      record.PKFilterToolParam::WriteValues(w);
      ownKeys(w);
      // The order of these calls is part of the check: header, effect brush values, own keys, then
      // the extra entries.
      record.WriteExtra(w);
      w.ClosePreferenceFile();
    }
    EXPECT_EQ(Bytes(made), Bytes(byHand)) << typeid(T).name();
  }
  // What the record writes to a fresh file.
  template <typename T>
  std::string WrittenBytes(T& record) {
    const KxFilePath path = PathOf(scratch.File("w" + std::to_string(n++) + ".tpf"));
    // A fatal ASSERT cannot be used in a function that returns a value, so a failed write is
    // recorded and the comparison in the caller still runs.
    EXPECT_TRUE(record.WriteToFile(&path));
    return Bytes(path);
  }
  static std::string Bytes(const KxFilePath& path) {
    // Binary mode keeps line ends as they are stored; text mode could hide a difference on some
    // platforms.
    std::ifstream in(path.GetPathString(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  pktest::ScratchFolder scratch{"records"};
  int n = 0;
};

}  // namespace

TEST_F(Records, FactoryClassesAndKinds) {
  struct Case {
    int kind;
    // Held by reference because type_info objects cannot be copied.
    const std::type_info& type;
    int storedKind;
  } cases[] = {
      {2, typeid(PKViewParam), 2},          {7, typeid(PKSelectParam), 7},
      {13, typeid(PKShapeParam), 13},       {23, typeid(PKVectorSmoothParam), 23},
      {22, typeid(PKVectorPushParam), 22},  {21, typeid(PKLineVolumeParam), 21},
      {27, typeid(PKFrameCutParam), 27},    {28, typeid(PKRulerCutParam), 28},
      {30, typeid(PKJointLineParam), 30},   {31, typeid(PKSelectObjectParam), 31},
      {24, typeid(PKLayerMoveParam), 24},   {26, typeid(PKGradationParam), 26},
      {40, typeid(PKImageSmoothParam), 40}, {44, typeid(PKDustParam), 44},
      {25, typeid(PKFillParam), 25},        {36, typeid(PKColorPickParam), 36},
      {29, typeid(PKTextParam), 29},        {45, typeid(PKSpeedParam), 45},
      {32, typeid(PKToolParam), 32},        {37, typeid(PKToolParam), 37},
  };
  for (const Case& c : cases) {
    std::unique_ptr<PKToolParam> param(CreateToolParam(c.kind));
    ASSERT_NE(param, nullptr);
    // The reference lets typeid look at the object itself, so the result is the derived class the
    // factory chose and not PKToolParam. Kinds 32 and 37 are expected to give exactly the plain
    // base class.
    const PKToolParam& made = *param;
    EXPECT_EQ(typeid(made), c.type) << c.kind;
    EXPECT_EQ(param->GetToolKind(), c.storedKind);
  }
}

TEST_F(Records, ShapeRecords) {
  PKShapeParam out(9), in(9);
  out.Reset();
  // The general part's flags depend on the kind: 0x15 for the line, 0x11 for the rectangle and 0x1
  // for the polygon. They are separate from the record's own flags, which are 0 here. The two
  // temporaries are never reset, so their constructor must already set the flags.
  EXPECT_EQ(out.general.flags, 0x15u);
  EXPECT_EQ(PKShapeParam(12).general.flags, 0x11u);
  EXPECT_EQ(PKShapeParam(14).general.flags, 0x1u);
  EXPECT_EQ(out.GetFlags(), 0u);
  // Values unlike the defaults are chosen from here on, so a field that is not written or not read
  // back cannot pass by chance.
  out.general.taperInOn = 1;
  out.shape.polygonCount = 4;
  out.horizontalRate = 2.5;
  out.startAtCentre = 1;
  out.polygonCorners = 7;
  out.fillClosed = 1;
  out.createRuler = 1;
  out.color.opacity = 40;
  ASSERT_TRUE(RoundTrip(out, in));
  EXPECT_EQ(in.general.taperInOn, 1);
  EXPECT_EQ(in.shape.polygonCount, 4);
  EXPECT_EQ(in.horizontalRate, 2.5);
  EXPECT_EQ(in.startAtCentre, 1);
  EXPECT_EQ(in.polygonCorners, 7u);
  EXPECT_EQ(in.fillClosed, 1);
  EXPECT_EQ(in.createRuler, 1);
  EXPECT_EQ(in.color.opacity, 40);
  // This field was not assigned above; the 1 is the value with which a line record starts.
  EXPECT_EQ(in.enableRotate, 1);

  // Without "FillClose" and "CreateRuler" the read is complete with both 0; a
  // missing required key fails it and resets the record.
  auto shapeKeys = [](const char* leaveOut) {
    // The inner function keeps its own copy of the pointer, because it runs after the outer one
    // has returned. The pointer leads to a string literal, which outlives both.
    return [leaveOut](KxPreferenceFile& w) {
      auto put = [&](const char* key, const char* text) {
        // An entry is dropped when its key equals leaveOut. The empty string equals none of the
        // keys, so that call writes the complete set.
        if (strcmp(key, leaveOut) != 0) w.SetPreferenceFile(key, text);
      };
      auto num = [&](const char* key, int value) {
        if (strcmp(key, leaveOut) != 0) w.SetPreferenceFile(key, value);
      };
      put("BrushSizeData", "1.0");
      put("BrushSizeRes", "0.0");
      num("BrushSizeUnit", 2);
      num("BrushHeadType", 0);
      num("TrueCircleRate", 100);
      put("HeadOrientation", "0.0");
      num("PolyCnt", 3);
      // Three points, in agreement with the "PolyCnt" of 3 just before.
      put("PolyPt", "(0,-30)(-30,30)(30,30)");
      num("HVRateLock", 1);
      put("HorzRate", "1.0");
      put("VertRate", "1.0");
      num("StartCenter", 0);
      num("EnableRotate", 0);
      num("AngleLock", 1);
      num("PolyPoints", 6);
      num("PolySpline", 0);
    };
  };
  PKShapeParam rect(12);
  ASSERT_TRUE(rect.ReadFromFile(File("shapeRect", shapeKeys(""))));
  EXPECT_EQ(rect.fillClosed, 0);
  EXPECT_EQ(rect.createRuler, 0);
  EXPECT_EQ(rect.polygonCorners, 6u);
  // Keys from different places in the list are left out in turn. The first failing read meets a
  // record that still holds 6 corners from the good file, so finding 5 afterwards proves the
  // reset. proportionLock is 0 although the file says "HVRateLock" 1, so values from an incomplete
  // file do not stay behind.
  for (const char* key : {"VertRate", "PolySpline", "BrushSizeUnit", "PolyPt"}) {
    EXPECT_FALSE(rect.ReadFromFile(File("shapeRect", shapeKeys(key)))) << key;
    EXPECT_EQ(rect.polygonCorners, 5u) << key;
    EXPECT_EQ(rect.proportionLock, 0) << key;
  }
}

TEST_F(Records, GradationRecord) {
  PKGradationParam out, in;
  out.Reset();
  EXPECT_EQ(out.GetFlags(), 1u);
  EXPECT_EQ(out.general.flags, 0x11u);
  out.createMode = 2;
  out.repeatType = 1;
  out.createTone = 0;
  out.curveCount = 32;
  // The points run down a straight line, from (0,255) for i = 0 to (248,7) for i = 31. The 248 is
  // what the check of the last point expects after reading.
  for (int i = 0; i < 32; ++i) out.curve[i] = POINT{i * 8, 255 - i * 8};
  out.tone.screenRuling = 85.0;
  out.tone.screenAngle = 30;
  out.proportionLock = 1;  // inherited: never stored
  // The path is kept, instead of using RoundTrip, so that the keys in the file can be examined
  // before it is read.
  const KxFilePath path = PathOf(scratch.File("Toolgradation.tpf"));
  ASSERT_TRUE(out.WriteToFile(&path));
  // The record inherits brush fields, but their keys must not appear in its file. That is why
  // proportionLock, set to 1 above, is 0 again after reading.
  EXPECT_FALSE(HasKey(path, "HVRateLock"));
  EXPECT_FALSE(HasKey(path, "BrushSizeData"));
  EXPECT_FALSE(HasKey(path, "ColorOpacity"));
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_EQ(in.createMode, 2);
  EXPECT_EQ(in.repeatType, 1);
  EXPECT_EQ(in.createTone, 0);
  ASSERT_EQ(in.curveCount, 32);
  EXPECT_EQ(in.curve[31].x, 248);
  EXPECT_EQ(in.tone.screenRuling, 85.0);
  EXPECT_EQ(in.tone.screenAngle, 30);
  EXPECT_EQ(in.proportionLock, 0);
  ASSERT_NE(in.GetVariant(), nullptr);

  auto gradation = [](int count, const char* points) {
    // Captured by value, since the function is called after count and points have gone out of
    // scope.
    return [=](KxPreferenceFile& w) {
      for (const char* key : {"CreateMode", "RepeatType", "InCircleOnly", "ToneAngle"}) w.SetPreferenceFile(key, 1);
      w.SetPreferenceFile("ToneCreate", 0);
      w.SetPreferenceFile("ToneLine", "70.0");
      w.SetPreferenceFile("GradationPtCnt", count);
      w.SetPreferenceFile("GradationPt", points);
    };
  };
  // The count agrees with the three points listed. The next two files are refused: one has a
  // single point, the other announces three points and lists two.
  ASSERT_TRUE(in.ReadFromFile(File("gradation", gradation(3, "(0,0)(100,50)(255,255)"))));
  EXPECT_EQ(in.curveCount, 3);
  EXPECT_EQ(in.createTone, 0);
  for (auto bad : {gradation(1, "(0,0)"), gradation(3, "(0,0)(255,255)")}) {
    EXPECT_FALSE(in.ReadFromFile(File("gradation", bad)));
    // After a refused file the record is back at its two-point curve ending at x 255. The file
    // held "CreateMode" 1 and "ToneCreate" 0, yet the record shows 0 and 1, so nothing of it was
    // kept.
    EXPECT_EQ(in.curveCount, 2);
    EXPECT_EQ(in.curve[1].x, 255);
    EXPECT_EQ(in.createMode, 0);
    EXPECT_EQ(in.createTone, 1);
  }
}

TEST_F(Records, PanelCutRecordNeverFails) {
  // The default preview resolution depends on the application, so the test first makes sure that
  // none is registered; the expected 150 holds for that case.
  ASSERT_EQ(pkServices().app, nullptr);
  PKFrameCutParam out, in;
  out.Reset();
  EXPECT_EQ(out.previewResolution, 150);  // no document window
  EXPECT_STREQ(out.layerName, "\xB8\xF1\xCD\xBC\xB2\xE3");  // "格图层"
  out.layerName = "Panels";
  out.previewBitCount = 32;
  out.createType = 3;
  out.verticalRate = 0.5;
  out.maskingDraw = 1;
  out.general.brushSize = KxLength(1.2, KxLength::kUnitMillimeter);
  ASSERT_TRUE(RoundTrip(out, in));
  EXPECT_STREQ(in.layerName, "Panels");
  EXPECT_EQ(in.previewBitCount, 32);
  EXPECT_EQ(in.createType, 3u);
  EXPECT_EQ(in.verticalRate, 0.5);
  EXPECT_EQ(in.maskingDraw, 1);
  EXPECT_EQ(in.general.brushSize.GetData(), 1.2);

  ASSERT_TRUE(in.ReadFromFile(File("framecut", [](KxPreferenceFile& w) {
    // The stored bit count 8 is not taken over: the record ends with 2, whereas 32 came back
    // unchanged in the round trip above.
    w.SetPreferenceFile("FrameCutPreviewBitCount", 8);
    w.SetPreferenceFile("FrameCutPreviewRes", 300);
    w.SetPreferenceFile("HVRateLock", 1);  // the group stops at the missing "HorzRate"
  })));
  EXPECT_EQ(in.previewBitCount, 2);
  // The rest of the incomplete file is used as far as it goes. The resolution 300 and the lock are
  // taken, while the corner count and the layer name, which the file lacks, have their default
  // values, and the read still succeeds.
  EXPECT_EQ(in.previewResolution, 300);
  EXPECT_EQ(in.proportionLock, 1);
  EXPECT_EQ(in.polygonCorners, 5u);
  EXPECT_STREQ(in.layerName, "\xB8\xF1\xCD\xBC\xB2\xE3");
}

// Every own value of the panel-cut and selection records changed: the copy
// writes the same file as its source, and Reset writes the file of a record
// that was never changed.
TEST_F(Records, PanelCutAndSelectionCopyAndResetEveryOwnField) {
  PKFrameCutParam cut, cutCopy, cutFresh;
  cut.Reset();
  // The untouched record is reset as well, so that its file shows the defaults that Reset sets,
  // the same state the copy is brought back to later.
  cutFresh.Reset();
  const std::string cutDefaults = WrittenBytes(cutFresh);
  cut.layerName = "Panels", cut.previewResolution = 300, cut.previewBitCount = 32, cut.createType = 2;
  cut.polygonCorners = 7, cut.proportionLock = 1, cut.startAtCentre = 1, cut.horizontalRate = 2.5;
  cut.verticalRate = 0.5, cut.insideFill = 1, cut.enableRotate = 1, cut.angleLock = 1, cut.lineAngleLock = 1;
  cut.polylineSpline = 1, cut.maskingDraw = 1;
  cut.general.brushSize = KxLength(1.2, KxLength::kUnitMillimeter);
  cutCopy.Copy(cut);
  const std::string cutChanged = WrittenBytes(cut);
  // Without this check the next one could pass on a writer that ignores the changed fields,
  // because two files of defaults are equal too.
  EXPECT_NE(cutChanged, cutDefaults);
  EXPECT_EQ(WrittenBytes(cutCopy), cutChanged);
  // The kind is compared separately from the file content.
  EXPECT_EQ(cutCopy.GetToolKind(), cut.GetToolKind());
  cutCopy.Reset();
  EXPECT_STREQ(cutCopy.layerName, "\xB8\xF1\xCD\xBC\xB2\xE3");
  EXPECT_EQ(cutCopy.previewResolution, 150);  // no document window
  // Every field changed above must be back, or the bytes would differ from those of the fresh
  // record.
  EXPECT_EQ(WrittenBytes(cutCopy), cutDefaults);

  PKSelectParam select(4), selectCopy(4), selectFresh(4);
  select.Reset();
  selectFresh.Reset();
  const std::string selectDefaults = WrittenBytes(selectFresh);
  select.selectionLock = 1, select.proportionLock = 1, select.startAtCentre = 1, select.horizontalRate = 3.0;
  select.verticalRate = 0.25, select.enableRotate = 1, select.angleLock = 1, select.selectionMode = 2;
  // The last value belongs to the flood part inside the record, so the copy has to reach into the
  // parts too.
  select.effectPowerOn = 1, select.effectPower = 0.75, select.flood.colorMargin = 33;
  selectCopy.Copy(select);
  const std::string selectChanged = WrittenBytes(select);
  EXPECT_NE(selectChanged, selectDefaults);
  EXPECT_EQ(WrittenBytes(selectCopy), selectChanged);
  selectCopy.Reset();
  EXPECT_EQ(selectCopy.effectPower, 0.2);
  EXPECT_EQ(WrittenBytes(selectCopy), selectDefaults);
}

TEST_F(Records, SelectionFillAndColourPick) {
  PKSelectParam select(4), selectIn(4);
  select.Reset();
  EXPECT_EQ(select.GetFlags(), 0x20000u);
  select.selectionMode = 3;
  select.effectPower = 0.7;
  select.flood.closeGapOn = 1;
  select.flood.colorMargin = 33;
  ASSERT_TRUE(RoundTrip(select, selectIn));
  EXPECT_EQ(selectIn.selectionMode, 3);
  EXPECT_EQ(selectIn.effectPower, 0.7);
  EXPECT_EQ(selectIn.flood.closeGapOn, 1);
  EXPECT_EQ(selectIn.flood.colorMargin, 33);
  ASSERT_TRUE(selectIn.ReadFromFile(File("selectRect", [](KxPreferenceFile& w) {
    // These keys are enough for the record itself. The selection mode and all flood keys are left
    // out on purpose.
    for (const char* key : {"SelectLock", "HVRateLock", "StartCenter", "SelectEffPowerUse", "EnableRotate",
                            "AngleLock"})
      w.SetPreferenceFile(key, 1);
    for (const char* key : {"HorzRate", "VertRate", "SelectEffPower"}) w.SetPreferenceFile(key, "2.0");
  })));
  // The record held mode 3 and colour margin 33 from the round trip before. Now they are 0 and 20,
  // so values that the file lacks are set to defaults and do not linger from the earlier read.
  EXPECT_EQ(selectIn.selectionMode, 0);
  EXPECT_EQ(selectIn.selectionLock, 1);
  EXPECT_EQ(selectIn.flood.colorMargin, 20);  // the part's failure does not fail the record

  PKFillParam fill;
  // A file with nothing but the header is accepted for the fill record, whose flood and colour
  // parts then hold their defaults.
  ASSERT_TRUE(fill.ReadFromFile(File("fill", [](KxPreferenceFile&) {})));
  EXPECT_EQ(fill.flood.closeGap, 0.2);
  EXPECT_EQ(fill.color.opacity, 100);

  PKColorPickParam pick, pickIn;
  pick.Reset();
  EXPECT_EQ(pick.allLayers, 1);
  EXPECT_EQ(pick.pickTone, 0);
  // Turned off because the default is 1; leaving it on would not show whether the value was
  // stored.
  pick.allLayers = 0;
  pick.round = 2.5;
  pick.pickColor = 1;
  ASSERT_TRUE(RoundTrip(pick, pickIn));
  EXPECT_EQ(pickIn.allLayers, 0);
  EXPECT_EQ(pickIn.round, 2.5);
  EXPECT_EQ(pickIn.pickColor, 1);
}

TEST_F(Records, RulerCutTakesThePanelGapsOfThePreferences) {
  ASSERT_EQ(pkServices().toolApp, nullptr);  // the preferences' factory values: 3 mm and 5 mm
  PKRulerCutParam out, in;
  out.Reset();
  // These intervals are unlike the preferences in number and unit. The checks after reading expect
  // 3 mm and 5 mm, so what the file says about the gaps is not used, while the angle lock does
  // come from it.
  out.horizontalInterval = KxLength(7.0, KxLength::kUnitCentimeter, 600.0);
  out.verticalInterval = KxLength(9.0, KxLength::kUnitInch);
  out.angleLock = 1;
  const KxFilePath path = PathOf(scratch.File("Toolrulercut.tpf"));
  ASSERT_TRUE(out.WriteToFile(&path));
  // The spelling with the extra t is the key that the file format uses. Changing it in the writer
  // or the reader would break settings files already stored, and the first refused file below
  // shows that the regular spelling does not satisfy the reader.
  EXPECT_TRUE(HasKey(path, "CutIntervaltVertUnit"));
  EXPECT_FALSE(HasKey(path, "CutIntervalVertUnit"));
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_EQ(in.horizontalInterval, KxLength(3.0, KxLength::kUnitMillimeter, 600.0));
  EXPECT_EQ(in.verticalInterval, KxLength(5.0, KxLength::kUnitMillimeter));
  EXPECT_EQ(in.angleLock, 1);

  // Lets a test choose the spelling of the vertical unit's key and whether "AngleLock" is present.
  auto ruler = [](const char* vertUnitKey, bool angle) {
    return [=](KxPreferenceFile& w) {
      w.SetPreferenceFile("CutIntervalHorzData", "8.0");
      w.SetPreferenceFile("CutIntervalHorzRes", "0.0");
      w.SetPreferenceFile("CutIntervalHorzUnit", 2);
      w.SetPreferenceFile("CutIntervalVertData", "9.0");
      w.SetPreferenceFile("CutIntervalVertRes", "0.0");
      w.SetPreferenceFile(vertUnitKey, 2);
      if (angle) w.SetPreferenceFile("AngleLock", 1);
    };
  };
  // The first file fails on the unit key, the second on the missing "AngleLock". The interval keys
  // are thus required even though their values are replaced by the preferences.
  EXPECT_FALSE(in.ReadFromFile(File("rulercut", ruler("CutIntervalVertUnit", true))));
  EXPECT_FALSE(in.ReadFromFile(File("rulercut", ruler("CutIntervaltVertUnit", false))));
  EXPECT_EQ(in.horizontalInterval.GetData(), 3.0);
  EXPECT_EQ(in.verticalInterval.GetData(), 5.0);
  // The earlier successful read had set the lock to 1, so the failure has reset the record.
  EXPECT_EQ(in.angleLock, 0);

  // With an application its preferences give the gaps, whatever the file says.
  pktest::FakeToolAppHost app;
  // The host object is passed to no one; its existence is enough for the record to find these
  // gaps. It is created this late because the first half of the test needs the case without an
  // application.
  app.rulerGaps[0] = 4.5;
  app.rulerGaps[1] = 6.5;
  // The same file as before is read again. Only the host has changed, so the new gaps of 4.5 mm
  // and 6.5 mm can come from nowhere else.
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_EQ(in.horizontalInterval, KxLength(4.5, KxLength::kUnitMillimeter, 600.0));
  EXPECT_EQ(in.verticalInterval, KxLength(6.5, KxLength::kUnitMillimeter));
}

TEST_F(Records, ObjectSelectionRecordHoldsItsDefaultsBeforeAnyReset) {
  // One record is left as constructed and the other is reset, so the constructor and Reset must
  // agree on every value compared here.
  PKSelectObjectParam fresh, reset;
  reset.Reset();
  EXPECT_EQ(fresh.snapInterval, KxLength(1.0, KxLength::kUnitMillimeter));
  EXPECT_EQ(fresh.snapInterval, reset.snapInterval);
  EXPECT_EQ(fresh.guideSnapRuler, reset.guideSnapRuler);
  EXPECT_EQ(fresh.allLayers, reset.allLayers);
  EXPECT_EQ(fresh.rulerContinuous, reset.rulerContinuous);
}

TEST_F(Records, SmallRecordsRoundTrip) {
  PKSelectObjectParam object, objectIn;
  object.Reset();
  EXPECT_EQ(object.guideSnapRuler, 1);
  object.rulerContinuous = 1;
  // A length is stored with its unit and resolution, but the check after reading compares just its
  // number, 2.5.
  object.snapInterval = KxLength(2.5, KxLength::kUnitMillimeter);
  ASSERT_TRUE(RoundTrip(object, objectIn));
  EXPECT_EQ(objectIn.rulerContinuous, 1);
  EXPECT_EQ(objectIn.snapInterval.GetData(), 2.5);

  PKJointLineParam joint, jointIn;
  joint.Reset();
  joint.jointColor = 2;
  joint.jointWidth = KxLength(0.4, KxLength::kUnitMillimeter);
  ASSERT_TRUE(RoundTrip(joint, jointIn));
  EXPECT_EQ(jointIn.jointColor, 2);
  EXPECT_EQ(jointIn.jointWidth.GetData(), 0.4);

  PKLayerMoveParam move, moveIn;
  // Used without a Reset, like the text and view records below, so these records must be ready to
  // write straight from their constructors.
  move.toneMoveMode = 1;
  move.actionAddMode = 1;
  ASSERT_TRUE(RoundTrip(move, moveIn));
  EXPECT_EQ(moveIn.toneMoveMode, 1);
  EXPECT_EQ(moveIn.actionAddMode, 1);

  PKTextParam text, textIn;
  text.textFolder = 3;
  ASSERT_TRUE(RoundTrip(text, textIn));
  EXPECT_EQ(textIn.textFolder, 3);

  PKViewParam view(1), viewIn(1);
  view.value = 9;
  const KxFilePath path = PathOf(scratch.File("ToolViewAll.tpf"));
  // Writing succeeds although the value 9 is not put into the file, so the second record still has
  // 0 after reading.
  ASSERT_TRUE(view.WriteToFile(&path));
  ASSERT_TRUE(viewIn.ReadFromFile(path));
  EXPECT_EQ(viewIn.value, 0);  // never stored
  PKViewParam viewCopy(2);
  // Copying in memory does carry the value, and the kind with it: the target was made for kind 2
  // and ends as kind 1.
  viewCopy.Copy(view);
  EXPECT_EQ(viewCopy.value, 9);
  EXPECT_EQ(viewCopy.GetToolKind(), 1);
}

TEST_F(Records, EffectBrushesAndVectorLineTools) {
  PKDustParam dust, dustIn;
  dust.Reset();
  EXPECT_EQ(dust.GetFlags(), 1u);
  EXPECT_EQ(dust.headType, 1u);
  // The default head type is 1, as just checked, so 0 is the value that proves storing.
  dust.headType = 0;
  dust.effectPressure = 0;
  dust.dustSize = KxLength(0.6, KxLength::kUnitMillimeter);
  dust.dustMode = 2;
  ASSERT_TRUE(RoundTrip(dust, dustIn));
  EXPECT_EQ(dustIn.headType, 0u);
  EXPECT_EQ(dustIn.effectPressure, 0);
  EXPECT_EQ(dustIn.dustSize.GetData(), 0.6);
  EXPECT_EQ(dustIn.dustMode, 2);
  // Without "EffectPressure" every value is a default, the dust keys included.
  EXPECT_FALSE(dustIn.ReadFromFile(File("dust", [](KxPreferenceFile& w) {
    // The entries present all differ from the defaults, for example 4.0 for the effect size and
    // 0.9 for the dust size. Finding 1.0 and 0.2 afterwards shows that a failed read keeps none of
    // them, whichever were read before the failure.
    w.SetPreferenceFile("BrushHeadType", 0u);
    w.SetPreferenceFile("SyncViewScale", 1);
    w.SetPreferenceFile("EffectSizeData", "4.0");
    w.SetPreferenceFile("EffectSizeRes", "0.0");
    w.SetPreferenceFile("EffectSizeUnit", 2);
    w.SetPreferenceFile("DustSizeData", "0.9");
    w.SetPreferenceFile("DustSizeRes", "0.0");
    w.SetPreferenceFile("DustSizeUnit", 2);
    w.SetPreferenceFile("DustMode", 3);
  })));
  EXPECT_EQ(dustIn.headType, 1u);
  EXPECT_EQ(dustIn.syncViewScale, 0);
  EXPECT_EQ(dustIn.effectSize.GetData(), 1.0);
  EXPECT_EQ(dustIn.dustSize.GetData(), 0.2);
  // The round trip had left 2 and the file says 3; the default 1 shows that neither survives.
  EXPECT_EQ(dustIn.dustMode, 1);

  PKLineVolumeParam volume, volumeIn;
  volume.Reset();
  // All seven own fields are changed, each length to a different number, so two lengths exchanged
  // between writer and reader would be noticed.
  volume.volumeMode = 4;
  volume.addWidth = KxLength(0.3, KxLength::kUnitMillimeter);
  volume.subtractWidth = KxLength(0.2, KxLength::kUnitMillimeter);
  volume.multiplier = 1.5;
  volume.divisor = 0.5;
  volume.constantWidth = KxLength(0.7, KxLength::kUnitMillimeter);
  volume.wholeLine = 1;
  ASSERT_TRUE(RoundTrip(volume, volumeIn));
  EXPECT_EQ(volumeIn.volumeMode, 4);
  EXPECT_EQ(volumeIn.addWidth.GetData(), 0.3);
  EXPECT_EQ(volumeIn.subtractWidth.GetData(), 0.2);
  EXPECT_EQ(volumeIn.multiplier, 1.5);
  EXPECT_EQ(volumeIn.divisor, 0.5);
  EXPECT_EQ(volumeIn.constantWidth.GetData(), 0.7);
  EXPECT_EQ(volumeIn.wholeLine, 1);

  PKSpeedParam speed, speedIn;
  speed.Reset();
  EXPECT_EQ(speed.spacing, 0.8);
  speed.useDirection = 1;
  speed.direction = 45.0;
  speed.lengthDisorder = 20.0;
  ASSERT_TRUE(RoundTrip(speed, speedIn));
  EXPECT_EQ(speedIn.useDirection, 1);
  EXPECT_EQ(speedIn.direction, 45.0);
  EXPECT_EQ(speedIn.lengthDisorder, 20.0);

  PKVectorSmoothParam smooth, smoothIn;
  smooth.Reset();
  smooth.useDust = 1;
  smooth.dustSize = KxLength(1.5, KxLength::kUnitMillimeter);
  ASSERT_TRUE(RoundTrip(smooth, smoothIn));
  EXPECT_EQ(smoothIn.useDust, 1);
  EXPECT_EQ(smoothIn.dustSize.GetData(), 1.5);
  // Not assigned above, so this is the default connection power.
  EXPECT_EQ(smoothIn.connectPower, 4);

  PKImageSmoothParam image, imageIn;
  image.Reset();
  image.smoothLevel = 9;
  ASSERT_TRUE(RoundTrip(image, imageIn));
  EXPECT_EQ(imageIn.smoothLevel, 9);

  PKVectorPushParam push;
  ASSERT_TRUE(push.ReadFromFile(File("linePush", [](KxPreferenceFile& w) {
    w.SetPreferenceFile("VectorPushMode", 1);
    w.SetPreferenceFile("VectorPushSizeData", "2.0");
    w.SetPreferenceFile("VectorPushSizeRes", "0.0");
    w.SetPreferenceFile("VectorPushSizeUnit", 2);
    w.SetPreferenceFile("VectorPushPower", 6);
    // The magnet is switched on but the file gives no power for it. The read still succeeds and
    // the power is the default 2.
    w.SetPreferenceFile("MagnetOn", 1);
  })));
  EXPECT_EQ(push.magnetPower, 2);
  EXPECT_EQ(push.GetMagnetRadius(), 12);
  EXPECT_EQ(push.pushPower, 6);
  push.magnetPower = 3;
  // The radius follows the power, 12 for power 2 and 20 for power 3, but only while the magnet is
  // on. Switched off, it is 0 although the power is still 3.
  EXPECT_EQ(push.GetMagnetRadius(), 20);
  push.magnetOn = 0;
  EXPECT_EQ(push.GetMagnetRadius(), 0);
}

// The effect records whose own keys are one table: every field is copied, its
// key, form and place in the file are those the files always had, and Reset
// puts every field back.
TEST_F(Records, EffectRecordsCopyWriteAndResetEveryOwnField) {
  const KxLength mm = KxLength(1.5, KxLength::kUnitMillimeter);
  PKSpeedParam speed, speedCopy;
  speed.Reset();
  speed.useDirection = 1, speed.direction = 45.5, speed.useLength = 1, speed.length = 12.0;
  speed.lengthDisorder = 20.0, speed.spacing = 2.5, speed.spacingDisorder = 10.0;
  speedCopy.Copy(speed);
  // The copy is written, not the source, so one comparison covers both the copying and the
  // writing: a field that Copy forgets appears with its default and changes the bytes.
  ExpectFileOf(speedCopy, [&](KxPreferenceFile& w) {
    // The entries must stand in the order in which the record writes them, and each helper fixes
    // the form of its value. A reordered table of keys would fail here even if every value were
    // right.
    WriteParamInt(w, "SpeedUseDirection", 1);
    WriteParamDouble(w, "SpeedDirection", 45.5);
    WriteParamInt(w, "SpeedUseLength", 1);
    WriteParamDouble(w, "SpeedLength", 12.0);
    WriteParamDouble(w, "SpeedLengthDisorder", 20.0);
    WriteParamDouble(w, "SpeedSpace", 2.5);
    WriteParamDouble(w, "SpeedSpaceDisorder", 10.0);
  });

  PKVectorSmoothParam smooth, smoothCopy;
  smooth.Reset();
  smooth.useConnect = 0, smooth.connectPower = 7, smooth.useSmooth = 0, smooth.smoothPower = 2;
  smooth.useDust = 1, smooth.dustSize = mm, smooth.wholeLine = 1;
  smoothCopy.Copy(smooth);
  ExpectFileOf(smoothCopy, [&](KxPreferenceFile& w) {
    WriteParamInt(w, "VectorUseConnect", 0);
    WriteParamInt(w, "VectorConnectPower", 7);
    WriteParamInt(w, "VectorUseSmooth", 0);
    WriteParamInt(w, "VectorSmoothPower", 2);
    WriteParamInt(w, "VectorUseDust", 1);
    // The length is a single call here but takes up several entries in the file, all beginning
    // with the given key.
    WriteParamLength(w, "VectorDust", mm);
    WriteParamInt(w, "VectorWholeLine", 1);
  });

  PKLineVolumeParam volume, volumeCopy;
  volume.Reset();
  // The three lengths are 1.5, 0.4 and 0.9 mm, so a key paired with the wrong field gives
  // different bytes.
  volume.volumeMode = 3, volume.addWidth = mm, volume.subtractWidth = KxLength(0.4, KxLength::kUnitMillimeter);
  volume.multiplier = 2.0, volume.divisor = 0.5, volume.constantWidth = KxLength(0.9, KxLength::kUnitMillimeter);
  volume.wholeLine = 1;
  volumeCopy.Copy(volume);
  ExpectFileOf(volumeCopy, [&](KxPreferenceFile& w) {
    WriteParamInt(w, "VectorVolumeMode", 3);
    WriteParamLength(w, "VectorAdd", mm);
    WriteParamLength(w, "VectorSubtract", KxLength(0.4, KxLength::kUnitMillimeter));
    WriteParamDouble(w, "VectorMultiplyParam", 2.0);
    WriteParamDouble(w, "VectorDivideParam", 0.5);
    WriteParamLength(w, "VectorConstant", KxLength(0.9, KxLength::kUnitMillimeter));
    WriteParamInt(w, "VectorWholeLine", 1);
  });

  PKDustParam dust, dustCopy;
  dust.Reset();
  dust.dustSize = mm, dust.dustMode = 3;
  dustCopy.Copy(dust);
  ExpectFileOf(dustCopy, [&](KxPreferenceFile& w) {
    // Corresponds to the three entries "DustSizeData", "DustSizeRes" and "DustSizeUnit" that the
    // hand-made dust file of the previous test spells out.
    WriteParamLength(w, "DustSize", mm);
    WriteParamInt(w, "DustMode", 3);
  });

  PKImageSmoothParam image, imageCopy;
  image.Reset();
  image.smoothLevel = 8;
  imageCopy.Copy(image);
  ExpectFileOf(imageCopy, [&](KxPreferenceFile& w) { WriteParamInt(w, "SmoothLevel", 8); });

  // Reset after every field changed: the defaults the files start from.
  speedCopy.Reset();
  ExpectFileOf(speedCopy, [&](KxPreferenceFile& w) {
    WriteParamInt(w, "SpeedUseDirection", 0);
    WriteParamDouble(w, "SpeedDirection", 0.0);
    WriteParamInt(w, "SpeedUseLength", 0);
    // Reset does not simply clear: the length goes back from 12.0 to 10.0, the length disorder
    // from 20.0 to 80.0 and the spacing from 2.5 to 0.8. Changing one of these defaults alters
    // what a new settings file contains.
    WriteParamDouble(w, "SpeedLength", 10.0);
    WriteParamDouble(w, "SpeedLengthDisorder", 80.0);
    WriteParamDouble(w, "SpeedSpace", 0.8);
    WriteParamDouble(w, "SpeedSpaceDisorder", 50.0);
  });
  smoothCopy.Reset();
  EXPECT_EQ(smoothCopy.useConnect, 1);
  EXPECT_EQ(smoothCopy.connectPower, 4);
  EXPECT_EQ(smoothCopy.dustSize.GetData(), 2.0);
  // The number alone would also match 2.0 in another unit, so the unit is checked on its own.
  EXPECT_EQ(smoothCopy.dustSize.GetUnit(), KxLength::kUnitMillimeter);
  EXPECT_EQ(smoothCopy.wholeLine, 0);
  volumeCopy.Reset();
  EXPECT_EQ(volumeCopy.volumeMode, 0);
  // Reset has to bring back the number 0.1 after the 0.4 that was copied in; the constant width
  // likewise returns from 0.9 to 0.5.
  EXPECT_EQ(volumeCopy.subtractWidth.GetData(), 0.1);
  EXPECT_EQ(volumeCopy.multiplier, 1.2);
  EXPECT_EQ(volumeCopy.constantWidth.GetData(), 0.5);
  dustCopy.Reset();
  EXPECT_EQ(dustCopy.dustSize.GetData(), 0.2);
  EXPECT_EQ(dustCopy.dustMode, 1);
  imageCopy.Reset();
  // The level was 8 in the copy, and 5 is the default.
  EXPECT_EQ(imageCopy.smoothLevel, 5);
}
