/*
 * Checks the layer that names, opens, damage-checks and moves preference files, working on real
 * files in a scratch tree. Openers take a numeric kind and a flag that is 1 for writing and 0 for
 * reading, and return 1 or 0. The reader is fed hand-built byte images and has to tell damaged
 * files from merely missing or empty ones. Resets and damaged files are expected to end up in
 * backups, with alerts caught in a list that is cleared before each test.
 */
#include "PKAppPreferenceFiles.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AppTestEnvironment.h"
#include "KxAlert.h"
#include "win32/user_dlg.h"
#include "KxPreferenceFile.h"
#include "PKAppFolders.h"
#include "PKPreferenceReader.h"
#include "kxErrorCodes.h"

using PKTOOL::PKAppFolders;
using PKTOOL::PKAppPreferenceFiles;
using PKTOOL::PKPreferenceReader;

namespace {

// One entry as the preference file stores it: u16 label length, label, u16 size, value.
std::string Entry(const std::string& label, const std::string& value) {
  std::string e;
  // Lengths are stored high byte first, so "Count" starts with 00 05. Each length has two bytes,
  // which limits a label or value to 65535 bytes.
  e += char(label.size() >> 8), e += char(label.size());
  e += label;
  e += char(value.size() >> 8), e += char(value.size());
  return e + value;
}
// Turns 3 into 00 00 00 03. The list of characters keeps the zero bytes that a string literal
// would stop at.
std::string Be32(uint32_t v) { return std::string{char(v >> 24), char(v >> 16), char(v >> 8), char(v)}; }

std::vector<std::string> g_alerts;
// The unnamed namespace keeps this recorder and its list private to the file, so other test files
// can use the same names.
int RecordAlert(HWND, LPCSTR text, LPCSTR, UINT) {
  g_alerts.push_back(text ? text : "");
  return IDOK;
}

class PKAppPreferenceFilesTest : public pktest::AppTestEnvironment {
protected:
  void SetUp() override {
    AppTestEnvironment::SetUp();
    g_alerts.clear();
    m_previousSink = KxAlert::SetAlertSink(&RecordAlert);
  }
  void TearDown() override {
    KxAlert::SetAlertSink(m_previousSink);
    AppTestEnvironment::TearDown();
  }
  KxAlertSink m_previousSink = nullptr;
  // Runs while the fixture is being constructed, which is before `SetUp`. `m_files` is built from
  // this object and must stay declared after it.
  PKAppFolders m_folders{KxFilePath(Executable().c_str())};
  PKAppPreferenceFiles m_files{m_folders};
};

// Every palette kind is one bit that maps to one file name. The write pass creates the file, and
// opening it again for reading proves that both flags lead to the same name.
TEST_F(PKAppPreferenceFilesTest, OpenersNameTheirFilesAndRefuseUnknownKinds) {
  const struct {
    uint32_t bit;
    const char* name;
  } palettes[] = {{0x10000, "Tool"},      {0x20000, "ToolOption"}, {0x40000, "Tone"},       {0x80000, "Navigator"},
                  {0x100000, "Layer"},    {0x200000, "Material"},  {0x400000, "Color"},     {0x800000, "History"},
                  {0x1000000, "CustomTool"}, {0x2000000, "Property"}, {0x4000000, "Transform"}, {0x8000000, "Action"}};
  for (const auto& p : palettes) {
    KxPreferenceFile f;
    ASSERT_EQ(m_files.OpenPalettePreferenceFile(f, p.bit, 1), 1) << p.name;
    // One key is written and the file closed, so that there is something on disk for the checks
    // that follow.
    f.SetPreferenceFile("X", 1);
    f.ClosePreferenceFile();
    EXPECT_TRUE(Exists(PreferenceFolder() + "/Palette/" + p.name + ".pff")) << p.name;
    EXPECT_EQ(m_files.OpenPalettePreferenceFile(f, p.bit, 0), 1) << p.name;
  }
  KxPreferenceFile f;
  // 0x30000 combines the bits of "Tool" and "ToolOption". It matches neither kind and is refused,
  // as is 0, so callers must pass exactly one bit.
  EXPECT_EQ(m_files.OpenPalettePreferenceFile(f, 0x30000, 1), 0);
  EXPECT_EQ(m_files.OpenPalettePreferenceFile(f, 0, 1), 0);

  ASSERT_EQ(m_files.OpenDocumentPreferenceFile(f, 1, 1), 1);
  f.SetPreferenceFile("StoryPages", 8);
  f.ClosePreferenceFile();
  EXPECT_TRUE(Exists(PreferenceFolder() + "/Document/Story.pff"));
  EXPECT_EQ(m_files.OpenDocumentPreferenceFile(f, 2, 0), 0) << "the page file does not exist yet";
  // An unknown document kind fails even when opened for writing, and no file named after the
  // number may be left behind.
  EXPECT_EQ(m_files.OpenDocumentPreferenceFile(f, 3, 1), 0);
  EXPECT_FALSE(Exists(PreferenceFolder() + "/Document/3.pff"));
}

TEST_F(PKAppPreferenceFilesTest, WrittenFilesArePrivate) {
  {
    KxPreferenceFile f;
    ASSERT_EQ(m_files.OpenAppPreferenceFile(f, 1), 1);
    f.SetPreferenceFile("PrefNetworkPassword", "secret");
    f.ClosePreferenceFile();
  }
  EXPECT_EQ(Mode(MainFile()), 0600u);
  // Opens the file to other users on purpose. The second write has to bring it back to 0600, not
  // just set that mode when the file is new.
  chmod(MainFile().c_str(), 0644);
  {
    KxPreferenceFile f;
    ASSERT_EQ(m_files.OpenAppPreferenceFile(f, 1), 1);
    f.SetPreferenceFile("A", 1);
    f.ClosePreferenceFile();
  }
  EXPECT_EQ(Mode(MainFile()), 0600u) << "a file made readable by others is closed again before it is written";
}

// Each case opens successfully; damage is reported through `IsDamaged`, not through the result of
// `Open`.
TEST_F(PKAppPreferenceFilesTest, ReaderNoticesDamage) {
  // A sound image holds a whole number as four bytes and a fractional number as text, here " 1.5"
  // with a leading blank.
  const std::string good = Entry("Count", Be32(3)) + Entry("Width", " 1.5");
  // In the case whose size runs past the end, the size bytes 01 00 announce 256 bytes and only
  // "xy" follows. Its literal is given the length 9 (2 + 3 + 2 + 2) because it contains zero
  // bytes. The count 0xFFFFFFFF reads as -1 in a signed 32-bit number.
  const struct {
    const char* what;
    std::string bytes;
    bool damaged;
  } cases[] = {
      {"intact", good, false},
      {"empty", "", false},
      {"cut inside an entry", good.substr(0, good.size() - 2), true},
      {"bytes after the last entry", good + "\x01", true},
      {"size running past the end", good + std::string("\x00\x03" "Big" "\x01\x00" "xy", 9), true},
      {"an integer stored as two bytes", Entry("Count", "\x00\x03") + Entry("Width", " 1.5"), true},
      {"a number that is no number", Entry("Count", Be32(3)) + Entry("Width", Be32(7)), true},
      {"a count above its table", Entry("Count", Be32(100000)) + Entry("Width", " 1.5"), true},
      {"a negative count", Entry("Count", Be32(0xFFFFFFFFu)) + Entry("Width", " 1.5"), true},
  };
  for (const auto& c : cases) {
    WriteBytes(m_scratch.File("p.pff"), c.bytes);
    PKPreferenceReader r;
    ASSERT_EQ(r.Open(m_scratch.File("p.pff").c_str()), 1) << c.what;
    int32_t count = 0;
    double width = 0;
    // The limit of 30 is what makes 100000 a fault; the entry itself is well formed.
    r.GetCount("Count", count, 30);
    r.Get("Width", width);
    // Asked after both values were fetched, because a wrong type or an excessive count can be
    // noticed only once a key is read with its expected type and limit.
    EXPECT_EQ(r.IsDamaged(), c.damaged) << c.what;
    // An empty file is sound but holds no keys, so there are no values to compare.
    if (!c.damaged && !c.bytes.empty()) {
      EXPECT_EQ(count, 3);
      EXPECT_EQ(width, 1.5);
    }
  }
  // A folder under the file's name cannot be opened and counts as damage.
  mkdir(m_scratch.File("folder.pff").c_str(), 0700);
  PKPreferenceReader r;
  EXPECT_EQ(r.Open(m_scratch.File("folder.pff").c_str()), 0);
  EXPECT_TRUE(r.IsDamaged());
  WriteBytes(m_scratch.File("huge.pff"), "");
  // 17 << 20 is 17825792 bytes, or 17 MiB. A file this large is refused on opening and reported as
  // damaged.
  ASSERT_EQ(truncate(m_scratch.File("huge.pff").c_str(), 17 << 20), 0);  // sparse: nothing is written
  PKPreferenceReader huge;
  EXPECT_EQ(huge.Open(m_scratch.File("huge.pff").c_str()), 0);
  EXPECT_TRUE(huge.IsDamaged());
  // A missing file also fails to open but is not damaged. Callers need that difference to tell a
  // first start from a broken file.
  PKPreferenceReader missing;
  EXPECT_EQ(missing.Open(m_scratch.File("none.pff").c_str()), 0);
  EXPECT_FALSE(missing.IsDamaged());
}

TEST_F(PKAppPreferenceFilesTest, DamagedFileIsSetAsideBesideAndReported) {
  const std::string path = m_scratch.File("Quillpage.pff");
  WriteBytes(path, "broken");
  KxFilePath backup;
  ASSERT_TRUE(m_files.SetAsideDamagedFile(path.c_str(), &backup));
  EXPECT_FALSE(Exists(path));
  const std::string moved = backup.GetPathString().GetStr();
  // The backup keeps the full original path and adds a suffix, so it lies in the same folder as
  // the file it replaces.
  EXPECT_EQ(moved.rfind(path + ".damaged-", 0), 0u) << moved;
  EXPECT_EQ(ReadBytes(moved), "broken");
  ASSERT_EQ(g_alerts.size(), 1u);
  // The alert has to contain the path, so that the user learns which file was set aside.
  EXPECT_NE(g_alerts[0].find(path), std::string::npos) << g_alerts[0];
}

TEST_F(PKAppPreferenceFilesTest, ResetsMoveFilesIntoBackupsInsteadOfDeletingThem) {
  {
    // The inner scope ends the file object's life before the reset, which then moves the file it
    // had open.
    KxPreferenceFile f;
    ASSERT_EQ(m_files.OpenAppPreferenceFile(f, 1), 1);
    f.SetPreferenceFile("A", 1);
  }
  for (const char* sub : {"Document", "Palette", "Other", "Tool"}) mkdir((PreferenceFolder() + "/" + sub).c_str(), 0700);
  // Moves the main file and three of the four folders into one backup. "Tool" is created beside
  // them to show that unrelated folders stay.
  m_files.DeletePreferenceFiles();
  for (const char* gone : {"Quillpage.pff", "Document", "Palette", "Other"})
    EXPECT_FALSE(Exists(PreferenceFolder() + "/" + gone)) << gone;
  EXPECT_TRUE(IsFolder(PreferenceFolder() + "/Tool")) << "not part of the reset";
  auto backups = [](const std::string& folder) {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::directory_iterator(folder))
      if (e.path().filename().string().rfind("Backup-", 0) == 0) found.push_back(e.path().string());
    return found;
  };
  auto prefBackups = backups(PreferenceFolder());
  // A single backup folder must take everything from one reset, not one folder per moved item.
  ASSERT_EQ(prefBackups.size(), 1u);
  EXPECT_TRUE(Exists(prefBackups[0] + "/Quillpage.pff"));
  EXPECT_TRUE(IsFolder(prefBackups[0] + "/Palette"));

