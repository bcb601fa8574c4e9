// What a start of the program maps: the libraries most sessions never use
// (JPEG images, scanning, vertical forms of upright text, cursors of the
// program's own images, keys typed without an input context) are loaded on
// first use and are not among them.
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
  for (const char* library : {"libjpeg.so", "libsane.so", "libharfbuzz.so", "libXcursor.so", "libxkbcommon.so"})
    EXPECT_EQ(listed.find(library), std::string::npos) << library << " is mapped by every start:\n" << listed;
}

}  // namespace
