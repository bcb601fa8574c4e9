/*
 * Checks how tool settings and palette states are named, placed in folders, written and read back.
 * The name and folder tests compare fixed tables against the lookup functions, while the others
 * pass data through real files in a scratch folder: one object writes and closes a file, then
 * another opens it. Outputs are often preset to a marker such as "kept", so a refused call can be
 * seen to leave them alone. The two option state tests share the stored list that
 * GetToolOptionStates(15) hands out, so each of them fills or clears that list before relying on
 * it.
 */
#include "PKToolSettingsFiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "KxString.h"
#include "PKBrushShapeParam.h"
#include "PKParamFields.h"
#include "PkScratchFolder.h"
#include "PKToolOptionStates.h"

using namespace PKTOOL;

namespace {

// Writes the entries that set() adds, then opens the file for reading.
template <typename Set>
void MakePreferences(KxPreferenceFile& reader, const std::string& path, Set set) {
  {
    // The inner block closes and destroys the writer before the same path is opened for reading,
    // so the two never hold the file at once. Mode 1 opens for writing, mode 0 for reading.
    KxPreferenceFile writer;
    writer.OpenPreferenceFile(1, KxFilePath(path.c_str()));
    set(writer);
    writer.ClosePreferenceFile();
  }
  // ASSERT_EQ needs a function returning void, which is why the opened file goes back through the
  // reader parameter. A failure here returns from this helper only; the calling test runs on.
  ASSERT_EQ(reader.OpenPreferenceFile(0, KxFilePath(path.c_str())), 1);
}

// Copies into a std::string so that comparisons go by content and not by pointer.
std::string Text(const KxString& s) { return s.GetStr(); }

}  // namespace

TEST(PKToolSettingsFiles, FileNamesAndVersions) {
  struct Case {
    int kind;
    const char* settings;  // null: none
    const char* palette;
  } cases[] = {
      {2, "ToolViewAll.tpf", "Palettezoom.pff"},
      {8, "ToolSelectAll.tpf", "PaletteselectMagicwand.pff"},
      {24, "Toollayermove.tpf", "Palettelayermove.pff"},
      {15, "Toolpen.tpf", "Palettepen.pff"},
      {37, nullptr, "PaletteselectLayer.pff"},
      {46, nullptr, nullptr},
  };
  // A kind without a name must return 0 and leave the string untouched, so the marker is set again
  // before the second call. Kind 37 tells the two lookups apart: it has a palette file but no
  // settings file.
  for (const Case& c : cases) {
    KxString out = "kept";
    EXPECT_EQ(GetToolSettingsFileName(out, c.kind), c.settings ? 1 : 0) << c.kind;
    EXPECT_EQ(Text(out), c.settings ? c.settings : "kept");
    out = "kept";
    EXPECT_EQ(GetPaletteStateFileName(out, c.kind), c.palette ? 1 : 0) << c.kind;
    EXPECT_EQ(Text(out), c.palette ? c.palette : "kept");
  }

  // The position in this table is the option kind, a different numbering from the tool kinds used
  // above and below. There are 31 entries for 0 to 30, and both ends expect an empty string.
  // Position 8, for example, expects "1.1.0".
  const char* versions[] = {"", "1.0.0", "1.0.2", "1.0.2", "1.0.3", "1.0.1", "1.0.0", "1.0.0", "1.1.0",
                            "1.0.1", "1.0.0", "1.0.0", "1.0.0", "1.0.0", "1.0.0", "1.0.0", "1.0.1",
                            "1.0.0", "1.0.0", "1.0.1", "1.0.0", "1.0.1", "1.0.2", "1.0.1", "1.0.1",
                            "1.0.0", "1.0.1", "1.0.0", "1.0.0", "1.0.0", ""};
  for (int optionKind = 0; optionKind <= 30; ++optionKind) {
    // Left uninitialised, so the call has to write a terminated string even for the kinds with an
    // empty version. The longest expected text takes 5 characters plus the terminator.
    char version[8];
    GetToolSettingsVersion(version, optionKind);
    EXPECT_STREQ(version, versions[optionKind]) << optionKind;
  }

  KxString name;
  for (int kind = 0; kind <= 56; ++kind) {
    // Both functions must agree on this set of 20 kinds: 15 in the range 9 to 23, and five single
    // ones. Having no folder does not mean having no settings file: kind 24 is not in the set, yet
    // Toollayermove.tpf belongs to it.
    const bool own = (kind >= 9 && kind <= 23) || kind == 26 || kind == 27 || kind == 40 || kind == 44 ||
                     kind == 45;
    EXPECT_EQ(HasToolKindFolder(kind), own ? 1 : 0) << kind;
    EXPECT_EQ(GetToolKindFolderName(name, kind), own ? 1 : 0) << kind;
  }
  GetToolKindFolderName(name, 44);
  EXPECT_EQ(Text(name), "dust");
}

