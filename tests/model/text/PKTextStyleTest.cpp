// Text styles: the style file (current and earlier form, byte layout), the
// style list read from and written back to the style folder, and a save that
// fails or stops half way.
#include "PKTextStyle.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "KxException.h"
#include "KxFilePath.h"
#include "PKAppHost.h"
#include "PKServices.h"
#include "PkMemArchive.h"
#include "PkScratchFolder.h"
#include "qzw/qzFileFault.h"

using namespace PKTOOL;
using pktest::Bytes;

namespace {

// Checks text styles through real files in scratch folders, with expected file bytes built by
// hand. Body and CurrentFile lay out a style in the stored field order, Custom supplies
// recognisable values, and Open reads a file through the style's own code. The list tests load a
// folder, change the list, save it and look at both the files and a second load. The last tests
// use FaultScope to make one chosen file operation fail during a save, then check which set of
// styles survives.
std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A style whose every field differs from the defaults.
PKTextStyle Custom(const char* name, int order) {
  PKTextStyle s;
  s.name = name;
  s.order = order;
  // Slot 0 gets FaceA at 10.25, slot 1 FaceB at 11.25 and so on, so slots read in the wrong order
  // are noticed.
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    s.fontNames[i] = (std::string("Face") + char('A' + i)).c_str();
    s.fontSizes[i] = 10.25 + i;
  }
  s.lineGap = 1.5;
  s.rubyLineGap = 2.5;
  s.characterGap = -0.75;
  s.wordFlags = 0x2001;
  s.rubyFontName = "RubyFace";
  s.rubySize = 4.5;
  s.rubyFlags = 0x48;
  s.rubyShift = 0.5;
  s.rubyDistance = 1.25;
  s.rubySpacing = 0.25;
  s.autoUpright = 0;
  s.thirdWidthDigits = 0;
  s.autoQuotes = 0;
  s.autoDoubleQuotes = 2;
  s.halfWidthMask = 0x1234;
  return s;
}

// The order field is left out on purpose of this comparison: a save of the list renumbers it, so
// tests that care about it check it themselves.
void ExpectSameFields(const PKTextStyle& a, const PKTextStyle& b) {
  EXPECT_STREQ(a.name.GetStr(), b.name.GetStr());
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    EXPECT_STREQ(a.fontNames[i].GetStr(), b.fontNames[i].GetStr()) << i;
    EXPECT_EQ(a.fontSizes[i], b.fontSizes[i]) << i;
  }
  EXPECT_EQ(a.lineGap, b.lineGap);
  EXPECT_EQ(a.rubyLineGap, b.rubyLineGap);
  EXPECT_EQ(a.characterGap, b.characterGap);
  EXPECT_EQ(a.wordFlags, b.wordFlags);
  EXPECT_STREQ(a.rubyFontName.GetStr(), b.rubyFontName.GetStr());
  EXPECT_EQ(a.rubySize, b.rubySize);
  EXPECT_EQ(a.rubyFlags, b.rubyFlags);
  EXPECT_EQ(a.rubyShift, b.rubyShift);
  EXPECT_EQ(a.rubyDistance, b.rubyDistance);
  EXPECT_EQ(a.rubySpacing, b.rubySpacing);
  EXPECT_EQ(a.autoUpright, b.autoUpright);
  EXPECT_EQ(a.thirdWidthDigits, b.thirdWidthDigits);
  EXPECT_EQ(a.autoQuotes, b.autoQuotes);
  EXPECT_EQ(a.autoDoubleQuotes, b.autoDoubleQuotes);
  EXPECT_EQ(a.halfWidthMask, b.halfWidthMask);
}

