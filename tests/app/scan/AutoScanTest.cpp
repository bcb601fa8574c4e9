// Automatic scanning: the recorded steps and their merging, the settings
// file, and scanning pages from SANE's test device into the pages of a story.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

#include "KxAlert.h"
#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PKAutoScan.h"
#include "PKAutoScanHost.h"
#include "PKBitmapLayer.h"
#include "PKLayer.h"
#include "PKPageDocument.h"
#include "PKPixelFilter.h"
#include "PKRasterDrawEntry.h"
#include "PKServices.h"
#include "PKTransform.h"
#include "kxErrorCodes.h"
#include "PkImagePool.h"
#include "PkSaneTestDevice.h"
#include "PkScratchFolder.h"
#include "PkThrownCode.h"
#include "ScanTestSupport.h"
#include "twain/PkTwainDriver.h"

namespace {

using PKTOOL::PKAutoScan;
using Item = PKAutoScan::_TRANSFORM_ITEM;

// Reduces the recording to its kind numbers, so that one comparison checks the number and the
// order of steps. The tests below show 0 for a move, 1 a rotation, 3 a start, 4 a centre, 5 corner
// offsets, 6 a fit, 7 a move with scale and 8 a scale value.
std::vector<int> Kinds(const PKAutoScan& scan) {
  std::vector<int> out;
  for (const Item& s : scan.GetSteps()) out.push_back(s.kind);
  return out;
}

// Host for the tests that only record, store or replay steps. It opens no page and starts no
// scanner.
class NoHost : public PKTOOL::PKAutoScanHost {
public:
  PKTOOL::PKScanFlags& GetScanFlags() override { return flags; }
  int GetCloseOnScan() override { return 0; }
  int GetStoryPageCount() override { return 0; }
  void AppendStoryPages(int) override {}
  int GetPageFile(int, KxFilePath&) override { return 0; }
  void RepaintStory() override {}
  int StartScanner(HWND) override { return 0; }
  void CloseScanner() override {}
  void RunWhile(const int32_t*) override {}
  int IsAbortKeyDown() override { return 0; }
  void Alert(uint32_t, const char*, const char*) override {}
  int IsStoryExtraPage() override { return 0; }
  int IsStoryReadOnly(KxString&) override { return 0; }
  int IsAnyStoryPageOpen() override { return 0; }
  int GetSidesBeforeSelection() override { return -1; }
  int IsRightStoryPage(int page) override { return page % 2; }
  void SetModal(int) override {}
  int RunScanDialog(PKAutoScan&, int) override { return 0; }
  HWND OpenPageWindow(int) override { return nullptr; }
  void ClosePageWindow(HWND, int) override {}
  PKTOOL::PKPageDocument* GetActivePage() override { return nullptr; }
  PKTOOL::PKScanFlags flags;
};

TEST(AutoScanRecording, MovesMergeUntilAnotherKindComesBetween) {
  NoHost host;
  PKAutoScan scan(&host);
  scan.RecordMove({1, 2}, 1, 0);
  // Merged moves add up: 1 + 3 and 2 + 4 give the single step (4, 6).
  scan.RecordMove({3, 4}, 1, 0);
  EXPECT_EQ(Kinds(scan), (std::vector<int>{0}));
  EXPECT_EQ(scan.GetSteps()[0].move.x, 4);
  EXPECT_EQ(scan.GetSteps()[0].move.y, 6);
  scan.RecordRotation(0.5, 1, 0);
  scan.RecordMove({1, 1}, 1, 0);  // merge allowed was cleared by the rotation
  // The move before this one opened a new step and allowed merging again, so this one joins it and
  // x becomes 2.
  scan.RecordMove({1, 1}, 1, 0);
  EXPECT_EQ(Kinds(scan), (std::vector<int>{0, 1, 0}));
  EXPECT_EQ(scan.GetSteps()[2].move.x, 2);
  scan.RecordMove({7, 8}, 1, 1);  // replace
  // Replacing overwrites the sum: 7, not 2 + 7.
  EXPECT_EQ(scan.GetSteps()[2].move.x, 7);
  scan.RecordMove({1, 1}, 0, 0);  // no merge asked: a new step
  EXPECT_EQ(Kinds(scan), (std::vector<int>{0, 1, 0, 0}));
}

TEST(AutoScanRecording, RotationsAfterAMoveAndAbsoluteRotations) {
  NoHost host;
  PKAutoScan scan(&host);
  scan.RecordMove({1, 0}, 1, 0);
  scan.RecordRotation(0.1, 1, 0);  // another kind: merge allowed 0
  scan.RecordRotation(0.2, 1, 0);  // no merge tried: a second step
  scan.RecordRotation(0.3, 1, 0);  // joins the second
  EXPECT_EQ(Kinds(scan), (std::vector<int>{0, 1, 1}));
  // Only 0.2 and 0.3 are joined; the 0.1 before them stays a step of its own.
  EXPECT_NEAR(scan.GetSteps()[2].angle, 0.5, 1e-12);

  PKAutoScan abs(&host);
  const double deg = M_PI / 180;
  abs.RecordRotation(10 * deg, 0, 0);
  abs.RecordRotation(5 * deg, 0, 0);
  // With the last argument set the angle is a total, and the step stores what is missing from it:
  // 30 degrees less the 10 and 5 already recorded leaves 15.
  abs.RecordRotation(30 * deg, 1, 1);
  ASSERT_EQ(Kinds(abs), (std::vector<int>{1, 1, 1}));
  EXPECT_NEAR(abs.GetSteps()[2].angle, 15 * deg, 1e-12);
}

TEST(AutoScanRecording, CentresCornersAndTheDialogsSteps) {
  NoHost host;
  PKAutoScan scan(&host);
  scan.RecordCentre({5, 6}, 1);
  // A centre is a position, not an offset, so merging keeps the newer one: x is 7, not 12.
  scan.RecordCentre({7, 8}, 1);
  ASSERT_EQ(Kinds(scan), (std::vector<int>{4}));
  EXPECT_EQ(scan.GetSteps()[0].centre.x, 7);
  const KxPointD a[4] = {{1, 1}, {2, 2}, {3, 3}, {4, 4}};
  scan.RecordTransform(a, 1, 0);
  scan.RecordTransform(a, 1, 0);  // merge allowed 0 after the kind change
  scan.RecordTransform(a, 1, 0);
  ASSERT_EQ(Kinds(scan), (std::vector<int>{4, 5, 5}));
  // The second and third calls were joined by adding the offsets corner by corner, so 4 + 4 gives
  // 8.
  EXPECT_EQ(scan.GetSteps()[2].cornerOffsets[3].x, 8);
  scan.RecordFit(0x12, 1);
  scan.RecordMove({1, 1}, 1, 0);  // the fit left merge allowed 0
  scan.RecordMoveScale({2, 3}, 1.5, 2.5, 4);
  scan.RecordScaleValue(120);
  EXPECT_EQ(Kinds(scan), (std::vector<int>{4, 5, 5, 6, 0, 7, 8}));
  EXPECT_EQ(scan.HasFitStep(), 1);
  EXPECT_EQ(scan.GetMergeAllowed(), 0);

  // Everything before the last start, fit, move-scale or scale-value step goes.
  scan.RecordMove({1, 1}, 1, 0);
  // The scale value is the last start here. It stays itself, together with the move after it, and
  // the six steps before it go, the fit among them.
  scan.KeepFromLastStart();
  EXPECT_EQ(Kinds(scan), (std::vector<int>{8, 0}));
  // A reset of the frame is a start: what came before it goes.
  scan.RecordRotation(2, 0, 0);
  scan.RecordStart();
  scan.RecordMove({1, 1}, 1, 0);
  EXPECT_EQ(scan.GetMergeAllowed(), 1);
  // Two starts are in the list now, the scale value and the reset; the later one decides, so the
  // scale value goes too.
  scan.KeepFromLastStart();
  EXPECT_EQ(Kinds(scan), (std::vector<int>{3, 0}));
  EXPECT_EQ(scan.HasFitStep(), 0);
  PKAutoScan plain(&host);
  plain.RecordMove({1, 1}, 0, 0);
  plain.RecordRotation(1, 0, 0);
  // Without any start in the list nothing may be dropped.
  plain.KeepFromLastStart();
  EXPECT_EQ(Kinds(plain), (std::vector<int>{0, 1}));
}

// A slot comes out as the transformer's step record, field for field (the
// two fields the file does not store included); there are eight slots.
TEST(AutoScanRecording, ASlotIsCopiedOutAsTheTransformersStepRecord) {
  NoHost host;
  PKAutoScan scan(&host);
  // The fields get values that differ from one another, so that a swapped or shifted field shows
  // in the record.
  PKTOOL::PKAutoScanSlot& s = scan.GetSlot(6);
  for (int i = 0; i < 6; ++i) s.ints1[i] = 10 + i;
  for (int i = 0; i < 3; ++i) s.doubles1[i] = 0.5 + i;
  for (int i = 0; i < 4; ++i) s.ints2[i] = 20 + i;
  s.double2 = -3.25;
  for (int i = 0; i < 3; ++i) s.ints3[i] = 30 + i;
  s.unstored1 = 40;
  // Comes out as the record's point count, and matches the 32 points filled below.
  s.int4 = 32;
  for (int i = 0; i < 32; ++i) s.points[i][0] = i, s.points[i][1] = 255 - i;
  for (int i = 0; i < 256; ++i) s.table[i] = uint8_t(255 - i);
  s.unstored2[3] = 7;

  PKTOOL::_ADJUSTPARAM r;
  scan.GetTransformStep(6, r);
  EXPECT_EQ((std::vector<int>{r.brightness, r.contrast, r.reserved1, r.threshold, r.levelsCount, r.reserved2}),
            (std::vector<int>{10, 11, 12, 13, 14, 15}));
  EXPECT_EQ((std::vector<double>{r.levelInput[0], r.levelInput[1], r.levelInput[2]}),
            (std::vector<double>{0.5, 1.5, 2.5}));
  EXPECT_EQ((std::vector<int>{r.levelOutput[0], r.levelOutput[1], r.levelOutput[2], r.reserved3}),
            (std::vector<int>{20, 21, 22, 23}));
  EXPECT_EQ(r.reserved4, -3.25);
  EXPECT_EQ((std::vector<int>{r.reserved5[0], r.reserved5[1], r.reserved5[2], r.spare, r.pointCount}),
            (std::vector<int>{30, 31, 32, 40, 32}));
  for (int i = 0; i < 32; ++i) {
    EXPECT_EQ(r.points[i].x, i);
    EXPECT_EQ(r.points[i].y, 255 - i);
  }
  for (int i = 0; i < 256; ++i) EXPECT_EQ(r.curve[i], 255 - i);
  EXPECT_EQ(r.spareTail[3], 7);

  // Another slot is another record; no slot lies outside the eight.
  scan.GetTransformStep(7, r);
  EXPECT_EQ(r.brightness, 0);
  EXPECT_EQ(r.curve[0], 0);
  // The two indices just outside the range, one on each side.
  for (int bad : {-1, PKAutoScan::kSlotCount})
    EXPECT_EQ(pktest::CodeOf([&] { scan.GetTransformStep(bad, r); }), (int)KXERR_INVALID_PARAMETER) << bad;
}

// ---- The settings file ---------------------------------------------------------

class AutoScanFileTest : public ::testing::Test {
protected:
  // The read and write calls are given the folder and use this name inside it; the tests reach the
  // same file directly through this path.
  std::string File() const { return folder.File("AutoScanSetting.dat"); }
  // Most significant byte first, as the file stores its numbers: 4 becomes 0, 0, 0, 4.
  static void Put32(std::vector<uint8_t>& b, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
  }
  // Copies the bits of the double into an integer, so that they can be written in the same byte
  // order as the other numbers.
  static void PutDouble(std::vector<uint8_t>& b, double d) {
    uint64_t v;
    memcpy(&v, &d, 8);
    for (int s = 56; s >= 0; s -= 8) b.push_back(uint8_t(v >> s));
  }
  // The stream is a temporary and closes at the end of the statement, so the bytes are in the file
  // before a test reads it.
  void WriteBytes(const std::vector<uint8_t>& b) const {
    std::ofstream(File(), std::ios::binary).write((const char*)b.data(), (std::streamsize)b.size());
  }
  std::vector<uint8_t> ReadBytes() const {
    std::ifstream in(File(), std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  // A file of the older form: one step without its scale value, modes, no slots.
  std::vector<uint8_t> OlderFile(uint32_t count) const {
    std::vector<uint8_t> b;
    // Each section starts with its length in bytes; this one holds only the count. The count is
    // written as given while exactly one step follows, which lets a test build a file whose count
    // is wrong.
    Put32(b, 4);
    Put32(b, count);
    // 136 bytes, four fewer than a section with a scale value. The reader can tell the older form
    // by this length alone.
    Put32(b, 4 + 4 + 15 * 8 + 4 + 4);
    Put32(b, 0);  // kind: move
    Put32(b, 0);  // anchor
    for (double d : {0.0, 0.0, 12.5, -3.0, 0.0, 1.0, 1.0}) PutDouble(b, d);
    for (int i = 0; i < 8; ++i) PutDouble(b, 0);
    Put32(b, 0);  // fit flags
    Put32(b, 1);  // keep aspect: the section ends here
    // Eight modes of four bytes. They run from 1 to 8, so slot 7 ends up with mode 8, a value that
    // shows the read got to the end.
    Put32(b, 32);
    for (int i = 0; i < 8; ++i) Put32(b, i + 1);
    return b;
  }

  NoHost host;
  pktest::ScratchFolder folder{"autoscan"};
};

TEST_F(AutoScanFileTest, RoundTripsStepsModesAndSlots) {
  PKAutoScan scan(&host);
  // Merging is off for these steps, so each call leaves a step of its own and the count in the
  // file is known to be five.
  scan.RecordMove({1.25, -2}, 0, 0);
  scan.RecordRotation(0.75, 0, 0);
  const KxPointD c[4] = {{1, 2}, {3, 4}, {5, 6}, {7, 8}};
  scan.RecordTransform(c, 0, 0);
  scan.RecordFit(0x411, 1);
  scan.RecordScaleValue(150);
  for (int i = 0; i < PKAutoScan::kSlotCount; ++i) {
    // Modes and fields depend on the slot's index, so a slot read into the wrong place does not go
    // unnoticed.
    scan.SetSlotMode(i, 10 + i);
    PKTOOL::PKAutoScanSlot& s = scan.GetSlot(i);
    s.ints1[5] = i;
    s.doubles1[2] = i * 0.5;
    s.double2 = -i;
    s.ints3[2] = 3 * i;
    // Set although the file does not store it: the reading side must not see 77 anywhere.
    s.unstored1 = 77;
    s.int4 = 9;
    s.points[31][1] = 1000 + i;
    s.table[255] = uint8_t(200 + i);
    s.unstored2[0] = 5;
  }
  scan.WriteSettingsFile(KxFilePath(folder.Path().c_str()));
  const std::vector<uint8_t> bytes = ReadBytes();
  // Count section, five steps of 4 + 4 + 15 x 8 + 4 x 3 bytes, modes, slots of
  // 6x4 + 3x8 + 4x4 + 8 + 3x4 + 4 + 64x4 + 256 bytes; each with its length.
  const size_t slot = 6 * 4 + 3 * 8 + 4 * 4 + 8 + 3 * 4 + 4 + 64 * 4 + 256;
  // A slot takes 600 bytes, so the whole file is 8 + 720 + 36 + 4832 = 5596 bytes.
  EXPECT_EQ(bytes.size(), 8 + 5 * (4 + 140) + 36 + 8 * (4 + slot));
  // The length 4 of the first section, then the five steps, both with the high byte first.
  EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 8), (std::vector<uint8_t>{0, 0, 0, 4, 0, 0, 0, 5}));

