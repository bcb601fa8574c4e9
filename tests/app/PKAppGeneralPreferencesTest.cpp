/*
 * Simulates starts and shut-downs of the program to check how general settings, the preference
 * record and the main-frame state are stored and read. Each start is a fresh `Run` over the same
 * scratch tree, so values pass from one run to the next through the main preference file on disk.
 * A test writes that file with `WritePreferences`, or stages it with `InstallMainFile` and alters
 * its bytes first, then lets a new `Run` read it and checks both the result code and the values.
 * Alerts are caught in a list shared by the whole file and cleared before each test, and the reset
 * dialog is replaced by a scripted prompt.
 */
#include "PKAppGeneralPreferences.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "KxAlert.h"
#include "win32/user_dlg.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKAppPreferenceFiles.h"
#include "PKAppPreferences.h"
#include "PKPreferenceReader.h"

using PKTOOL::PKAppFolders;
using PKTOOL::PKAppGeneralPreferences;
using PKTOOL::PKAppGeneralSettings;
using PKTOOL::PKAppPreferenceFiles;
using PKTOOL::PKAppPreferences;
using PKTOOL::PKAppPreferencesContext;
using PKTOOL::PKMainFrameSettings;
using PKTOOL::PKPreferenceReader;

namespace {

// Lives at file scope because the alert sink is a plain function pointer and cannot carry a
// pointer to the fixture.
std::vector<std::string> g_alerts;
// Answers as if the user had pressed OK. Null text is recorded as an empty string, since a
// std::string must not be built from a null pointer.
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_alerts.push_back(text ? text : "");
  return IDOK;
}

// Answers the reset questions from fields set by the test and records what it was asked. One
// prompt may serve several runs, so `asked` adds up across them.
class FakePrompt : public PKTOOL::PKStartResetPrompt {
public:
  bool ConfirmReset() override {
    ++asked;
    return answerYes;
  }
  bool EditChoices(int32_t choices[10]) override {
    // The order within the comma expression matters: the incoming choice is saved in `offered`
    // before `chosen` overwrites it in the caller's array.
    for (int i = 0; i < 10; ++i) offered[i] = choices[i], choices[i] = chosen[i];
    return true;
  }
  int32_t offered[10] = {};
  bool answerYes = false;
  int asked = 0;
  int32_t chosen[10] = {};
};

