/*
 * Checks the record behind the preferences dialog: its factory values, its copies by group, and
 * how it is written to and read from a preference file. Most tests fill a record, write it to a
 * scratch file, read it into a fresh record and compare fields or whole file images. Others put
 * single keys into a file by hand, to show what the reader does with old, incomplete or
 * out-of-range values. Writing can change the record as well, because a password that is not to be
 * saved is cleared.
 */
#include "PKAppPreferences.h"

#include <functional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "AppTestEnvironment.h"
#include "KxPreferenceFile.h"
#include "PKAppHost.h"
#include "PKLayerTypes.h"
#include "PKPreferenceReader.h"

using PKTOOL::PKAppPreferences;
using PKTOOL::PKAppPreferencesContext;
using PKTOOL::PKLayerKindDefault;
using PKTOOL::PKLayerProperties;
using PKTOOL::PKPreferenceReader;

namespace {

// Builds records on a fixed context with scratch folders, and gives the tests two ways to a file:
// `Write` for a whole record and `ReadFrom` for chosen keys.
class PKAppPreferencesTest : public pktest::AppTestEnvironment {
protected:
  // The data folder given here becomes the record's default data folder, which the test with a
  // missing stored folder expects to get back.
  PKAppPreferencesContext Context() const {
    PKAppPreferencesContext c;
    c.swapFolder = m_scratch.File("tmp").c_str();
    c.dataFolder = m_scratch.File("data").c_str();
    c.installFolder = m_scratch.File("prefix").c_str();
    c.tabletPCSupported = 0;
    return c;
  }
  // Takes the record by non-const reference because writing it may empty its password.
  std::string Write(PKAppPreferences& r, const std::string& name) {
    const std::string path = m_scratch.File(name);
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, path.c_str());
    r.Write(f);
    f.ClosePreferenceFile();
    return ReadBytes(path);
  }
  // Writes the given keys (int, uint or text) to a file and reads a record from it.
  void ReadFrom(PKAppPreferences& r, const std::function<void(KxPreferenceFile&)>& keys) {
    // The running number gives each call its own file, so several reads within one test do not
    // overwrite each other.
    const std::string path = m_scratch.File("keys" + std::to_string(m_files++) + ".pff");
    {
      // The file object has to be gone before the reader opens the same path, hence the inner
      // scope.
      KxPreferenceFile f;
      f.OpenPreferenceFile(1, path.c_str());
      keys(f);
    }
    PKPreferenceReader reader;
    // A failure here leaves only this helper. The calling test goes on, with a record that was
    // never read.
    ASSERT_EQ(reader.Open(path.c_str()), 1);
    r.Read(reader);
  }
  int m_files = 0;
};