  PKAutoScan back(&host);
  back.GetSlot(3).unstored1 = 11;  // not stored: kept by the read
  back.ReadSettingsFile(KxFilePath(folder.Path().c_str()));
  ASSERT_EQ(Kinds(back), (std::vector<int>{0, 1, 5, 6, 8}));
  EXPECT_EQ(back.GetSteps()[0].move.x, 1.25);
  EXPECT_EQ(back.GetSteps()[2].cornerOffsets[3].y, 8);
  EXPECT_EQ(back.GetSteps()[3].fitFlags, 0x411u);
  EXPECT_EQ(back.GetSteps()[4].scaleValue, 150);
  for (int i = 0; i < PKAutoScan::kSlotCount; ++i) {
    EXPECT_EQ(back.GetSlotMode(i), 10 + i);
    const PKTOOL::PKAutoScanSlot& s = back.GetSlot(i);
    EXPECT_EQ(s.ints1[5], i);
    EXPECT_EQ(s.doubles1[2], i * 0.5);
    EXPECT_EQ(s.double2, -i);
    EXPECT_EQ(s.ints3[2], 3 * i);
    EXPECT_EQ(s.int4, 9);
    EXPECT_EQ(s.points[31][1], 1000 + i);
    EXPECT_EQ(s.table[255], 200 + i);
    // Slot 3 keeps the 11 it had before the read; the others keep their initial zero instead of
    // the 77 that was set on the writing side.
    EXPECT_EQ(s.unstored1, i == 3 ? 11 : 0);
    EXPECT_EQ(s.unstored2[0], 0);
  }
  // A second read appends.
  back.ReadSettingsFile(KxFilePath(folder.Path().c_str()));
  // The steps already there are not cleared, so reading the same five twice gives ten.
  EXPECT_EQ(back.GetSteps().size(), 10u);
}

TEST_F(AutoScanFileTest, AnOlderFileLoadsWithScaleValueZeroAndDamageStopsTheRead) {
  WriteBytes(OlderFile(1));
  PKAutoScan scan(&host);
  scan.ReadSettingsFile(KxFilePath(folder.Path().c_str()));
  ASSERT_EQ(Kinds(scan), (std::vector<int>{0}));
  EXPECT_EQ(scan.GetSteps()[0].move.x, 12.5);
  EXPECT_EQ(scan.GetSteps()[0].keepAspect, 1);
  // The older section ends before this value, which therefore keeps its zero.
  EXPECT_EQ(scan.GetSteps()[0].scaleValue, 0);
  EXPECT_EQ(scan.GetSlotMode(7), 8);

  struct Damage {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> truncated = OlderFile(1);
  // The modes take 36 bytes with their length, so cutting 20 leaves the length and only three of
  // the eight modes.
  truncated.resize(truncated.size() - 20);
  // In the third case the one real step is followed by the modes, whose length of 32 is not that
  // of a step.
  const Damage cases[] = {
      {"a count no recording reaches", OlderFile(0x7FFFFFFF)},
      {"a negative count", OlderFile(0x80000000u)},
      {"more steps than the file holds", OlderFile(3)},
      {"cut inside the modes", truncated},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.name);
    WriteBytes(d.bytes);
    PKAutoScan damaged(&host);
    damaged.ReadSettingsFile(KxFilePath(folder.Path().c_str()));
    // The file holds one whole step, so more than one would mean that the reader made steps out of
    // other bytes or followed the count blindly.
    EXPECT_LE(damaged.GetSteps().size(), 1u);
    EXPECT_EQ(damaged.GetSlotMode(7), 0);  // nothing past the damage
  }
}

TEST_F(AutoScanFileTest, TheDialogsChoicesGoToThePreferenceFileAndBadValuesAreIgnored) {
  const KxFilePath prefs(folder.File("main.pff").c_str());
  PKAutoScan scan(&host);
  scan.SetPageKind(2);
  scan.SetImportType(1);
  scan.SetPageOpen(0);
  scan.RecordScaleValue(90);
  {
    KxPreferenceFile file;
    // The first argument is 1 to open for writing and 0 for reading. The file is closed before it
    // is opened the other way.
    ASSERT_EQ(file.OpenPreferenceFile(1, prefs), 1);
    // Two destinations: the dialog's choices go to the preference file, the recorded steps to the
    // settings file in the folder. The kind 8 found again below came by the second way.
    scan.WriteSettings(file, KxFilePath(folder.Path().c_str()));
    file.ClosePreferenceFile();
  }
  PKAutoScan back(&host);
  {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
    back.ReadSettings(file, KxFilePath(folder.Path().c_str()), "Layer");
  }
  EXPECT_EQ(back.GetPageKind(), 2);
  EXPECT_EQ(back.GetImportType(), 1);
  EXPECT_EQ(back.GetPageOpen(), 0);
  EXPECT_EQ(Kinds(back), (std::vector<int>{8}));
  EXPECT_STREQ(back.GetLayerName().GetStr(), "Layer");

  {
    KxPreferenceFile file;
    ASSERT_EQ(file.OpenPreferenceFile(1, prefs), 1);
    // Each value lies outside its range. The object that reads them must keep its defaults: page
    // kind 0, import type 0, page open 1.
    file.SetPreferenceFile("AutoScan_PageKind", 7);
    file.SetPreferenceFile("AutoScan_ImportType", -1);
    file.SetPreferenceFile("AutoScan_PageOpen", 5);
    file.ClosePreferenceFile();
  }
  PKAutoScan bad(&host);
  KxPreferenceFile file;
  ASSERT_EQ(file.OpenPreferenceFile(0, prefs), 1);
  bad.ReadSettings(file, KxFilePath(folder.Path().c_str()), "");
  EXPECT_EQ(bad.GetPageKind(), 0);
  EXPECT_EQ(bad.GetImportType(), 0);
  EXPECT_EQ(bad.GetPageOpen(), 1);
}

// ---- Scanning into a story ---------------------------------------------------------

// A story of page files in a folder; the scanner is the stand-in over SANE.
class StoryHost : public PKTOOL::PKAutoScanHost {
public:
  // The scanner is declared before the m_twainHost member and so is built first. It has to take
  // the parameter, because the member reference is not bound yet at that point.
  StoryHost(scantest::FakeTwainHost& twainHost, const std::string& folder)
      : twain(&twainHost), m_twainHost(twainHost), m_folder(folder) {}