// The record body of a style; sizes and gaps as reals or as whole points.
Bytes Body(const PKTextStyle& s, bool reals) {
  Bytes b;
  // Only lengths change between the two forms; the fields and their order stay the same. The
  // whole-point form drops fractions, so a style meant to survive it needs whole values.
  auto length = [&](double v) {
    if (reals)
      b.f64(v);
    else
      b.i32(int32_t(v));
  };
  b.str(s.name.GetStr()).i32(s.order);
  for (const KxString& face : s.fontNames) b.str(face.GetStr());
  for (double size : s.fontSizes) length(size);
  length(s.lineGap);
  length(s.rubyLineGap);
  length(s.characterGap);
  b.u32(s.wordFlags).str(s.rubyFontName.GetStr());
  length(s.rubySize);
  b.u32(s.rubyFlags);
  length(s.rubyShift);
  length(s.rubyDistance);
  length(s.rubySpacing);
  b.i32(s.autoUpright).i32(s.thirdWidthDigits).i32(s.autoQuotes).i32(s.autoDoubleQuotes).u32(s.halfWidthMask);
  return b;
}

// Four bytes of kind code, two of version, then one section. 512 is 0x0200, so the major version 2
// is the second version byte in the file, at offset 5, and the section's length starts at offset
// 6.
std::vector<uint8_t> CurrentFile(const PKTextStyle& s) {
  Bytes file;
  file.u32(PKTextStyle::kKindCode).u16(512).section(Body(s, true));
  return file.data;
}

// The path is passed as a named object, and an exception from a bad file goes on to the caller.
PKTextStyle Open(const std::string& path) {
  PKTextStyle s;
  KxFilePath p(path.c_str());
  s.OnOpenDocument(p);
  return s;
}

std::vector<std::string> StyleNames(const PKTextStyleList& list) {
  std::vector<std::string> names;
  for (const PKTextStyle* s : list) names.push_back(s->name.GetStr());
  return names;
}

// Owns what a test loads.
struct List {
  // The list holds plain pointers, so the styles still in it must be freed when the test ends,
  // also when an assertion leaves it early. After a successful save the list is empty and nothing
  // remains to free.
  PKTextStyleList styles;
  ~List() { FreeTextStyles(styles); }
};

class TextStyleFolder : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }
  KxFilePath Folder() const { return KxFilePath(dir.Path().c_str()); }
  // Styles saved into the folder as files of their own, by name.
  void Put(const std::string& file, const PKTextStyle& style) { WriteFile(dir.File(file), CurrentFile(style)); }
  // Leaves out names that begin with a dot. Comparing its size with that of dir.Files() therefore
  // shows whether a hidden working folder was left.
  std::vector<std::string> Visible() const {
    std::vector<std::string> names;
    for (const std::string& n : dir.Files())
      if (n[0] != '.') names.push_back(n);
    return names;
  }
  pktest::ScratchFolder dir{"textstyle"};
};

// ---- the style file ----

TEST(TextStyleFile, ANewStyleHasTheListedDefaults) {
  PKTextStyle s;
  const char* faces[] = {"Quillpage-PGA", "Quillpage-GA", "Quillpage-EXP", "Quillpage-GA",
                         "Quillpage-GA",  "Quillpage-TN", "Quillpage-GA"};
  for (int i = 0; i < PKTextStyle::kSlotCount; ++i) {
    EXPECT_STREQ(s.fontNames[i].GetStr(), faces[i]);
    EXPECT_EQ(s.fontSizes[i], 9.0);
  }
  EXPECT_STREQ(s.rubyFontName.GetStr(), "Quillpage-PGA");
  EXPECT_EQ(s.rubySize, 5.0);
  EXPECT_EQ(s.rubyFlags, 0x21u);
  EXPECT_EQ(s.halfWidthMask, 0xFFFFu);
  EXPECT_EQ(s.autoUpright + s.thirdWidthDigits + s.autoQuotes + s.autoDoubleQuotes, 4);
  EXPECT_EQ(s.GetCreater(), 0x504B5444u);
  EXPECT_EQ(s.GetFileType(), 0x504B5458u);
}

TEST(TextStyleFile, ASavedStyleHasTheVersionInformationAndOneSectionByteForByte) {
  pktest::ScratchFolder dir{"textstyle"};
  PKTextStyle s = Custom("Bold talk", 3);
  KxFilePath path(dir.File("0001.qxs").c_str());
  s.OnSaveDocument(&path);
  EXPECT_EQ(ReadFile(dir.File("0001.qxs")), CurrentFile(s));
  // The bytes start with the kind code in file order ("XTKP" little-endian).
  EXPECT_EQ(ReadFile(dir.File("0001.qxs"))[0], 'X');
}

