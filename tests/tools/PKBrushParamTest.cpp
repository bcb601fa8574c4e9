/*
 * Checks how brush settings take their defaults, go to and from a settings file, are copied, and
 * turn a pen event into size, opacity and head angle. Most file tests write with one object or
 * with KxPreferenceFile directly, close the writer, and read back into a fresh object, so a value
 * can't survive merely by staying in memory. The pressure and tilt look-up tables work
 * differently: a brush builds them from its curves, but free functions such as MapPressure read
 * them, so they are shared by the whole process. Tests that change those tables therefore hold a
 * DefaultTables object, which rebuilds them on the way out.
 */
#include "PKBrushParam.h"
#include "PKBrushStrokeParam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PkScratchFolder.h"
#include "PKPenCurves.h"
#include "PKToolEvent.h"

using namespace PKTOOL;

namespace {

constexpr double kPi = 3.14159265358979323846;

KxFilePath PathOf(const std::string& s) { return KxFilePath(s.c_str()); }

// Fields not named here are zero, and the defaults describe an upright pen (altitude 90) with
// stylus kind 0, for which MapTilt ignores the twist.
PKToolEvent Pen(double pressure, double azimuth = 0, double altitude = 90, double twist = 0, uint8_t stylus = 0) {
  PKToolEvent event{};
  event.packet.pressure = pressure;
  event.packet.azimuth = azimuth;
  event.packet.altitude = altitude;
  event.packet.twist = twist;
  event.packet.specificType = stylus;
  return event;
}

// Puts the default tables back after a test that changes them.
struct DefaultTables {
  // The tables outlive the brush that built them, so a changed one would reach later tests.
  // Working in the destructor restores them also when a fatal assertion leaves the test early. The
  // curves used are those a newly constructed brush holds.
  ~DefaultTables() {
    PKBrushParam pen(15);
    pen.BuildPressureTable();
    pen.BuildTiltTable();
  }
};

// Tries the key as a number first and then as text, because the caller doesn't say how it is
// stored. A file that can't be opened also answers false, so an absence check means something only
// beside a presence check on the same file.
bool HasKey(const std::string& path, const char* key) {
  KxPreferenceFile r;
  KxString text;
  int value = 0;
  return r.OpenPreferenceFile(0, PathOf(path)) &&
         (r.GetPreferenceFile(key, value) || r.GetPreferenceFile(key, text));
}

// A file that can't be opened gives an empty vector, not an error, so callers check the size.
std::vector<char> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<char>(std::istreambuf_iterator<char>(in), {});
}

// Truncates first, so a shorter write leaves no tail of the previous content. The temporary stream
// closes at the end of the statement, before a reader opens the file.
void PutBytes(const std::string& path, const char* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(data, std::streamsize(size));
}

}  // namespace

// Each row holds what differs between tool kinds, and the expectations with literal values hold
// for the five kinds alike. Kind 17 stands out: tilt drives its size and nothing drives its
// opacity.
TEST(PKBrushParam, DefaultsByKind) {
  struct Case {
    int kind;
    uint32_t sizeDrive, opacityDrive, recordFlags, generalFlags;
  } cases[] = {
      {15, kDrivePressure, kDrivePressure, 0xA00001, 0x10017},
      {16, kDrivePressure, kDrivePressure, 0x200001, 0x10007},
      {17, kDriveTilt, 0, 0xA00001, 0x10013},
      {18, kDrivePressure, kDrivePressure, 0x1400001, 0x10011},
      {19, kDrivePressure, kDrivePressure, 0x300001, 0x10001},
  };
  for (const Case& c : cases) {
    PKBrushParam param(c.kind);
    param.Reset();
    EXPECT_EQ(param.GetFlags(), c.recordFlags) << c.kind;
    EXPECT_EQ(param.general.flags, c.generalFlags) << c.kind;
    EXPECT_EQ(param.shape.flags, 0x20004u);
    EXPECT_EQ(param.general.sizeControl.drive, c.sizeDrive) << c.kind;
    EXPECT_EQ(param.color.opacityControl.drive, c.opacityDrive) << c.kind;
    EXPECT_EQ(param.general.brushSize.GetData(), 0.5);
    EXPECT_EQ(param.general.brushSize.GetUnit(), KxLength::kUnitMillimeter);
    EXPECT_EQ(param.general.taperInLength.GetData(), 5.0);
    EXPECT_EQ(param.airbrush.spraySize.GetData(), 10.0);
    EXPECT_EQ(param.shape.polygonCount, 3);
    EXPECT_EQ(param.shape.polygon[1].x, -30);
    EXPECT_EQ(param.shape.polygon[3].x, 0);
    EXPECT_EQ(param.pressureCount, 2);
    EXPECT_EQ(param.pressureCurve[1].x, 255);
    EXPECT_EQ(param.tiltCount, 4);
    EXPECT_EQ(param.tiltCurve[3].y, 130);
  }
  // A length set back to its default keeps its resolution.
  PKBrushParam pen(15);
  pen.general.brushSize = KxLength(2.0, KxLength::kUnitPixel, 600.0);
  pen.Reset();
  EXPECT_EQ(pen.general.brushSize.GetData(), 0.5);
  EXPECT_EQ(pen.general.brushSize.GetUnit(), KxLength::kUnitMillimeter);
  EXPECT_EQ(pen.general.brushSize.GetResolution(), 600.0);
}