TEST_F(PKAppPreferencesTest, EveryGroupSurvivesAWriteAndARead) {
  // The "other" group stores this path, and a stored data folder is accepted only if it exists.
  mkdir(m_scratch.File("mydata").c_str(), 0700);
  const std::string myData = m_scratch.File("mydata");
  // Each group changes its own values to ones that are legal for the reader: percentages, counts
  // and times within range, and fractions with one decimal. Anything else would be adjusted on
  // reading and the comparison of the two files would fail.
  const struct {
    const char* group;
    std::function<void(PKAppPreferences&)> change;
  } groups[] = {
      {"network",
       [](PKAppPreferences& p) {
         p.NetworkAccount = "user";
         p.NetworkPassword = "pw";
         // Without this flag the password would be dropped on writing and would not take part in
         // the round trip.
         p.NetworkSavePassword = 1;
         p.NetworkListGetting = p.NetworkBeepSound = p.NetworkCheck = p.NetworkAutoDownload = 1;
         p.NetworkCheckTime = 15;
         p.NetworkUseFtpPasv = 0;
         p.NetworkRecvComment = "thanks";
         p.NetworkAlwaysInputRecvComment = p.NetworkRegisteredFetchway = p.NetworkRegisteredExtranet = 1;
       }},
      {"memory",
       [](PKAppPreferences& p) {
         p.MemoryFolderPath = "/swap/here";
         p.MemoryFolderSetting = 1;
         p.MemoryAllocateProcess = 1;
         // Must stay at or below 80, the highest percentage the reader lets through.
         p.MemoryAllocatePercent = 70;
       }},
      {"cursor",
       [](PKAppPreferences& p) {
         // Covers all valid cursor slots, 15 to 20. Slot 15 gets type 1 and direction 2, slot 20
         // gets type 6 and direction 7.
         for (int k = 15; k <= 20; ++k) p.SetCursorType(k, k - 14), p.SetCursorDirection(k, k - 13);
       }},
      {"layer",
       [](PKAppPreferences& p) {
         p.LayerPaletteThumbnailMode = 2;
         for (int i = 0; i < PKAppPreferences::kLayerKindCount; ++i) {
           PKLayerProperties r;
           // Starts from the stored values of the kind, so that fields not set below remain valid
           // for it. The bit depth is one of them: it is checked per kind on reading, and a wrong
           // one would discard the whole entry.
           p.CopyLayerKindSettings(r, PKAppPreferences::kLayerKindOrder[i]);
           r.name = ("L" + std::to_string(i)).c_str();
           r.resolution += 1;
           r.opacity = 33;
           r.toneAreaOpacity = 44;
           // Flipping the lowest bit gives a changed value whatever the kind's default is.
           r.colorMode ^= 1;
           // Adding the index gives each kind its own colour, so entries that trade places would
           // be noticed.
           r.mainColor = 0x11223344u + i;
           r.subColor = 0x55667788u;
           r.toneAreaColor = 0x99aabbccu;
           r.paletteColor = 0x01020304u;
           r.lock = r.toneType = r.rulerAsLayer = r.rulerHidden = 1;
           r.subtractiveMethod = 3;
           r.threshold = 99;
           r.outputAttribute = 2;
           p.StoreLayerKindSettings(r, PKAppPreferences::kLayerKindOrder[i]);
         }
       }},
      {"undo", [](PKAppPreferences& p) { p.UndoTime = 1.5, p.UndoCount = 18; }},
      {"ruler",
       [](PKAppPreferences& p) {
         p.RulerHorzGap = 2.5, p.RulerVertGap = 7.5, p.RulerFrameMargin = 4, p.RulerVertMove = 1.5;
         p.RulerHorzMove = 2.5, p.RulerRotateDegree = 15.0, p.RulerZoom = 20.0, p.RulerTransparency = 50;
         p.RulerFrameLineWidth = 0.5, p.RulerFrameLineColor = 0xff00ff00u;
         p.RulerShowDivision = 0, p.RulerShowGuide = 1, p.RulerOffsetParallel = 1;
       }},
      {"page",
       [](PKAppPreferences& p) {
         p.PageTransparenceArea = 0, p.PageTransparenceColor = 1, p.PageQuickMaskColor = 2;
         p.PageCurrentRulerColor = 3, p.PageAutoScroll = 0, p.PageHandToolWholeSize = 1;
         p.PageUseTransformPreview = 0, p.PageChangeVectorWidth = 0, p.PagePageViewLink = 1;
         p.SetPageQualityType(2);
         p.PageVertLayerMove = 0.5, p.PageHorzLayerMove = 1.5;
       }},
      {"scale and angle",
       [](PKAppPreferences& p) {
         p.ScalePrintScaleView = 87.5;
         p.ScaleAngleStep = 45;
         for (int i = 0; i < PKAppPreferences::kZoomSteps; ++i) p.ScaleZoomSteps[i] = 100 + i;
       }},
      {"print", [](PKAppPreferences& p) { p.PrintLowMemory = 1, p.PrintLowMemory2 = 1, p.PrintSleep = 30; }},
      {"other",
       [&](PKAppPreferences& p) {
         p.OtherDataFolderPath = myData.c_str();
         p.OtherFrameEditorPath = "/opt/editor";
         p.OtherSelectedLayerColor = 0x123456;
         p.OtherTextUnit = 6, p.OtherThumbnailDpiIndex = 0, p.OtherTwainCloseOnScan = 1;
       }},
      {"tablet", [](PKAppPreferences& p) { p.TabletUseWintab = 0, p.TabletUseTabletPC = 1; }},
  };
  PKAppPreferences defaults(Context());
  const std::string factoryBytes = Write(defaults, "factory.pff");
  for (const auto& g : groups) {
    PKAppPreferences changed(Context());
    g.change(changed);
    const std::string written = Write(changed, std::string(g.group) + "-a.pff");
    // Guards the test itself: if a group's change did not reach the file, the comparisons below
    // would pass without proving anything.
    EXPECT_NE(written, factoryBytes) << g.group;
    PKAppPreferences read(Context());
    PKPreferenceReader reader;
    ASSERT_EQ(reader.Open(m_scratch.File(std::string(g.group) + "-a.pff").c_str()), 1);
    read.Read(reader);
    EXPECT_FALSE(reader.IsDamaged()) << g.group;
    // The record that was read is written again and compared with the first file. A key that is
    // written but not read would come back as its default and differ.
    EXPECT_EQ(DiffEntries(Write(read, std::string(g.group) + "-b.pff"), written), "") << g.group;
    // The copy of the group alone carries the same values.
    PKAppPreferences copy(Context());
    // A further record receives the values by copying instead of reading, which shows a field that
    // `CopyAll` leaves out.
    copy.CopyAll(read);
    EXPECT_EQ(DiffEntries(Write(copy, std::string(g.group) + "-c.pff"), written), "") << g.group;
  }
}