TEST(TextStyleFile, BothFormsReadBackEveryField) {
  pktest::ScratchFolder dir{"textstyle"};
  const PKTextStyle want = Custom("Shout", 7);
  WriteFile(dir.File("a.qxs"), CurrentFile(want));
  ExpectSameFields(Open(dir.File("a.qxs")), want);
  EXPECT_EQ(Open(dir.File("a.qxs")).order, 7);

  // The earlier form: no version information and whole points.
  PKTextStyle whole = Custom("Old", 2);
  // Whole numbers throughout, because 12.5 would be stored as 12 in this form and the comparison
  // would fail.
  for (double& size : whole.fontSizes) size = 12.0;
  whole.lineGap = 3.0, whole.rubyLineGap = 4.0, whole.characterGap = -1.0;
  whole.rubySize = 6.0, whole.rubyShift = -2.0, whole.rubyDistance = 1.0, whole.rubySpacing = 5.0;
  Bytes older;
  // The file starts directly with the section, so a reader has to recognise the earlier form by
  // the absence of the kind code.
  older.section(Body(whole, false));
  WriteFile(dir.File("b.qxs"), older.data);
  const PKTextStyle read = Open(dir.File("b.qxs"));
  ExpectSameFields(read, whole);
  EXPECT_EQ(read.fontSizes[0], 12.0);
}

TEST(TextStyleFile, ADamagedFileThrowsAndLeavesTheStyleAsItWas) {
  pktest::ScratchFolder dir{"textstyle"};
  std::vector<uint8_t> bytes = CurrentFile(Custom("Cut", 1));
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  // The last field is the four-byte half width mask, so only its first byte is left.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
  std::vector<uint8_t> longSection = bytes;
  // Offset 6 is the low byte of the section's length, after the kind code and the version.
  longSection[6] += 40;  // the section claims more than the file holds
  std::vector<uint8_t> newer = bytes;
  // Offset 5 is the high byte of the version: 0x0200 becomes 0x0300.
  newer[5] = 3;  // major version 3
  std::vector<uint8_t> olderCut = Bytes().section(Body(Custom("x", 0), false)).data;
  olderCut.resize(olderCut.size() - 1);
  for (const Case& c : {Case{"cut", cut}, Case{"section too long", longSection}, Case{"newer", newer},
                        Case{"older form cut", olderCut}, Case{"empty", {}}}) {
    WriteFile(dir.File("bad.qxs"), c.bytes);
    // The style is filled before the read, so a field taken over before the damage is found would
    // differ from this one.
    PKTextStyle s = Custom("Kept", 4);
    KxFilePath p(dir.File("bad.qxs").c_str());
    EXPECT_THROW(s.OnOpenDocument(p), KxException) << c.what;
    ExpectSameFields(s, Custom("Kept", 4));
  }
}

TEST(TextStyleFile, ACopyTakesEveryField) {
  const PKTextStyle original = Custom("Copied", 5);
  PKTextStyle copy(original);
  ExpectSameFields(copy, original);
  EXPECT_EQ(copy.order, 5);
  PKTextStyle other;
  // The second way to copy goes over an existing style with default values, so each field must be
  // overwritten.
  other.CopyFrom(original);
  ExpectSameFields(other, original);
  EXPECT_EQ(other.order, 5);
}

// ---- the style list ----

TEST_F(TextStyleFolder, AnEmptyOrMissingFolderGivesOneStandardStyle) {
  // An existing empty folder, a folder that does not exist and an empty path must all end the same
  // way, without an exception.
  for (KxFilePath folder : {Folder(), KxFilePath((dir.Path() + "/none").c_str()), KxFilePath()}) {
    List list;
    LoadTextStyles(list.styles, folder);
    ASSERT_EQ(list.styles.GetCount(), 1);
    ExpectSameFields(*list.styles[0], [] {
      PKTextStyle s;
      s.name = "\xb1\xea\xd7\xbc";  // "标准" in code page 936
      return s;
    }());
  }
}