// The values set here differ from the defaults, so a field that was skipped on writing or reading
// shows up as its default.
TEST(PKBrushParam, RoundTripThroughTheSettingsFile) {
  pktest::ScratchFolder scratch("brushparam");
  const KxFilePath path = PathOf(scratch.File("Toolairbrush.tpf"));
  PKBrushParam out(19);
  out.Reset();
  out.general.brushSize = KxLength(1.5, KxLength::kUnitMillimeter);
  out.general.sizeControl.drive = kDriveRandom;
  out.shape.headType = PKBrushShapeParam::kHeadPolygon;
  out.shape.roundness = 40;
  out.shape.orientation = 22.5;
  out.shape.orientationControl.drive = kDriveBarrelRotation;
  out.shape.polygonCount = 4;
  out.shape.polygon[3] = POINT{12, -7};
  out.airbrush.spraySize = KxLength(3.0, KxLength::kUnitCentimeter, 350.0);
  out.airbrush.density = 9;
  out.airbrush.dotRandom = 0;
  out.color.opacity = 35;
  out.color.opacityMinimum = 10;
  out.color.opacityControl.drive = kDriveTilt;
  out.pressureCount = 3;
  out.pressureCurve[1] = POINT{100, 30};
  out.pressureCurve[2] = POINT{255, 255};
  out.tiltCount = 2;
  out.tiltCurve[1] = POINT{255, 200};
  out.SetSettingName("Soft spray");
  ASSERT_TRUE(out.WriteToFile(&path));

  PKBrushParam in(19);
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_EQ(in.general.brushSize, out.general.brushSize);
  EXPECT_EQ(in.general.sizeControl.drive, kDriveRandom);
  EXPECT_EQ(in.shape.headType, PKBrushShapeParam::kHeadPolygon);
  EXPECT_EQ(in.shape.roundness, 40);
  // One stored decimal can be off by up to 0.05; the extra 0.001 leaves room for floating-point
  // error.
  EXPECT_NEAR(in.shape.orientation, 22.5, 0.051);  // one decimal survives
  EXPECT_EQ(in.shape.orientationControl.drive, kDriveBarrelRotation);
  // The barrel rotation drive makes the written switch 0. Because the drive itself is stored too,
  // reading keeps it and doesn't replace it with the stroke direction, as happens for a file that
  // has the switch alone.
  EXPECT_EQ(in.shape.headDoesNotRotate, 0);  // derived on writing
  EXPECT_EQ(in.shape.polygonCount, 4);
  EXPECT_EQ(in.shape.polygon[3].x, 12);
  EXPECT_EQ(in.shape.polygon[3].y, -7);
  EXPECT_EQ(in.airbrush.spraySize, out.airbrush.spraySize);
  EXPECT_EQ(in.airbrush.density, 9);
  EXPECT_EQ(in.airbrush.dotRandom, 0);
  EXPECT_EQ(in.color.opacity, 35);
  EXPECT_EQ(in.color.opacityMinimum, 10);
  // The airbrush stores no opacity control: it comes back as Reset sets it.
  EXPECT_EQ(in.color.opacityControl.drive, kDrivePressure);
  ASSERT_EQ(in.pressureCount, 3);
  EXPECT_EQ(in.pressureCurve[1].y, 30);
  ASSERT_EQ(in.tiltCount, 2);
  EXPECT_EQ(in.tiltCurve[1].y, 200);
  EXPECT_EQ(std::string(in.GetSettingName().GetStr()), "Soft spray");

  // Lengths keep one decimal: 0.35 mm comes back rounded, 0.5 mm exactly.
  out.general.brushSize = KxLength(0.35, KxLength::kUnitMillimeter);
  // Without an argument, WriteToFile goes to the path given in the earlier call; the read from
  // that same path just below depends on it.
  ASSERT_TRUE(out.WriteToFile());
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_NE(in.general.brushSize.GetData(), 0.35);
  // 0.35 lies halfway between the storable 0.3 and 0.4, so either neighbour is accepted. 0.5 needs
  // one decimal and is exact in binary, which is why it can be compared for equality further down.
  EXPECT_NEAR(in.general.brushSize.GetData(), 0.35, 0.051);
  out.general.brushSize = KxLength(0.5, KxLength::kUnitMillimeter);
  ASSERT_TRUE(out.WriteToFile());
  ASSERT_TRUE(in.ReadFromFile(path));
  EXPECT_EQ(in.general.brushSize.GetData(), 0.5);
}