  PKTOOL::PKScanFlags& GetScanFlags() override { return m_twainHost.flags; }
  int GetCloseOnScan() override { return m_twainHost.closeOnScan; }
  int GetStoryPageCount() override { return pages; }
  // Only the count grows. A page's file is made when it is first asked for, so a page can belong
  // to the story without having one.
  void AppendStoryPages(int count) override { pages += count; }
  // Returns the path of a page and makes an empty page of 4000 x 3000 pixels at 600 dpi if there
  // is no file yet. The page in failPage is refused before anything is written, so a test can
  // check that no file is left behind; 0 matches no page, since pages count from 1.
  int GetPageFile(int pageNumber, KxFilePath& path) override {
    if (pageNumber == failPage) return 0;
    path = KxFilePath(PagePath(pageNumber).c_str());
    if (access(path, F_OK) == 0) return 1;
    PKTOOL::PKPageDocument page;
    *page.GetPageInfo() = PKTOOL::PKPageInfo(600, 4000, 3000);
    PKTOOL::PKLayer* paper =
        page.AddLayer(0, 0, 2, page.GetPageInfo()->GetReducedResolution(1), "DummyLayer", PKTOOL::kLayerRaster, -1);
    page.GetLayers().InsertLayer(paper, 1, 0);
    return page.OnSaveDocument(&path);
  }
  void RepaintStory() override { ++repaints; }
  int StartScanner(HWND notify) override {
    // Gets the number of starts made so far, so 0 on the first and 1 on the second; a test uses it
    // to change something just before a certain run.
    if (beforeStart) beforeStart(starts);
    ++starts;
    return twain.Acquire(notify, 1, 1);
  }
  void CloseScanner() override { twain.Close(); }
  // Pumps messages until the flag is cleared. It also ends when the queue is empty or after 10000
  // messages, so a flag that nobody clears makes a test fail rather than hang.
  void RunWhile(const int32_t* flag) override {
    MSG msg;
    for (int i = 0; i < 10000 && *flag && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
      // The scanner is offered each message first; only those it does not take are dispatched to
      // the windows.
      if (!twain.ProcessEvent(&msg)) DispatchMessageA(&msg);
    }
  }
  // The default limit of 1000 starts is beyond what a test reaches, so the key counts as not
  // pressed unless a test lowers it.
  int IsAbortKeyDown() override { return starts >= abortAfter; }
  void Alert(uint32_t id, const char* text, const char*) override {
    alerts.push_back(id);
    alertTexts.push_back(text ? text : "");
  }
  int IsStoryExtraPage() override { return extraPage; }
  int IsStoryReadOnly(KxString& name) override {
    name = "story.qst";
    return readOnly;
  }
  int IsAnyStoryPageOpen() override { return pageOpen; }
  int GetSidesBeforeSelection() override { return sidesBeforeSelection; }
  int IsRightStoryPage(int page) override { return page % 2; }
  void SetModal(int modal) override { modal_.push_back(modal); }
  // Plays the queued answers in order, one for each time the dialog is shown. An empty queue
  // answers 0, which is Cancel, so a run always comes to an end.
  int RunScanDialog(PKTOOL::PKAutoScan& scan, int maxStartPage) override {
    maxStartPages.push_back(maxStartPage);
    if (dialogs.empty()) return 0;
    auto answer = dialogs.front();
    // The answer was copied out first, since erasing destroys the one in the queue.
    dialogs.erase(dialogs.begin());
    return answer(scan);
  }
  // The first page opens in a window of its own that hands its image to the
  // scan with the first-page flag, as a page window does.
  HWND OpenPageWindow(int pageNumber) override {
    // Logged before anything can fail, so the list shows the attempts and not only the pages that
    // opened.
    openedPages.push_back(pageNumber);
    KxFilePath path;
    if (!GetPageFile(pageNumber, path)) return nullptr;
    active = std::make_unique<PKTOOL::PKPageDocument>();
    if (!active->OnOpenDocument(path)) return nullptr;
    pageWindow = std::make_unique<scantest::NotifyWindow>();
    pageWindow->onImage = [this](KxVOffscreen* image) { onFirstImage(image); };
    // Called once the document and its window exist, so a test can act as the user while the page
    // is open.
    if (onPageOpened) onPageOpened();
    return pageWindow->hwnd;
  }
  // Saves the document only on request, then drops it, after which there is no active page. The
  // window object stays, since its handle is what the first check compares with.
  void ClosePageWindow(HWND window, int save) override {
    EXPECT_EQ(window, pageWindow->hwnd);
    closedPages.push_back(save);
    if (save) active->OnSaveDocument(nullptr);
    active.reset();
  }
  PKTOOL::PKPageDocument* GetActivePage() override { return active.get(); }