// The entries of a preference file image in their stored order, without the
// numbered ones (cursor slots, layer kinds and zoom steps).
std::vector<std::pair<std::string, std::string>> UnnumberedEntries(const std::string& image) {
  // The whole label has to match. "PrefLayerMaskColor_05" is dropped but
  // "PrefLayerPaletteThumbnailMode" stays; "PrefScaleAngleDegreeStep" without a number also stays,
  // while the same label with digits behind it is a zoom step and goes.
  static const std::regex numbered("PrefLayer.*_[0-9][0-9]|PrefCursor(Type|Direction)[0-9]+|PrefScaleAngleDegreeStep[0-9]+");
  std::vector<std::pair<std::string, std::string>> out;
  size_t pos = 0;
  while (pos + 2 <= image.size()) {
    const size_t n = size_t(uint8_t(image[pos])) << 8 | uint8_t(image[pos + 1]);
    const size_t sizeAt = pos + 2 + n;
    // Stops when the label would run past the image, so that the two size bytes are read only if
    // they are there.
    if (sizeAt + 2 > image.size()) break;
    const size_t size = size_t(uint8_t(image[sizeAt])) << 8 | uint8_t(image[sizeAt + 1]);
    std::string label = image.substr(pos + 2, n);
    if (!std::regex_match(label, numbered)) out.emplace_back(label, image.substr(sizeAt + 2, size));
    // Steps over the label, the two size bytes and the value to the next entry.
    pos = sizeAt + 2 + size;
  }
  return out;
}