// The set of keys in the file depends on the tool kind, for example Density for kind 19 but not
// for 15 or 18. Each kind gets a file of its own, so keys from one can't be mistaken for
// another's.
TEST(PKBrushParam, SectionsStoredByKind) {
  pktest::ScratchFolder scratch("brushkeys");
  struct Case {
    int kind;
    std::set<std::string> present, absent;
  } cases[] = {
      {18, {"VectorEraseLine", "SyncViewScale", "MagnetOn", "PrsPt", "TiltCnt"},
       {"ColorOpacity", "RemoveVector", "SprayControlParameters", "SamplingOn", "InDrawLineOn", "Density"}},
      {15, {"ColorOpacity", "RemoveVector", "SamplingOn", "InDrawLineData", "MagnetPower", "PolyPt"},
       {"VectorEraseLine", "SyncViewScale", "Density", "OpacityControlParameters"}},
      {19, {"Density", "DotRandom", "SpraySizeUnit", "ColorOpacityMinimum", "ScaleControlParameters"},
       {"SpraySizeMinimum", "SprayControlParameters", "MagnetOn", "RemoveVector"}},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.File("Tool" + std::to_string(c.kind) + ".tpf");
    PKBrushParam param(c.kind);
    param.Reset();
    const KxFilePath target = PathOf(path);
    ASSERT_TRUE(param.WriteToFile(&target));
    for (const std::string& key : c.present) EXPECT_TRUE(HasKey(path, key.c_str())) << c.kind << " " << key;
    for (const std::string& key : c.absent) EXPECT_FALSE(HasKey(path, key.c_str())) << c.kind << " " << key;
  }
}

// General, shape and colour settings are read as separate parts. Without TrueCircleRate, for
// example, roundness returns to 100 and the polygon to its default, while brush size 2.0 and
// opacity 70 still come from the file.
TEST(PKBrushParam, AMissingRequiredKeyResetsOnlyItsPart) {
  pktest::ScratchFolder scratch("brushparts");
  // The pen's keys; each case leaves one required key out.
  const char* kRequired[] = {"BrushSizeData", "SamplingLevel", "OutDrawLineUnit", "BrushHeadType",
                             "TrueCircleRate", "HeadOrientation", "PolyCnt", "ColorOpacity",
                             "ColorOpacityMinimum"};
  for (const char* leaveOut : kRequired) {
    const std::string path = scratch.File(std::string(leaveOut) + ".tpf");
    {
      // The inner block ends the writer's life before the brush opens the same file. The numbers
      // written differ from the defaults the checks expect, such as 7 against 4 for the level, so
      // each check can tell a read value from a reset one.
      KxPreferenceFile w;
      w.OpenPreferenceFile(1, PathOf(path));
      auto text = [&](const char* key, const char* value) {
        if (strcmp(key, leaveOut) != 0) w.SetPreferenceFile(key, value);
      };
      auto number = [&](const char* key, int value) {
        if (strcmp(key, leaveOut) != 0) w.SetPreferenceFile(key, value);
      };
      text("Version", "1.0.3");
      text("Create", "user");
      text("KindName", "pen");
      text("InnerName", "Parts");
      text("BrushSizeData", "2.0");
      text("BrushSizeRes", "0.0");
      number("BrushSizeUnit", 2);
      number("SamplingOn", 1);
      number("SamplingLevel", 7);
      number("InDrawLineOn", 1);
      text("InDrawLineData", "3.0");
      text("InDrawLineRes", "0.0");
      number("InDrawLineUnit", 2);
      number("OutDrawLineOn", 1);
      text("OutDrawLineData", "4.0");
      text("OutDrawLineRes", "0.0");
      number("OutDrawLineUnit", 2);
      number("BrushHeadType", 1);
      number("TrueCircleRate", 60);
      text("HeadOrientation", "45.0");
      number("NotHeadRotate", 1);
      number("PolyCnt", 3);
      text("PolyPt", "(1,1)(2,2)(3,3)");
      number("RemoveVector", 1);
      number("ColorOpacity", 70);
      number("ColorOpacityMinimum", 20);
      w.ClosePreferenceFile();
    }
    PKBrushParam pen(15);
    // A lost part doesn't make the whole read fail.
    ASSERT_TRUE(pen.ReadFromFile(PathOf(path))) << leaveOut;
    const bool generalLost = !strcmp(leaveOut, "BrushSizeData") || !strcmp(leaveOut, "SamplingLevel") ||
                             !strcmp(leaveOut, "OutDrawLineUnit");
    const bool shapeLost = !strcmp(leaveOut, "BrushHeadType") || !strcmp(leaveOut, "TrueCircleRate") ||
                           !strcmp(leaveOut, "HeadOrientation") || !strcmp(leaveOut, "PolyCnt");
    const bool colorLost = !strcmp(leaveOut, "ColorOpacity") || !strcmp(leaveOut, "ColorOpacityMinimum");
    EXPECT_EQ(pen.general.brushSize.GetData(), generalLost ? 0.5 : 2.0) << leaveOut;
    EXPECT_EQ(pen.general.correctionLevel, generalLost ? 4 : 7) << leaveOut;
    EXPECT_EQ(pen.general.taperOutLength.GetData(), generalLost ? 5.0 : 4.0) << leaveOut;
    EXPECT_EQ(pen.general.magnetPower, 2) << "optional keys take their defaults";
    // This differs from Reset, which gives the pen a pressure drive: a file without control keys
    // yields drive 0, even when the rest of the general part was read.
    EXPECT_EQ(pen.general.sizeControl.drive, 0u) << "a missing control drives nothing";
    EXPECT_EQ(pen.shape.roundness, shapeLost ? 100 : 60) << leaveOut;
    EXPECT_EQ(pen.shape.polygon[0].x, shapeLost ? 0 : 1) << leaveOut;
    EXPECT_EQ(pen.color.opacity, colorLost ? 100 : 70) << leaveOut;
    // Belongs to none of the three parts, so it must arrive whichever key is left out.
    EXPECT_EQ(pen.removeVector, 1);
  }
}

