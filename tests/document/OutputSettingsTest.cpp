// Output settings records: defaults, class colours and persistence rules.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKOutputPreferences.h"

using namespace PKTOOL;

namespace {

// Fixture for the tests that go through a real file. A test stores a record or hand-picked keys
// with Write, then either loads them in Read, where its expectations run inside the callback, or
// compares the raw contents through Bytes. All three work on the same path_, so a later Write in
// one test touches the file of an earlier one.
class PreferenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep the paths apart when several tests or test processes
    // run at the same time in one directory.
    path_ = std::string(PK_BINARY_DIR) + "/outprefs-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".pref";
    // Clears a file left under the same name by an aborted run. The result is ignored because
    // having nothing to remove is the normal case.
    std::remove(path_.c_str());
  }
  void TearDown() override { std::remove(path_.c_str()); }
  // The explicit close comes after the callback, so the file is finished before Read or Bytes
  // opens it again.
  void Write(const std::function<void(KxPreferenceFile&)>& fill) {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, KxFilePath(path_.c_str()));
    fill(f);
    f.ClosePreferenceFile();
  }
  template <class Fn>
  void Read(Fn fn) {
    KxPreferenceFile f;
    // ASSERT_NE returns from Read when the open fails, so the callback never sees an unopened
    // file. It leaves only Read, not the calling test, and it needs a function returning void,
    // which is why Read hands results to a callback instead of returning them.
    ASSERT_NE(f.OpenPreferenceFile(0, KxFilePath(path_.c_str())), 0);
    fn(f);
  }
  // Binary mode keeps line ends untranslated, so two results can be compared byte for byte. A file
  // that can't be opened gives an empty string, not a test failure.
  std::string Bytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string path_;
};

TEST(OutputDetailsTest, DefaultsAndClassColours) {
  const PKOutputDetails d;
  EXPECT_EQ(d.OutputFinish, 1);
  EXPECT_EQ(d.OutputArea, 1);
  EXPECT_EQ(d.MonoTraceType, -1);
  EXPECT_EQ(d.MonoTraceThreshold, 127);
  EXPECT_EQ(d.ColorNombre, 2);
  EXPECT_DOUBLE_EQ(d.Resolution, 600.0);
  PKOutputDetails rgb;
  rgb.Color = 2;
  // With Color at 2 the choice decides: 0 passes the caller's colour through unchanged, while 1
  // and 2 give fixed colours and ignore it.
  EXPECT_EQ(OutputClassColor(rgb, 0, 0xFF123456u), 0xFF123456u);
  EXPECT_EQ(OutputClassColor(rgb, 1, 0xFF123456u), 0xFFFFFFC0u);
  EXPECT_EQ(OutputClassColor(rgb, 2, 0xFF123456u), 0xFF000000u);
  // With default details the choice has no effect: even 0, which passed the colour through above,
  // now gives 0xFF000000.
  for (int choice : {0, 1, 2}) EXPECT_EQ(OutputClassColor(d, choice, 0xFF123456u), 0xFF000000u);
}

TEST(OutputSettingsTest, ZoomIsClamped) {
  PKOutputSettings s;
  s.Zoom = 650;
  // Assigning Zoom doesn't limit it; the range 0.1 to 400 holds only after this call. 650 comes
  // down to 400, and 0 goes up to 0.1, so a clamped zoom is never zero.
  s.ClampZoom();
  EXPECT_DOUBLE_EQ(s.Zoom, 400.0);
  s.Zoom = 0.0;
  s.ClampZoom();
  EXPECT_DOUBLE_EQ(s.Zoom, 0.1);
}