  // Each page in a folder of its own, as in a story.
  std::string PagePath(int n) const {
    // Looking up a path also makes the page's folder, because saving needs it to exist. For a
    // folder already there mkdir fails, which does no harm here.
    char name[48];
    snprintf(name, sizeof name, "/page%04d", n);
    mkdir((m_folder + name).c_str(), 0700);
    snprintf(name, sizeof name, "/page%04d/page%04d.qpg", n, n);
    return m_folder + name;
  }

  PKTOOL::PKWTwain twain;
  int pages = 0, starts = 0, repaints = 0, abortAfter = 1000, failPage = 0;
  int extraPage = 0, readOnly = 0, pageOpen = 0, sidesBeforeSelection = -1;
  std::function<void(int)> beforeStart;
  std::function<void(KxVOffscreen*)> onFirstImage;
  std::function<void()> onPageOpened;
  std::vector<std::function<int(PKTOOL::PKAutoScan&)>> dialogs;
  std::vector<uint32_t> alerts;
  std::vector<std::string> alertTexts;
  std::vector<int> modal_, maxStartPages, openedPages, closedPages;
  std::unique_ptr<PKTOOL::PKPageDocument> active;
  std::unique_ptr<scantest::NotifyWindow> pageWindow;

private:
  scantest::FakeTwainHost& m_twainHost;
  std::string m_folder;
};

// Joins a recorder, a story on disk and the scanner. Images reach the notify window, which hands
// them to the recorder, which puts them into page files through the host; the tests then read
// those files back.
class AutoScanStoryTest : public ::testing::Test {
protected:
  void SetUp() override {
    pktest::EnsurePool();
    PkTwainDriver::Install();
    twainHost.autoScan = 1;
    // These tests call RunScanner directly, so the running state that a whole run would set is set
    // by hand.
    scan.SetRunning(1);
    scan.SetLayerName("scan");
    // The test device's feeder holds ten sheets; the user closes the scanner
    // after `closeAfter` of them.
    notify.onImage = [this](KxVOffscreen* image) {
      // The image is handed over before it is counted, so the last sheet is already placed when
      // the scanner closes. With closeAfter at 0 the comparison never holds, and the scanner is
      // not closed from here.
      scan.OnScannedImage(image, 0);
      if (++images == closeAfter) host.CloseScanner();
    };
  }