// The file has NotHeadRotate 0 and no control for the orientation. Reading turns that into a
// stroke direction drive and sets the switch to 1, so the turning is expressed once, by the
// control.
TEST(PKBrushParam, HeadThatTurnsWithTheStrokeBecomesAControl) {
  pktest::ScratchFolder scratch("brushhead");
  const std::string path = scratch.File("head.tpf");
  {
    KxPreferenceFile w;
    w.OpenPreferenceFile(1, PathOf(path));
    w.SetPreferenceFile("BrushHeadType", 0);
    w.SetPreferenceFile("TrueCircleRate", 100);
    w.SetPreferenceFile("HeadOrientation", "0.0");
    w.SetPreferenceFile("NotHeadRotate", 0);
    w.SetPreferenceFile("PolyCnt", 3);
    w.SetPreferenceFile("PolyPt", "(0,-30)(-30,30)(30,30)");
    w.ClosePreferenceFile();
  }
  KxPreferenceFile r;
  ASSERT_EQ(r.OpenPreferenceFile(0, PathOf(path)), 1);
  PKBrushShapeParam shape(0x20004);
  ASSERT_EQ(shape.Read(r), 1);
  EXPECT_EQ(shape.orientationControl.drive, kDriveStrokeDirection);
  EXPECT_EQ(shape.headDoesNotRotate, 1);

  // Writing derives the switch from the control.
  const std::string out = scratch.File("out.tpf");
  // The cast gives both elements one type, which the braced list needs for deduction. A set drive
  // must write 0 and no drive must write 1.
  for (uint32_t drive : {uint32_t(kDriveStrokeDirection), 0u}) {
    shape.orientationControl.drive = drive;
    {
      KxPreferenceFile w;
      w.OpenPreferenceFile(1, PathOf(out));
      shape.Write(w);
      w.ClosePreferenceFile();
    }
    KxPreferenceFile check;
    check.OpenPreferenceFile(0, PathOf(out));
    // Starts at a value that is neither of the two expected ones.
    int value = -1;
    ASSERT_TRUE(check.GetPreferenceFile("NotHeadRotate", value));
    EXPECT_EQ(value, drive ? 0 : 1);
  }
}

// A curve is taken only with 2 to 8 points, a count equal to the number of pairs, and readable
// numbers. The nine-pair case agrees with its count and is still refused for being too long, and
// the single pair for being too short.
TEST(PKBrushParam, CurvesAreRefusedUnlessCountAndPairsAgree) {
  pktest::ScratchFolder scratch("brushcurves");
  struct Case {
    int count;
    const char* points;
    bool taken;
  } cases[] = {
      {3, "(0,0)(128,40)(255,255)", true},
      {3, "(0,0)(255,255)", false},
      {9, "(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)(6,6)(7,7)(255,255)", false},
      {8, "(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)(6,6)(255,255)", true},
      {1, "(0,0)", false},
      {2, "(0,0)(255,x)", false},
  };
  for (const Case& c : cases) {
    const std::string path = scratch.File("curve.tpf");
    // Each case reuses the name, so the old file goes first and no key from the previous case can
    // remain.
    std::remove(path.c_str());
    {
      KxPreferenceFile w;
      w.OpenPreferenceFile(1, PathOf(path));
      w.SetPreferenceFile("PrsCnt", c.count);
      w.SetPreferenceFile("PrsPt", c.points);
      w.SetPreferenceFile("TiltCnt", 2);
      w.SetPreferenceFile("TiltPt", "(0,255)(255,0)");
      w.ClosePreferenceFile();
    }
    KxPreferenceFile r;
    ASSERT_EQ(r.OpenPreferenceFile(0, PathOf(path)), 1);
    PKBrushParam pen(15);
    pen.pressureCount = 5;  // stale values must not survive either way
    // A refused curve isn't a failed read: the answer is still 1 and the default curve takes its
    // place.
    EXPECT_EQ(pen.ReadExtra(r), 1);
    if (c.taken) {
      EXPECT_EQ(pen.pressureCount, c.count) << c.points;
      EXPECT_EQ(pen.pressureCurve[c.count - 1].x, 255);
    } else {
      EXPECT_EQ(pen.pressureCount, 2) << c.points;
      EXPECT_EQ(pen.pressureCurve[1].x, 255);
      // Shows that refused points leave nothing behind: the nine-pair text has (2,2) as its third
      // point, which would put 2 here.
      EXPECT_EQ(pen.pressureCurve[2].x, 0);
    }
    EXPECT_EQ(pen.tiltCount, 2);  // the tilt curve is judged on its own
    EXPECT_EQ(pen.tiltCurve[0].y, 255);
  }
}