class PKAppGeneralPreferencesTest : public pktest::AppTestEnvironment {
protected:
  void SetUp() override {
    // The base environment is set up first and torn down last, so the alert sink is swapped and
    // restored while that environment is still up.
    AppTestEnvironment::SetUp();
    g_alerts.clear();
    m_previousSink = KxAlert::SetAlertSink(&RecordAlert);
  }
  void TearDown() override {
    // Without this, alerts raised by later tests would still land in this file's recorder.
    KxAlert::SetAlertSink(m_previousSink);
    AppTestEnvironment::TearDown();
  }
  PKAppPreferencesContext Context() {
    PKAppPreferencesContext c;
    c.tabletPCSupported = 0;
    return c;
  }
  // One start of the program's preference side: a fresh set of objects.
  struct Run {
    // Members are constructed in the order they are declared, whatever the initializer list says.
    // `folders` must therefore stay above `files`, and both above `prefs`, which is built from
    // them.
    explicit Run(const std::string& exe) : folders(KxFilePath(exe.c_str())), files(folders), prefs(folders, files) {}
    PKAppFolders folders;
    PKAppPreferenceFiles files;
    PKAppGeneralPreferences prefs;
    PKAppGeneralSettings settings;
    // A nested struct has no fixture object to call `Context()` on, so the same context is built
    // here by a lambda that runs at once.
    PKAppPreferences record{[] {
      PKAppPreferencesContext c;
      c.tabletPCSupported = 0;
      return c;
    }()};
    PKMainFrameSettings frame;
  };
  // The bytes the general chain and the frame keys write for these values.
  std::string Written(Run& run, const std::string& name) {
    const std::string path = m_scratch.File(name);
    KxPreferenceFile f;
    f.OpenPreferenceFile(1, path.c_str());
    // The general keys come first and the frame keys after them. The list of recent files is still
    // in the settings afterwards, unlike after `WritePreferences`, which empties it.
    run.prefs.WriteGeneralPreferences(f, run.settings, run.record);
    PKAppGeneralPreferences::WriteMainFrameKeys(f, run.frame);
    f.ClosePreferenceFile();
    return ReadBytes(path);
  }
  // Writes a full file from a run, lets `edit` change its bytes, installs it as the main file.
  void InstallMainFile(Run& run, const std::function<void(std::string&)>& edit = nullptr) {
    std::string bytes = Written(run, "staged.pff");
    if (edit) edit(bytes);
    // The file is put in place without the program's own start having made the folder. The call
    // does no harm when the folder already exists.
    std::filesystem::create_directories(PreferenceFolder());
    WriteBytes(MainFile(), bytes);
  }
  // Cuts one whole entry out of a file image: two bytes of label length, the label, two bytes of
  // value size, then the value. For "CopySave" with a four-byte value that is 2 + 8 + 2 + 4 = 16
  // bytes, starting two bytes before the label. The entries behind it move up and stay readable.
  static void RemoveKey(std::string& bytes, const std::string& label) {
    for (size_t at = 0; (at = bytes.find(label, at)) != std::string::npos; ++at) {
      // The label may also occur inside a longer one, so the two bytes before it must hold exactly
      // its length. "RecentPath1" is also found in "RecentPath10", but there the length says 12
      // and not 11, and the search goes on. A hit in the first two bytes has no room for a length
      // in front of it.
      if (at < 2 || size_t(uint8_t(bytes[at - 2]) << 8 | uint8_t(bytes[at - 1])) != label.size()) continue;
      size_t sizeAt = at + label.size();
      size_t size = size_t(uint8_t(bytes[sizeAt]) << 8 | uint8_t(bytes[sizeAt + 1]));
      bytes.erase(at - 2, 2 + label.size() + 2 + size);
      return;
    }
    // FAIL returns from the enclosing function, which is why this helper has to return void.
    FAIL() << "no key " << label;
  }
  // Moves settings away from their defaults, so that a test can tell a value that was read from
  // one that fell back. `FilterIndex[0]` becomes 2 where the default is 4, and `UserHorzSeparate`
  // 3 where it is 2. A new check for a fallback needs such a differing value here.
  static void Change(PKAppGeneralSettings& s, const std::string& docs) {
    for (int i = 0; i < PKAppGeneralSettings::kFolderCount; ++i) s.Folders[i] = (docs + "/f" + std::to_string(i)).c_str();
    s.FilterIndex[0] = 2, s.FilterIndex[1] = 3, s.FilterIndex[2] = 1;
    s.RecentFiles = {"/a/one.qpg", "/a/two.qpg"};
    s.CopySave = 1;
    s.UserParallelDitch = 4.5, s.UserHorzSeparate = 3;
    // A count of 4 makes index 3, set on the next line, the last density entry that belongs to the
    // list.
    s.ImageConversion.DensityCount = 4;
    s.ImageConversion.Density[3] = 12;
    s.ImageConversion.Resolution = 300.0;
    s.View3D.Values[10] = 250;
    s.PropertyPositions[0] = POINT{10, 20};
    s.PropertyViewImage = 0;
    s.DrawEdgeDrawType = 2;
    s.ChangeFrameLineRasterLayerName = "raster";
    s.ChangeRulerLineWidth = 0.5;
    s.LayerPropertySimple = 0;
    s.PageView[7] = 1;
    s.TailInsideColor = 0x80808080u;
    s.ReadTemplate[7] = 12.5;
    s.TransformFixRatio = 1;
    // The threshold needs a kind other than zero beside it: with a stored kind of 0 the reader
    // keeps its defaults for both.
    s.ImportImageLayerKind = PKTOOL::kUiKindRaster, s.ImportImageThreshold = 90;
    s.InitStartTypeCheck[3] = 1;
    s.Output.exports.Settings.Zoom = 50.0;
    s.Output.print.Settings.SeparateCount = 3;
    s.PrintOrder.Order.CheckOther = 0;
    s.TextSettings.blockFlags = 0x80;
    s.TextSettings.fontName = "Quillpage-GA";
    s.TextSettings.fontSize = 14.0;
  }

  KxAlertSink m_previousSink = nullptr;
};