  // The scanned layer of a saved page: its size in page pixels and its image.
  static bool ScannedLayer(const std::string& path, KxRect& onPage, double& resolution) {
    PKTOOL::PKPageDocument page;
    KxFilePath p(path.c_str());
    if (!page.OnOpenDocument(p)) return false;
    for (int i = 0; i < page.GetLayers().GetCount(); ++i) {
      PKTOOL::PKLayer* layer = page.GetLayers().GetLayer(i);
      if (!layer || strcmp(layer->GetName(), "scan") != 0) continue;
      // The image is not loaded with the document; without this call GetImage would have nothing
      // to give.
      page.LoadDeferredLayerImage(layer);
      KxVOffscreen* image = layer->GetImage();
      if (!image) return false;
      onPage = page.LayerRectToPage(KxRect(0, 0, image->GetWidth(), image->GetHeight()), layer);
      resolution = layer->GetResolution();
      return true;
    }
    return false;
  }

  PKTOOL::PKRasterDrawEntry renderer;
  // Declared after the renderer it points to, so the services are put back before the renderer is
  // destroyed.
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) { s.layerRenderer = &renderer; })};
  pktest::ScratchFolder story{"scanstory"};
  scantest::FakeTwainHost twainHost;
  StoryHost host{twainHost, story.Path()};
  PKAutoScan scan{&host};
  // Declared last and so destroyed first: its callback uses the recorder, the host and the
  // counters above.
  scantest::NotifyWindow notify;
  int images = 0, closeAfter = 0;
};

