// What the libraries below the application ask of it: the remembered
// image-conversion settings for a new conversion group, the page the print
// defaults were made for, and the story defaults kept in the stories'
// document preference file.
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "KxPointD.h"
#include "PK2DRXInfo.h"
#include "PKStoryDefaults.h"
#include "PKStoryHost.h"
#include "PKWFontList.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

using apptest::StartedApp;
using namespace PKTOOL;

TEST_F(StartedApp, ConversionGroupsTakeTheRememberedSettingsButNotTheImages) {
  PKImageConversionSettings& c = app->GetSettings().ImageConversion;
  c.Threshold = 42;
  c.ToneLine = 33.5;
  c.DensityCount = 15;  // more than the stored entries
  c.Density[10] = 7;
  c.LayersType = 2;
  c.Resolution = 300.0;
  c.LinkGradation = 1;
  PK2DRXInfo record;
  record.Density[12] = 99;
  record.Fake[0] = 5;
  pkGetAppHost()->CopyDefault2DSettings(record);
  EXPECT_EQ(record.Threshold, 42);
  EXPECT_EQ(record.ToneLine, 33.5);
  EXPECT_EQ(record.DensityCount, 15);
  EXPECT_EQ(record.Density[0], 70);
  EXPECT_EQ(record.Density[10], 7);
  EXPECT_EQ(record.Density[12], 0);  // beyond the stored entries
  EXPECT_EQ(record.Fake[0], 0);
  EXPECT_EQ(record.Tone[2], 255);
  EXPECT_EQ(record.LayersType, 2u);
  EXPECT_EQ(record.Resolution, 300.0);
  EXPECT_EQ(record.LinkGradation, 1);
  EXPECT_EQ(record.firstImage, nullptr);
}

TEST_F(StartedApp, APlacementLeavesItsSettingsAndCornersForTheNextImport) {
  PK2DRXInfo used;
  used.Threshold = 17;
  used.ShadeArea = 2.5;
  used.ToneCount = 2;
  used.Tone[0] = 11;
  used.Tone[1] = 22;
  used.LayersType = 3;
  used.corners[0][0] = 9.0;  // the placement's own, not a default
  pkGetAppHost()->StoreLineToneDefaults(&used);
  PK2DRXInfo next;
  pkGetAppHost()->CopyDefault2DSettings(next);
  EXPECT_EQ(next.Threshold, 17);
  EXPECT_EQ(next.ShadeArea, 2.5);
  EXPECT_EQ(next.ToneCount, 2);
  EXPECT_EQ(next.Tone[1], 22);
  EXPECT_EQ(next.LayersType, 3u);
  EXPECT_EQ(next.Density[0], 0);  // the record's own list, stored as it was
  EXPECT_EQ(next.corners[0][0], 0.0);

  const int32_t words[7] = {270, 300, 8, 1, 101, 90, 0};
  pkGetAppHost()->StoreImportDefaults(words);
  const PKAppGeneralSettings& s = app->GetSettings();
  EXPECT_EQ(s.ImportImageLayerKind, 270);
  EXPECT_EQ(s.ImportImageResolution, 300);
  EXPECT_EQ(s.ImportImageMonoTraceType, 101u);
  EXPECT_EQ(s.ImportImageWhiteTrans, 0);

  const KxPointD raster[4] = {{1, 2}, {1, 20}, {10, 20}, {10, 2}};
  const KxPointD templ[4] = {{5, 6}, {5, 60}, {50, 60}, {50, 6}};
  pkGetAppHost()->StoreLastPlacement(raster);
  pkGetAppHost()->StoreLastTemplatePlacement(templ);
  EXPECT_EQ(s.ReadImage[4], 10.0);  // corner 2's left
  EXPECT_EQ(s.ReadImage[5], 20.0);
  EXPECT_EQ(s.ReadTemplate[1], 6.0);
  EXPECT_EQ(s.ReadTemplate[6], 50.0);
}

TEST_F(StartedApp, OutputSizeIsThePageThePrintDefaultsWereMadeFor) {
  int32_t w = -1, h = -1;
  double r = -1.0;
  EXPECT_EQ(pkGetAppHost()->GetOutputPixelSize(w, h, r), 0);  // none remembered
  PKPrintDefaults& print = app->GetSettings().Output.print;
  print.DocWidth = 4299;
  print.DocHeight = 6070;
  print.DocResolution = 600.0;
  EXPECT_EQ(pkGetAppHost()->GetOutputPixelSize(w, h, r), 1);
  EXPECT_EQ(w, 4299);
  EXPECT_EQ(h, 6070);
  EXPECT_EQ(r, 600.0);
}

