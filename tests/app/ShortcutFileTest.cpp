// The shortcut file: what is written, what a sound file of each version reads
// back to, and what a damaged or unreadable one does (alert, table kept,
// damaged file moved aside).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "KxAlert.h"
#include "KxString.h"
#include "PKAccelerator.h"
#include "PKApp.h"
#include "PKMapResource.h"
#include "PKShortcutFile.h"
#include "kxwWindowState.h"
#include "PkScratchFolder.h"
#include "win32/user.h"

using namespace PKTOOL;

namespace {

// Little-endian bytes of the archive's forms.
struct Bytes {
  std::string b;
  Bytes& u16(uint16_t v) {
    b += (char)(v & 0xFF);
    b += (char)(v >> 8);
    return *this;
  }
  // The low half goes first, so 0x00010002 becomes 02 00 01 00.
  Bytes& u32(uint32_t v) {
    u16((uint16_t)(v & 0xFFFF));
    return u16((uint16_t)(v >> 16));
  }
  // A 16-bit byte count and then the bytes, with no terminator; the empty name is just 00 00.
  Bytes& str(const std::string& s) {
    u16((uint16_t)s.size());
    b += s;
    return *this;
  }
  // The body is built in a buffer of its own because its 32-bit length has to stand before it.
  // Sections nest: a list is one section, and each of its entries is another inside it.
  Bytes& section(const std::function<void(Bytes&)>& body) {
    Bytes inner;
    body(inner);
    u32((uint32_t)inner.b.size());
    b += inner.b;
    return *this;
  }
  // A count is itself a section of four bytes, so count(1) gives 04 00 00 00 01 00 00 00, eight
  // bytes in all.
  Bytes& count(int32_t n) {
    return section([n](Bytes& s) { s.u32((uint32_t)n); });
  }
  // Six bytes, kind and version, outside any section.
  Bytes& header(uint16_t version = 0x0101) { return u32(PKAccelerator::kKind).u16(version); }
  // For "FileOpen" the body takes 2 + 8 + 2 + 2 = 14 bytes, and 18 with the length before it.
  Bytes& command(const std::string& name, uint16_t key, uint16_t flags) {
    return section([&](Bytes& s) { s.str(name).u16(key).u16(flags); });
  }
  Bytes& tool(const std::string& name, uint16_t key) {
    return section([&](Bytes& s) { s.str(name).u16(key); });
  }
};

// Catches alerts for as long as the object lives. The texts are static because the sink is a plain
// function that gets no pointer to an object; IDOK is the answer the program then sees.
struct Alerts {
  static std::vector<std::string>& Texts() {
    static std::vector<std::string> texts;
    return texts;
  }
  static int Sink(HWND, LPCSTR text, LPCSTR, UINT) {
    Texts().push_back(text ? text : "");
    return IDOK;
  }
  // The list outlives each test, so it is emptied before the sink goes in.
  Alerts() {
    Texts().clear();
    previous = KxAlert::SetAlertSink(&Sink);
  }
  ~Alerts() { KxAlert::SetAlertSink(previous); }
  KxAlertSink previous;
};

class ShortcutFile : public ::testing::Test {
protected:
  // The program's folder is made here because WriteFile opens a path inside it and does not create
  // folders.
  void SetUp() override {
    ASSERT_FALSE(dir.Path().empty());
    mkdir(dir.File("Shortcut").c_str(), 0700);
    // The alert's text is one of the program's texts, in its resource module.
    previous = kxwSetInstanceHandle(PKTOOL::pkAppModule());
  }
  void TearDown() override { kxwSetInstanceHandle(previous); }
  HMODULE previous = nullptr;
  std::string FilePath() const { return dir.File("Shortcut/shortcut.sac"); }
  // The stream is a temporary, so the file is written and closed by the end of the statement,
  // before a load can look at it.
  void WriteFile(const std::string& bytes) {
    std::ofstream(FilePath(), std::ios::binary) << bytes;
  }
  // A file that cannot be opened reads as an empty string.
  std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  int Load(PKAccelerator& table) { return PKShortcutFile::LoadShortcuts(table, dir.Path().c_str(), nullptr); }

