// The glyphs a start draws, made ready at the next start: what a start draws
// is recorded once per glyph, the next start renders the record on a helper
// thread (while the program may already draw with the same fonts), and a
// damaged record is ignored and replaced.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "../../../platform/win32/src/kernel/HexText.h"
#include "../../../platform/win32/src/text/StartupGlyphs.h"
#include "PkGdiCanvas.h"
#include "PkScratchFolder.h"
#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

using pk::text::StartupGlyphs;

// The CJK face at `height` pixels; each test uses sizes no other test draws,
// so their glyphs are new to the process.
LOGFONTA SongTi(int height) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfCharSet = GB2312_CHARSET;
  const std::string face = pkUtf8ToAnsi("宋体");
  strncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

// The text drawn in that font, as the canvas's pixels.
std::vector<COLORREF> Draw(const std::string& ansi, const LOGFONTA& lf) {
  GdiCanvas c(400, 60);
  HFONT font = CreateFontIndirectA(&lf);
  HGDIOBJ old = SelectObject(c.dc, font);
  TextOutA(c.dc, 2, 2, ansi.c_str(), static_cast<int>(ansi.size()));
  std::vector<COLORREF> pixels;
  for (int y = 0; y < c.h; ++y)
    for (int x = 0; x < c.w; ++x) pixels.push_back(c.at(x, y));
  SelectObject(c.dc, old);
  DeleteObject(font);
  return pixels;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

// A record line: the font and its glyphs (code point << 1, not upright).
std::string FontLine(const LOGFONTA& lf, const std::u32string& chars) {
  std::string line = "F " + pkkernel::HexText(std::string(reinterpret_cast<const char*>(&lf), sizeof lf)) + " " +
                     std::to_string(chars.size());
  for (char32_t c : chars) line += " " + std::to_string(static_cast<uint32_t>(c) << 1);
  return line + "\n";
}

bool WaitForPrepared(const StartupGlyphs& record, int count) {
  for (int i = 0; i < 1000 && record.Prepared() < count; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return record.Prepared() >= count;
}

TEST(StartupGlyphs, WhatAStartDrawsIsKeptOncePerGlyph) {
  pktest::ScratchFolder folder("startglyphs");
  const std::string file = folder.File("cache/pkmax/start-glyphs");
  const LOGFONTA lf = SongTi(-31);
  StartupGlyphs start;
  start.Begin(file);  // no record yet: nothing to make ready
  const std::string text = "Abb" + pkUtf8ToAnsi("宋");
  Draw(text, lf);
  Draw(text, lf);
  ASSERT_TRUE(start.End());
  EXPECT_EQ(start.Prepared(), 0);
  EXPECT_EQ(ReadAll(file), std::string("pkmax-start-glyphs 1\n") + FontLine(lf, U"Ab宋"));
  // What is drawn after the start is over is not kept.
  Draw("xyz", SongTi(-32));
  EXPECT_EQ(ReadAll(file), std::string("pkmax-start-glyphs 1\n") + FontLine(lf, U"Ab宋"));
}

TEST(StartupGlyphs, TheNextStartRendersTheRecordWhileTheProgramDraws) {
  pktest::ScratchFolder folder("startglyphs");
  const std::string file = folder.File("start-glyphs");
  // Many glyphs of one font, so that the program draws them while the helper
  // is still rendering the same font's glyphs.
  std::u32string chars;
  for (char32_t c = U'一'; c < U'一' + 400; ++c) chars += c;
  const LOGFONTA lf = SongTi(-33);
  WriteAll(file, "pkmax-start-glyphs 1\n" + FontLine(lf, chars));
  std::string ansi = pkUtf8ToAnsi("一丁丂七丄丅丆万丈三上下");
  StartupGlyphs start;
  start.Begin(file);
  std::vector<COLORREF> during;
  for (int i = 0; i < 20; ++i) during = Draw(ansi, lf);
  ASSERT_TRUE(WaitForPrepared(start, 300));
  ASSERT_TRUE(start.End());
  // The program drew the same pixels as it draws from a finished cache.
  EXPECT_EQ(during, Draw(ansi, lf));
  // The record is now what this start drew.
  EXPECT_EQ(ReadAll(file), std::string("pkmax-start-glyphs 1\n") + FontLine(lf, U"一丁丂七丄丅丆万丈三上下"));
}

TEST(StartupGlyphs, DamagedRecordsAreIgnoredAndReplaced) {
  const LOGFONTA lf = SongTi(-35);
  const std::string good = FontLine(lf, U"AB");
  const std::string header = "pkmax-start-glyphs 1\n";
  const std::string shortFont = "F " + pkkernel::HexText(std::string(reinterpret_cast<const char*>(&lf), 10)) + " 1 130\n";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"another header", "pkmax-start-glyphs 2\n" + good},
      {"not hex", header + "F zz 1 130\n"},
      {"a font of the wrong size", header + shortFont},
      {"fewer glyphs than counted", header + good.substr(0, good.size() - 5) + "\n"},
      {"more fields than counted", header + good.substr(0, good.size() - 1) + " 4\n"},
      {"a code beyond Unicode", header + "F " + good.substr(2, good.find(' ', 2) - 2) + " 1 9999999\n"},
      {"too many glyphs", header + "F " + good.substr(2, good.find(' ', 2) - 2) + " 99999 130\n"},
  };
  int height = -40;  // a new font each case: a font's glyph is kept the first time it is drawn
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    pktest::ScratchFolder folder("startglyphs");
    const std::string file = folder.File("start-glyphs");
    WriteAll(file, c.text);
    StartupGlyphs start;
    start.Begin(file);
    Draw("Q", SongTi(--height));
    ASSERT_TRUE(start.End());
    EXPECT_EQ(start.Prepared(), 0);
    EXPECT_EQ(ReadAll(file), header + FontLine(SongTi(height), U"Q"));
  }
}

}  // namespace