TEST(PKPenCurves, PressureThroughTheTable) {
  DefaultTables restore;
  PKBrushParam pen(15);
  pen.Reset();
  pen.BuildPressureTable();
  // The default curve is a straight line, so each entry equals its index and the results below
  // show directly which entry was read.
  for (int i = 0; i < kPenCurveTableSize; ++i) ASSERT_EQ(GetPressureTableEntry(i), i);
  EXPECT_DOUBLE_EQ(MapPressure(0.5), 127.0 / 254.0);
  EXPECT_DOUBLE_EQ(MapPressure(1.0), 1.0);
  EXPECT_DOUBLE_EQ(MapPressure(0.0), 0.0);
  // 0.999 x 254 is 253.746, and the fraction is dropped, so entry 253 is read. Rounding would give
  // 254 and a result of 1.
  EXPECT_DOUBLE_EQ(MapPressure(0.999), 253.0 / 254.0);
  // Outside 0..1 (and NaN) the pressure is limited before the look-up.
  EXPECT_DOUBLE_EQ(MapPressure(1.7), 1.0);
  EXPECT_DOUBLE_EQ(MapPressure(-0.3), 0.0);
  EXPECT_DOUBLE_EQ(MapPressure(std::nan("")), 0.0);

  // A half-height line: entry 254 is round(254 * 128 / 255) = 127.
  pen.pressureCurve[1] = POINT{255, 128};
  pen.BuildPressureTable();
  EXPECT_EQ(GetPressureTableEntry(254), 127);
  EXPECT_DOUBLE_EQ(MapPressure(1.0), 127.0 / 254.0);
  // A curve whose last output is 254 or more ends at 254; outputs are kept to 0..255.
  pen.pressureCount = 3;
  pen.pressureCurve[0] = POINT{0, 0};
  pen.pressureCurve[1] = POINT{128, 900};
  pen.pressureCurve[2] = POINT{255, 300};
  pen.BuildPressureTable();
  EXPECT_EQ(GetPressureTableEntry(0), 0);
  EXPECT_EQ(GetPressureTableEntry(254), 254);
  for (int i = 0; i < kPenCurveTableSize; ++i) {
    ASSERT_GE(GetPressureTableEntry(i), 0);
    ASSERT_LE(GetPressureTableEntry(i), 255);
  }
  // Half pressure reads entry 127, next to the point with output 900. Even an entry kept to 255
  // would give 255 / 254, slightly over 1, so the result needs a limit of its own.
  EXPECT_DOUBLE_EQ(MapPressure(0.5), 1.0);  // at most 1
}

TEST(PKPenCurves, TiltThroughTheTable) {
  DefaultTables restore;
  // A falling table makes the entry read visible: entry i holds 254 - i.
  int32_t table[kPenCurveTableSize];
  for (int i = 0; i < kPenCurveTableSize; ++i) table[i] = 254 - i;
  // Replaces the shared table directly, without going through a brush's tilt curve.
  SetTiltTable(table);
  struct Case {
    double azimuth, altitude, twist;
    uint8_t stylus;
    int entry;
  } cases[] = {
      {0, 90, 0, 0, 254},     // upright
      {0, 45, 0, 0, 127},
      {0, 0, 0, 0, 0},
      {0, 120, 0, 2, 254},    // limited to 90
      {0, -10, 0, 2, 0},      // limited to 0
      {0, 45, 180, 7, 254},   // azimuth more than 90 degrees from the rotation
      {30, 45, 30, 7, 127},   // azimuth on the rotation: the plain altitude
      {30, 45, 90, 7, 195},   // acos(cos 45 cos 60) = 69.295 degrees
      {30, 45, 90, 6, 127},   // other stylus kinds ignore the rotation
  };
  // The altitude is limited to 0..90 and scaled to an entry with the fraction dropped: 45 x 254 /
  // 90 = 127. For stylus kind 7 the angle between azimuth and twist is worked in first; 69.295
  // degrees gives 195.57, so entry 195.
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(MapTilt(Pen(0.5, c.azimuth, c.altitude, c.twist, c.stylus)), (254 - c.entry) / 254.0)
        << c.azimuth << " " << c.altitude << " " << c.twist << " " << int(c.stylus);

  // The default tilt curve rises to full output and falls back toward 90 degrees.
  PKBrushParam magic(17);
  magic.Reset();
  magic.BuildTiltTable();
  EXPECT_EQ(GetTiltTableEntry(0), 0);
  EXPECT_GT(GetTiltTableEntry(150), 200);
  EXPECT_LT(GetTiltTableEntry(254), GetTiltTableEntry(150));
}

