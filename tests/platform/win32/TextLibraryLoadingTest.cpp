// fontconfig is loaded when a font is first matched without a kept match, and
// FreeType when a font is first opened. Each scenario runs in a fresh copy of
// this test program, as a start of the program would (the copy runs the test's
// body again up to its statement).
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "PkGdiCanvas.h"
#include "PkLibraryLoading.h"
#include "PkScratchFolder.h"
#include "win32/font.h"
#include "win32/font_resource.h"
#include "win32/gdi.h"

namespace {

using pktest::LoadedLibrary;

const char* const kFontconfig = "libfontconfig.so";
const char* const kFreeType = "libfreetype.so";

// The kept font matches of a test's copies: the parent process makes the
// folder, and the copies, which run the body again, find it in the
// environment instead of making their own.
class KeptMatchesOfTheCopies {
 public:
  KeptMatchesOfTheCopies()
      : m_made(getenv(kShared) ? nullptr : std::make_unique<pktest::ScratchFolder>("fontmatches")),
        m_shared(kShared, m_made ? m_made->Path() : getenv(kShared)),
        m_cache("XDG_CACHE_HOME", getenv(kShared)) {}

 private:
  static constexpr const char* kShared = "PK_TEST_KEPT_FONT_MATCHES";
  std::unique_ptr<pktest::ScratchFolder> m_made;
  pktest::ScopedEnv m_shared;
  pktest::ScopedEnv m_cache;
};

// Draws a line of text in a realised font; false when nothing was drawn.
bool DrawsText(const char* face) {
  GdiCanvas canvas(80, 30);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, face);
  HGDIOBJ old = SelectObject(canvas.dc, font);
  const bool drawn = TextOutA(canvas.dc, 4, 4, "Ab", 2);
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  bool ink = false;
  for (int i = 0; i < canvas.w * canvas.h; ++i) ink = ink || (canvas.bits[i] & 0xFFFFFF) != 0xFFFFFF;
  return drawn && ink;
}

TEST(FontconfigLoading, LoadedForAMatchNotKeptAndNotForAKeptOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KeptMatchesOfTheCopies kept;

  // No match kept yet: fontconfig answers, loaded for it and not before.
  EXPECT_EXIT(
      {
        EXPECT_EQ(LoadedLibrary(kFontconfig), "") << "mapped by the start";
        EXPECT_TRUE(DrawsText("DejaVu Sans"));
        EXPECT_NE(LoadedLibrary(kFontconfig), "");
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  // The next start finds the same font among the kept matches without it.
  EXPECT_EXIT(
      {
        EXPECT_TRUE(DrawsText("DejaVu Sans"));
        EXPECT_EQ(LoadedLibrary(kFontconfig), "") << "loaded although the match was kept";
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

int CountFace(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM counted) {
  ++*reinterpret_cast<int*>(counted);
  return 1;
}

void FontsFailWithoutTheLibrary() {
  const char* lent = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  const char* later = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
  EXPECT_EQ(AddFontResourceExA(lent, FR_PRIVATE, nullptr), 1) << "counted without fontconfig";
  char path[512] = "";
  EXPECT_FALSE(pkResolveFontFile("DejaVu Sans", FW_NORMAL, FALSE, path, sizeof path, nullptr)) << path;
  EXPECT_EQ(LoadedLibrary(kFontconfig).rfind(pktest::StandInFolder() + "/", 0), 0u)
      << "the stand-in was not the library found: " << LoadedLibrary(kFontconfig);
  EXPECT_FALSE(DrawsText("DejaVu Sans"));
  EXPECT_FALSE(DrawsText(nullptr));
  EXPECT_EQ(AddFontResourceExA(later, FR_PRIVATE, nullptr), 0) << "fontconfig cannot take it";
  EXPECT_TRUE(RemoveFontResourceExA(lent, FR_PRIVATE, nullptr));
  EXPECT_FALSE(RemoveFontResourceExA(later, FR_PRIVATE, nullptr));
  int faces = 0;
  EnumFontFamiliesA(nullptr, nullptr, CountFace, reinterpret_cast<LPARAM>(&faces));
  EXPECT_EQ(faces, 0);
}

// A library found without its functions (or none found): no face is matched
// or listed, text draws nothing and fails, a font lent before is counted and
// given back, and stderr says why.
TEST(FontconfigLoading, WithoutItsFunctionsNoFontIsMatchedAndNothingBreaks) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  pktest::ScopedEnv standIns("LD_LIBRARY_PATH", pktest::StandInFirst(kFontconfig));
  pktest::ScopedEnv noKeptMatches("XDG_CACHE_HOME", "/dev/null/no-cache");
  EXPECT_EXIT(
      {
        FontsFailWithoutTheLibrary();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "Fonts: libfontconfig[^ ]* lacks FcInit; no font can be matched");
}

void TextFailsWithoutFreeType() {
  // The face's match is kept: fontconfig, which needs FreeType as well, stays
  // unloaded, and what fails is FreeType alone.
  char path[512] = "";
  EXPECT_TRUE(pkResolveFontFile("DejaVu Sans", FW_NORMAL, FALSE, path, sizeof path, nullptr));
  GdiCanvas canvas(80, 30);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  EXPECT_FALSE(TextOutA(canvas.dc, 4, 4, "Ab", 2));
  SIZE extent{};
  EXPECT_FALSE(GetTextExtentPoint32A(canvas.dc, "Ab", 2, &extent));
  TEXTMETRICA metrics{};
  EXPECT_FALSE(GetTextMetricsA(canvas.dc, &metrics));
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  EXPECT_EQ(canvas.count(RGB(255, 255, 255)), canvas.w * canvas.h) << "ink without FreeType";
  EXPECT_EQ(LoadedLibrary(kFreeType).rfind(pktest::StandInFolder() + "/", 0), 0u)
      << "the stand-in was not the library found: " << LoadedLibrary(kFreeType);
  EXPECT_EQ(LoadedLibrary(kFontconfig), "") << "the match was not kept";
  EXPECT_EQ(AddFontResourceExA(path, FR_PRIVATE, nullptr), 0) << "counted without FreeType";
}

// FreeType found without its functions (or none found): a font whose file is
// known opens no face, so text draws nothing and every text call fails, a
// private font is not counted, and stderr says why.
TEST(FreeTypeLoading, WithoutItsFunctionsTextDrawsNothingAndFails) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  KeptMatchesOfTheCopies kept;
  EXPECT_EXIT(
      {
        EXPECT_TRUE(DrawsText("DejaVu Sans"));
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  pktest::ScopedEnv standIn("LD_LIBRARY_PATH", pktest::StandInFirst(kFreeType));
  EXPECT_EXIT(
      {
        TextFailsWithoutFreeType();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "Fonts: libfreetype[^ ]* lacks FT_Init_FreeType; no text can be drawn");
}

}  // namespace