TEST_F(AutoScanStoryTest, ThreePagesGoIntoTheStoryAtTheirScannedSize) {
  // SANE starts only once in a process, so a test that needs its own device settings runs in a
  // process of its own.
  pktest::InFreshScannerProcess([&] {
    // 50 x 40 mm at 100 dpi, on 600 dpi pages six times the scanned pixels.
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "100"}, {"br_x", "50"}, {"br_y", "40"}});
    pktest::PnmImage ref;
    // The same area scanned with the separate tool gives the true pixel size, so the test need not
    // know how the device rounds 50 mm.
    ASSERT_TRUE(device.ScanWithTool("--resolution 100 -x 50 -y 40", ref));
    closeAfter = 3;
    EXPECT_EQ(scan.RunScanner(notify.hwnd), 1);  // back to the dialog
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.pages, 3);
    EXPECT_EQ(scan.GetNextPage(), 4);
    EXPECT_EQ(twainHost.flags.stop, 0);
    EXPECT_EQ(twainHost.flags.playbackWait, 0);
    EXPECT_EQ(host.twain.IsManagerOpen(), 0);
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      KxRect onPage;
      double resolution = 0;
      ASSERT_TRUE(ScannedLayer(host.PagePath(n), onPage, resolution));
      EXPECT_DOUBLE_EQ(resolution, 100.0);
      EXPECT_EQ(onPage.left, 0);
      EXPECT_EQ(onPage.top, 0);
      // A pixel at 100 dpi covers 600 / 100 = 6 page pixels; one pixel is allowed for rounding.
      EXPECT_NEAR(onPage.right, ref.width * 6, 1);
      EXPECT_NEAR(onPage.bottom, ref.height * 6, 1);
    }
    // The next page is already 4, but its file is made only when a sheet arrives for it.
    EXPECT_FALSE(access(host.PagePath(4).c_str(), F_OK) == 0);
  });
}

TEST_F(AutoScanStoryTest, APageThatCannotBeMadeStopsTheRunAndKeepsThePagesBefore) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "50"}});
    host.failPage = 3;
    EXPECT_EQ(scan.RunScanner(notify.hwnd), 0);
    EXPECT_EQ(scan.IsRunning(), 0);
    // The number stays at the page that failed; it moves on only after a page has been filled.
    EXPECT_EQ(scan.GetNextPage(), 3);
    KxRect onPage;
    double resolution;
    EXPECT_TRUE(ScannedLayer(host.PagePath(1), onPage, resolution));
    EXPECT_TRUE(ScannedLayer(host.PagePath(2), onPage, resolution));
    EXPECT_FALSE(access(host.PagePath(3).c_str(), F_OK) == 0);
    EXPECT_EQ(host.twain.IsManagerOpen(), 0);  // the sheets left are not scanned
    EXPECT_EQ(twainHost.flags.stop, 0);
    EXPECT_EQ(twainHost.flags.playbackWait, 0);
  });
}

TEST_F(AutoScanStoryTest, AScannerRunThatFailsKeepsThePagesAlreadyMadeAndIsNotRestarted) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "50"}});
    twainHost.closeOnScan = 1;
    // The image counter runs on across scanner runs and equals 2 only once, so only the first run
    // is closed from here.
    closeAfter = 2;
    // The second run fails: its page is larger than the scanner may deliver
    // (SANE is started once a process, so the device's settings cannot change).
    host.beforeStart = [&](int started) {
      if (started != 1) return;
      PkSaneDevice::Limits small;
      // Far less than one page at 50 dpi needs, so no image of the second run can get through.
      small.maxImageBytes = 100;
      PkTwainDriver::SetLimits(small);
    };
    // Still 1, although the second run brought nothing: the pages made before it count, and the
    // caller goes back to the dialog.
    EXPECT_EQ(scan.RunScanner(notify.hwnd), 1);
    EXPECT_EQ(host.starts, 2);
    EXPECT_EQ(host.pages, 2);
    EXPECT_EQ(scan.GetNextPage(), 3);
    KxRect onPage;
    double resolution;
    EXPECT_TRUE(ScannedLayer(host.PagePath(1), onPage, resolution));
    EXPECT_TRUE(ScannedLayer(host.PagePath(2), onPage, resolution));
    EXPECT_FALSE(access(host.PagePath(3).c_str(), F_OK) == 0);
    EXPECT_EQ(host.twain.IsManagerOpen(), 0);
  });
}

TEST_F(AutoScanStoryTest, RightPagesAdvanceByTwoAndStopAtTheLastPage) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device(pktest::SaneTestDevice::Options{{"resolution", "25"}});
    scan.SetPageKind(1);
    scan.SetNextPage(97);
    // One page short of the start page, so the first sheet already has to extend the story.
    host.pages = 96;
    closeAfter = 2;
    EXPECT_EQ(scan.RunScanner(notify.hwnd), 1);
    EXPECT_EQ(host.pages, 99);
    EXPECT_EQ(scan.GetNextPage(), 99);  // 97, then 99, which stays
    KxRect onPage;
    double resolution;
    EXPECT_TRUE(ScannedLayer(host.PagePath(97), onPage, resolution));
    EXPECT_TRUE(ScannedLayer(host.PagePath(99), onPage, resolution));
    // The story grew to 99 pages, so page 98 is counted, but it was skipped and has no file.
    EXPECT_FALSE(access(host.PagePath(98).c_str(), F_OK) == 0);
    EXPECT_TRUE(host.alerts.empty());
  });
}

TEST_F(AutoScanStoryTest, LeftPagesAdvanceByTwoAsWell) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device(pktest::SaneTestDevice::Options{{"resolution", "25"}});
    scan.SetPageKind(2);
    scan.SetNextPage(2);
    host.pages = 1;
    closeAfter = 2;
    EXPECT_EQ(scan.RunScanner(notify.hwnd), 1);
    // 2, then 4, then ready for 6. Away from the end of the story the number moves on after the
    // last sheet as well.
    EXPECT_EQ(scan.GetNextPage(), 6);
    KxRect onPage;
    double resolution;
    EXPECT_TRUE(ScannedLayer(host.PagePath(2), onPage, resolution));
    EXPECT_TRUE(ScannedLayer(host.PagePath(4), onPage, resolution));
    EXPECT_FALSE(access(host.PagePath(3).c_str(), F_OK) == 0);
  });
}


// ---- The whole scan run ------------------------------------------------------------