// With no main file on disk, a start without Shift marks everything for reset and makes the
// folders. The prompt is null, so this path has to get by without asking. The read that follows
// reports `kDefaults` and raises no alert, because a missing file is not a damaged one.
TEST_F(PKAppGeneralPreferencesTest, FirstRunSetsEveryResetFlagAndMakesThePreferenceFolders) {
  Run run(Executable());
  run.prefs.CheckStartPreferences(run.settings, false, nullptr);
  for (int32_t flag : run.settings.ResetFlags) EXPECT_EQ(flag, 1);
  for (const char* sub : {"", "/Document", "/Palette", "/Other"}) EXPECT_TRUE(IsFolder(PreferenceFolder() + sub)) << sub;

  EXPECT_EQ(run.prefs.ReadPreferences(run.settings, run.record, &run.frame), PKAppGeneralPreferences::kDefaults);
  EXPECT_EQ(run.settings.FilterIndex[0], 4);
  EXPECT_TRUE(run.settings.RecentFiles.empty());
  EXPECT_EQ(run.frame.ShowCmd, 1u);
  EXPECT_EQ(run.frame.ToolBar.Shown, 1);
  EXPECT_GT(run.frame.FirstLaunchTime, 0);
  EXPECT_TRUE(g_alerts.empty());
}

// Checks the full circle: change, write, start again, read. A few fields are checked by name and
// the rest through a comparison of the bytes that both runs write.
TEST_F(PKAppGeneralPreferencesTest, SettingsSurviveAShutDownAndAStart) {
  std::string written;
  {
    Run run(Executable());
    // Nothing is stored yet, so this read fills in the defaults on which `Change` then builds.
    run.prefs.ReadPreferences(run.settings, run.record, &run.frame);
    Change(run.settings, m_scratch.File("home"));
    run.record.UndoCount = 15;
    run.frame.Normal = RECT{10, 20, 500, 400};
    run.frame.ShowCmd = 3;
    run.frame.ToolBar.DockSide = 1;
    // The value lies above 2147483647, the largest signed 32-bit number, so it survives only if
    // the time is stored and read with more than 32 bits.
    run.frame.FirstLaunchTime = 3000000000LL;  // after 2038
    run.frame.HideRequirementsDlg = 1;
    // Must be taken before `WritePreferences`, which empties the recent files; taken later, the
    // expected bytes would lack both paths.
    written = Written(run, "expected.pff");
    PKAppGeneralSettings kept = run.settings;
    ASSERT_TRUE(run.prefs.WritePreferences(run.settings, run.record, &run.frame));
    EXPECT_TRUE(run.settings.RecentFiles.empty()) << "the list is emptied after the write";
    // Mode 0600 lets just the owner read and write the file, which can also hold the network
    // password.
    EXPECT_EQ(Mode(MainFile()), 0600u);
  }
  Run next(Executable());
  EXPECT_EQ(next.prefs.ReadPreferences(next.settings, next.record, &next.frame), PKAppGeneralPreferences::kRead);
  EXPECT_EQ(next.record.UndoCount, 15);
  EXPECT_EQ(next.frame.FirstLaunchTime, 3000000000LL);
  ASSERT_EQ(next.settings.RecentFiles.size(), 2u);
  EXPECT_EQ(next.settings.ImageConversion.Density[3], 12);
  EXPECT_EQ(next.settings.TextSettings.blockFlags, 0x80u) << "the text settings come with the preferences";
  EXPECT_STREQ(next.settings.TextSettings.fontName.GetStr(), "Quillpage-GA");
  EXPECT_EQ(next.settings.TextSettings.fontSize, 14.0);
  // Writing the loaded values again and comparing entries covers keys that no assertion above
  // names. A key that is written but not read back would show up here with its default value.
  EXPECT_EQ(DiffEntries(Written(next, "again.pff"), written), "") << "every key reads back as it was written";
}