// One event is read through each drive. For values, pressure wins over tilt and pen direction; for
// the head angle, pen direction wins over pressure. Pen direction gives size 90 / 360 = 0.25 and
// angle 360 - 90 = 270 but leaves opacity at 1, and barrel rotation gives 360 - 30 = 330. Stroke
// speed and stroke direction leave the values at 1 and the angle at 0.
TEST(PKBrushParam, ControlValuesAndHeadAngle) {
  DefaultTables restore;
  PKBrushParam pen(15);
  pen.Reset();
  // Needed before the checks, since pressure-driven values go through the shared table and not
  // through this brush's own curve.
  pen.BuildPressureTable();
  const PKToolEvent event = Pen(0.5, 90, 45, 30);
  struct Case {
    uint32_t drive;
    double size, opacity, angleDegrees;
  } cases[] = {
      {kDrivePressure, 127.0 / 254, 127.0 / 254, 360 - 127.0 / 254 * 360},
      {kDrivePressure | kDriveTilt, 127.0 / 254, 127.0 / 254, 360 - 127.0 / 254 * 360},
      {kDrivePenDirection, 0.25, 1.0, 270},
      {kDrivePenDirection | kDrivePressure, 127.0 / 254, 127.0 / 254, 270},
      {kDriveBarrelRotation, 1.0, 1.0, 330},
      {kDriveStrokeSpeed | kDriveStrokeDirection, 1.0, 1.0, 0},
      {0, 1.0, 1.0, 0},
  };
  for (const Case& c : cases) {
    pen.general.sizeControl.drive = c.drive;
    pen.shape.roundnessControl.drive = c.drive;
    pen.color.opacityControl.drive = c.drive;
    pen.shape.orientationControl.drive = c.drive;
    EXPECT_DOUBLE_EQ(pen.general.GetControlValue(event), c.size) << std::hex << c.drive;
    EXPECT_DOUBLE_EQ(pen.shape.GetRateControlValue(event), c.size) << std::hex << c.drive;
    EXPECT_DOUBLE_EQ(pen.color.GetControlValue(event), c.opacity) << std::hex << c.drive;
    EXPECT_NEAR(pen.shape.GetHeadAngle(event), c.angleDegrees * kPi / 180, 1e-12) << std::hex << c.drive;
  }
  // Tilt drives use the tilt table for values, the raw altitude for the angle.
  pen.general.sizeControl.drive = kDriveTilt;
  // Compared with MapTilt itself, so the check holds whichever tilt table is loaded at this point.
  EXPECT_DOUBLE_EQ(pen.general.GetControlValue(event), MapTilt(event));
  pen.shape.orientationControl.drive = kDriveTilt;
  EXPECT_NEAR(pen.shape.GetHeadAngle(event), kPi, 1e-12);  // 360 - 45 / 90 * 360
  pen.general.sizeControl.drive = kDriveRandom;
  for (int i = 0; i < 50; ++i) {
    const double v = pen.general.GetControlValue(event);
    ASSERT_GE(v, 0.0);
    ASSERT_LE(v, 1.0);
  }
}

// Powers 1 to 3 select a radius; 0 and 4, just outside that range, give none, and so does a magnet
// that is switched off, whatever its power.
TEST(PKBrushParam, MagnetRadiusAndAlphaScaling) {
  PKBrushGeneralParam general(0x10017);
  const int radii[] = {0, 8, 12, 20, 0};
  for (int power = 0; power <= 4; ++power) {
    general.magnetOn = 1;
    general.magnetPower = power;
    EXPECT_EQ(general.GetMagnetRadius(), radii[power]) << power;
    general.magnetOn = 0;
    EXPECT_EQ(general.GetMagnetRadius(), 0);
  }

  PKBrushColorParam color;
  struct Case {
    int opacity;
    uint32_t colour, layerFlags, expected;
  } cases[] = {
      {0, 0xC8123456, 0x10005, 0x01123456},    // any alpha becomes at least 1
      {100, 0xC8123456, 0x10005, 0xC8123456},
      {100, 0xC8123456, 0x20005, 0xC8123456},
      {20, 0xFF000000, 0x20005, 0x33000000},
      {30, 0x00ABCDEF, 0x10005, 0x00ABCDEF},   // alpha 0 stays
      {30, 0xFFABCDEF, 0x7, 0xFFABCDEF},       // other layers keep the colour
      {250, 0xFF000000, 0x20005, 0xFF000000},  // never past 255
  };
  // Only the alpha byte is scaled, as a percentage: 255 x 20 / 100 = 51, which is 0x33. Opacity 0
  // still leaves alpha 1, so a visible colour never becomes fully transparent, while a colour that
  // had alpha 0 keeps it.
  for (const Case& c : cases) {
    color.opacity = c.opacity;
    EXPECT_EQ(color.ScaleAlpha(c.colour, c.layerFlags), c.expected) << c.opacity << " " << std::hex << c.colour;
  }
}