// The steps build on each other within one root and cannot be reordered: the first checks need an
// empty root, and the later ones find the folders that the path calls have created.
TEST(PKToolSettingsFiles, FoldersBelowTheToolRoots) {
  pktest::ScratchFolder scratch("tooldirs");
  const std::string root = scratch.File("Tool");
  KxFilePath out;

  // Nothing exists yet: no factory folder, and the user folder is only named.
  EXPECT_EQ(FindFactoryToolFolder(out, KxFilePath(root.c_str()), 15), 0);
  GetUserToolFolder(out, KxFilePath(root.c_str()), 15, 0);
  EXPECT_EQ(std::string(out), root + "/Brush/pen");
  EXPECT_FALSE(scratch.Exists("Tool"));

  struct Case {
    int kind;
    const char* path;
  } cases[] = {
      {15, "/Brush/pen/Toolpen.tpf"},
      {1, "/View/ToolViewAll.tpf"},
      {24, "/Etc/Toollayermove.tpf"},
      {21, "/Vector/lineVolume/ToollineVolume.tpf"},
  };
  for (const Case& c : cases) {
    // The last argument 1 creates the missing folders on the way, unlike the 0 passed above. Only
    // the folder is checked, since the call returns a path and the settings file itself is not
    // needed.
    ASSERT_EQ(GetToolSettingsPath(out, KxFilePath(root.c_str()), c.kind, 1), 1);
    EXPECT_EQ(std::string(out), root + c.path);
    KxFilePath folder;
    out.GetFolderPath(folder);
    EXPECT_TRUE(folder.IsExistence()) << c.path;
  }
  // Kind 37 has no settings name, so no path can be built. Its palette file lies directly in the
  // root and not in a group folder such as View or Etc.
  EXPECT_EQ(GetToolSettingsPath(out, KxFilePath(root.c_str()), 37, 1), 0);
  ASSERT_EQ(GetPaletteStatePath(out, KxFilePath(root.c_str()), 37, 1), 1);
  EXPECT_EQ(std::string(out), root + "/PaletteselectLayer.pff");

  // The factory folder needs the kind's own folder.
  EXPECT_EQ(FindFactoryToolFolder(out, KxFilePath(root.c_str()), 15), 1);
  EXPECT_EQ(std::string(out), root + "/Brush/pen");
  EXPECT_EQ(FindFactoryToolFolder(out, KxFilePath(root.c_str()), 24), 0);  // no folder of its own
  EXPECT_EQ(FindFactoryToolFolder(out, KxFilePath(root.c_str()), 16), 0);  // not made

  // New settings take the first free three-digit number.
  ASSERT_EQ(GetNewSettingPath(out, KxFilePath(root.c_str()), 15, 0), 1);
  EXPECT_EQ(std::string(out), root + "/Brush/pen/001.tpf");
  // Each temporary stream is closed at the end of its statement, so the files exist before the
  // next call. With 001, 002 and 004 taken, the gap at 003 is chosen, not the number after the
  // highest.
  for (const char* name : {"001.tpf", "002.tpf", "004.tpf"}) std::ofstream(root + "/Brush/pen/" + name) << "x";
  ASSERT_EQ(GetNewSettingPath(out, KxFilePath(root.c_str()), 15, 0), 1);
  EXPECT_EQ(std::string(out), root + "/Brush/pen/003.tpf");
  // Once the three lower files are removed, 999.tpf is the only numbered file left. The call is
  // expected to return 0 even then.
  std::ofstream(root + "/Brush/pen/999.tpf") << "x";
  std::remove((root + "/Brush/pen/001.tpf").c_str());
  std::remove((root + "/Brush/pen/002.tpf").c_str());
  std::remove((root + "/Brush/pen/004.tpf").c_str());
  EXPECT_EQ(GetNewSettingPath(out, KxFilePath(root.c_str()), 15, 0), 0);  // past 999
  EXPECT_EQ(GetNewSettingPath(out, KxFilePath(root.c_str()), 16, 0), 0);  // no folder
}