// Each case removes one key from an otherwise complete file. Depending on the key, the reader
// carries on with the rest or falls back to defaults, and even a fallback leaves some groups as
// they were read. None of this counts as damage.
TEST_F(PKAppGeneralPreferencesTest, MissingChainKeysFollowTheChainRules) {
  const std::string docs = m_scratch.File("home/Documents");
  struct Case {
    const char* removed;
    PKAppGeneralPreferences::ReadResult result;
    std::function<void(const PKAppGeneralSettings&, const PKMainFrameSettings&)> check;
  };
  const Case cases[] = {
      {"UserParallelDitch", PKAppGeneralPreferences::kDefaults,
       [&](const PKAppGeneralSettings& s, const PKMainFrameSettings&) {
         // The stored folder was "home/f0", so the documents path can only come from the fallback.
         EXPECT_STREQ(s.Folders[0].GetPathString().GetStr(), docs.c_str());
         EXPECT_EQ(s.FilterIndex[0], 4);
         EXPECT_TRUE(s.RecentFiles.empty());
         EXPECT_EQ(s.CopySave, 0);
         EXPECT_EQ(s.UserHorzSeparate, 2) << "later keys keep their construction values";
         EXPECT_EQ(s.TransformFixRatio, 0);
         EXPECT_EQ(s.Output.exports.Settings.Zoom, 50.0) << "a group before the gap was read";
       }},
      {"CopySave", PKAppGeneralPreferences::kRead,
       [&](const PKAppGeneralSettings& s, const PKMainFrameSettings&) {
         // This key is optional: the stored 1 is lost and 0 takes its place, but the stored filter
         // index 2 and all the other values checked here are kept.
         EXPECT_EQ(s.CopySave, 0);
         EXPECT_EQ(s.FilterIndex[0], 2);
         EXPECT_EQ(s.TransformFixRatio, 1) << "the rest is read";
         EXPECT_EQ(s.View3D.Values[10], 250);
       }},
      {"VectorizeWhite", PKAppGeneralPreferences::kDefaults,
       [&](const PKAppGeneralSettings& s, const PKMainFrameSettings&) {
         // The stored 0.5 and 0 give way to the defaults -1.0 and 1, while the layer name in the
         // same group keeps its stored text.
         EXPECT_EQ(s.ChangeRulerLineWidth, -1.0);
         EXPECT_EQ(s.LayerPropertySimple, 1);
         EXPECT_STREQ(s.ChangeFrameLineRasterLayerName.GetStr(), "raster") << "names stay";
         EXPECT_EQ(s.FilterIndex[0], 4);
       }},
      {"RecentPath1", PKAppGeneralPreferences::kDefaults,
       [&](const PKAppGeneralSettings& s, const PKMainFrameSettings&) {
         // The count key still says two and only one path is gone. The list comes back empty
         // rather than one entry short.
         EXPECT_TRUE(s.RecentFiles.empty());
         EXPECT_EQ(s.CopySave, 0);
       }},
      {"HideRequirementsDlg", PKAppGeneralPreferences::kDefaults,
       [&](const PKAppGeneralSettings& s, const PKMainFrameSettings& frame) {
         // The missing key belongs to the frame keys, yet the filter index falls back too, along
         // with the whole frame state.
         EXPECT_EQ(s.FilterIndex[0], 4);
         EXPECT_EQ(frame.ShowCmd, 1u);
         EXPECT_EQ(frame.ToolBar.DockSide, 0);
         EXPECT_EQ(s.TransformFixRatio, 1) << "the general chain itself was complete";
       }},
  };
  for (const Case& c : cases) {
    {
      Run run(Executable());
      Change(run.settings, m_scratch.File("home"));
      run.frame.ShowCmd = 3;
      run.frame.ToolBar.DockSide = 1;
      InstallMainFile(run, [&](std::string& b) { RemoveKey(b, c.removed); });
    }
    Run next(Executable());
    EXPECT_EQ(next.prefs.ReadPreferences(next.settings, next.record, &next.frame), c.result) << c.removed;
    // The checks run inside lambdas that do not know their case, so this adds the removed key to
    // any failure they report.
    SCOPED_TRACE(c.removed);
    c.check(next.settings, next.frame);
  }
}

// A stored kind of 0 means that no import defaults were chosen. The threshold stored beside it is
// then ignored as well: 3 is in the file, but 127 is expected.
TEST_F(PKAppGeneralPreferencesTest, ImportDefaultsAreKeptWhenTheStoredKindIsZero) {
  {
    Run run(Executable());
    run.settings.ImportImageLayerKind = 0;
    run.settings.ImportImageThreshold = 3;
    InstallMainFile(run);
  }
  Run next(Executable());
  next.prefs.ReadPreferences(next.settings, next.record, &next.frame);
  EXPECT_EQ(next.settings.ImportImageLayerKind, PKTOOL::kUiKindRasterV3);
  EXPECT_EQ(next.settings.ImportImageThreshold, 127);
}