TEST_F(PreferenceTest, ExportDefaultsRoundTrip) {
  PKExportDefaults in;
  // Doubles are stored with four decimals, so the values here are chosen to survive that exactly:
  // 33.25 is written as 33.2500 and -12.5 as -12.5000.
  in.Settings.DstResolution = 350.0;
  in.Settings.Zoom = 33.25;
  in.Settings.Details.Color = 2;
  in.Settings.Details.OutputDraft = 1;
  in.Settings.Details.ColorStoryName = 1;
  // 1 differs from the default of 2, as OutputArea 3 below does from its default of 1, so a loader
  // that fell back would be noticed.
  in.Settings.Details.ColorNombre = 1;
  in.Settings.Details.OutputArea = 3;
  in.Settings.Details.ToneBlackValue = -12.5;
  in.Settings.Details.PSLayerClass = 1;
  in.Target.BaseFileName = "story";
  in.Target.Folder = "/tmp/out";
  in.Target.FileType = "png";
  in.Preview = 1;
  Write([&](KxPreferenceFile& f) { StoreExportDefaults(f, in); });
  Read([&](KxPreferenceFile& f) {
    PKExportDefaults out;
    LoadExportDefaults(f, out);
    EXPECT_DOUBLE_EQ(out.Settings.DstResolution, 350.0);
    EXPECT_DOUBLE_EQ(out.Settings.Zoom, 33.25);
    EXPECT_EQ(out.Settings.Details.Color, 2);
    EXPECT_EQ(out.Settings.Details.OutputDraft, 1);
    EXPECT_EQ(out.Settings.Details.ColorStoryName, 1);
    EXPECT_EQ(out.Settings.Details.ColorNombre, 1);
    EXPECT_EQ(out.Settings.Details.OutputArea, 3);
    EXPECT_DOUBLE_EQ(out.Settings.Details.ToneBlackValue, -12.5);
    EXPECT_EQ(out.Settings.Details.PSLayerClass, 1);
    EXPECT_STREQ(out.Target.BaseFileName.GetStr(), "story");
    EXPECT_TRUE(out.Target.Folder == "/tmp/out");
    EXPECT_EQ(out.Preview, 1);
    // The file type is written but not read back.
    EXPECT_TRUE(out.Target.FileType.IsEmpty());
  });
}

TEST_F(PreferenceTest, MissingZoomEndsReadingAndKeepsLaterDefaults) {
  Write([](KxPreferenceFile& f) {
    f.SetPreferenceFile("WriteSettingsDstResolution", 300.0);
    // This key and the two after it hold values other than the defaults, so reading any of them
    // past the missing zoom would show in the results.
    f.SetPreferenceFile("WriteSettingsColor", 2);
    f.SetPreferenceFile("PrefWriteDetailsOutputDraft", 1);
    f.SetPreferenceFile("PrefWriteDetailsOutputArea", 0);
  });
  Read([](KxPreferenceFile& f) {
    PKExportDefaults out;
    // Preset values show that loading doesn't keep what the caller had: Zoom ends at 100, not 55,
    // and OutputDraft at 0, although both the record and the file say 1.
    out.Settings.Zoom = 55;
    out.Settings.Details.OutputDraft = 1;
    LoadExportDefaults(f, out);
    EXPECT_DOUBLE_EQ(out.Settings.DstResolution, 300.0);
    EXPECT_DOUBLE_EQ(out.Settings.Zoom, 100.0);
    EXPECT_EQ(out.Settings.Details.Color, 0);
    EXPECT_EQ(out.Settings.Details.OutputDraft, 0);
    EXPECT_EQ(out.Settings.Details.OutputArea, 1);
  });
}

TEST_F(PreferenceTest, LaterDetailKeysFallBackOneByOne) {
  // Every key but "ColorNombre".
  Write([](KxPreferenceFile& f) {
    f.SetPreferenceFile("WriteSettingsDstResolution", 600.0);
    f.SetPreferenceFile("WriteSettingsZoom", 100.0);
    f.SetPreferenceFile("WriteSettingsColor", 0);
    f.SetPreferenceFile("WriteSettingsBaseFileName", "");
    f.SetPreferenceFile("WriteSettingsSelectFolder", "/x");
    f.SetPreferenceFile("WriteSettingsPreview", 0);
    for (const char* stem : {"OutputDraft", "OutputTemplate", "OutputFinish", "OutputTone", "OutputText",
                             "OutputTombow", "OutputGrid", "OutputPaperNumber", "OutputStoryName", "ColorName",
                             "ColorTemplate", "ColorText", "ColorOther", "ColorTombow", "ColorGrid",
                             "ColorPageNumber", "ColorStoryName"}) {
      // The temporary string lives until the end of the full expression, so the pointer from
      // c_str() stays valid during the call.
      f.SetPreferenceFile((std::string("PrefWriteDetails") + stem).c_str(), 0);
    }
    // In the stored order this key comes after ColorNombre. Getting 2 back, not the default 1,
    // proves that a gap among the later keys doesn't stop the reading, unlike a missing zoom.
    f.SetPreferenceFile("PrefWriteDetailsOutputArea", 2);
  });
  Read([](KxPreferenceFile& f) {
    PKExportDefaults out;
    // Preset to 0 so that the 2 expected below can only come from the loader's fallback, not from
    // the constructor's default.
    out.Settings.Details.ColorNombre = 0;
    LoadExportDefaults(f, out);
    EXPECT_EQ(out.Settings.Details.OutputFinish, 0);  // leading group was read
    EXPECT_EQ(out.Settings.Details.OutputArea, 2);
    EXPECT_EQ(out.Settings.Details.ColorNombre, 2);  // missing: its own default
    // No key was written for this one either, so it falls back on its own as well.
    EXPECT_EQ(out.Settings.Details.MonoTraceThreshold, 127);
  });
}