// Every plain value changed: the file holds each key in the order and the
// form (whole number, unsigned, one-decimal text, text) it always had.
TEST_F(PKAppPreferencesTest, PlainKeysKeepTheirOrderAndForm) {
  // Neighbouring keys get different values, so two that trade places are noticed. The record is
  // only written and never read back here, so values outside the reader's ranges, such as the
  // memory percentage, reach the file unchanged.
  PKAppPreferences p(Context());
  // The password is written only because the save flag is set along with it.
  p.NetworkAccount = "user", p.NetworkPassword = "pw", p.NetworkSavePassword = 1, p.NetworkListGetting = 2;
  p.NetworkBeepSound = 3, p.NetworkCheck = 4, p.NetworkAutoDownload = 5, p.NetworkCheckTime = 16;
  p.NetworkUseFtpPasv = 6, p.NetworkRecvComment = "thanks", p.NetworkAlwaysInputRecvComment = 7;
  p.NetworkRegisteredFetchway = 8, p.NetworkRegisteredExtranet = 9, p.NetworkFtpTlsServices = "ftp.example:21";
  p.MemoryFolderPath = "/swap/here", p.MemoryFolderSetting = 10, p.MemoryAllocateProcess = 11;
  p.MemoryAllocatePercent = 0xfffffff0u, p.LayerPaletteThumbnailMode = 12, p.UndoTime = 1.5, p.UndoCount = 13;
  p.RulerHorzGap = 2.5, p.RulerVertGap = 7.5, p.RulerFrameMargin = 14, p.RulerTransparency = 15;
  p.RulerShowDivision = 16, p.RulerShowGuide = 17, p.RulerOffsetParallel = 18, p.RulerVertMove = 1.5;
  p.RulerHorzMove = 2.5, p.RulerRotateDegree = 15.0, p.RulerZoom = 20.0, p.RulerFrameLineWidth = 0.5;
  p.RulerFrameLineColor = 0xff00ff01u, p.PageTransparenceArea = 19, p.PageAutoScroll = 20;
  p.PageHandToolWholeSize = 21, p.PageUseTransformPreview = 22, p.PagePageViewLink = 23, p.PageQualityType = 24;
  p.PageChangeVectorWidth = 25, p.PageTransparenceColor = 0xff000001u, p.PageQuickMaskColor = 0xff000002u;
  p.PageCurrentRulerColor = 0xff000003u, p.PageVertLayerMove = 0.5, p.PageHorzLayerMove = 3.5;
  p.ScaleAngleStep = 26, p.ScalePrintScaleView = 87.5, p.PrintLowMemory = 27, p.PrintLowMemory2 = 28;
  p.PrintSleep = 29, p.OtherSelectedLayerColor = 0xff000004u, p.OtherTextUnit = 30, p.OtherThumbnailDpiIndex = 31;
  p.OtherTwainCloseOnScan = 32, p.OtherDataFolderPath = "/data/here", p.OtherFrameEditorPath = "/opt/editor";
  p.TabletUseWintab = 33, p.TabletUseTabletPC = 34;
  const std::string written = Write(p, "plain.pff");

  const std::string path = m_scratch.File("byhand.pff");
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, path.c_str());
    // `SetPreferenceFile` is overloaded, and the type of its argument decides the stored form.
    // These helpers fix that type, so a plain 2 cannot end up in the file in another form than
    // intended.
    auto i32 = [&](const char* key, int v) { f.SetPreferenceFile(key, v); };
    auto u32 = [&](const char* key, unsigned int v) { f.SetPreferenceFile(key, v); };
    auto dbl = [&](const char* key, double v) { f.SetPreferenceFile(key, v); };
    auto txt = [&](const char* key, const char* v) { f.SetPreferenceFile(key, v); };
    txt("PrefNetworkAccount", "user"), txt("PrefNetworkPassword", "pw"), i32("PrefNetworkSavePassword", 1);
    i32("PrefNetworkRelaydeskListGetting", 2), i32("PrefNetworkBeepSound", 3), i32("PrefNetworkRelaydeskCheck", 4);
    i32("PrefNetworkAutoDownload", 5), i32("PrefNetworkRelaydeskCheckTime", 16), i32("PrefNetworkUseFTPPasv", 6);
    txt("PrefNetworkRecvComment", "thanks"), i32("PrefNetworkAlwaysInputRecvComment", 7);
    i32("PrefNetworkRegistedFetchway", 8), i32("PrefNetworkRegistedExtranet", 9);
    txt("PrefNetworkFTPTLSServices", "ftp.example:21");
    txt("PrefMemoryFolderPath", "/swap/here"), i32("PrefMemoryFolderSetting", 10);
    // The value is larger than a signed 32-bit number can hold, so it has to be written in the
    // unsigned form.
    i32("PrefMemoryAllocateProcess", 11), u32("PrefMemoryAllocatePercent", 0xfffffff0u);
    i32("PrefLayerPaletteThumbnailMode", 12), dbl("PrefUndoTime", 1.5), i32("PrefUndoCount", 13);
    // Each gap is stored twice: here cut to a whole number, 2.5 as 2 and 7.5 as 7, and again with
    // its decimal under the keys ending in "Set2". Both must stay, since a file with just the
    // whole-number key is still read.
    i32("PrefRulerHorzSet", 2), i32("PrefRulerVertSet", 7), i32("PrefRulerFrameMargin", 14);
    i32("PrefRulerTransparency", 15), i32("PrefRulerShowRulerDivision", 16), i32("PrefRulerShowRulerGuide", 17);
    i32("PrefRulerOffsetParallel", 18), dbl("PrefRulerVertMove", 1.5), dbl("PrefRulerHorzMove", 2.5);
    dbl("PrefRulerRotateDegree", 15.0), dbl("PrefRulerZoom", 20.0), dbl("PrefRulerFrameLineWidth", 0.5);
    u32("PrefRulerFrameLineColor", 0xff00ff01u), dbl("PrefRulerHorzSet2", 2.5), dbl("PrefRulerVertSet2", 7.5);
    i32("PrefPageTransparenceArea", 19), i32("PrefPageAutoScroll", 20), i32("PrefPageHandToolWholeSizeView", 21);
    i32("PrefPageUseTransformPreview", 22), i32("PrefPagePageViewLink", 23), i32("PrefPageQualityType", 24);
    i32("PrefPageChangeVectorWidth", 25), u32("PrefPageTransparenceColor", 0xff000001u);
    u32("PrefPageQuickMaskColor", 0xff000002u), u32("PrefPageCurrentRulerColor", 0xff000003u);
    dbl("PrefPageVertLayerMove", 0.5), dbl("PrefPageHorzLayerMove", 3.5), i32("PrefScaleAngleDegreeStep", 26);
    dbl("PrefScaleAnglePrintScaleView", 87.5), i32("PrefPrintLowMemory", 27), i32("PrefPrintLowMemory2", 28);
    i32("PrefPrintSleep", 29), u32("PrefOtherSelectedLayerColorColor", 0xff000004u), i32("PrefOtherTextUnit", 30);
    i32("PrefOtherThumbnailDPIIndex", 31), i32("PrefOtherTwainCloseOnScan", 32);
    txt("PrefOtherDataFolderPath", "/data/here"), txt("PrefOtherFrameEditorPath", "/opt/editor");
    i32("PrefTabletUseWintab", 33), i32("PrefTabletUseTabletPC", 34);
  }
  // The lists are compared element by element, so the order of the keys counts as much as their
  // bytes.
  EXPECT_EQ(UnnumberedEntries(written), UnnumberedEntries(ReadBytes(path)));
}