class AutoScanRunTest : public AutoScanStoryTest {
protected:
  // Takes back the running state the base fixture sets, since here Run itself has to set and clear
  // it. The image of the first page comes in through the page's window with flag 1, those of the
  // later pages through the notify window with flag 0.
  void SetUp() override {
    AutoScanStoryTest::SetUp();
    scan.SetRunning(0);
    // The scanner sees the run's recording state as it is when it starts.
    host.beforeStart = [this](int) { twainHost.recording = scan.IsRecording(); };
    host.onFirstImage = [this](KxVOffscreen* image) { scan.OnScannedImage(image, 1); };
    // The scan run is the automatic scan the scanner asks about.
    twainHost.autoScan = 1;
  }
  // An OK of the dialog that starts at the page with the first-page choice.
  static std::function<int(PKAutoScan&)> Ok(int page, int pageOpen) {
    // Captured by value, because the answer is called long after the arguments of Ok are gone.
    return [=](PKAutoScan& s) {
      s.SetNextPage(page);
      s.SetPageOpen(pageOpen);
      return 1;
    };
  }
};

TEST_F(AutoScanRunTest, TheFirstPageIsSetUpInItsWindowThenTheScannerFillsTheNextPagesUntilCancel) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "50"}});
    host.pages = 1;
    host.sidesBeforeSelection = 0;
    host.dialogs = {Ok(1, 1)};  // then Cancel
    // Counts only sheets that reach the notify window. The first page's image goes to its own
    // window, so the run fills 1 + 2 = 3 pages.
    closeAfter = 2;
    EXPECT_EQ(scan.Run(notify.hwnd), 1);
    EXPECT_EQ(host.openedPages, (std::vector<int>{1}));
    EXPECT_EQ(host.closedPages, (std::vector<int>{1}));  // saved
    // The highest start page offered is two more than the page count: 3 for one page, then 5 once
    // there are three. The second entry is the dialog that gets cancelled.
    EXPECT_EQ(host.maxStartPages, (std::vector<int>{3, 5}));
    EXPECT_EQ(host.pages, 3);
    EXPECT_EQ(scan.GetNextPage(), 4);
    for (int n = 1; n <= 3; ++n) {
      SCOPED_TRACE(n);
      KxRect onPage;
      double resolution = 0;
      EXPECT_TRUE(ScannedLayer(host.PagePath(n), onPage, resolution));
    }
    // Set once and released once for the whole run, not for each dialog.
    EXPECT_EQ(host.modal_, (std::vector<int>{1, 0}));
    EXPECT_EQ(scan.IsRunning(), 0);
    EXPECT_EQ(scan.IsRecording(), 0);
    EXPECT_EQ(twainHost.flags.playbackWait, 0);
    EXPECT_EQ(twainHost.flags.stop, 0);
    EXPECT_EQ(host.twain.IsManagerOpen(), 0);
  });
}

TEST_F(AutoScanRunTest, AFirstPageWithoutAnImageStopsTheRunAndForgetsItsSteps) {
  pktest::InFreshScannerProcess([&] {
    pktest::SaneTestDevice device({{"test-picture", "\"Grid\""}, {"resolution", "50"}});
    // Recorded before the run, so it must survive; only what is added while the first page is open
    // is dropped again.
    scan.RecordMove({1, 1}, 0, 0);
    host.pages = 2;
    // The second answer is there to be left over: if the run went on after the failure, it would
    // be used and a second dialog would show in maxStartPages.
    host.dialogs = {Ok(2, 1), Ok(2, 1)};
    // The user moves the frame while the page is open; then the scanner fails
    // before any image arrives.
    host.onPageOpened = [&] {
      scan.RecordRotation(0.5, 0, 0);
      device.Write({{"read-status-code", "\"SANE_STATUS_IO_ERROR\""}});
    };
    EXPECT_EQ(scan.Run(notify.hwnd), 0);
    // The rotation made in the open page is gone, the earlier move is still there.
    EXPECT_EQ(Kinds(scan), (std::vector<int>{0}));
    EXPECT_EQ(host.closedPages, (std::vector<int>{0}));  // closed unsaved
    EXPECT_EQ(host.maxStartPages.size(), 1u);              // no second dialog
    EXPECT_EQ(host.starts, 1);
    EXPECT_EQ(host.modal_, (std::vector<int>{1, 0}));
    EXPECT_EQ(scan.IsRunning(), 0);
    EXPECT_EQ(twainHost.flags.stop, 0);
    EXPECT_EQ(twainHost.flags.playbackWait, 0);
    KxRect onPage;
    double resolution;
    EXPECT_FALSE(ScannedLayer(host.PagePath(2), onPage, resolution));
  });
}

