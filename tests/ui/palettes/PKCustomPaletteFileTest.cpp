/*
 * Checks reading, writing, upgrading, naming and scanning of palette setting files, using real
 * files in a scratch folder. The fixture makes one tool and picks one menu command, the two things
 * a stored item must be matched to again when it is read. Tests either write items through
 * PaletteFile::Write or lay down exact bytes with PaletteFileBytes, which is how older versions
 * and damaged files are made. Files then come back through the fixture's Read, which gathers
 * alerts in a list that tests clear between reads. Several tests compare the file's bytes
 * afterwards, because a read may itself rewrite the file.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <map>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "PKCustomPaletteFile.h"
#include "PKMapResource.h"
#include "PKTool.h"
#include "PKToolManager.h"
#include "PKToolPaletteColorItem.h"
#include "PKToolPaletteItem.h"
#include "PKToolPaletteMenuItem.h"
#include "PKToolPaletteToolItem.h"
#include "PkScratchFolder.h"

namespace {

using namespace PKTOOL;
using PaletteFile = PKCustomPaletteFile;

// The kind passed in is ignored: every tool is the same plain object, since these tests look at a
// tool's identity and not its behaviour.
PKTool* PaletteFileTestMakeTool(int) { return new PKTool(0); }

// Little-endian bytes as the archive writes them.
struct PaletteFileBytes {
  std::string data;
  // Lowest byte first, so 0x10002 becomes 02 00 01 00, the first four bytes that the tests look
  // for in a current file. Returning the object lets a whole file be written as one chain.
  PaletteFileBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) data += static_cast<char>((v >> (8 * i)) & 0xFF);
    return *this;
  }
  // A two-byte length, low byte first, then the characters with no closing zero: "Old" becomes 03
  // 00 and three letters. Only lengths up to 65535 fit.
  PaletteFileBytes& Str(const std::string& s) {
    data += static_cast<char>(s.size() & 0xFF);
    data += static_cast<char>(s.size() >> 8);
    data += s;
    return *this;
  }
  // No length in front, as needed for the four magic letters that follow the version.
  PaletteFileBytes& Raw(const std::string& s) {
    data += s;
    return *this;
  }
};

// Binary mode keeps every byte as stored. A file that cannot be opened gives an empty string.
std::string PaletteFileRead(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The temporary stream closes at the end of the statement, so the bytes are in the file before the
// caller goes on. An existing file is replaced.
void PaletteFileWriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class CustomPaletteFileTest : public ::testing::Test {
protected:
  void SetUp() override {
    manager = std::make_unique<PKToolManager>(&PaletteFileTestMakeTool);
    pen = manager->CreateTool(15);
    for (int i = 0; i < commands.GetItemCount(); ++i)
      if (commands.GetItem(i).kind == 1) {
        command = commands.GetItem(i);
        break;
      }
    // The id is still 0 if the loop found no entry of kind 1, and the test then stops here, before
    // its body runs.
    ASSERT_NE(command.id, 0);
  }
  int Read(const std::string& path, KxString& name, std::vector<PKToolPaletteItem*>& items) {
    // Starts at a value other than 0, so the check after a successful read proves that the call
    // stored 0 itself.
    int32_t option = 7;
    const int result = PaletteFile::Read(KxFilePath(path.c_str()), name, items, &option, *manager, commands,
                                         [this](uint32_t id, const KxString& a, const KxString& b) {
                                           // The texts are copied into std::string, so the tests
                                           // can look at them after the callback's arguments are
                                           // gone.
                                           alerts.push_back({id, a.GetStr(), b.GetStr()});
                                         });
    if (result) { EXPECT_EQ(option, 0); }
    return result;
  }
  // The body runs before the members are destroyed, so the items go while the manager whose tools
  // they refer to still exists.
  ~CustomPaletteFileTest() override {
    for (PKToolPaletteItem* item : items) delete item;
  }

  struct Alert {
    uint32_t id;
    std::string text1, text2;
  };
  pktest::ScratchFolder folder;
  std::unique_ptr<PKToolManager> manager;
  PKMapResource commands;
  PKMapResource::MapMenuItem command{0, 0, 0, ""};
  PKTool* pen = nullptr;
  std::vector<Alert> alerts;
  std::vector<PKToolPaletteItem*> items;
};

TEST_F(CustomPaletteFileTest, WrittenItemsReadBackByNames) {
  std::vector<PKToolPaletteItem*> out;
  out.push_back(new PKToolPaletteItem(PKToolPaletteItem::kSeparator));
  out.push_back(new PKToolPaletteColorItem(PKToolPaletteColorItem::kTone));
  auto* tool = new PKToolPaletteToolItem;
  tool->tools.AddTool(pen);
  out.push_back(tool);
  auto* menu = new PKToolPaletteMenuItem;
  menu->commandId = command.id;
  menu->text = "Go";
  out.push_back(menu);
  const std::string path = folder.File("001.tps");
  ASSERT_EQ(PaletteFile::Write(KxFilePath(path.c_str()), KxString("Mine"), out, commands), 1);
  // Write leaves the items with the caller, so they are freed here; the pen stays with the
  // manager.
  for (PKToolPaletteItem* item : out) delete item;
  const std::string bytes = PaletteFileRead(path);
  // The length 8 is needed because the literal holds zero bytes; without it the string would end
  // after the first byte.
  EXPECT_EQ(bytes.substr(0, 8), std::string("\x02\x00\x01\x00QTPS", 8));
  KxString name;
  ASSERT_EQ(Read(path, name, items), 1);
  EXPECT_STREQ(name.GetStr(), "Mine");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[0]->IsSeparator());
  EXPECT_EQ(static_cast<PKToolPaletteColorItem*>(items[1])->colorKind, PKToolPaletteColorItem::kTone);
  // Compares pointers: the stored name must lead back to the manager's own tool, not to a new one.
  EXPECT_EQ(items[2]->GetToolList()->GetToolAt(0), pen);
  const auto* m = static_cast<PKToolPaletteMenuItem*>(items[3]);
  EXPECT_EQ(m->commandId, command.id);
  // The test never set a group on the item it wrote; reading takes it from the command's entry in
  // the map.
  EXPECT_EQ(m->menuGroup, command.category);
  EXPECT_STREQ(m->text.GetStr(), "Go");
  EXPECT_TRUE(alerts.empty());
  // Unchanged current files are not written again.
  EXPECT_EQ(PaletteFileRead(path), bytes);
}

TEST_F(CustomPaletteFileTest, OlderFilesAreReadAndUpgradedAtOnce) {
  // The first version: no magic, menu buttons by command id, a colour record
  // standing for main, sub and transparent.
  const std::string first = folder.File("old.tps");
  // After the name comes a count of 3, then the records: kind 1 is the colour, kind 3 a command id
  // with its caption, kind 0 a separator.
  PaletteFileWriteBytes(first, PaletteFileBytes{}.U32(0x10000).Str("Old").U32(3).U32(1).U32(3).U32(30014).Str("Cap").U32(0).data);
  KxString name;
  ASSERT_EQ(Read(first, name, items), 1);
  // Three records give five items: the colour becomes three (47, 48 and 49), followed by the menu
  // button and the separator.
  ASSERT_EQ(items.size(), 5u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(static_cast<PKToolPaletteColorItem*>(items[i])->colorKind, 47 + i);
  EXPECT_EQ(static_cast<PKToolPaletteMenuItem*>(items[3])->commandId, 30014);
  // The read alone has rewritten the old file with the current version and the magic.
  EXPECT_EQ(PaletteFileRead(first).substr(0, 8), std::string("\x02\x00\x01\x00QTPS", 8));
  // 0x10001: magic, commands by name.
  const std::string second = folder.File("mid.tps");
  PaletteFileWriteBytes(second, PaletteFileBytes{}
                                    .U32(0x10001)
                                    .Raw("QTPS")
                                    .Str("Mid")
                                    .U32(2)
                                    .U32(3)
                                    .Str(command.name.GetStr())
                                    .Str("C")
                                    .U32(2)
                                    .Str("pen")
                                    .Str("")
                                    .data);
  ASSERT_EQ(Read(second, name, items), 1);
  // Two and not seven: a read replaces the items left in the list by the read before it.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(static_cast<PKToolPaletteMenuItem*>(items[0])->commandId, command.id);
  EXPECT_EQ(items[1]->GetToolList()->GetToolAt(0), pen);
  EXPECT_EQ(PaletteFileRead(second).substr(0, 4), std::string("\x02\x00\x01\x00", 4));
}

TEST_F(CustomPaletteFileTest, MissingToolsAndCommandsAreReportedAndDropped) {
  const std::string path = folder.File("gone.tps");
  // Four records, of which only the closing separator can be kept: two tool buttons name something
  // that does not exist, and so does the menu button.
  PaletteFileWriteBytes(path, PaletteFileBytes{}
                                  .U32(0x10002)
                                  .Raw("QTPS")
                                  .Str("Set")
                                  .U32(4)
                                  .U32(2)
                                  .Str("pencil")  // no pencil tool exists
                                  .Str("Soft")
                                  .U32(2)
                                  .Str("pen")
                                  .Str("../Soft")  // no setting is named so
                                  .U32(3)
                                  .Str("NoSuchCommand")
                                  .Str("Cap")
                                  .U32(0)
                                  .data);
  KxString name;
  // Items that cannot be matched do not make the read fail; each gives one alert and is left out.
  ASSERT_EQ(Read(path, name, items), 1);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0]->IsSeparator());
  ASSERT_EQ(alerts.size(), 3u);
  EXPECT_EQ(alerts[0].id, PaletteFile::kAlertNoTool);
  EXPECT_EQ(alerts[0].text1, "Set");
  EXPECT_EQ(alerts[0].text2, "pencil[Soft]");
  EXPECT_EQ(alerts[1].id, PaletteFile::kAlertNoTool);
  EXPECT_EQ(alerts[2].id, PaletteFile::kAlertNoCommand);
  // For a missing command the alert carries the button's caption, not the stored command name.
  EXPECT_EQ(alerts[2].text2, "Cap");
  // Written again without them.
  alerts.clear();
  ASSERT_EQ(Read(path, name, items), 1);
  EXPECT_EQ(items.size(), 1u);
  EXPECT_TRUE(alerts.empty());
}

TEST_F(CustomPaletteFileTest, DamagedFilesGiveAnAlertAndNoItems) {
  // Each case breaks at another point: a wrong last magic letter, three items promised but one
  // present, and a count of 0xFFFFFFFF with nothing behind it.
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"bad magic", PaletteFileBytes{}.U32(0x10002).Raw("QTPX").Str("A").U32(0).data},
      {"short", PaletteFileBytes{}.U32(0x10002).Raw("QTPS").Str("A").U32(3).U32(0).data},
      {"huge count", PaletteFileBytes{}.U32(0x10002).Raw("QTPS").Str("A").U32(0xFFFFFFFF).data},
  };
  for (const auto& c : cases) {
    const std::string path = folder.File("bad.tps");
    PaletteFileWriteBytes(path, c.bytes);
    // Cleared on each pass, so the count of one below belongs to this case alone.
    alerts.clear();
    KxString name;
    EXPECT_EQ(Read(path, name, items), 0) << c.what;
    EXPECT_TRUE(items.empty()) << c.what;
    ASSERT_EQ(alerts.size(), 1u) << c.what;
    EXPECT_EQ(alerts[0].id, PaletteFile::kAlertBadFile);
    EXPECT_EQ(PaletteFileRead(path), c.bytes) << c.what;  // left as it was
  }
}

TEST_F(CustomPaletteFileTest, NumberedNamesAndReadOnlyFiles) {
  KxFilePath made;
  const KxFilePath dir(folder.Path().c_str());
  ASSERT_EQ(PaletteFile::MakeFilePath(made, dir), 1);
  EXPECT_EQ(std::string(made), folder.File("001.tps"));
  // The content is no valid setting, yet the number counts as taken: the next path is 002.
  PaletteFileWriteBytes(folder.File("001.tps"), "x");
  PaletteFile::MakeFilePath(made, dir);
  EXPECT_EQ(std::string(made), folder.File("002.tps"));
  // A read-only file is refused and left as it is.
  chmod(folder.File("001.tps").c_str(), 0444);
  EXPECT_EQ(PaletteFile::Write(KxFilePath(folder.File("001.tps").c_str()), KxString("N"), {}, commands), 0);
  EXPECT_EQ(PaletteFileRead(folder.File("001.tps")), "x");
  EXPECT_EQ(PaletteFile::Write(KxFilePath(""), KxString("N"), {}, commands), 0);
  // With every name taken there is no path to give.
  for (int n = 2; n <= 999; ++n) {
    // Room enough for "999.tps" and its closing zero. The loop starts at 2 because 001 is already
    // there.
    char name[16];
    std::snprintf(name, sizeof name, "%03d.tps", n);
    PaletteFileWriteBytes(folder.File(name), "");
  }
  // Holds a known text beforehand, to show that a failed call leaves the caller's path alone.
  KxFilePath none("unchanged");
  EXPECT_EQ(PaletteFile::MakeFilePath(none, dir), 0);
  EXPECT_EQ(std::string(none), "unchanged");
}

TEST_F(CustomPaletteFileTest, ScanFindsFilesInSubFoldersWithTheirNames) {
  mkdir(folder.File("sub").c_str(), 0700);
  ASSERT_EQ(PaletteFile::Write(KxFilePath(folder.File("sub/a.tps").c_str()), KxString("Alpha"), {}, commands), 1);
  PaletteFileWriteBytes(folder.File("b.tps"), "junk");
  PaletteFileWriteBytes(folder.File("c.txt"), "other");
  // A link back up to the folder itself ends the walk instead of looping.
  ASSERT_EQ(symlink(folder.Path().c_str(), folder.File("sub/up").c_str()), 0);
  std::vector<CustomPaletteSetting> found;
  ASSERT_EQ(PaletteFile::ScanFolder(KxFilePath(folder.Path().c_str()), found), 1);
  // Only a lower bound, as the link may bring the same files in again under longer paths. The map
  // below is keyed by path, so such extra entries do not disturb the lookups.
  ASSERT_GE(found.size(), 2u);
  std::map<std::string, std::string> names;
  for (const auto& s : found) names[std::string(s.path)] = s.name.GetStr();
  EXPECT_EQ(names[folder.File("sub/a.tps")], "Alpha");
  EXPECT_EQ(names[folder.File("b.tps")], "");
  EXPECT_EQ(PaletteFile::ScanFolder(KxFilePath(folder.File("missing").c_str()), found), 0);
  // No folder at all finds nothing (and walks nothing).
  const size_t before = found.size();
  // A default path is empty, which must not be taken for the current folder or the root.
  EXPECT_EQ(PaletteFile::ScanFolder(KxFilePath(), found), 0);
  EXPECT_EQ(found.size(), before);
  EXPECT_EQ(PaletteFile::MenuGroupOf(918), 0x10000);
  EXPECT_EQ(PaletteFile::MenuGroupOf(301), 128);
  EXPECT_EQ(PaletteFile::MenuGroupOf(12), 0);
}

}  // namespace