// Copies one group after another and checks after each step that the other groups have not moved.
// The target begins with its own defaults, 10 undo steps and cursor type 0.
TEST_F(PKAppPreferencesTest, GroupCopiesMoveOnlyTheirGroup) {
  PKAppPreferences source(Context()), target(Context());
  source.UndoCount = 42;
  source.RulerZoom = 30.0;
  source.SetCursorType(16, 3);
  // Only the zoom may change here; undo count and cursor type must wait for their own copy calls.
  target.CopyRulerSettings(source);
  EXPECT_EQ(target.RulerZoom, 30.0);
  EXPECT_EQ(target.UndoCount, 10);
  EXPECT_EQ(target.GetCursorType(16), 0);
  target.CopyUndoSettings(source);
  target.CopyCursorSettings(source);
  EXPECT_EQ(target.UndoCount, 42);
  EXPECT_EQ(target.GetCursorType(16), 3);
  // The copy constructor has to carry all groups, here shown by a ruler value.
  PKAppPreferences copied(source);
  EXPECT_EQ(copied.RulerZoom, 30.0);
}

TEST_F(PKAppPreferencesTest, OlderFilesKeepTheirWholeMillimetreGaps) {
  PKAppPreferences older(Context()), none(Context());
  // Only the whole-number key for the horizontal gap is present, so its 4 becomes 4.0. The
  // vertical gap has no key at all and keeps its default of 5.0.
  ReadFrom(older, [](KxPreferenceFile& f) { f.SetPreferenceFile("PrefRulerHorzSet", 4); });
  EXPECT_EQ(older.RulerHorzGap, 4.0);
  EXPECT_EQ(older.RulerVertGap, 5.0);
  ReadFrom(none, [](KxPreferenceFile& f) { f.SetPreferenceFile("Unrelated", 1); });
  // Without either key the horizontal gap keeps its default of 3.0, and the missing keys are not
  // read as 0.
  EXPECT_EQ(none.RulerHorzGap, 3.0);
}

TEST_F(PKAppPreferencesTest, LayerEntryIsTakenWholeOrNotAtAll) {
  PKAppPreferences written(Context());
  // Labels count from 01 while the array counts from 0, so index 4 is entry 05.
  written.LayerKinds[4].properties.name = "changed";
  written.LayerKinds[4].properties.opacity = 12;
  written.LayerKinds[1].properties.bitDepth = 8;
  // Without the mask colour of entry 05 the entry keeps all its factory values.
  const std::string path = m_scratch.File("nomask.pff");
  std::string bytes = Write(written, "nomask.pff");
  const std::string label = "PrefLayerMaskColor_05";
  size_t at = bytes.find(label);
  ASSERT_NE(at, std::string::npos);
  // The label was found two bytes after the start of its entry, so the cut begins at `at - 2`. It
  // takes the two length bytes, the label, the two size bytes and the four bytes of the colour.
  bytes.erase(at - 2, 2 + label.size() + 2 + 4);
  WriteBytes(path, bytes);
  PKAppPreferences partial(Context());
  PKPreferenceReader reader;
  ASSERT_EQ(reader.Open(path.c_str()), 1);
  partial.Read(reader);
  PKLayerKindDefault factory;
  PKAppPreferences::MakeFactoryLayerKindDefault(factory, PKTOOL::kUiKindGroup);
  EXPECT_STREQ(partial.LayerKinds[4].properties.name.GetStr(), factory.properties.name.GetStr());
  // The stored opacity of 12 is still in the file but is not used, because one missing key rejects
  // the whole entry.
  EXPECT_EQ(partial.LayerKinds[4].properties.opacity, 100);
  // The rejection is limited to its own entry; entry 02 keeps the bit depth it was stored with.
  EXPECT_EQ(partial.LayerKinds[1].properties.bitDepth, 8) << "other entries are read";
}