TEST_F(PreferenceTest, PrintDefaultsRoundTripAndFallBacks) {
  PKPrintDefaults in;
  in.DocWidth = 6071;
  in.DocHeight = 8598;
  in.DocResolution = 600;
  in.Settings.OutputSize = 4;
  in.Settings.SeparateCount = 3;
  // Index 3 is the last paper slot that is stored, so this also checks the end of the range.
  in.Settings.RightPaper[3].Enable = 1;
  in.Settings.RightPaper[3].CenterX = 105.25;
  in.Settings.LeftPage.Height = 297.5;
  in.Settings.Details.OutputGrid = 1;
  in.Settings.Details.PSLayerMerge = 1;  // not a print key
  Write([&](KxPreferenceFile& f) { StorePrintDefaults(f, in); });
  Read([](KxPreferenceFile& f) {
    PKPrintDefaults out;
    LoadPrintDefaults(f, out);
    EXPECT_EQ(out.DocWidth, 6071);
    EXPECT_EQ(out.Settings.OutputSize, 4);
    EXPECT_EQ(out.Settings.SeparateCount, 3);
    EXPECT_EQ(out.Settings.RightPaper[3].Enable, 1);
    EXPECT_DOUBLE_EQ(out.Settings.RightPaper[3].CenterX, 105.25);
    EXPECT_DOUBLE_EQ(out.Settings.LeftPage.Height, 297.5);
    EXPECT_EQ(out.Settings.Details.OutputGrid, 1);
    EXPECT_EQ(out.Settings.Details.PSLayerMerge, 0);
  });
  // Removes the full record so that none of its keys can answer for the ones missing in the second
  // half.
  std::remove(path_.c_str());
  // A single key from the middle of the record: the document size and OutputSize, which are stored
  // before it, are absent, yet Rotate90 is still read. The print loader doesn't stop at a gap.
  Write([](KxPreferenceFile& f) { f.SetPreferenceFile("PrintSettingsRotate90", 1); });
  Read([](KxPreferenceFile& f) {
    PKPrintDefaults out;
    // Neither value has a key in the file, and both are replaced by the defaults, 2 and 0, instead
    // of being kept.
    out.Settings.SeparateCount = 4;
    out.Settings.OutputSize = 5;
    LoadPrintDefaults(f, out);
    EXPECT_EQ(out.Settings.Rotate90, 1);
    EXPECT_EQ(out.Settings.SeparateCount, 2);
    EXPECT_EQ(out.Settings.OutputSize, 0);
  });
}

TEST_F(PreferenceTest, PrintOrderKeysOverwriteDefaultsAndCommentIsNeverStored) {
  PKPrintOrderDefaults in;
  in.Order.Sample = 0;
  in.Order.Comment = "rush";
  in.Order.FileType = "tif";
  in.Details.OutputTone = 0;
  in.Details.ToneWhiteValue = 7.5;
  Write([&](KxPreferenceFile& f) { StorePrintOrderDefaults(f, in); });
  Read([](KxPreferenceFile& f) {
    PKPrintOrderDefaults out;
    // An empty comment after loading rules out two things at once: that "rush" was stored, and
    // that the loader leaves the old text in place.
    out.Order.Comment = "old";
    LoadPrintOrderDefaults(f, out);
    EXPECT_EQ(out.Order.Sample, 0);
    EXPECT_TRUE(out.Order.Comment.IsEmpty());
    EXPECT_STREQ(out.Order.FileType.GetStr(), "tif");
    EXPECT_EQ(out.Details.OutputTone, 0);
    EXPECT_DOUBLE_EQ(out.Details.ToneWhiteValue, 7.5);
    EXPECT_EQ(out.Details.OutputNombre, 1);
  });
  std::remove(path_.c_str());
  // The key ends in a double e. Key text has to match the loader's lookup letter for letter, so
  // the spelling must stay as it is for stored files to load.
  Write([](KxPreferenceFile& f) { f.SetPreferenceFile("WriteNCPSettingsOutputTonee", 0); });
  Read([](KxPreferenceFile& f) {
    PKPrintOrderDefaults out;
    LoadPrintOrderDefaults(f, out);
    EXPECT_EQ(out.Details.OutputTone, 0);
    // Sample, CheckOther and ToneLineType have no key in this file and come out with their
    // defaults.
    EXPECT_EQ(out.Order.Sample, 2);
    EXPECT_EQ(out.Order.CheckOther, 1);
    EXPECT_EQ(out.Details.ToneLineType, 1);
  });
}