TEST_F(StartedApp, StoryDefaultsAreKeptInTheStoriesDocumentPreferenceFile) {
  PKStoryDefaults& defaults = pkGetStoryHost()->GetStoryDefaultsRecord();
  const std::string file = PreferenceFolder() + "/Document/Story.pff";
  defaults.pageCount = 24;
  defaults.saveName = "Chapter";
  defaults.pageBackup = 0;
  app->WritePreferences();
  ASSERT_TRUE(Exists(file));
  defaults.Reset();
  app->ReadPreferences();
  EXPECT_EQ(defaults.pageCount, 24);
  EXPECT_STREQ((const char*)defaults.saveName, "Chapter");
  EXPECT_EQ(defaults.pageBackup, 0);
  // A damaged or missing file gives the built-in values.
  WriteBytes(file, "damaged");
  app->ReadPreferences();
  EXPECT_EQ(defaults.pageCount, 1);
  defaults.pageCount = 5;
  unlink(file.c_str());
  app->ReadPreferences();
  EXPECT_EQ(defaults.pageCount, 1);
}

TEST_F(StartedApp, FrameLineConversionDefaultsAreReplacedAllAtOnce) {
  KxString raster, ruler, frame;
  int32_t values[5] = {};
  app->GetFrameBorderDefaults(raster, ruler, frame, values[0], values[1], values[2], values[3], values[4]);
  EXPECT_EQ(std::vector<int32_t>(values, values + 5), (std::vector<int32_t>{0, 1, 1, 0, 1})) << "first run";
  app->SetFrameBorderDefaults("lines", "rulers", "panels", 1, 0, 0, 1, 0);
  app->GetFrameBorderDefaults(raster, ruler, frame, values[0], values[1], values[2], values[3], values[4]);
  EXPECT_STREQ(raster.GetStr(), "lines");
  EXPECT_STREQ(ruler.GetStr(), "rulers");
  EXPECT_STREQ(frame.GetStr(), "panels");
  EXPECT_EQ(std::vector<int32_t>(values, values + 5), (std::vector<int32_t>{1, 0, 0, 1, 0}));
  // What the preference file gets at the next write.
  const PKAppGeneralSettings& s = app->GetSettings();
  EXPECT_EQ(s.ChangeFrameLineOutputRuler, 1);
  EXPECT_STREQ(s.ChangeFrameLineFrameLayerName.GetStr(), "panels");
}

// Lettering fonts come from the application's list of installed faces: a face
// that is not installed takes the face the list chooses for it (the program's
// default face), at the size's pixel height for the resolution.
TEST_F(StartedApp, TextFontsComeFromTheInstalledFaces) {
  PKWFontList list;
  ASSERT_EQ(list.Build(0), 1);
  const std::string expected = list.GetFaceName(list.FindFace("Quillpage-GA")).GetStr();
  auto faceOf = [](HFONT font, TEXTMETRICA& metrics) {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    char face[LF_FACESIZE * 2] = {};
    GetTextFaceA(dc, sizeof face, face);
    GetTextMetricsA(dc, &metrics);
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(font);
    return std::string(face);
  };
  TEXTMETRICA metrics{};
  EXPECT_EQ(faceOf(pkGetAppHost()->CreateTextFont("Quillpage-GA", 24.0, 1, 0, 0, 0, 0, 96.0), metrics), expected);
  EXPECT_EQ(metrics.tmHeight - metrics.tmInternalLeading, 32);
  EXPECT_EQ(metrics.tmWeight, 700);
  // Without the application the system answers for the face by name.
  PKAppHost plain;
  EXPECT_NE(faceOf(plain.CreateTextFont("Quillpage-GA", 24.0, 1, 0, 0, 0, 0, 96.0), metrics), expected);
  // The vertical form of an installed face with a vertical form.
  const std::string song = pkUtf8ToAnsi("宋体");
  const int index = list.FindFace(song.c_str());
  if (list.m_fonts[index].hasVertical) {
    EXPECT_EQ(faceOf(pkGetAppHost()->CreateTextFont(song.c_str(), 9.0, 0, 0, 0, 0, 1, 600.0), metrics),
              "@" + std::string(list.GetFaceName(index).GetStr()));
  }
}