TEST(PKToolSettingsFiles, PointListsRoundTripAndStopAtCapacity) {
  const POINT curve[] = {{0, 0}, {130, 255}, {200, 255}, {255, 130}};
  KxString text;
  EXPECT_EQ(WritePointList(text, curve, 4), 1);
  EXPECT_EQ(Text(text), "(0,0)(130,255)(200,255)(255,130)");
  // The return value separates bad input from an empty list: a null array gives 0, a count of zero
  // gives 1, and both leave the text empty. The earlier content must not survive either call.
  EXPECT_EQ(WritePointList(text, nullptr, 4), 0);
  EXPECT_EQ(Text(text), "");
  EXPECT_EQ(WritePointList(text, curve, 0), 1);
  EXPECT_EQ(Text(text), "");

  POINT pts[8] = {};
  EXPECT_EQ(ReadPointList(pts, 8, "(0,0)(130,255)(200,255)(255,130)"), 4);
  EXPECT_EQ(pts[3].x, 255);
  EXPECT_EQ(pts[3].y, 130);
  EXPECT_EQ(ReadPointList(pts, 8, "(5,7)"), 1);
  EXPECT_EQ(pts[0].x, 5);
  EXPECT_EQ(pts[0].y, 7);
  EXPECT_EQ(ReadPointList(pts, 8, ""), 0);
  EXPECT_EQ(ReadPointList(nullptr, 8, "(1,2)"), 0);
  // Ten groups meet a capacity of 8: the surplus is dropped, the result is the number stored, and
  // the last one kept is (15,16).
  EXPECT_EQ(ReadPointList(pts, 8, "(1,2)(3,4)(5,6)(7,8)(9,10)(11,12)(13,14)(15,16)(17,18)(19,20)"), 8);
  EXPECT_EQ(pts[7].x, 15);
  EXPECT_EQ(ReadPointList(pts, 8, "(-2147483648,2147483647)"), 1);
  EXPECT_EQ(pts[0].x, INT32_MIN);
  EXPECT_EQ(pts[0].y, INT32_MAX);

  // Reading stops at the first group that is not two integers.
  struct Bad {
    // The result counts the groups stored before the faulty one. "(1,2)(x,3)(4,5)" gives 1 because
    // the valid third group is never reached, and 2147483648, one above the 32-bit maximum, is
    // refused and not wrapped. Stray text between groups, a blank after the bracket or a third
    // number also ends the reading.
    const char* text;
    int stored;
  } bad[] = {{"(1,2)(x,3)(4,5)", 1}, {"(1,2)(2147483648,0)", 1}, {"(1,2", 0},
             {"(1,2)junk(3,4)", 1},  {"(1;2)", 0},               {"(1,2,3)", 0},
             {"( 1,2)", 0},          {"(,)", 0},                  {"(+,1)", 0}};
  for (const Bad& b : bad) EXPECT_EQ(ReadPointList(pts, 8, b.text), b.stored) << b.text;

  // A long list is not limited by any working buffer.
  std::string many;
  // The 200 groups add up to 2973 characters. The largest value, 199 * 1000000, still fits in 32
  // bits.
  for (int i = 0; i < 200; ++i) many += "(" + std::to_string(i * 1000000) + "," + std::to_string(-i) + ")";
  POINT big[200];
  EXPECT_EQ(ReadPointList(big, 200, many.c_str()), 200);
  EXPECT_EQ(big[199].x, 199000000);
}