  pktest::ScratchFolder dir{"pkshortcut"};
  Alerts alerts;
};

// Both lists as text, for whole-table comparisons.
std::string Dump(const PKAccelerator& t) {
  // FileOpen on 'O' with flags 1 and the tool 15 on 'q' come out as "30000:79:1 | 15:113 ". The
  // order of entries counts in a comparison, and the bar keeps commands apart from tool keys.
  std::string s;
  for (int i = 0; i < t.GetItemCount(); ++i)
    s += std::to_string(t.GetItem(i)->m_commandId) + ":" + std::to_string(t.GetItem(i)->m_keyCode) + ":" +
         std::to_string(t.GetItem(i)->m_flags) + " ";
  s += "| ";
  for (int i = 0; i < t.GetToolKeyCount(); ++i)
    s += std::to_string(t.GetToolKeyItem(i)->m_toolKind) + ":" + std::to_string(t.GetToolKeyItem(i)->m_keyCode) + " ";
  return s;
}

}  // namespace

TEST_F(ShortcutFile, WritesTheFormAndReadsBackTheSameLists) {
  PKAccelerator table;
  // Both lists are changed by a removal and an addition, so a load that merely left the factory
  // table in place could not pass the comparison below.
  table.RemoveItemAt(0);
  table.AddShortcut(30000, 'a', 4);  // stays lower-case
  table.AddShortcut(32857, 0x2600, 7);
  table.RemoveToolKeyAt(3);
  table.AddToolKey(47, '9');
  ASSERT_EQ(PKShortcutFile::SaveShortcuts(&table, dir.Path().c_str()), 1);
  EXPECT_EQ(dir.Files(), std::vector<std::string>{"Shortcut"});  // no temporary left

  std::string bytes = ReadFile(FilePath());
  Bytes expectedStart;
  expectedStart.header().count(table.GetItemCount());
  // The 4 stands for the length of the command list's section, which lies between the count and
  // the first entry. The comparison of the first entry skips the same four bytes.
  ASSERT_GT(bytes.size(), expectedStart.b.size() + 4);
  EXPECT_EQ(bytes.substr(0, expectedStart.b.size()), expectedStart.b);
  Bytes firstEntry;
  firstEntry.command("FileNewPage", 'N', 1);  // the first item after removing FileNewStory
  EXPECT_EQ(bytes.substr(expectedStart.b.size() + 4, firstEntry.b.size()), firstEntry.b);
  // Tool keys end the file and the newest is last, so the tail must be the key added for tool 47,
  // written by its name.
  Bytes lastTool;
  lastTool.tool("colorMain", '9');
  EXPECT_EQ(bytes.substr(bytes.size() - lastTool.b.size()), lastTool.b);

  // A save cut short left its temporary file: the next load clears it away.
  const std::string stale = dir.File("Shortcut/kxd1A2B.TMP");
  std::ofstream(stale) << "cut";
  PKAccelerator loaded;
  ASSERT_EQ(Load(loaded), 1);
  EXPECT_FALSE(std::filesystem::exists(stale));
  EXPECT_EQ(Dump(loaded), Dump(table));
  EXPECT_TRUE(alerts.Texts().empty());

  // Without a table the save still answers 1.
  EXPECT_EQ(PKShortcutFile::SaveShortcuts(nullptr, dir.Path().c_str()), 1);
}