TEST_F(AutoScanRunTest, StoriesThatCannotBeScannedIntoAreRefusedBeforeTheDialog) {
  struct Case {
    const char* what;
    int extra, readOnly, open;
    std::vector<uint32_t> alerts;
  };
  // A story's extra pages are refused without an alert, the other two cases with one alert each.
  const Case cases[] = {
      {"extra pages", 1, 0, 0, {}},
      {"read-only", 0, 1, 0, {PKAutoScan::kAlertReadOnly}},
      {"page open", 0, 0, 1, {PKAutoScan::kAlertPageOpen}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    host.extraPage = c.extra, host.readOnly = c.readOnly, host.pageOpen = c.open;
    // Only the numbers are cleared for each case; the texts are kept, so the check after the loop
    // reads the first alert of all, the read-only one.
    host.alerts.clear();
    EXPECT_EQ(scan.Run(notify.hwnd), 0);
    EXPECT_EQ(host.alerts, c.alerts);
    // The refusal comes before the dialog and before the modal state is set, so there is nothing
    // to undo.
    EXPECT_TRUE(host.maxStartPages.empty());
    EXPECT_TRUE(host.modal_.empty());
    EXPECT_EQ(scan.IsRunning(), 0);
  }
  EXPECT_EQ(host.alertTexts[0], "story.qst");
}

TEST_F(AutoScanRunTest, AStartPastTheLastPageAlertsAndEndsTheRun) {
  host.pages = 99;
  host.sidesBeforeSelection = 98;
  host.dialogs = {[](PKAutoScan& s) {
    // 98 sides before the selection make page 99 the suggested start.
    EXPECT_EQ(s.GetNextPage(), 99);  // from the selection
    s.SetNextPage(100);
    return 1;
  }};
  EXPECT_EQ(scan.Run(notify.hwnd), 0);
  EXPECT_EQ(host.alerts, (std::vector<uint32_t>{PKAutoScan::kAlertPageLimit}));
  // The limit is checked before the story is extended, so no page was added.
  EXPECT_EQ(host.pages, 99);
  EXPECT_TRUE(host.openedPages.empty());
  // The modal state is released on this way out too.
  EXPECT_EQ(host.modal_, (std::vector<int>{1, 0}));
}

// ---- Replaying the steps -------------------------------------------------------------

class AutoScanReplayTest : public ::testing::Test {
protected:
  void SetUp() override {
    *page.GetPageInfo() = PKTOOL::PKPageInfo(600, 6000, 8000);
    transform.Reset(KxRect(1000, 1000, 3000, 2000));  // a 2000 x 1000 frame
  }
  static double MmToPx(double mm) { return mm / 25.4 * 600; }

  NoHost host;
  PKAutoScan scan{&host};
  PKTOOL::PKPageDocument page;
  // The corners run from the top left down and round: 0 top left, 1 bottom left, 2 bottom right, 3
  // top right.
  PKTOOL::PKTransform transform;
};

TEST_F(AutoScanReplayTest, MovesAndRotationsReplayAndAScaleValueReturnsToTheScaledInitialFrame) {
  scan.RecordMove({25.4, 0}, 1, 0);  // 600 pixels right
  scan.ApplyTransforms(transform, page, 2000, 1000);
  EXPECT_EQ(transform.quad[0].x, 1600);
  EXPECT_EQ(transform.quad[2].x, 3600);
  // Moving the frame leaves the centre automatic; only a centre step turns this off.
  EXPECT_EQ(transform.autoCentreFlag, 1);

  // A replay does not use up the steps, so the second one starts again with the move. The frame
  // therefore has to be put back first.
  transform.Reset(KxRect(1000, 1000, 3000, 2000));
  scan.RecordRotation(0.7, 0, 0);
  scan.RecordScaleValue(2);
  // The scale value cancels the move and the rotation before it. From the initial centre the half
  // sizes 1000 and 500 double to 2000 and 1000, which gives x from 0 to 4000 and y from 500 to
  // 2500.
  scan.ApplyTransforms(transform, page, 2000, 1000);
  // Centre (2000, 1500), corners twice as far from it, unrotated.
  const KxPoint expected[4] = {{0, 500}, {0, 2500}, {4000, 2500}, {4000, 500}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(transform.quad[i].x, expected[i].x) << i;
    EXPECT_EQ(transform.quad[i].y, expected[i].y) << i;
  }
}

TEST_F(AutoScanReplayTest, FitsTheFrameToThePageKeepingItsAspectAtTheChosenSide) {
  struct Case {
    uint32_t flags;
    int keepAspect;
    KxRect expected;  // left, top, right, bottom of the fitted frame
  };
  // The page is 6000 x 8000; the frame 2000 x 1000.
  const Case cases[] = {
      {0x11, 1, KxRect(0, 0, 6000, 3000)},     // top: full width from the top left
      {0x21, 1, KxRect(0, 0, 16000, 8000)},    // left: full height
      {0x41, 1, KxRect(-10000, 0, 6000, 8000)},  // right-aligned at the top
      {0x01, 1, KxRect(0, 5000, 6000, 8000)},  // bottom left
      {0x01, 0, KxRect(0, 0, 6000, 8000)},     // the whole page
  };
  // Fitting the width scales by 6000 / 2000 = 3, so the height is 3000 and a frame at the bottom
  // starts at 8000 - 3000 = 5000. Fitting the height scales by 8, so the width is 16000 and a
  // right-aligned frame starts at 6000 - 16000 = -10000.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags);
    NoHost h;
    // A new recording for each case, so that the fits do not pile up; the transform is shared and
    // is reset instead.
    PKAutoScan fit(&h);
    fit.RecordFit(c.flags, c.keepAspect);
    EXPECT_EQ(fit.HasFitStep(), 1);
    transform.Reset(KxRect(1000, 1000, 3000, 2000));
    fit.ApplyTransforms(transform, page, 2000, 1000);
    EXPECT_EQ(transform.quad[0].x, c.expected.left);
    EXPECT_EQ(transform.quad[0].y, c.expected.top);
    EXPECT_EQ(transform.quad[2].x, c.expected.right);
    EXPECT_EQ(transform.quad[2].y, c.expected.bottom);
  }
}

TEST_F(AutoScanReplayTest, CentreCornerAndAnchoredScaleSteps) {
  scan.RecordCentre({25.4, 25.4}, 0);  // a fixed centre at (600, 600)
  scan.ApplyTransforms(transform, page, 2000, 1000);
  EXPECT_EQ(transform.reference.x, 600);
  EXPECT_EQ(transform.reference.y, 600);
  // The fixed centre turns the automatic one off, so later changes to the frame do not replace it.
  EXPECT_EQ(transform.autoCentreFlag, 0);

  NoHost h;
  PKAutoScan corners(&h);
  // Only corner 2 has an offset, so a replay that moved the whole frame would fail the checks on
  // corners 0 and 3.
  const KxPointD offsets[4] = {{0, 0}, {0, 0}, {25.4, 25.4}, {0, 0}};
  corners.RecordTransform(offsets, 0, 0);
  transform.Reset(KxRect(1000, 1000, 3000, 2000));
  corners.ApplyTransforms(transform, page, 2000, 1000);
  EXPECT_EQ(transform.quad[2].x, 3600);  // the dragged corner moved by 600 each way
  EXPECT_EQ(transform.quad[2].y, 2600);
  EXPECT_EQ(transform.quad[0].x, 1000);  // the others stay
  EXPECT_EQ(transform.quad[3].y, 1000);

  // Doubled in x and moved 600 pixels down: twice as wide, as high as before.
  PKAutoScan moveScale(&h);
  moveScale.RecordMoveScale({0, 25.4}, 2, 1, 3);
  transform.Reset(KxRect(1000, 1000, 3000, 2000));
  moveScale.ApplyTransforms(transform, page, 2000, 1000);
  // The width is checked as a difference, because where the frame lies in x depends on the anchor.
  // The top edge is checked as a position: 1000 + 600 = 1600.
  EXPECT_EQ(transform.quad[3].x - transform.quad[0].x, 4000);
  EXPECT_EQ(transform.quad[1].y - transform.quad[0].y, 1000);
  EXPECT_EQ(transform.quad[0].y, 1600);
}

}  // namespace