TEST_F(PKAppPreferencesTest, StoredBitCountsAreCheckedPerKind) {
  // What counts as a valid bit depth depends on the kind: 8 is accepted for entry 2 and refused
  // for entry 5, which takes 32. Entry 1 accepts even 5.
  const struct {
    int entry;  // 1-based
    int bitCount;
    bool accepted;
  } cases[] = {{2, 8, true}, {2, 1, true}, {2, 2, false}, {5, 32, true}, {5, 8, false},
               {21, 8, true}, {21, 2, false}, {1, 5, true}};
  for (const auto& c : cases) {
    PKAppPreferences written(Context());
    written.LayerKinds[c.entry - 1].properties.bitDepth = c.bitCount;
    // A second changed field shows how far a refusal reaches: with a bad bit depth the opacity
    // falls back to its factory value too, although 55 would be valid.
    written.LayerKinds[c.entry - 1].properties.opacity = 55;
    PKAppPreferences read(Context());
    ReadFrom(read, [&](KxPreferenceFile& f) { written.Write(f); });
    PKLayerKindDefault factory;
    PKAppPreferences::MakeFactoryLayerKindDefault(factory, PKAppPreferences::kLayerKindOrder[c.entry - 1]);
    const auto& got = read.LayerKinds[c.entry - 1].properties;
    EXPECT_EQ(got.bitDepth, c.accepted ? c.bitCount : factory.properties.bitDepth) << c.entry << "/" << c.bitCount;
    EXPECT_EQ(got.opacity, c.accepted ? 55 : factory.properties.opacity) << c.entry << "/" << c.bitCount;
  }
}

// Layers made where no application runs (the model's own host) are output,
// kept out of print or drafted as the program's factory settings say.
TEST_F(PKAppPreferencesTest, TheModelsFallbackHostOutputsEachKindAsTheFactorySettings) {
  PKTOOL::PKAppHost fallback;
  for (int32_t kind : PKAppPreferences::kLayerKindOrder) {
    PKLayerKindDefault factory;
    PKAppPreferences::MakeFactoryLayerKindDefault(factory, kind);
    PKTOOL::PKLayerProperties got;
    // The output attribute is compared for every kind in the table, so a change to a factory
    // default has to be made in the fallback host as well.
    fallback.CopyLayerKindSettings(got, kind);
    EXPECT_EQ(got.outputAttribute, factory.properties.outputAttribute) << kind;
  }
}

TEST_F(PKAppPreferencesTest, PasswordIsStoredOnlyWhenTheUserAsked) {
  PKAppPreferences p(Context());
  p.NetworkAccount = "me";
  p.NetworkPassword = "hunter2";
  const std::string bytes = Write(p, "nosave.pff");
  EXPECT_EQ(bytes.find("hunter2"), std::string::npos);
  // Writing without the save flag also empties the password in memory, so it has to be set again
  // for the second half of the test.
  EXPECT_TRUE(p.NetworkPassword.IsEmpty());
  p.NetworkPassword = "hunter2";
  p.NetworkSavePassword = 1;
  EXPECT_NE(Write(p, "save.pff").find("hunter2"), std::string::npos);
}

TEST_F(PKAppPreferencesTest, DoublesKeepOneDecimal) {
  PKAppPreferences p(Context());
  // The default is the float 0.2 widened to double, which is not the same number as the double
  // 0.2. An exact comparison therefore needs the same conversion.
  EXPECT_EQ(p.UndoTime, double(0.2f));
  p.UndoTime = 1.23;
  PKAppPreferences read(Context());
  ReadFrom(read, [&](KxPreferenceFile& f) { p.Write(f); });
  // The file holds one decimal, so 1.23 is stored as 1.2 and the remaining 0.03 is lost.
  EXPECT_EQ(read.UndoTime, 1.2);
  PKAppPreferences fresh(Context()), readDefault(Context());
  ReadFrom(readDefault, [&](KxPreferenceFile& f) { fresh.Write(f); });
  // After a trip through the file the value is parsed from text and becomes the double 0.2. A
  // default that was saved and loaded is thus no longer equal to a fresh one.
  EXPECT_EQ(readDefault.UndoTime, 0.2);
}

