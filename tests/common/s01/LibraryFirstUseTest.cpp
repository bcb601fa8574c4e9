// zlib, libpng and FreeType are loaded by their first use, not by the start of
// a program that links the common library (the program's start maps none of
// them). The scenario runs in a fresh copy of this test program, as a start of
// the program would.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "KxZLib.h"
#include "PkGdiCanvas.h"
#include "PkLibraryLoading.h"
#include "PkScratchFolder.h"
#include "qzw/qzMemory.h"
#include "win32/font.h"

namespace {

using pktest::LoadedLibrary;

bool CompressesAndDecompresses() {
  std::vector<uint8_t> data(5000);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7 / 13);
  KxZLib z;
  void* block = nullptr;
  z.Compress(&block, data.data(), uint32_t(data.size()), nullptr, 0);
  std::vector<uint8_t> back(data.size());
  z.Decompress(block, back.data(), uint32_t(back.size()), 0);
  qzFreePtr(block);
  return back == data;
}

bool SavesPng(const std::string& path) {
  GdiCanvas canvas(6, 4, RGB(200, 30, 30));
  if (!pkSaveBitmapPng(canvas.bm, path.c_str())) return false;
  char signature[4] = {};
  std::ifstream(path, std::ios::binary).read(signature, 4);
  return std::string(signature, 4) == "\x89PNG";
}

bool DrawsText() {
  GdiCanvas canvas(80, 30);
  HFONT font = CreateFontA(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "DejaVu Sans");
  HGDIOBJ old = SelectObject(canvas.dc, font);
  const bool drawn = TextOutA(canvas.dc, 4, 4, "Ab", 2);
  SelectObject(canvas.dc, old);
  DeleteObject(font);
  return drawn && canvas.count(RGB(255, 255, 255)) < canvas.w * canvas.h;
}

void EachLibraryMappedByItsFirstUse() {
  pktest::ScratchFolder folder("firstuse");
  // In this order each use maps its own library and none of the later ones'
  // (libpng needs zlib; FreeType needs both, and Brotli).
  struct FirstUse {
    const char* library;
    const char* use;
    std::function<bool()> run;
  };
  const FirstUse uses[] = {
      {"libz.so", "compressing", CompressesAndDecompresses},
      {"libpng16.so", "saving a PNG", [&] { return SavesPng(folder.File("shot.png")); }},
      {"libfreetype.so", "drawing text", DrawsText},
  };
  EXPECT_EQ(LoadedLibrary("libbrotli"), "") << "mapped by the start";
  for (size_t i = 0; i < std::size(uses); ++i) {
    for (size_t later = i; later < std::size(uses); ++later)
      EXPECT_EQ(LoadedLibrary(uses[later].library), "") << "mapped before " << uses[i].use;
    EXPECT_TRUE(uses[i].run()) << uses[i].use;
    EXPECT_NE(LoadedLibrary(uses[i].library), "") << "not mapped by " << uses[i].use;
  }
}

TEST(LibrariesLoadedOnFirstUse, NoneMappedByTheStartEachByItsOwnFirstUse) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        EachLibraryMappedByItsFirstUse();
        exit(HasFailure() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
