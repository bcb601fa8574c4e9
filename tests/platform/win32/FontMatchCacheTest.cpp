// Font matches kept between runs: a kept match comes back only while the
// files and folders it came from and the environment are unchanged, and a
// damaged file is answered again rather than trusted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../../../platform/win32/src/text/FontMatchCache.h"
#include "PkScratchFolder.h"

namespace {

using pk::text::FontFileMatch;
using pk::text::FontMatchCache;

// A store file and a small font folder with fixed timestamps. Members are initialised in
// declaration order: folder has to come before file, whose path is built from it, and lang holds
// LANG as it was before the test touched it.
class FontMatches : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(folder.Path().empty());
    ASSERT_EQ(mkdir(folder.File("fonts").c_str(), 0700), 0);
    Touch(folder.File("fonts.conf"), 1000);
    Touch(folder.File("fonts/a.ttf"), 2000);
    sources = {folder.File("fonts.conf"), folder.File("fonts"), folder.File("fonts/a.ttf")};
    // Spaces and non-ASCII letters in the path show whether the stored form keeps such text whole.
    // embolden stays unset, so one flag differs from its neighbours.
    match.path = "/usr/share/fonts/a font/文泉驿.ttc";
    match.index = 2;
    match.family = "WenQuanYi Zen Hei Sharp";
    match.weight = 700;
    match.italic = true;
    match.slanted = true;
  }
  void TearDown() override {
    if (!lang.empty()) setenv("LANG", lang.c_str(), 1);
    else unsetenv("LANG");
  }
  // Creates the file or grows it by one byte, then sets both times. The temporary stream closes at
  // the end of its statement; a write after utimensat would replace the chosen time with the
  // current one.
  static void Touch(const std::string& path, long seconds) {
    std::ofstream(path, std::ios::app).put('x');
    timespec times[2] = {{seconds, 0}, {seconds, 0}};
    utimensat(AT_FDCWD, path.c_str(), times, 0);
  }
  // A cache that reads the file anew, as the next run of the program does.
  bool FoundByNextRun(const std::string& key, FontFileMatch* out = nullptr) {
    FontMatchCache next(file);
    FontFileMatch m;
    bool found = next.Find(key, m);
    if (out) *out = m;
    return found;
  }

  pktest::ScratchFolder folder{"fontmatch"};
  std::string file = folder.File("cache/pkmax/font-matches");
  std::vector<std::string> sources;
  FontFileMatch match;
  // Copied into a string, because a later setenv may invalidate what getenv returned.
  std::string lang = getenv("LANG") ? getenv("LANG") : "";
};

TEST_F(FontMatches, AKeptMatchComesBackWhole) {
  FontMatchCache cache(file);
  FontFileMatch m;
  // The literal is split after \x1f because a hex escape takes all the hex digits that follow:
  // unsplit, 0400 would join it.
  EXPECT_FALSE(cache.Find("Tahoma\x1f" "0400r", m));  // no file yet
  cache.Store("SimSun\x1f" "1700i", match, sources);
  cache.Store("Tahoma\x1f" "0400r", FontFileMatch{"/fonts/tahoma.ttf"}, sources);

  FontFileMatch back;
  ASSERT_TRUE(FoundByNextRun("SimSun\x1f" "1700i", &back));
  EXPECT_EQ(back.path, match.path);
  EXPECT_EQ(back.index, 2);
  EXPECT_EQ(back.family, match.family);
  EXPECT_EQ(back.weight, 700);
  EXPECT_TRUE(back.italic);
  EXPECT_FALSE(back.embolden);
  EXPECT_TRUE(back.slanted);
  ASSERT_TRUE(FoundByNextRun("Tahoma\x1f" "0400r", &back));
  EXPECT_EQ(back.path, "/fonts/tahoma.ttf");
  // The key counts as a whole: the same face with another suffix is no match.
  EXPECT_FALSE(FoundByNextRun("Tahoma\x1f" "0700r"));
}

TEST_F(FontMatches, AChangeToWhatTheyCameFromDropsThemAll) {
  struct Change {
    const char* what;
    std::function<void()> make;
  } changes[] = {
      {"a configuration file edited", [this] { Touch(folder.File("fonts.conf"), 1001); }},
      {"a font file replaced", [this] { Touch(folder.File("fonts/a.ttf"), 3000); }},
      {"a font removed", [this] { unlink(folder.File("fonts/a.ttf").c_str()); }},
      {"the matched file replaced in place", [this] { Touch(folder.File("fonts/b.ttc"), 5000); }},
      {"the locale changed", [] { setenv("LANG", "ja_JP.UTF-8", 1); }},
  };
  for (const Change& change : changes) {
    SCOPED_TRACE(change.what);
    unlink(file.c_str());
    Touch(folder.File("fonts.conf"), 1000);
    // After the round that removed the font, this creates it again and so changes the folder's own
    // time. It has to come before Store, as the folder is itself one of the sources.
    Touch(folder.File("fonts/a.ttf"), 2000);
    Touch(folder.File("fonts/b.ttc"), 4000);  // the match's own file, not among the sources
    if (!lang.empty()) setenv("LANG", lang.c_str(), 1);
    else unsetenv("LANG");
    FontFileMatch inFolder = match;
    inFolder.path = folder.File("fonts/b.ttc");
    FontMatchCache(file).Store("SimSun", inFolder, sources);
    // Proves the match was kept, so that the miss below points to the change.
    ASSERT_TRUE(FoundByNextRun("SimSun"));
    change.make();
    EXPECT_FALSE(FoundByNextRun("SimSun"));
  }
}

TEST_F(FontMatches, ADamagedFileIsAnsweredAgainAndWrittenAnew) {
  FontMatchCache(file).Store("SimSun", match, sources);
  for (const char* damage : {"M zz\n", "S 2f 1 x y\n", "garbage\n"}) {
    SCOPED_TRACE(damage);
    std::ofstream(file, std::ios::app) << damage;
    FontMatchCache cache(file);
    FontFileMatch m;
    EXPECT_FALSE(cache.Find("SimSun", m));
    cache.Store("SimSun", match, sources);  // fontconfig's fresh answer
    // A hit means the damaged line is gone: had it stayed, this new reader would refuse the file
    // as the one above did. The next round also starts from this good file.
    EXPECT_TRUE(FoundByNextRun("SimSun"));
  }
}

}  // namespace