TEST_F(PKAppGeneralPreferencesTest, ListsAreReadWithinTheirTables) {
  {
    Run run(Executable());
    // Eleven paths go in and eleven must come out, so the reader may not cut the list to a smaller
    // limit such as ten.
    for (int i = 0; i < 11; ++i) run.settings.RecentFiles.push_back(("/r/" + std::to_string(i)).c_str());
    InstallMainFile(run, [](std::string& b) {
      // A density count of 15 with entries 0-10 present.
      const std::string label = "Pref2DRXInfoDensityCount";
      size_t at = b.find(label);
      // Numbers are stored high byte first. Skipping the label, two size bytes and three value
      // bytes reaches the lowest byte, so 00 00 00 xx becomes 00 00 00 0F, which is 15.
      b[at + label.size() + 2 + 3] = 15;
      // Adds entries 3 to 10 at the very end of the file, behind the frame keys. They are still
      // found, because entries are looked up by label and not by position.
      for (int i = 3; i < 11; ++i) {
        std::string key = "Pref2DRXInfoDensity" + std::to_string(i);
        std::string entry;
        entry += char(0), entry += char(key.size()), entry += key, entry += char(0), entry += char(4);
        // Built from a list of characters because the value contains zero bytes; a plain string
        // literal would end at the first of them.
        entry += std::string{0, 0, 0, char(i)};
        b += entry;
      }
    });
  }
  Run next(Executable());
  EXPECT_EQ(next.prefs.ReadPreferences(next.settings, next.record, &next.frame), PKAppGeneralPreferences::kRead);
  EXPECT_EQ(next.settings.RecentFiles.size(), 11u) << "eleven recent files are read as they stand";
  // The file claims 15 entries but holds values for indexes 0 to 10, so the count must come down
  // to 11. Each added value equals its index, which makes the last one 10.
  EXPECT_EQ(next.settings.ImageConversion.DensityCount, 11);
  EXPECT_EQ(next.settings.ImageConversion.Density[10], 10);
}

// Every kind of damage must end the same way: one alert, factory values in settings, record and
// frame, and the bad file kept as a backup. Values that were readable before the damaged spot must
// not leak through.
TEST_F(PKAppGeneralPreferencesTest, DamagedFileGivesAlertFactoryValuesAndABackup) {
  // Overwrites a four-byte value in place, high byte first, after stepping over the label and the
  // two size bytes. The entry keeps its length, so only the number itself is wrong.
  auto setCount = [](std::string& b, const std::string& label, uint32_t v) {
    size_t at = b.find(label) + label.size() + 2;
    b[at] = char(v >> 24), b[at + 1] = char(v >> 16), b[at + 2] = char(v >> 8), b[at + 3] = char(v);
  };
  const struct {
    const char* what;
    std::function<void(std::string&)> damage;
  } cases[] = {
      // Cut inside an entry the general settings need: where half the file ends depends on the
      // length of the paths stored in it, and a cut between entries only leaves keys out.
      {"truncated", [](std::string& b) {
         const std::string label = "UserHorzSeparate";
         // Keeps the label, both size bytes and one byte of the value, so the last entry promises
         // more bytes than the file has.
         b.resize(b.find(label) + label.size() + 3);
       }},
      {"wrong type", [](std::string& b) {
         // "UserHorzSeparate" stored as a two-byte value.
         const std::string label = "UserHorzSeparate";
         size_t at = b.find(label) + label.size();
         // The low size byte becomes 2 and the first two value bytes are removed, turning 00 00 00
         // 03 into 00 03. The following entries still line up, so the fault can only be noticed by
         // the size of this value.
         b[at + 1] = 2;
         b.erase(at + 2, 2);
       }},
      {"huge recent count", [&](std::string& b) { setCount(b, "RecentPathCount", 0x7FFFFFFF); }},
      {"huge property count", [&](std::string& b) { setCount(b, "PrefPropertyPosCount", 1000000); }},
      {"tool bar placement of another size", [](std::string& b) {
         const std::string label = "ToolBarPlacement";
         size_t at = b.find(label) + label.size();
         // Shortens the stored block by four bytes and adjusts its size to 24, so the file stays
         // readable entry by entry and only this block fails to fit.
         b[at + 1] = 24;
         b.erase(at + 2, 4);
       }},
  };
  for (const auto& c : cases) {
    // Removes the backup left by the previous case; otherwise the check for exactly one backup
    // would fail from the second case on.
    std::filesystem::remove_all(PreferenceFolder());
    std::string damaged;
    {
      Run run(Executable());
      Change(run.settings, m_scratch.File("home"));
      run.record.UndoCount = 25;
      InstallMainFile(run, c.damage);
      damaged = ReadBytes(MainFile());
    }
    // `SetUp` clears the list once per test, not once per case.
    g_alerts.clear();
    Run next(Executable());
    EXPECT_EQ(next.prefs.ReadPreferences(next.settings, next.record, &next.frame), PKAppGeneralPreferences::kDamaged)
        << c.what;
    EXPECT_EQ(g_alerts.size(), 1u) << c.what;
    EXPECT_EQ(next.settings.FilterIndex[0], 4) << c.what;
    EXPECT_EQ(next.settings.UserHorzSeparate, 2) << c.what;
    // The file held 25, so a 10 shows that the record was reset together with the settings.
    EXPECT_EQ(next.record.UndoCount, 10) << c.what;
    EXPECT_EQ(next.frame.ShowCmd, 1u) << c.what;
    // The damaged file waits beside; the next save starts a new file.
    std::vector<std::string> backups;
    // Searching backwards from position 0 can match only at the start, which makes this a test for
    // the prefix.
    for (const auto& e : std::filesystem::directory_iterator(PreferenceFolder()))
      if (e.path().filename().string().rfind("Quillpage.pff.damaged-", 0) == 0) backups.push_back(e.path().string());
    ASSERT_EQ(backups.size(), 1u) << c.what;
    EXPECT_EQ(ReadBytes(backups[0]), damaged) << c.what;
    EXPECT_FALSE(Exists(MainFile())) << c.what;
    // With the damaged file out of the way, a save must succeed, leave the backup untouched and
    // produce a file that the third start reads normally.
    ASSERT_TRUE(next.prefs.WritePreferences(next.settings, next.record, &next.frame)) << c.what;
    EXPECT_EQ(ReadBytes(backups[0]), damaged) << c.what;
    Run third(Executable());
    EXPECT_EQ(third.prefs.ReadPreferences(third.settings, third.record, &third.frame), PKAppGeneralPreferences::kRead)
        << c.what;
  }
}