// A combination of drives gets the name of just one: pressure before tilt, and barrel rotation or
// stroke direction before random. A bit with no name of its own is shown like no drive. The
// comparison is on GBK bytes; the utf8 column only labels a failure.
TEST(PKBrushParam, DriveNames) {
  struct Case {
    uint32_t drive;
    const char* utf8;
    const char* gbk;
  } cases[] = {
      {0, "没有", "\xC3\xBB\xD3\xD0"},
      {kDriveTilt | kDrivePressure, "笔的笔压", "\xB1\xCA\xB5\xC4\xB1\xCA\xD1\xB9"},
      {kDriveRandom | kDriveBarrelRotation, "笔轴的旋转", "\xB1\xCA\xD6\xE1\xB5\xC4\xD0\xFD\xD7\xAA"},
      {kDriveStrokeDirection | kDriveRandom, "笔划的方向", "\xB1\xCA\xBB\xAE\xB5\xC4\xB7\xBD\xCF\xF2"},
      {0x800000, "没有", "\xC3\xBB\xD3\xD0"},
  };
  for (const Case& c : cases) {
    KxString name;
    LoadControlDriveName(name, c.drive);
    EXPECT_STREQ(name, c.gbk) << c.utf8;
  }
}

// The target starts as another kind (18) and must take over the source's kind and flags along with
// its values. Which optional sections are copied is decided by the source's flags, not by those
// the target had.
TEST(PKBrushParam, CopyFollowsTheCopiedFlags) {
  PKBrushParam source(15);
  source.Reset();
  source.general.brushSize = KxLength(7.0, KxLength::kUnitMillimeter);
  source.general.sizeControl.drive = kDriveTilt;
  source.shape.polygonCount = 5;
  source.shape.polygon[4] = POINT{9, 9};
  source.color.opacity = 12;
  source.color.scratchLayer = 3;
  source.syncViewScale = 1;
  source.pressureCount = 3;
  source.pressureCurve[2] = POINT{255, 255};
  source.SetSettingName("Copied");

  PKBrushParam copy(18);
  copy.Reset();
  copy.Copy(source);
  EXPECT_EQ(copy.GetToolKind(), 15);
  EXPECT_EQ(copy.GetFlags(), source.GetFlags());
  EXPECT_EQ(copy.general.flags, 0x10017u);
  EXPECT_EQ(copy.general.brushSize.GetData(), 7.0);
  EXPECT_EQ(copy.general.sizeControl.drive, kDriveTilt);
  EXPECT_EQ(copy.shape.polygonCount, 5);
  EXPECT_EQ(copy.shape.polygon[4].x, 9);
  EXPECT_EQ(copy.color.opacity, 12);
  EXPECT_EQ(copy.color.scratchLayer, 0);  // only with flag bit 12
  EXPECT_EQ(copy.syncViewScale, 1);
  EXPECT_EQ(copy.pressureCount, 3);
  EXPECT_EQ(std::string(copy.GetSettingName().GetStr()), "Copied");

  // Parts copy optional sections only as the source's flags select.
  PKBrushShapeParam noPolygon(0);
  noPolygon.polygonCount = 8;
  noPolygon.orientationControl.drive = kDriveRandom;
  PKBrushShapeParam target(0x20004);
  // With source flags 0, neither the eight-point polygon nor the random drive comes over, so the
  // target keeps its own 3 points and no drive. The flags themselves are still copied and become
  // 0.
  target.Copy(noPolygon);
  EXPECT_EQ(target.flags, 0u);
  EXPECT_EQ(target.polygonCount, 3);
  EXPECT_EQ(target.orientationControl.drive, 0u);
  PKBrushColorParam scratchSource(PKBrushColorParam::kCopyScratchLayer);
  scratchSource.scratchLayer = 4;
  PKBrushColorParam scratchTarget;
  scratchTarget.Copy(scratchSource);
  EXPECT_EQ(scratchTarget.scratchLayer, 4);
}

