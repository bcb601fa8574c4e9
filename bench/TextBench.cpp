// Drawing 10,000 short Chinese strings through the stand-in's TextOutA against
// FreeType rendering the same glyphs directly into the same kind of surface.
// Both draw 24-pixel glyphs with grey edges, blended in the text colour over a
// 32-bit surface; the stand-in also converts the text from the ANSI code page.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <string>
#include <vector>

#include "win32/codepage.h"
#include "win32/font.h"
#include "win32/gdi.h"

namespace {

constexpr int kStrings = 10000;
constexpr int kSize = 1024;
constexpr int kPixels = 24;

// 4-character strings cycling through a few hundred common characters.
const std::vector<std::string>& utf8Strings() {
  static std::vector<std::string> out = [] {
    const char* pool =
        "的一是在不了有和人这中大为上个国我以要他时来用们生到作地于出就分对成会可主发年动同工也能下过子说产种面而方后"
        "多定行学法所民得经十三之进着等部度家电力里如水化高自二理起小物现实加量都两体制机当使点从业本去把性好应开它合还"
        "因由其些然前外天政四日那社义事平形相全表间样与关各重新线内数正心反你明看原又么利比或但质气第向道命此变条只没结";
    std::vector<std::u32string> chars;
    std::vector<std::string> utf8Chars;
    for (const char* p = pool; *p;) {
      int n = (static_cast<unsigned char>(*p) >= 0xE0) ? 3 : 1;
      utf8Chars.emplace_back(p, n);
      p += n;
    }
    std::vector<std::string> s;
    for (int i = 0; i < kStrings; ++i) {
      std::string t;
      for (int k = 0; k < 4; ++k) t += utf8Chars[(i * 7 + k * 13) % utf8Chars.size()];
      s.push_back(t);
    }
    return s;
  }();
  return out;
}

struct Surface {
  HDC dc = nullptr;
  HBITMAP bm = nullptr;
  uint32_t* bits = nullptr;
  Surface() {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = kSize;
    bi.bmiHeader.biHeight = -kSize;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* p = nullptr;
    bm = CreateDIBSection(nullptr, &bi, DIB_RGB_COLORS, &p, nullptr, 0);
    bits = static_cast<uint32_t*>(p);
    dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, bm);
    memset(bits, 0xFF, sizeof(uint32_t) * kSize * kSize);
  }
  ~Surface() {
    DeleteDC(dc);
    DeleteObject(bm);
  }
};

void BM_TextOutA_Cjk(benchmark::State& state) {
  std::vector<std::string> ansi;
  for (const std::string& s : utf8Strings()) ansi.push_back(pkUtf8ToAnsi(s));
  Surface s;
  HFONT font = CreateFontA(-kPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                           pkUtf8ToAnsi("宋体").c_str());
  SelectObject(s.dc, font);
  SetBkMode(s.dc, TRANSPARENT);
  SetTextColor(s.dc, RGB(20, 20, 20));
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      const std::string& t = ansi[i];
      TextOutA(s.dc, (i * 97) % (kSize - 100), (i * 31) % (kSize - 30), t.c_str(), static_cast<int>(t.size()));
    }
    benchmark::DoNotOptimize(s.bits[12345]);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
  SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  DeleteObject(font);
}
BENCHMARK(BM_TextOutA_Cjk)->Unit(benchmark::kMillisecond);

// The same strings: FreeType loads and renders each glyph, and the coverage is
// blended into the surface in the text colour.
void BM_FreeType_Cjk(benchmark::State& state) {
  char path[1024];
  int index = 0;
  if (!pkResolveFontFile(pkUtf8ToAnsi("宋体").c_str(), FW_NORMAL, FALSE, path, sizeof path, &index)) {
    state.SkipWithError("no CJK font");
    return;
  }
  FT_Library lib;
  FT_Init_FreeType(&lib);
  FT_Face face;
  FT_New_Face(lib, path, index, &face);
  FT_Set_Pixel_Sizes(face, 0, kPixels);
  std::vector<std::u32string> strings;
  for (const std::string& s : utf8Strings()) {
    std::u32string u;
    for (size_t i = 0; i < s.size();) {
      auto c = static_cast<unsigned char>(s[i]);
      if (c >= 0xE0) {
        u += static_cast<char32_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
        i += 3;
      } else {
        u += c;
        ++i;
      }
    }
    strings.push_back(u);
  }
  Surface s;
  const int ink = 20;
  for (auto _ : state) {
    for (int i = 0; i < kStrings; ++i) {
      int penX = (i * 97) % (kSize - 100), baseY = (i * 31) % (kSize - 30) + kPixels * 7 / 8;
      for (char32_t cp : strings[i]) {
        if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT)) continue;
        FT_GlyphSlot g = face->glyph;
        for (unsigned y = 0; y < g->bitmap.rows; ++y) {
          int py = baseY - g->bitmap_top + static_cast<int>(y);
          if (py < 0 || py >= kSize) continue;
          const unsigned char* row = g->bitmap.buffer + y * g->bitmap.pitch;
          for (unsigned x = 0; x < g->bitmap.width; ++x) {
            int px = penX + g->bitmap_left + static_cast<int>(x);
            unsigned cov = row[x];
            if (!cov || px < 0 || px >= kSize) continue;
            uint32_t& d = s.bits[py * kSize + px];
            auto mix = [cov](unsigned fg, unsigned bg) { return (fg * cov + bg * (255 - cov) + 127) / 255; };
            d = (mix(ink, (d >> 16) & 0xFF) << 16) | (mix(ink, (d >> 8) & 0xFF) << 8) | mix(ink, d & 0xFF);
          }
        }
        penX += static_cast<int>(g->advance.x >> 6);
      }
    }
    benchmark::DoNotOptimize(s.bits[12345]);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
  FT_Done_Face(face);
  FT_Done_FreeType(lib);
}
BENCHMARK(BM_FreeType_Cjk)->Unit(benchmark::kMillisecond);

}  // namespace
