// PlaySoundA: which names are played, what reaches the player, and that a
// machine without a sound device (as the test machines are) or a file that
// is no sound gives FALSE at once instead of hanging or failing otherwise.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/kernel.h"
#include "win32/sound.h"

namespace {

struct Played {
  std::string path;
  DWORD flags;
};
std::vector<Played> g_played;

// A short mono 16-bit wave file of silence.
void WriteWave(const std::string& path, uint32_t samples) {
  const uint32_t data = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto u32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
  auto u16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
  out.write("RIFF", 4), u32(36 + data), out.write("WAVEfmt ", 8);
  u32(16), u16(1), u16(1), u32(8000), u32(16000), u16(2), u16(16);
  out.write("data", 4), u32(data);
  out << std::string(data, '\0');
}

class Sound : public ::testing::Test {
protected:
  void TearDown() override { pkSetSoundSink(nullptr); }
  pktest::ScratchFolder dir{"sound"};
};

TEST_F(Sound, OnlyExistingFilesReachThePlayer) {
  WriteWave(dir.File("ding.wav"), 400);
  // A file name in the ANSI code page, kept as given for the player.
  const std::string named = pkUtf8ToAnsi(dir.File("提示.wav"));
  WriteWave(dir.File("提示.wav"), 400);
  g_played.clear();
  pkSetSoundSink([](LPCSTR path, DWORD flags) {
    g_played.push_back({path, flags});
    return TRUE;
  });
  const struct {
    std::string name;
    DWORD flags;
    BOOL result;
    DWORD error;  // when FALSE
  } cases[] = {
      {dir.File("ding.wav"), SND_FILENAME | SND_ASYNC, TRUE, 0},
      {named, SND_FILENAME, TRUE, 0},
      {dir.File("gone.wav"), SND_FILENAME | SND_ASYNC, FALSE, ERROR_FILE_NOT_FOUND},
      {dir.Path(), SND_FILENAME | SND_ASYNC, FALSE, ERROR_FILE_NOT_FOUND},
      {"", SND_FILENAME, FALSE, ERROR_FILE_NOT_FOUND},
      {"SystemAsterisk", SND_ASYNC, FALSE, ERROR_INVALID_PARAMETER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_played.clear();
    SetLastError(0);
    EXPECT_EQ(PlaySoundA(c.name.c_str(), nullptr, c.flags), c.result);
    if (c.result) {
      ASSERT_EQ(g_played.size(), 1u);
      EXPECT_EQ(g_played[0].path, c.name);
      EXPECT_EQ(g_played[0].flags, c.flags);
    } else {
      EXPECT_TRUE(g_played.empty());
      EXPECT_EQ(GetLastError(), c.error);
    }
  }
  // The player's answer is the call's.
  pkSetSoundSink([](LPCSTR, DWORD) { return FALSE; });
  EXPECT_FALSE(PlaySoundA(dir.File("ding.wav").c_str(), nullptr, SND_FILENAME));
}

TEST_F(Sound, TheRealPlayerAnswersAtOnceWhereItCannotPlay) {
  WriteWave(dir.File("short.wav"), 400);  // 50 ms
  std::ofstream(dir.File("text.wav")) << "no sound in here";
  using Clock = std::chrono::steady_clock;
  const auto within = [](auto start, int ms) { return Clock::now() - start < std::chrono::milliseconds(ms); };
  // Something that is no sound is never played, waited for or not.
  for (DWORD flags : {DWORD{SND_FILENAME}, DWORD{SND_FILENAME | SND_ASYNC}}) {
    const auto start = Clock::now();
    if (flags == SND_FILENAME) EXPECT_FALSE(PlaySoundA(dir.File("text.wav").c_str(), nullptr, flags));
    else PlaySoundA(dir.File("text.wav").c_str(), nullptr, flags);
    EXPECT_TRUE(within(start, 5000)) << flags;
  }
  // A real sound: played where there is a device, refused where not; a waited
  // one returns when it has ended (or at once), a started one at once.
  auto start = Clock::now();
  const BOOL waited = PlaySoundA(dir.File("short.wav").c_str(), nullptr, SND_FILENAME);
  EXPECT_TRUE(within(start, 5000)) << "a 50 ms sound held the caller";
  start = Clock::now();
  const BOOL started = PlaySoundA(dir.File("short.wav").c_str(), nullptr, SND_FILENAME | SND_ASYNC);
  EXPECT_TRUE(within(start, 2000));
  EXPECT_EQ(started, waited) << "the device was there for one call and not the other";
  // Stopping needs nothing to be playing.
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
}

}  // namespace