TEST_F(PKAppGeneralPreferencesTest, ShiftHeldResetAsksAndMovesChosenDataAside) {
  {
    Run run(Executable());
    // Creates the data folders, so that the reset has an "Action" folder to move and a "Tool"
    // folder to leave alone.
    run.folders.CreateDataFolders();
    ASSERT_TRUE(run.prefs.WritePreferences(run.settings, run.record, &run.frame));
  }
  const std::string data = DataRoot() + "/Settings";
  FakePrompt prompt;
  {
    Run run(Executable());
    run.prefs.CheckStartPreferences(run.settings, true, &prompt);  // answered No
    EXPECT_EQ(prompt.asked, 1);
    for (int32_t flag : run.settings.ResetFlags) EXPECT_EQ(flag, 0);
    EXPECT_TRUE(Exists(MainFile()));
    // The same prompt is passed on without Shift, and the count has to stay at 1.
    Run quiet(Executable());
    quiet.prefs.CheckStartPreferences(quiet.settings, false, &prompt);
    EXPECT_EQ(prompt.asked, 1) << "no question without Shift";
  }
  prompt.answerYes = true;
  prompt.chosen[2] = 1;  // actions
  prompt.chosen[9] = 1;  // tones and the general settings
  Run run(Executable());
  run.prefs.CheckStartPreferences(run.settings, true, &prompt);
  // Choice 9 sets the tones flag and choice 2 the actions flag. Choice 0 was left at 0, so the
  // tools flag stays clear and the "Tool" folder remains.
  EXPECT_EQ(run.settings.ResetFlags[PKAppGeneralSettings::kResetTones], 1);
  EXPECT_EQ(run.settings.ResetFlags[PKAppGeneralSettings::kResetActions], 1);
  EXPECT_EQ(run.settings.ResetFlags[PKAppGeneralSettings::kResetTools], 0);
  EXPECT_FALSE(Exists(MainFile()));
  EXPECT_FALSE(Exists(data + "/Action"));
  EXPECT_TRUE(IsFolder(data + "/Tool"));
  EXPECT_TRUE(IsFolder(PreferenceFolder() + "/Palette")) << "made again after the reset";
  int backups = 0;
  for (const auto& e : std::filesystem::directory_iterator(PreferenceFolder()))
    if (e.path().filename().string().rfind("Backup-", 0) == 0) {
      ++backups;
      // The reset moves the old main file into the backup folder instead of deleting it.
      EXPECT_TRUE(Exists(e.path().string() + "/Quillpage.pff"));
    }
  EXPECT_EQ(backups, 1);
}