TEST_F(TextStyleFolder, StylesLoadByOrderAndSaveRenumberedFromTheLowestName) {
  // File names and order fields disagree on purpose. By name the styles would come as first,
  // third, second; by order (1, 2, 9) they come as first, second, third.
  Put("0007.qxs", Custom("second", 2));
  Put("0003.qxs", Custom("first", 1));
  Put("0005.qxs", Custom("third", 9));
  WriteFile(dir.File("notes.txt"), {1, 2, 3});
  WriteFile(dir.File("0004.qxs"), {1, 2, 3});  // unreadable: left out
  List list;
  LoadTextStyles(list.styles, Folder());
  EXPECT_EQ(StyleNames(list.styles), (std::vector<std::string>{"first", "second", "third"}));

  // The user drops the middle style and adds one at the end.
  delete list.styles[1];
  // The style was deleted just before, as the list does not own what it points to; taking out the
  // pointer keeps it from being freed again.
  list.styles.RemoveAt(1);
  // The added style has order 0 but stands last. Its place in the list decides, so it is saved as
  // number 2 of 0 to 2.
  list.styles.Add(new PKTextStyle(Custom("added", 0)));
  SaveTextStyles(list.styles, Folder());
  // A successful save hands back an empty list, so pointers into it must not be used afterwards.
  EXPECT_EQ(list.styles.GetCount(), 0);
  // The style files 0004, 0005 and 0007 are gone, the unreadable one included, while a file with
  // another extension is not touched.
  EXPECT_EQ(Visible(), (std::vector<std::string>{"0001.qxs", "0002.qxs", "0003.qxs", "notes.txt"}));
  EXPECT_EQ(dir.Files().size(), Visible().size()) << "no working folder is left behind";
  const char* names[] = {"first", "third", "added"};
  for (int i = 0; i < 3; ++i) {
    const PKTextStyle s = Open(dir.File("000" + std::to_string(i + 1) + ".qxs"));
    EXPECT_STREQ(s.name.GetStr(), names[i]);
    EXPECT_EQ(s.order, i);
  }
  // Apart from the order, which goes from 9 to its index 1, renumbering changes no field.
  ExpectSameFields(Open(dir.File("0002.qxs")), Custom("third", 1));

  LoadTextStyles(list.styles, Folder());
  EXPECT_EQ(StyleNames(list.styles), (std::vector<std::string>{"first", "third", "added"}));
}

TEST_F(TextStyleFolder, TheNoArgumentFormsUseTheApplicationsTextStyleFolder) {
  // Stands in for the application and notes which folder kind is asked for. The note is mutable
  // because the overridden method is const.
  struct App : PKAppHost {
    std::string folder;
    mutable int kind = -1;
    void GetDataFolderPath(KxFilePath* out, int k) const override {
      kind = k;
      *out = folder.c_str();
    }
  } app;
  app.folder = dir.Path();
  // The replaced services last until the scope ends. The host is declared before it and so
  // outlives it.
  PKServicesScope scope(pkServicesChanged([&](PKServices& s) { s.app = &app; }));
  Put("0001.qxs", Custom("only", 0));
  List list;
  LoadTextStyles(list.styles);
  EXPECT_EQ(app.kind, 13);
  EXPECT_EQ(StyleNames(list.styles), (std::vector<std::string>{"only"}));
  list.styles[0]->name = "renamed";
  SaveTextStyles(list.styles);
  EXPECT_STREQ(Open(dir.File("0001.qxs")).name.GetStr(), "renamed");
}

// ---- a save that fails or stops ----