TEST_F(PKAppPreferencesTest, CursorSlotsAndResources) {
  PKAppPreferences p(Context());
  // The valid slots run from 15 to 20. Setting 21 or 14 does nothing, and asking for either gives
  // 0 instead of an error.
  p.SetCursorType(21, 3);
  p.SetCursorType(14, 3);
  EXPECT_EQ(p.GetCursorType(21), 0);
  EXPECT_EQ(p.GetToolCursorId(14), 0);
  // Type 1 has its own cursor for each direction from 0 to 7. A direction outside that range, such
  // as 9 or -1, falls back to the cursor of direction 0, which is 453. Types 0, 5 and 6 give 0,
  // meaning no cursor resource.
  const struct {
    int type, direction, resource;
  } cases[] = {{0, 0, 0},   {1, 0, 453}, {1, 1, 454}, {1, 2, 452}, {1, 3, 457}, {1, 4, 456}, {1, 5, 458},
               {1, 6, 459}, {1, 7, 455}, {1, 9, 453}, {1, -1, 453}, {2, 3, 460}, {3, 0, 141}, {4, 0, 465},
               {5, 0, 0},   {6, 0, 0}};
  for (const auto& c : cases)
    EXPECT_EQ(PKAppPreferences::GetToolCursorResource(c.type, c.direction), c.resource) << c.type << "/" << c.direction;
  p.SetCursorType(17, 1);
  p.SetCursorDirection(17, 6);
  // The slot's type 1 and direction 6 lead to the same 459 as in the table above.
  EXPECT_EQ(p.GetToolCursorId(17), 459);
}

TEST_F(PKAppPreferencesTest, FactoryLayerDefaultsByKind) {
  PKAppPreferences p(Context());
  PKLayerProperties colour;
  p.CopyLayerKindSettings(colour, PKTOOL::kUiKindColor);
  EXPECT_EQ(colour.bitDepth, 8);
  EXPECT_EQ(colour.colorMode, 1);
  // The name is stored with two bytes per character and not as UTF-8, so it is compared as raw
  // bytes.
  EXPECT_STREQ(colour.name.GetStr(), "\xd1\xd5\xc9\xab\xcd\xbc\xb2\xe3");  // "颜色图层"
  PKLayerKindDefault entry;
  p.GetLayerKindDefaults(entry, PKTOOL::kUiKindTextGroup);
  EXPECT_EQ(entry.kind, PKTOOL::kUiKindTextGroup);
  // The table counts from 0, so index 6 holds entry 07.
  EXPECT_EQ(p.LayerKinds[6].kind, PKTOOL::kUiKindTextGroup) << "entry 07 is the balloon kind";
  PKLayerProperties outside;
  // Kind 999 is not in the table. The caller still gets usable general values instead of leftovers
  // or an error.
  p.CopyLayerKindSettings(outside, 999);
  EXPECT_EQ(outside.paletteColor, 0xffc0c0c0u);
  EXPECT_EQ(outside.threshold, 127);
  PKLayerKindDefault stored{999, outside};
  p.SetLayerKindDefault(stored);  // ignored
  PKLayerKindDefault got;
  p.GetLayerKindDefaults(got, 999);
  // The requested kind is returned unchanged even though no entry exists for it, so the result
  // alone does not tell a caller that the kind is unknown.
  EXPECT_EQ(got.kind, 999);
}

// Values out of the dialog's ranges, as a hand-edited file may hold, are
// brought into them when read.
TEST_F(PKAppPreferencesTest, ReadValuesAreKeptWithinTheDialogsRanges) {
  // Each row stores one key and names the field to check through a pointer to member. An undo
  // count of 0 rises to 1 and 500 drops to 20, while 7 is kept. An angle step of 720 becomes 180,
  // and a check time of -5 becomes 15.
  const struct {
    const char* key;
    int stored;
    int expected;
    int32_t PKAppPreferences::*field;
  } cases[] = {
      {"PrefUndoCount", 0, 1, &PKAppPreferences::UndoCount},
      {"PrefUndoCount", 500, 20, &PKAppPreferences::UndoCount},
      {"PrefUndoCount", 7, 7, &PKAppPreferences::UndoCount},
      {"PrefScaleAngleDegreeStep", 0, 1, &PKAppPreferences::ScaleAngleStep},
      {"PrefScaleAngleDegreeStep", 720, 180, &PKAppPreferences::ScaleAngleStep},
      {"PrefNetworkRelaydeskCheckTime", -5, 15, &PKAppPreferences::NetworkCheckTime},
  };
  for (const auto& c : cases) {
    PKAppPreferences read(Context());
    // The file holds just this one key, so no other stored value can influence the result.
    ReadFrom(read, [&](KxPreferenceFile& f) { f.SetPreferenceFile(c.key, c.stored); });
    EXPECT_EQ(read.*c.field, c.expected) << c.key << " " << c.stored;
  }
  PKAppPreferences read(Context());
  ReadFrom(read, [](KxPreferenceFile& f) {
    f.SetPreferenceFile("PrefMemoryAllocatePercent", 99);
    f.SetPreferenceFile("PrefUndoTime", 9.5);
  });
  // The percentage 99 is cut to 80, and the undo time 9.5 to 2.0.
  EXPECT_EQ(read.MemoryAllocatePercent, 80u);
  EXPECT_DOUBLE_EQ(read.UndoTime, 2.0);
}