TEST(PKBrushParam, DamagedAndCutFilesGiveCleanResults) {
  pktest::ScratchFolder scratch("brushdamage");
  const std::string good = scratch.File("good.tpf");
  PKBrushParam written(19);
  written.Reset();
  written.general.brushSize = KxLength(2.5, KxLength::kUnitMillimeter);
  const KxFilePath goodPath = PathOf(good);
  ASSERT_TRUE(written.WriteToFile(&goodPath));
  const std::vector<char> bytes = Bytes(good);
  // Must stop the test here: an empty file would skip the cutting loop and make the modulo below
  // divide by zero.
  ASSERT_GT(bytes.size(), 100u);

  const std::string bad = scratch.File("bad.tpf");
  // A damaged file may still read successfully with other values, so the defaults are expected
  // only after a failed read. The count ranges must hold in both cases and stand outside the
  // condition. A fatal assertion leaves only this lambda, so the loops go on to the next file.
  auto check = [&](const char* what, size_t at) {
    PKBrushParam param(19);
    if (!param.ReadFromFile(PathOf(bad))) {
      EXPECT_EQ(param.general.brushSize.GetData(), 0.5) << what << " " << at;
      EXPECT_EQ(param.pressureCount, 2) << what << " " << at;
    }
    ASSERT_GE(param.pressureCount, 2);
    ASSERT_LE(param.pressureCount, 8);
    ASSERT_GE(param.tiltCount, 2);
    ASSERT_LE(param.tiltCount, 8);
    ASSERT_GE(param.shape.polygonCount, 3);
    ASSERT_LE(param.shape.polygonCount, 8);
  };
  // Tries each shorter length, from an empty file up to one byte missing.
  for (size_t cut = 0; cut < bytes.size(); ++cut) {
    PutBytes(bad, bytes.data(), cut);
    check("cut", cut);
  }
  // The fixed seed repeats the same damage in each run, so the round number in a message is enough
  // to find a failing case. A position can be drawn twice, so a round changes at most four bytes.
  std::mt19937 random(20);
  for (int round = 0; round < 300; ++round) {
    std::vector<char> damaged = bytes;
    for (int k = 0; k < 4; ++k) damaged[random() % damaged.size()] = char(random());
    PutBytes(bad, damaged.data(), damaged.size());
    check("damaged", size_t(round));
  }
  // The intact bytes, written by the same helper, must read well; otherwise the failed reads above
  // could come from the helper and not from the damage.
  PKBrushParam param(19);
  PutBytes(bad, bytes.data(), bytes.size());
  ASSERT_TRUE(param.ReadFromFile(PathOf(bad)));
  EXPECT_EQ(param.general.brushSize.GetData(), 2.5);
}

TEST(PKBrushStrokeParam, IntervalRoundTripAndStyleNames) {
  pktest::ScratchFolder scratch("brushstroke");
  const std::string path = scratch.File("stroke.tpf");
  PKBrushStrokeParam out(PKBrushStrokeParam::kIntervalControl);
  EXPECT_EQ(out.interval.GetData(), 5.0);
  out.interval = KxLength(2.5, KxLength::kUnitMillimeter);
  out.intervalMinimum = 30;
  out.intervalControl.drive = kDriveStrokeSpeed;
  {
    KxPreferenceFile w;
    w.OpenPreferenceFile(1, PathOf(path));
    out.Write(w);
    w.ClosePreferenceFile();
  }
  KxPreferenceFile r;
  ASSERT_EQ(r.OpenPreferenceFile(0, PathOf(path)), 1);
  PKBrushStrokeParam in(PKBrushStrokeParam::kIntervalControl);
  ASSERT_EQ(in.Read(r), 1);
  EXPECT_EQ(in.interval.GetData(), 2.5);
  EXPECT_EQ(in.intervalMinimum, 30);
  EXPECT_EQ(in.intervalControl.drive, kDriveStrokeSpeed);
  // The file does contain the control, but without the flag Read passes over it and the drive
  // stays 0. The same open reader serves a second time, so reading doesn't use up the keys.
  PKBrushStrokeParam noControl(0);
  ASSERT_EQ(noControl.Read(r), 1);
  EXPECT_EQ(noControl.intervalControl.drive, 0u);

  // Style 0 has no name and must leave the caller's string as it was, which the preset text makes
  // visible. Styles 3 and 4 share one name.
  KxString name = "kept";
  LoadBrushStyleName(name, 0);
  EXPECT_STREQ(name, "kept");
  LoadBrushStyleName(name, 2);
  EXPECT_STREQ(name, "\xCD\xBC\xD5\xC2");  // "图章"
  LoadBrushStyleName(name, 3);
  EXPECT_STREQ(name, "\xC5\xE7\xC7\xB9");  // "喷枪"
  LoadBrushStyleName(name, 4);
  EXPECT_STREQ(name, "\xC5\xE7\xC7\xB9");
}