// The stored details: every key under its prefix, in the order and the form
// the preference files have always had them; the layered-export keys only in
// the export defaults.
TEST_F(PreferenceTest, DetailKeysKeepTheirOrderAndForm) {
  using D = PKOutputDetails;
  // Each row ties a key stem to the field it stores. The stems leave out the prefix so that one
  // table serves both the export and the print keys. Row order matters: it is the order in which
  // the expected file is written.
  const struct {
    const char* stem;
    int32_t D::*field;
  } leading[] = {
      {"OutputDraft", &D::OutputDraft},         {"OutputTemplate", &D::OutputTemplate},
      {"OutputFinish", &D::OutputFinish},       {"OutputTone", &D::OutputTone},
      {"OutputText", &D::OutputText},           {"OutputTombow", &D::OutputTombow},
      {"OutputGrid", &D::OutputGrid},           {"OutputPaperNumber", &D::OutputPaperNumber},
      {"OutputStoryName", &D::OutputStoryName}, {"ColorName", &D::ColorName},
      {"ColorTemplate", &D::ColorTemplate},     {"ColorText", &D::ColorText},
      {"ColorOther", &D::ColorOther},           {"ColorTombow", &D::ColorTombow},
      {"ColorGrid", &D::ColorGrid},             {"ColorPageNumber", &D::ColorPageNumber},
      {"ColorStoryName", &D::ColorStoryName},   {"OutputEdge", &D::OutputEdge},
      {"OutputNombre", &D::OutputNombre},       {"ColorEdge", &D::ColorEdge},
      {"ColorNombre", &D::ColorNombre},         {"Color", &D::Color},
      {"OutputArea", &D::OutputArea},           {"MonoTraceType", &D::MonoTraceType},
      {"MonoTraceThreshold", &D::MonoTraceThreshold}, {"ToneRevisionBlack", &D::ToneRevisionBlack},
      {"ToneRevisionWhite", &D::ToneRevisionWhite},   {"ToneViewType", &D::ToneViewType},
      {"ToneLineType", &D::ToneLineType},
  }, layered[] = {
      {"PSLayerMerge", &D::PSLayerMerge}, {"PSUseLayerSet", &D::PSUseLayerSet}, {"PSLayerClass", &D::PSLayerClass},
  };
  D d;
  // Every integer field gets its own number, so two swapped keys or fields change the bytes. The
  // 29 leading rows take 10 to 38, which makes OutputDraft 10 and Color 31, and the layered rows
  // take 39 to 41.
  int32_t value = 10;
  for (const auto& k : leading) d.*k.field = value++;
  for (const auto& k : layered) d.*k.field = value++;
  d.ToneBlackValue = -12.5;
  d.ToneWhiteValue = 3.125;
  // Writes the expected detail keys by hand, without the store functions under test. The two tone
  // values sit between the leading and the layered keys and carry an explicit format, so 3.125
  // becomes 3.1250.
  auto details = [&](KxPreferenceFile& f, const std::string& prefix, bool withLayered) {
    for (const auto& k : leading) f.SetPreferenceFile((prefix + k.stem).c_str(), int(d.*k.field));
    f.SetPreferenceFile((prefix + "ToneBlackValue").c_str(), d.ToneBlackValue, "%.4lf");
    f.SetPreferenceFile((prefix + "ToneWhiteValue").c_str(), d.ToneWhiteValue, "%.4lf");
    if (withLayered)
      for (const auto& k : layered) f.SetPreferenceFile((prefix + k.stem).c_str(), int(d.*k.field));
  };

  PKExportDefaults out;
  out.Settings.Details = d;
  out.Settings.DstResolution = 350.0;
  out.Settings.Zoom = 33.25;
  out.Target.BaseFileName = "story";
  out.Target.Folder = "/tmp/out";
  out.Target.FileType = "png";
  out.Preview = 1;
  Write([&](KxPreferenceFile& f) { StoreExportDefaults(f, out); });
  // The bytes have to be copied out now, because the next Write uses the same path.
  const std::string stored = Bytes();
  Write([&](KxPreferenceFile& f) {
    f.SetPreferenceFile("WriteSettingsDstResolution", 350.0, "%.4lf");
    f.SetPreferenceFile("WriteSettingsZoom", 33.25, "%.4lf");
    // Color is stored twice in the export file: here among the settings and again under the
    // details prefix, both times as 31.
    f.SetPreferenceFile("WriteSettingsColor", int(d.Color));
    f.SetPreferenceFile("WriteSettingsBaseFileName", "story");
    f.SetPreferenceFile("WriteSettingsSelectFolder", "/tmp/out");
    f.SetPreferenceFile("WriteSettingsPreview", 1);
    f.SetPreferenceFile("WriteSettingsFileType", "png");
    details(f, "PrefWriteDetails", true);
  });
  // Stricter than a round trip, which would still pass if the store and load functions changed a
  // key together. Here spelling, order and number format all have to match.
  EXPECT_EQ(stored, Bytes());

  PKPrintDefaults print;
  // Only the details are set, so the rest of the record is written with its defaults. The literal
  // zeros below pin those of the document size, the resolution and the preview.
  print.Settings.Details = d;
  Write([&](KxPreferenceFile& f) { StorePrintDefaults(f, print); });
  const std::string printed = Bytes();
  Write([&](KxPreferenceFile& f) {
    const PKPrintSettings& s = print.Settings;
    f.SetPreferenceFile("PrintSettingsDocWidth", 0);
    f.SetPreferenceFile("PrintSettingsDocHeight", 0);
    f.SetPreferenceFile("PrintSettingsDocResolution", 0.0, "%.4lf");
    f.SetPreferenceFile("PrintSettingsOutputSize", int(s.OutputSize));
    f.SetPreferenceFile("PrintSettingsRotate90", int(s.Rotate90));
    f.SetPreferenceFile("PrintSettingsSeparate", int(s.Separate));
    f.SetPreferenceFile("PrintSettingsSeparateCount", int(s.SeparateCount));
    f.SetPreferenceFile("PrintPrinterWidth", int(s.PrinterWidth));
    f.SetPreferenceFile("PrintPrinterHeight", int(s.PrinterHeight));
    f.SetPreferenceFile("PrintPrinterResolution", s.PrinterResolution, "%.4lf");
    // Five keys for each placement, with the prefix carrying the slot: the last right paper gives
    // PrintRightPaper3Enable, PrintRightPaper3CenterX and so on.
    auto placement = [&](const std::string& prefix, const PKPrintPlacement& p) {
      f.SetPreferenceFile((prefix + "Enable").c_str(), int(p.Enable));
      f.SetPreferenceFile((prefix + "CenterX").c_str(), p.CenterX, "%.4lf");
      f.SetPreferenceFile((prefix + "CenterY").c_str(), p.CenterY, "%.4lf");
      f.SetPreferenceFile((prefix + "Width").c_str(), p.Width, "%.4lf");
      f.SetPreferenceFile((prefix + "Height").c_str(), p.Height, "%.4lf");
    };
    placement("PrintLeftPage", s.LeftPage);
    placement("PrintRightPage", s.RightPage);
    // All left papers come before the first right one; merging the two loops would interleave the
    // keys and break the comparison.
    for (int i = 0; i < 4; ++i) placement("PrintLeftPaper" + std::to_string(i), s.LeftPaper[i]);
    for (int i = 0; i < 4; ++i) placement("PrintRightPaper" + std::to_string(i), s.RightPaper[i]);
    f.SetPreferenceFile("PrintSettingsPreview", 0);
    // False leaves out the three layered keys, although d holds values for them.
    details(f, "PrefPrintDetails", false);
  });
  EXPECT_EQ(printed, Bytes());
}

}  // namespace
