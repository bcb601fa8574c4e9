// What a start of the program maps: the libraries it loads on first use (fonts
// matched anew, glyphs rendered, JPEG images, PNG dumps, compressed blocks,
// vertical forms of upright text) are not among them, since each costs every
// start its loading whether it is used or not.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

TEST(ProgramStart, MapsNoneOfTheLibrariesLoadedOnFirstUse) {
  // The dynamic loader lists what it maps for the program and stops there.
  const std::string command = "LD_TRACE_LOADED_OBJECTS=1 '" PK_BINARY_DIR "/bin/PK_MAX'";
  std::string listed;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_TRUE(pipe);
  char line[512];
  while (fgets(line, sizeof line, pipe)) listed += line;
  EXPECT_EQ(pclose(pipe), 0);
  ASSERT_NE(listed.find("libpkWin32.so"), std::string::npos) << listed;
  for (const char* library : {"libfontconfig.so", "libexpat.so", "libjpeg.so", "libharfbuzz.so", "libXcursor.so",
                              "libxkbcommon.so", "libfreetype.so", "libpng16.so", "libz.so", "libbrotli"})
    EXPECT_EQ(listed.find(library), std::string::npos) << library << " is mapped by every start:\n" << listed;
}

}  // namespace
