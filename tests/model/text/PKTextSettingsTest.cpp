// The text settings record in a preference file: its keys with and without a
// prefix, the all-or-nothing read and the reals' stored precision.
#include "PKTextSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <utility>
#include <string>

#include "KxFilePath.h"
#include "KxPreferenceFile.h"
#include "PkScratchFolder.h"

using namespace PKTOOL;

namespace {

// Writes text settings to a real preference file in a scratch folder and reads them back through a
// newly opened file. Write and Read each open the file themselves, so nothing passes between them
// except what is stored on disk. One test checks the key names and the stored text of a real, with
// and without a prefix; the other leaves out one key at a time and expects the defaults for the
// whole record.
class TextSettingsFile : public ::testing::Test {
protected:
  // A fatal failure here keeps the test body from running without a folder.
  void SetUp() override { ASSERT_FALSE(dir.Path().empty()); }
  KxFilePath Path() const { return KxFilePath(dir.File("prefs").c_str()); }
  // The file is closed after the fill, before any Read opens it. If opening fails, the assertion
  // returns and the fill is not run.
  void Write(const std::function<void(KxPreferenceFile&)>& fill) {
    KxPreferenceFile f;
    ASSERT_EQ(f.OpenPreferenceFile(1, Path()), 1);
    fill(f);
    f.ClosePreferenceFile();
  }
  // The start value is taken by copy and read over, so a caller can begin from settings other than
  // the defaults and see whether a failed read resets them. EXPECT is used because ASSERT cannot
  // return from a function with a result.
  PKTextSettings Read(const char* prefix, PKTextSettings start = PKTextSettings()) {
    KxPreferenceFile f;
    EXPECT_TRUE(f.OpenPreferenceFile(0, Path()));
    start.Read(f, prefix);
    return start;
  }
  pktest::ScratchFolder dir{"textsettings"};
};

// The white edge width is the only real here with more than one decimal, so it is the only value
// that storing changes.
PKTextSettings Custom() {
  PKTextSettings s;
  s.blockFlags = 0x100080;
  s.fontName = "Quillpage-GA";
  s.fontSize = 12.5;
  s.wordGap = 1.5;
  s.lineGap = -2.0;
  s.whiteEdgeWidth = 0.125;
  s.styleIndex = 3;
  s.useTextStyle = 0;
  s.autoAssignFont = 0;
  s.whiteEdgePreview = 1;
  return s;
}

// Reals are compared with a few units of rounding allowed, since they come back from decimal text.
void ExpectEqual(const PKTextSettings& a, const PKTextSettings& b) {
  EXPECT_EQ(a.blockFlags, b.blockFlags);
  EXPECT_STREQ(a.fontName.GetStr(), b.fontName.GetStr());
  EXPECT_DOUBLE_EQ(a.fontSize, b.fontSize);
  EXPECT_DOUBLE_EQ(a.wordGap, b.wordGap);
  EXPECT_DOUBLE_EQ(a.lineGap, b.lineGap);
  EXPECT_DOUBLE_EQ(a.whiteEdgeWidth, b.whiteEdgeWidth);
  EXPECT_EQ(a.styleIndex, b.styleIndex);
  EXPECT_EQ(a.useTextStyle, b.useTextStyle);
  EXPECT_EQ(a.autoAssignFont, b.autoAssignFont);
  EXPECT_EQ(a.whiteEdgePreview, b.whiteEdgePreview);
}

TEST_F(TextSettingsFile, TheRecordRoundTripsUnderItsPrefixWithRealsToOneDecimal) {
  const PKTextSettings written = Custom();
  Write([&](KxPreferenceFile& f) { written.Write(f, "PKApp"); });
  PKTextSettings want = written;
  want.whiteEdgeWidth = 0.1;  // stored as " 0.1"
  ExpectEqual(Read("PKApp"), want);
  {
    KxPreferenceFile f;
    ASSERT_TRUE(f.OpenPreferenceFile(0, Path()));
    KxString text;
    // The key is the prefix directly followed by the name, with no separator.
    ASSERT_TRUE(f.GetPreferenceFile("PKAppTextSettingWhiteEdgeWidth", text));
    EXPECT_STREQ(text.GetStr(), " 0.1");
    unsigned int flags = 0;
    EXPECT_TRUE(f.GetPreferenceFile("PKAppTextSettingStyle", flags));
    EXPECT_EQ(flags, 0x100080u);
    EXPECT_FALSE(f.HasPreference("TextSettingStyle"));
  }
  // Without a prefix the names stand alone, and the prefixed keys are not theirs.
  ExpectEqual(Read(nullptr), PKTextSettings());
  Write([&](KxPreferenceFile& f) { written.Write(f, nullptr); });
  ExpectEqual(Read(nullptr), want);
}

TEST_F(TextSettingsFile, AnyMissingKeyResetsTheWholeRecord) {
  // Every key of a full record but one, under the application's prefix.
  using Put = std::function<void(KxPreferenceFile&, const char*)>;
  // The type of each value chooses the SetPreferenceFile overload: 0x80u is unsigned, 12.0 a
  // double and 2 an int.
  const std::pair<const char*, Put> keys[] = {
      {"TextSettingStyle", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 0x80u); }},
      {"TextSettingFontName", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, "Quillpage-GA"); }},
      {"TextSettingFontSize", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 12.0); }},
      {"TextSettingWordGap", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 1.0); }},
      {"TextSettingLineGap", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 2.0); }},
      {"TextSettingWhiteEdgeWidth", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 0.5); }},
      {"TextSettingStyleIndex", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 2); }},
      {"TextSettingUseTextStyle", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 0); }},
      {"TextSettingAutoAssignPKFont", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 0); }},
      {"TextSettingWhiteEdgePreview", [](KxPreferenceFile& f, const char* k) { f.SetPreferenceFile(k, 1); }},
  };
  // Round -1 leaves nothing out and shows that the list is complete; without it, a wrong key name
  // here would make every other round pass. The limit 10 must follow the length of the list.
  for (int missing = -1; missing < 10; ++missing) {
    // Starts from no file, so that a key from the round before cannot stand in for the missing
    // one.
    std::remove(dir.File("prefs").c_str());
    Write([&](KxPreferenceFile& f) {
      for (int i = 0; i < 10; ++i)
        if (i != missing) keys[i].second(f, (std::string("PKApp") + keys[i].first).c_str());
    });
    // Starting from Custom tells the outcomes apart: a read that did nothing would return those
    // values, while a reset returns the defaults.
    const PKTextSettings read = Read("PKApp", Custom());
    if (missing < 0) {
      // The whole file: every value read.
      EXPECT_EQ(read.blockFlags, 0x80u);
      EXPECT_STREQ(read.fontName.GetStr(), "Quillpage-GA");
      EXPECT_EQ(read.whiteEdgeWidth, 0.5);
      EXPECT_EQ(read.styleIndex, 2);
      EXPECT_EQ(read.whiteEdgePreview, 1);
    } else {
      SCOPED_TRACE(keys[missing].first);
      ExpectEqual(read, PKTextSettings());
    }
  }
}

}  // namespace