// The polygon head of a head part with a polygon, and the proportion keys of the figure
// tools' records.
TEST(PKToolSettingsFiles, PolygonHeadAndRatioKeys) {
  pktest::ScratchFolder scratch("toolkeys");
  PKBrushShapeParam head(PKBrushShapeParam::kPolygon);
  head.polygon[0] = POINT{9, 9};
  head.polygonCount = 5;

  // "PolyCnt" and "PolyPt": accepted only when the points read (at most 8) equal the
  // count and are at least 3; otherwise the part's read fails and its head stays.
  struct Case {
    // The number stored under "PolyCnt", which need not match the points in the text. The case
    // with 9 has nine points, but at most 8 are read, and 8 differs from 9; the case with 2 agrees
    // with its points but falls below the minimum of 3.
    int count;
    const char* points;
    bool accepted;
  } cases[] = {
      {3, "(0,-30)(-30,30)(30,30)", true},
      {2, "(0,0)(1,1)", false},
      {4, "(0,0)(1,1)(2,2)", false},
      {9, "(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)(6,6)(7,7)(8,8)", false},
      {8, "(0,0)(1,1)(2,2)(3,3)(4,4)(5,5)(6,6)(7,7)", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    KxPreferenceFile file;
    const std::string path = scratch.File("head" + std::to_string(n++));
    MakePreferences(file, path, [&](KxPreferenceFile& w) {
      // These three keys hold the same values in each case, so the polygon keys alone decide the
      // outcome.
      w.SetPreferenceFile("BrushHeadType", 0u);
      w.SetPreferenceFile("TrueCircleRate", 100);
      w.SetPreferenceFile("HeadOrientation", 0.0);
      w.SetPreferenceFile("PolyCnt", c.count);
      w.SetPreferenceFile("PolyPt", c.points);
    });
    // The same head goes through all cases, so the state to compare with is whatever the last
    // accepted read left: the triangle for the three refused cases. The final case leaves eight
    // points, which the write further down relies on.
    POINT before[8];
    memcpy(before, head.polygon, sizeof head.polygon);
    const int32_t countBefore = head.polygonCount;
    EXPECT_EQ(head.Read(file), c.accepted ? 1 : 0) << c.points;
    if (c.accepted) {
      EXPECT_EQ(head.polygonCount, c.count);
      EXPECT_EQ(head.polygon[c.count - 1].y, c.count == 3 ? 30 : 7);
    } else {
      EXPECT_EQ(head.polygonCount, countBefore);
      EXPECT_EQ(memcmp(before, head.polygon, sizeof head.polygon), 0);
    }
  }

  // Written and read back; the ratios keep one decimal only.
  struct Ratio {
    int32_t proportionLock = 0;
    double horizontalRate = 0, verticalRate = 0;
    int32_t startAtCentre = 0;
  };
  const PKParamField<Ratio> ratioFields[] = {{nullptr, PKGroupOf(kRatioFields<Ratio>)}};
  const std::string path = scratch.File("ratio");
  KxPreferenceFile file;
  // One decimal cannot hold 1.25 but can hold 0.5, so the two rates show the rounding and an exact
  // round trip side by side.
  Ratio written{1, 1.25, 0.5, 1};
  MakePreferences(file, path, [&](KxPreferenceFile& w) {
    head.Write(w);
    PKWriteParamFields(w, written, ratioFields);
  });
  Ratio ratio;
  EXPECT_TRUE(PKReadParamFields(file, ratio, ratioFields));
  EXPECT_EQ(ratio.proportionLock, 1);
  // This check is needed beside the next one, because 1.25 itself lies within 0.051 of 1.2. Of the
  // values with one decimal, only 1.2 passes both.
  EXPECT_NE(ratio.horizontalRate, 1.25);
  EXPECT_NEAR(ratio.horizontalRate, 1.2, 0.051);
  EXPECT_EQ(ratio.verticalRate, 0.5);
  EXPECT_EQ(ratio.startAtCentre, 1);
  PKBrushShapeParam readBack(PKBrushShapeParam::kPolygon);
  EXPECT_EQ(readBack.Read(file), 1);
  EXPECT_EQ(readBack.polygonCount, 8);

  // The first missing key ends the group's read; what came before it stays read.
  KxPreferenceFile partial;
  MakePreferences(partial, scratch.File("partial"), [&](KxPreferenceFile& w) {
    w.SetPreferenceFile("HVRateLock", 1);
    w.SetPreferenceFile("HorzRate", 2.0);
    w.SetPreferenceFile("StartCenter", 1);
  });
  // The 7 marks the vertical rate, whose key is left out of the file. It must survive, and the
  // start flag must stay 0 although the file holds 1 for it, because that field comes after the
  // missing one.
  ratio = Ratio{0, 0, 7, 0};
  EXPECT_FALSE(PKReadParamFields(partial, ratio, ratioFields));
  EXPECT_EQ(ratio.proportionLock, 1);
  EXPECT_EQ(ratio.horizontalRate, 2.0);
  EXPECT_EQ(ratio.verticalRate, 7);
  EXPECT_EQ(ratio.startAtCentre, 0);
}

TEST(PKToolOptionStates, PanelListsOfTheKinds) {
  // Reduces a list to its panel ids in order, so the comparisons below cover the sequence as well
  // as the contents.
  auto ids = [](const ToolOptionStateList& list) {
    std::vector<int> out;
    for (const ToolOptionState& s : list) out.push_back(s.panelId);
    return out;
  };
  ToolOptionStateList list;
  // The same list object is passed each time, so a call must replace the old contents and not
  // append to them. For kind 20 the last argument picks the closing panel: 2 adds 30, 3 adds 31
  // and 1 adds none.
  BuildOptionPanelList(list, 20, 0, 2);
  EXPECT_EQ(ids(list), (std::vector<int>{24, 32, 34, 30}));
  BuildOptionPanelList(list, 20, 0, 3);
  EXPECT_EQ(ids(list), (std::vector<int>{24, 32, 34, 31}));
  BuildOptionPanelList(list, 20, 0, 1);
  EXPECT_EQ(ids(list), (std::vector<int>{24, 32, 34}));
  BuildOptionPanelList(list, 37, 1, 0);
  EXPECT_EQ(ids(list), (std::vector<int>{0}));
  BuildOptionPanelList(list, 35, 1, 0);
  EXPECT_EQ(ids(list), (std::vector<int>{13}));
  BuildOptionPanelList(list, 45, 1, 0);
  EXPECT_EQ(ids(list), (std::vector<int>{1, 47}));

  EXPECT_EQ(GetToolOptionStates(21), nullptr);
  // The pointer refers to the stored list itself: a shade set through it shows up in the list
  // built below.
  ToolOptionStateList* pen = GetToolOptionStates(15);
  ASSERT_NE(pen, nullptr);
  SetDefaultToolOptionStates(*pen, 15);
  EXPECT_EQ(ids(*pen), (std::vector<int>{24, 25, 33, 26, 28}));
  (*pen)[1].shade = 1;
  BuildOptionPanelList(list, 15, 1, 0);  // the stored list, shades and all
  EXPECT_EQ(ids(list), ids(*pen));
  EXPECT_EQ(list[1].shade, 1);
  // With 0 as the third argument, kind 15 gets a shorter list of three panels, and the shade
  // stored for the second one is not carried over.
  BuildOptionPanelList(list, 15, 0, 0);
  EXPECT_EQ(ids(list), (std::vector<int>{24, 25, 33}));
  EXPECT_EQ(list[1].shade, 0);
}

TEST(PKToolOptionStates, PaletteStateFileRoundTripAndRefusals) {
  pktest::ScratchFolder scratch("toolstates");
  // Writing takes the panels from this stored list and reading puts them back into it; only the
  // kind is passed. The list is therefore filled before a write and emptied before a read, so that
  // what is found afterwards must come from the read.
  ToolOptionStateList& pen = *GetToolOptionStates(15);
  const KxFilePath path(scratch.File("Palettepen.pff").c_str());

  // Another order with a shaded panel is accepted as it is.
  pen.RemoveAll();
  for (int panel : {28, 26, 24, 33, 25}) AddToolOptionState(pen, panel, panel == 26);
  ASSERT_EQ(WriteToolOptionStates(path, 15, "my setting"), 1);
  pen.RemoveAll();
  KxString current = "kept";
  EXPECT_EQ(ReadToolOptionStates(path, 15, &current), 1);
  EXPECT_EQ(Text(current), "my setting");
  ASSERT_EQ(pen.GetCount(), 5);
  EXPECT_EQ(pen[0].panelId, 28);
  EXPECT_EQ(pen[1].panelId, 26);
  EXPECT_EQ(pen[1].shade, 1);

  // A refused read must leave the full default list, in order and unshaded, not an empty or
  // half-read one. The count is asserted first because the loop indexes five entries; a failure
  // there leaves only the lambda.
  auto expectDefault = [&](const char* what) {
    ASSERT_EQ(pen.GetCount(), 5) << what;
    const int defaults[] = {24, 25, 33, 26, 28};
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(pen[i].panelId, defaults[i]) << what;
      EXPECT_EQ(pen[i].shade, 0) << what;
    }
  };

  // A list without panel 28 (one panel twice instead).
  pen.RemoveAll();
  // The count is still five and each name is known, so the list can be refused only by noticing
  // which panels are present.
  for (int panel : {24, 25, 33, 26, 26}) AddToolOptionState(pen, panel, 0);
  WriteToolOptionStates(path, 15, nullptr);
  EXPECT_EQ(ReadToolOptionStates(path, 15, nullptr), 0);
  expectDefault("missing panel");

  // An unknown panel name, a count beyond the entries, a missing file, a damaged file.
  {
    KxPreferenceFile w;
    w.OpenPreferenceFile(1, path);
    w.SetPreferenceFile("ToolPaletteView_02", "ToolOptionNoSuchPanel");
    w.ClosePreferenceFile();
  }
  pen.RemoveAll();
  EXPECT_EQ(ReadToolOptionStates(path, 15, nullptr), 0);
  expectDefault("unknown name");
  {
    KxPreferenceFile w;
    w.OpenPreferenceFile(1, path);
    w.SetPreferenceFile("ToolPaletteView_02", "ToolOptionBrushGeneral");
    // Six is one more than the five panels of kind 15. Entry 02 gets a known name again, so the
    // earlier unknown one plays no part here.
    w.SetPreferenceFile("ToolPaletteViewCount", 6);
    w.ClosePreferenceFile();
  }
  pen.RemoveAll();
  EXPECT_EQ(ReadToolOptionStates(path, 15, nullptr), 0);
  expectDefault("count too big");
  pen.RemoveAll();
  // Marks the setting name, which a failed read must leave as it was even though the panel list is
  // reset.
  current = "kept";
  EXPECT_EQ(ReadToolOptionStates(KxFilePath(scratch.File("none.pff").c_str()), 15, &current), 0);
  expectDefault("no file");
  EXPECT_EQ(Text(current), "kept");
  std::ofstream(scratch.File("bad.pff"), std::ios::binary) << "\x00\x05Tool";
  pen.RemoveAll();
  EXPECT_EQ(ReadToolOptionStates(KxFilePath(scratch.File("bad.pff").c_str()), 15, nullptr), 0);
  expectDefault("damaged");

  // A kind without a stored list keeps only the current setting's name.
  ASSERT_EQ(WriteToolOptionStates(KxFilePath(scratch.File("Palettefill.pff").c_str()), 25, "fill 1"), 1);
  EXPECT_EQ(ReadToolOptionStates(KxFilePath(scratch.File("Palettefill.pff").c_str()), 25, &current), 1);
  EXPECT_EQ(Text(current), "fill 1");
}