  m_folders.CreateDataFolders();
  const std::string data = DataRoot() + "/Settings";
  // Choice 0 takes "Tool" and "BrushPattern"; choice 9 takes "ToneRecord", "Download" and
  // "AutoScan". One choice can therefore cover several folders, and the folders of the other
  // choices must remain.
  int32_t choices[10] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 1};  // tools; tone records, downloads, auto-scan
  m_files.DeleteDataFolders(choices);
  for (const char* gone : {"Tool", "BrushPattern", "ToneRecord", "Download", "AutoScan"})
    EXPECT_FALSE(Exists(data + "/" + gone)) << gone;
  for (const char* kept : {"Tone", "Page", "Action", "CustomData", "Filter"}) EXPECT_TRUE(IsFolder(data + "/" + kept)) << kept;
  auto dataBackups = backups(data);
  ASSERT_EQ(dataBackups.size(), 1u);
  EXPECT_TRUE(IsFolder(dataBackups[0] + "/BrushPattern"));
}

TEST_F(PKAppPreferenceFilesTest, EffectLineFilesAreNumberedInTheirFolders) {
  m_folders.CreateDataFolders();
  const std::string filter = DataRoot() + "/Settings/Filter";
  KxPreferenceFile f;
  // The second argument is the kind and the third the set number, padded to three digits in the
  // name: kind 1 with 0 gives "CLine000", kind 4 with 12 gives "DivTone012".
  ASSERT_EQ(m_files.OpenEffectLineSetFile(f, 1, 0, 1), 1);
  f.SetPreferenceFile("A", 1);
  f.ClosePreferenceFile();
  ASSERT_EQ(m_files.OpenEffectLineSetFile(f, 4, 12, 1), 1);
  f.SetPreferenceFile("A", 1);
  f.ClosePreferenceFile();
  ASSERT_EQ(m_files.OpenEffectLineSettingsFile(f, 2, 1), 1);
  f.SetPreferenceFile("A", 1);
  f.ClosePreferenceFile();
  EXPECT_TRUE(Exists(filter + "/CL/CLine000.pff"));
  EXPECT_TRUE(Exists(filter + "/DT/DivTone012.pff"));
  EXPECT_TRUE(Exists(filter + "/VPoint.pff"));
  // The two openers do not accept the same kinds: kind 2 has only a settings file and kind 4 only
  // set files.
  EXPECT_EQ(m_files.OpenEffectLineSetFile(f, 2, 0, 1), 0) << "vanishing points have no set files";
  EXPECT_EQ(m_files.OpenEffectLineSettingsFile(f, 4, 1), 0) << "divided tones have no settings file";
  EXPECT_EQ(m_files.DeleteEffectLineSetFile(1, 0), 1);
  // The file went with the call before, so a second delete reports 0.
  EXPECT_EQ(m_files.DeleteEffectLineSetFile(1, 0), 0);
  EXPECT_FALSE(Exists(filter + "/CL/CLine000.pff"));

  // Three stream-line sets on disk, two written at shut-down: the third goes.
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(m_files.OpenEffectLineSetFile(f, 3, i, 1), 1);
    f.SetPreferenceFile("A", i);
    f.ClosePreferenceFile();
  }
  // The second argument is the first number to remove: sets 0 and 1 stay and set 2 goes.
  EXPECT_EQ(m_files.DeleteEffectLineSetFilesFrom(3, 2), 1);
  EXPECT_TRUE(Exists(filter + "/SL/SLine001.pff"));
  EXPECT_FALSE(Exists(filter + "/SL/SLine002.pff"));
}

}  // namespace