// The dialog offers the choices of the last reset, kept in the main file, and
// the new choices survive the reading of the preferences that follows.
TEST_F(PKAppGeneralPreferencesTest, ResetChoicesAreOfferedFromTheFileAndTheNewOnesKept) {
  {
    Run run(Executable());
    run.folders.CreateDataFolders();
    // Only index 5 is stored as the last choice, and the prompt below picks only index 4, so old
    // and new choices cannot be mistaken for each other.
    for (int i = 0; i < 10; ++i) run.settings.InitStartTypeCheck[i] = i == 5 ? 1 : 0;
    ASSERT_TRUE(run.prefs.WritePreferences(run.settings, run.record, &run.frame));
  }
  FakePrompt prompt;
  prompt.answerYes = true;
  prompt.chosen[4] = 1;  // shortcuts
  Run run(Executable());
  run.prefs.CheckStartPreferences(run.settings, true, &prompt);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(prompt.offered[i], i == 5 ? 1 : 0) << i;
  // The main file is still there because choice 9, which covers the general settings, was not
  // picked. It still holds index 5 as the choice, and reading it must not overwrite the new one.
  EXPECT_EQ(run.prefs.ReadPreferences(run.settings, run.record, &run.frame), PKAppGeneralPreferences::kRead);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(run.settings.InitStartTypeCheck[i], i == 4 ? 1 : 0) << i;
}

TEST_F(PKAppGeneralPreferencesTest, FrameIsKeptOnTheWorkArea) {
  RECT r{-50, -50, 3000, 3000};
  // Every edge lies outside the work area, so each is pulled to the nearest border and the result
  // is 0, 0, 1024, 768. The rectangle below lies fully inside and must not change.
  PKAppGeneralPreferences::ClampToWorkArea(r, RECT{0, 0, 1024, 768});
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right, 1024);
  EXPECT_EQ(r.bottom, 768);
  RECT inside{10, 20, 300, 400};
  PKAppGeneralPreferences::ClampToWorkArea(inside, RECT{0, 0, 1024, 768});
  EXPECT_EQ(inside.right, 300);

  {
    Run run(Executable());
    // A stored 2 has to come back as 1, so that the program does not open minimised the next time.
    run.frame.ShowCmd = 2;  // closed while minimised
    InstallMainFile(run);
  }
  Run next(Executable());
  next.prefs.ReadPreferences(next.settings, next.record, &next.frame);
  EXPECT_EQ(next.frame.ShowCmd, 1u);
}

TEST_F(PKAppGeneralPreferencesTest, UserDataFolderComesFromTheFileWhenItExists) {
  const std::string own = m_scratch.File("own");
  // The folder has to exist before the next start, since a stored data folder that is missing is
  // not used.
  mkdir(own.c_str(), 0700);
  {
    Run run(Executable());
    run.record.OtherDataFolderPath = own.c_str();
    InstallMainFile(run);
  }
  Run next(Executable());
  next.prefs.ReadPreferences(next.settings, next.record, &next.frame);
  KxFilePath tone;
  // Index 2 names the tone folder, so the path shows which root the folders object took over from
  // the file.
  next.folders.GetDataFolderPath(tone, 2);
  EXPECT_STREQ(tone.GetPathString().GetStr(), (own + "/Tone").c_str());
  EXPECT_STREQ(next.record.OtherDataFolderPath.GetPathString().GetStr(), own.c_str());

  // The main file still names this folder. The following start must notice that it is gone and
  // return to the standard data root.
  std::filesystem::remove_all(own);
  Run after(Executable());
  after.prefs.ReadPreferences(after.settings, after.record, &after.frame);
  after.folders.GetDataFolderPath(tone, 2);
  EXPECT_STREQ(tone.GetPathString().GetStr(), (DataRoot() + "/Settings/Tone").c_str());
}

}  // namespace