int g_failAt = 0;  // the how-manieth matching operation fails
int g_failOp = 0;
// Counts only operations of the chosen kind, starting from zero in each FaultScope.
int g_seen = 0;
// Zero lets the operation go on, and EIO makes it fail. The count must equal g_failAt exactly, so
// one operation fails and later ones of the same kind succeed: with 2, the first passes, the
// second fails and the third passes.
int FailHook(int op, const char*) {
  if (op != g_failOp) return 0;
  return ++g_seen == g_failAt ? EIO : 0;
}
// Keeps the hook set for one block only. It must end before the test reads the folder again, or
// the load itself could meet the fault.
struct FaultScope {
  FaultScope(int op, int at) {
    g_failOp = op, g_failAt = at, g_seen = 0;
    qzSetFileFaultHook(FailHook);
  }
  ~FaultScope() { qzSetFileFaultHook(nullptr); }
};

TEST_F(TextStyleFolder, AFailedWriteLeavesTheOldStylesAndTheList) {
  Put("0001.qxs", Custom("old one", 0));
  Put("0002.qxs", Custom("old two", 1));
  List list;
  list.styles.Add(new PKTextStyle(Custom("new one", 0)));
  list.styles.Add(new PKTextStyle(Custom("new two", 0)));
  list.styles.Add(new PKTextStyle(Custom("new three", 0)));
  {
    // The first new file is already written when the second fails, so there is partial work that
    // must be cleaned up.
    FaultScope fault(kQzOpWrite, 2);  // the second style's file
    EXPECT_THROW(SaveTextStyles(list.styles, Folder()), KxException);
  }
  // After a failure the caller still has the styles and can try again, unlike after a success,
  // which empties the list.
  EXPECT_EQ(list.styles.GetCount(), 3);
  // dir.Files() also shows names with a dot, so this rules out a leftover working folder as well.
  EXPECT_EQ(dir.Files(), (std::vector<std::string>{"0001.qxs", "0002.qxs"}));
  List reread;
  LoadTextStyles(reread.styles, Folder());
  EXPECT_EQ(StyleNames(reread.styles), (std::vector<std::string>{"old one", "old two"}));
}

TEST_F(TextStyleFolder, AReplacementStoppedHalfWayIsFinishedByTheNextLoad) {
  // Each rename of the replacement in turn fails (as if the program stopped
  // there); the next load still finds exactly the new set.
  for (int at = 1; at <= 6; ++at) {
    // Empties the folder completely, a working folder from the last round included, since a later
    // load could otherwise finish that older replacement.
    for (const std::string& n : dir.Files()) std::filesystem::remove_all(dir.File(n));
    Put("0001.qxs", Custom("old one", 0));
    Put("0002.qxs", Custom("old two", 1));
    // Three old styles against two new ones: the third old file has no successor, so it must be
    // removed and not merely overwritten.
    Put("0003.qxs", Custom("old three", 2));
    List list;
    list.styles.Add(new PKTextStyle(Custom("new one", 0)));
    list.styles.Add(new PKTextStyle(Custom("new two", 0)));
    bool failed = false;
    {
      // The two files' own renames come first (each written beside its name,
      // then renamed), then the working folder's two and the two moves.
      FaultScope fault(kQzOpRename, at);
      try {
        SaveTextStyles(list.styles, Folder());
      } catch (const KxException&) {
        failed = true;
      }
    }
    List reread;
    // The fault has ended here, so the load can do the renames that the save did not.
    LoadTextStyles(reread.styles, Folder());
    const std::vector<std::string> got = StyleNames(reread.styles);
    // A failure among the first four renames must reach the caller. For the last two moves the
    // test accepts either outcome, as the new set has to be found in both cases.
    if (at <= 4) { EXPECT_TRUE(failed) << at; }
    // The fourth rename is the turning point. With at = 3 the old three styles stay and nothing
    // else is left; with at = 4 the save throws, yet the next load gives the new set.
    if (failed && at <= 3) {
      EXPECT_EQ(got, (std::vector<std::string>{"old one", "old two", "old three"})) << at;
      EXPECT_EQ(dir.Files(), (std::vector<std::string>{"0001.qxs", "0002.qxs", "0003.qxs"})) << at;
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"new one", "new two"})) << at;
      // The moves are complete after the load: both new files carry their final names, and neither
      // 0003 nor the working folder remains.
      EXPECT_EQ(dir.Files(), (std::vector<std::string>{"0001.qxs", "0002.qxs"})) << at;
    }
  }
}

}  // namespace