TEST_F(ShortcutFile, SoundFilesOfEachForm) {
  // A newly made table holds the factory lists, which makes it the reference for the cases that
  // fall back to them.
  PKAccelerator factory;
  struct Case {
    const char* what;
    Bytes file;
    std::function<void(const PKAccelerator&)> check;
  };
  std::vector<Case> cases;
  // The file does hold a tool key, yet the result equals the factory table: with no commands in
  // the file, its tool list does not count either.
  cases.push_back({"no command shortcuts: the whole factory table, tool keys included",
                   Bytes().header().count(0).count(1).section([](Bytes& s) { s.tool("hand", 'Z'); }),
                   [&](const PKAccelerator& t) { EXPECT_EQ(Dump(t), Dump(factory)); }});
  cases.push_back({"negative counts read as none",
                   Bytes().header().count(-5).count(-1),
                   [&](const PKAccelerator& t) { EXPECT_EQ(Dump(t), Dump(factory)); }});
  // This form ends after the commands, with no tool count at all. Two entries are read and eleven
  // operation keys follow them, which makes 13, with 51100 at index 2 and 51111 at index 12.
  cases.push_back({"version 256: the later operation keys are added, tool keys stay",
                   Bytes().header(0x0100).count(2).section([](Bytes& s) {
                     s.command("FileOpen", 'O', 1).command("EditUndo", 'Z', 1);
                   }),
                   [&](const PKAccelerator& t) {
                     ASSERT_EQ(t.GetItemCount(), 13);
                     EXPECT_EQ(t.GetItem(1)->m_commandId, 31000);
                     EXPECT_EQ(t.GetItem(2)->m_commandId, 51100);
                     EXPECT_EQ(t.GetItem(12)->m_commandId, 51111);
                     EXPECT_EQ(t.GetToolKeyCount(), 40);
                   }});
  // Flags 1 turn 'a' into 'A', while flags 4 keep it lower-case. Of four commands the unknown and
  // the empty name fall out, leaving two. Tool keys take no such change, so 'q' stays 'q', and
  // "brush" is dropped as unknown.
  cases.push_back({"names without regard to case; unknown names dropped; case rule on reading",
                   Bytes().header().count(4).section([](Bytes& s) {
                     s.command("fileopen", 'a', 1).command("NoSuchCommand", 'B', 1)
                         .command("FILESAVE", 'a', 4).command("", 'C', 1);
                   }).count(3).section([](Bytes& s) { s.tool("PEN", 'q').tool("brush", 'B').tool("colorTone", '8'); }),
                   [&](const PKAccelerator& t) {
                     ASSERT_EQ(t.GetItemCount(), 2);
                     EXPECT_EQ(t.GetItem(0)->m_commandId, 30000);
                     EXPECT_EQ(t.GetItem(0)->m_keyCode, 'A');
                     EXPECT_EQ(t.GetItem(1)->m_commandId, 30002);
                     EXPECT_EQ(t.GetItem(1)->m_keyCode, 'a');
                     ASSERT_EQ(t.GetToolKeyCount(), 2);
                     EXPECT_EQ(t.GetToolKeyItem(0)->m_toolKind, 15);
                     EXPECT_EQ(t.GetToolKeyItem(0)->m_keyCode, 'q');
                     EXPECT_EQ(t.GetToolKeyItem(1)->m_toolKind, 50);
                   }});
  // A tool count of 0 means the factory keys, not an empty list, and no list section follows it.
  cases.push_back({"no tool section entries: factory tool keys",
                   Bytes().header().count(1).section([](Bytes& s) { s.command("FileExit", 'Q', 1); }).count(0),
                   [&](const PKAccelerator& t) {
                     EXPECT_EQ(t.GetItemCount(), 1);
                     EXPECT_EQ(t.GetToolKeyCount(), 40);
                   }});
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.file.b);
    PKAccelerator table;
    // Commands are emptied first, so factory commands found after the load must have been put
    // there by it.
    table.ClearItems();
    EXPECT_EQ(Load(table), 1);
    c.check(table);
  }
  EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(ShortcutFile, MissingFileKeepsTheTableSilently) {
  PKAccelerator table;
  // An emptied tool list differs from the factory's 40 keys, so the 0 below shows that a failed
  // load does not fall back to them.
  table.ClearToolKeys();
  EXPECT_EQ(Load(table), 0);
  EXPECT_EQ(table.GetToolKeyCount(), 0);
  EXPECT_TRUE(alerts.Texts().empty());
}