// A record that knows no data folder writes none, so that a read keeps its
// default rather than an empty folder.
TEST_F(PKAppPreferencesTest, ARecordWithoutADataFolderWritesNone) {
  // Built without a context, so no data folder is known, unlike the records made from `Context()`.
  PKAppPreferences plain;
  ASSERT_TRUE(plain.OtherDataFolderPath.IsEmpty());
  const std::string path = m_scratch.File("plain.pff");
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, path.c_str());
    plain.Write(f);
    f.ClosePreferenceFile();
  }
  PKPreferenceReader reader;
  ASSERT_EQ(reader.Open(path.c_str()), 1);
  KxString stored;
  // The key has to be absent altogether. An entry with empty text would make `Get` succeed and
  // would then replace the reader's default.
  EXPECT_FALSE(reader.Get("PrefOtherDataFolderPath", stored)) << stored.GetStr();
}

TEST_F(PKAppPreferencesTest, StoredDataFolderIsTakenOnlyWhenItExists) {
  PKAppPreferences read(Context());
  ReadFrom(read, [](KxPreferenceFile& f) { f.SetPreferenceFile("PrefOtherDataFolderPath", "/no/such/folder"); });
  // The stored folder does not exist, so the record keeps the data folder from its context.
  EXPECT_STREQ(read.OtherDataFolderPath.GetPathString().GetStr(), m_scratch.File("data").c_str());
}

TEST_F(PKAppPreferencesTest, SwapFolderIsUsedOnlyWhenChosenAndPresent) {
  PKAppPreferences p(Context());
  KxFilePath out;
  // The path is valid, but it is ignored until the setting below selects it.
  p.MemoryFolderPath = m_scratch.File("tmp").c_str();
  EXPECT_FALSE(p.GetSwapFolder(out)) << "the setting asks for the system's folder";
  p.MemoryFolderSetting = 1;
  ASSERT_TRUE(p.GetSwapFolder(out));
  EXPECT_STREQ(out.GetPathString().GetStr(), m_scratch.File("tmp").c_str());
  // With the setting still on, a folder that does not exist is refused, so the caller has to be
  // ready to use another place.
  p.MemoryFolderPath = m_scratch.File("gone").c_str();
  EXPECT_FALSE(p.GetSwapFolder(out));
}

TEST_F(PKAppPreferencesTest, EarlierVersionFolderIsDecidedByTheFirstEditionFound) {
  // "Max" 2.0 is there without the key; a usable "Grand" is never asked.
  const std::string base = m_scratch.File("config/HARBROOK/Quillpage");
  // Both editions get a preference folder, so the result depends on the order in which they are
  // searched.
  for (const std::string edition : {"Max", "Grand"}) {
    std::filesystem::create_directories(base + "/" + edition + "/2.0/Preference");
  }
  mkdir(m_scratch.File("olddata").c_str(), 0700);
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, (base + "/Grand/2.0/Preference/Quillpage.pff").c_str());
    // This edition holds the key and a folder that exists, so it would give a result if the search
    // went on to it.
    f.SetPreferenceFile("PrefGeneralDataFolderPath", m_scratch.File("olddata").c_str());
  }
  {
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, (base + "/Max/2.0/Preference/Quillpage.pff").c_str());
    // The file is readable but lacks the key for the data folder, and that already ends the search
    // without a result.
    f.SetPreferenceFile("Other", 1);
  }
  // Starts with a recognisable path, to show that a failed search leaves the caller's variable as
  // it was.
  KxFilePath out("/unchanged");
  EXPECT_FALSE(PKTOOL::FindPreviousVersionDataFolder(out));
  EXPECT_STREQ(out.GetPathString().GetStr(), "/unchanged");
}

}  // namespace