TEST_F(ShortcutFile, DamagedFilesAlertKeepTheTableAndAreKeptAside) {
  // The parts are 6 bytes of header, 8 of command count, 22 of command list and 8 of tool count,
  // 44 in all.
  const std::string good = Bytes().header().count(1).section([](Bytes& s) { s.command("FileOpen", 'O', 1); }).count(0).b;
  struct Case {
    const char* what;
    std::string bytes;
  };
  // Five bytes end within the version. Dropping the last eight removes exactly the tool count: a
  // version 256 file may end there, but version 0x0101 must not. In the entry case, a stated
  // length of 2 stands before a body of 14 bytes.
  const Case cases[] = {
      {"empty", ""},
      {"cut inside the header", good.substr(0, 5)},
      {"cut inside the entries", good.substr(0, good.size() - 8)},
      {"another kind", Bytes().u32(0x504B4144).u16(0x0101).count(0).b},
      {"a newer major version", Bytes().header(0x0201).count(0).count(0).b},
      {"a count the file cannot hold",
       Bytes().header().count(100000000).section([](Bytes& s) { s.command("FileOpen", 'O', 1); }).count(0).b},
      {"an entry longer than its section",
       Bytes().header().count(1).section([](Bytes& s) { s.u32(2).str("FileOpen").u16('O').u16(1); }).count(0).b},
      {"a tool count the file cannot hold",
       Bytes().header().count(1).section([](Bytes& s) { s.command("FileOpen", 'O', 1); }).count(70000).section([](Bytes&) {}).b},
  };
  KxString message;
  message.LoadString(8773);
  // An empty text here would let the comparison with the alert pass without proving anything.
  ASSERT_FALSE(message.IsEmpty());
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(c.bytes);
    PKAccelerator table;
    table.ClearItems();
    // One shortcut on 'K' matches neither the factory table nor the 'O' in the files, so a partly
    // applied load would show in the dump.
    table.AddShortcut(30000, 'K', 1);
    const std::string before = Dump(table);
    // The catcher serves the whole test, so each case starts from an empty list to count its own
    // single alert.
    alerts.Texts().clear();
    EXPECT_EQ(Load(table), 0);
    EXPECT_EQ(Dump(table), before);
    ASSERT_EQ(alerts.Texts().size(), 1u);
    EXPECT_EQ(alerts.Texts()[0], message.GetStr());
    // The damaged file is kept under a backup name, so the next save cannot overwrite it.
    ++n;
    // The backups pile up in one folder, so the first is ".bak", the second ".bak2" and the eighth
    // ".bak8"; earlier ones are not overwritten.
    std::string backup = FilePath() + ".bak" + (n > 1 ? std::to_string(n) : "");
    EXPECT_EQ(ReadFile(backup), c.bytes);
    EXPECT_FALSE(dir.Exists("Shortcut/shortcut.sac"));
  }
}

TEST_F(ShortcutFile, UnreadableFileIsReportedAsDamaged) {
  // A folder in the file's place cannot be read as a file, by any user.
  ASSERT_EQ(mkdir(FilePath().c_str(), 0700), 0);
  PKAccelerator table;
  table.ClearToolKeys();
  EXPECT_EQ(Load(table), 0);
  EXPECT_EQ(table.GetToolKeyCount(), 0);
  EXPECT_EQ(alerts.Texts().size(), 1u);
  // The folder itself is moved aside, just as a damaged file would be.
  EXPECT_TRUE(dir.Exists("Shortcut/shortcut.sac.bak"));
  EXPECT_FALSE(dir.Exists("Shortcut/shortcut.sac"));
}

TEST_F(ShortcutFile, FailedSaveLeavesWhatWasThere) {
  PKAccelerator table;
  // The target cannot be replaced (a folder holds its name): nothing changes
  // and no temporary file is left.
  ASSERT_EQ(mkdir(FilePath().c_str(), 0700), 0);
  // The file inside keeps the folder from being removed as an empty one, and its content shows
  // afterwards that nothing was touched.
  std::ofstream(dir.File("Shortcut/shortcut.sac/keep")) << "x";
  EXPECT_EQ(PKShortcutFile::SaveShortcuts(&table, dir.Path().c_str()), 0);
  EXPECT_EQ(ReadFile(dir.File("Shortcut/shortcut.sac/keep")), "x");
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.File("Shortcut"))) names.push_back(e.path().filename());
  EXPECT_EQ(names, std::vector<std::string>{"shortcut.sac"});
  // A data folder that cannot be written at all.
  pktest::ScratchFolder locked{"pkshortcut"};
  // Mode 0500 allows listing and entering but no new entries, so neither the shortcut folder nor a
  // temporary file can be made.
  ASSERT_EQ(chmod(locked.Path().c_str(), 0500), 0);
  if (access(locked.Path().c_str(), W_OK) != 0) {  // not when the tests run as root
    EXPECT_EQ(PKShortcutFile::SaveShortcuts(&table, locked.Path().c_str()), 0);
    EXPECT_TRUE(locked.Files().empty());
  }
  chmod(locked.Path().c_str(), 0700);
  EXPECT_TRUE(alerts.Texts().empty());
}

// A data folder without its shortcut folder (made at start-up, removed since)
// gets it again with the save.
TEST_F(ShortcutFile, SaveMakesTheMissingShortcutFolder) {
  PKAccelerator table;
  table.AddShortcut(32857, 0x2600, 7);
  // SetUp makes the shortcut folder only in the fixture's own data folder, so this one starts
  // without it.
  pktest::ScratchFolder empty{"pkshortcut"};
  ASSERT_EQ(PKShortcutFile::SaveShortcuts(&table, empty.Path().c_str()), 1);
  EXPECT_TRUE(empty.Exists("Shortcut/shortcut.sac"));
  PKAccelerator loaded;
  ASSERT_EQ(PKShortcutFile::LoadShortcuts(loaded, empty.Path().c_str(), nullptr), 1);
  EXPECT_EQ(Dump(loaded), Dump(table));
}

// A shortcut of a command the name map does not hold (an entry that stands
// for a recent file or an open window) is written with an empty name and not
// read back; the entries around it are. A number written as a name is an
// unknown name like any other.
TEST_F(ShortcutFile, ShortcutsOfCommandsWithoutANameAreWrittenWithAnEmptyName) {
  constexpr int32_t kUnnamed = 59871;
  KxString unused;
  // The test depends on this number having no name; if the map ever gains one, it stops here.
  ASSERT_FALSE(PKMapResource().GetCommandName(kUnnamed, unused));
  PKAccelerator table;
  table.ClearItems();
  table.AddShortcut(30000, 'O', 1);
  table.AddShortcut(kUnnamed, 'K', 3);
  table.AddShortcut(30001, 'W', 1);
  table.ClearToolKeys();
  ASSERT_EQ(PKShortcutFile::SaveShortcuts(&table, dir.Path().c_str()), 1);
  Bytes expected;
  // The count written is 3, unnamed entry included, and its key and flags are kept in the file.
  // Only reading drops it, which leaves two.
  expected.header().count(3).section([](Bytes& s) {
    s.command("FileOpen", 'O', 1).command("", 'K', 3).command("FileClose", 'W', 1);
  });
  expected.count(0);
  EXPECT_EQ(ReadFile(FilePath()), expected.b);

  PKAccelerator loaded;
  ASSERT_EQ(Load(loaded), 1);
  ASSERT_EQ(loaded.GetItemCount(), 2);
  EXPECT_EQ(loaded.GetItem(0)->m_commandId, 30000);
  EXPECT_EQ(loaded.GetItem(1)->m_commandId, 30001);
  EXPECT_EQ(loaded.FindByCommand(kUnnamed), nullptr);

  WriteFile(Bytes()
                .header()
                .count(2)
                .section([](Bytes& s) { s.command("#59871", 'K', 1).command("FileOpen", 'O', 1); })
                .count(0)
                .b);
  PKAccelerator numbered;
  ASSERT_EQ(Load(numbered), 1);
  ASSERT_EQ(numbered.GetItemCount(), 1);
  EXPECT_EQ(numbered.GetItem(0)->m_commandId, 30000);
}
