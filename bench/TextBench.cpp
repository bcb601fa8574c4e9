// Drawing 10,000 short Chinese strings through the stand-in's TextOutA against
// FreeType rendering the same glyphs directly into the same kind of surface.
// Both draw 24-pixel glyphs with grey edges, blended in the text colour over a
// 32-bit surface, and both keep each rendered glyph (the stand-in in its glyph
// cache, the reference in a map by character), so the timing is the blending and
// the text handling, not the rasteriser; the stand-in also converts the text from
// the ANSI code page. Before timing, one pass of each side over a fresh surface is
// compared pixel for pixel: they must be identical.
#include <benchmark/benchmark.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cstring>
#include <string>
#include <unordered_map>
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

// The stand-in's side: TextOutA of every string with a 24-pixel antialiased font.
struct StandInText {
  std::vector<std::string> ansi;
  HFONT font = nullptr;
  StandInText() {
    for (const std::string& t : utf8Strings()) ansi.push_back(pkUtf8ToAnsi(t));
    font = CreateFontA(-kPixels, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, 0, 0, ANTIALIASED_QUALITY, 0,
                       pkUtf8ToAnsi("宋体").c_str());
  }
  ~StandInText() { DeleteObject(font); }
  void Pass(Surface& s) const {
    SelectObject(s.dc, font);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(20, 20, 20));
    for (int i = 0; i < kStrings; ++i) {
      const std::string& t = ansi[i];
      TextOutA(s.dc, (i * 97) % (kSize - 100), (i * 31) % (kSize - 30), t.c_str(), static_cast<int>(t.size()));
    }
    SelectObject(s.dc, GetStockObject(SYSTEM_FONT));
  }
};

// The reference: FreeType renders each character once into a kept coverage map,
// which is blended into the surface in the text colour.
struct FreeTypeText {
  struct Glyph {
    std::vector<unsigned char> coverage;
    int width = 0, rows = 0, left = 0, top = 0, advance = 0;
  };
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  std::vector<std::u32string> strings;
  std::unordered_map<char32_t, Glyph> cache;
  int ascent = 0;  // the baseline below a string's top, in pixels

  bool Open() {
    char path[1024];
    int index = 0;
    if (!pkResolveFontFile(pkUtf8ToAnsi("宋体").c_str(), FW_NORMAL, FALSE, path, sizeof path, &index)) return false;
    if (FT_Init_FreeType(&lib) || FT_New_Face(lib, path, index, &face)) return false;
    FT_Set_Pixel_Sizes(face, 0, kPixels);
    // The baseline where a Windows text cell puts it: the OS/2 table's ascent at the em size.
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    double asc = os2 && os2->version != 0xFFFF && os2->usWinAscent ? os2->usWinAscent : face->ascender;
    ascent = static_cast<int>(asc * kPixels / face->units_per_EM + 0.5);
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
    return true;
  }
  ~FreeTypeText() {
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  const Glyph& GlyphOf(char32_t cp) {
    auto it = cache.find(cp);
    if (it != cache.end()) return it->second;
    Glyph& g = cache[cp];
    if (FT_Load_Char(face, cp, FT_LOAD_RENDER | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT)) return g;
    FT_GlyphSlot slot = face->glyph;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.advance = static_cast<int>(slot->advance.x >> 6);
    g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
    for (int y = 0; y < g.rows; ++y)
      memcpy(&g.coverage[static_cast<size_t>(y) * g.width], slot->bitmap.buffer + y * slot->bitmap.pitch, g.width);
    return g;
  }
  void Pass(Surface& s) {
    const int ink = 20;
    for (int i = 0; i < kStrings; ++i) {
      int penX = (i * 97) % (kSize - 100), baseY = (i * 31) % (kSize - 30) + ascent;
      for (char32_t cp : strings[i]) {
        const Glyph& g = GlyphOf(cp);
        for (int y = 0; y < g.rows; ++y) {
          int py = baseY - g.top + y;
          if (py < 0 || py >= kSize) continue;
          const unsigned char* row = &g.coverage[static_cast<size_t>(y) * g.width];
          for (int x = 0; x < g.width; ++x) {
            int px = penX + g.left + x;
            unsigned cov = row[x];
            if (!cov || px < 0 || px >= kSize) continue;
            uint32_t& d = s.bits[py * kSize + px];
            auto mix = [cov](unsigned fg, unsigned bg) { return (fg * cov + bg * (255 - cov) + 127) / 255; };
            d = (mix(ink, (d >> 16) & 0xFF) << 16) | (mix(ink, (d >> 8) & 0xFF) << 8) | mix(ink, d & 0xFF);
          }
        }
        penX += g.advance;
      }
    }
  }
};

// One pass of each side on a fresh surface, compared once per process.
bool SamePixels() {
  static const bool same = [] {
    StandInText a;
    FreeTypeText b;
    if (!b.Open()) return false;
    Surface sa, sb;
    a.Pass(sa);
    b.Pass(sb);
    return memcmp(sa.bits, sb.bits, sizeof(uint32_t) * kSize * kSize) == 0;
  }();
  return same;
}

void BM_TextOutA_Cjk(benchmark::State& state) {
  if (!SamePixels()) return state.SkipWithError("the two sides drew different pixels (or no CJK font)");
  StandInText text;
  Surface s;
  text.Pass(s);  // the glyph cache filled before the timing, as the reference's
  for (auto _ : state) {
    text.Pass(s);
    benchmark::DoNotOptimize(s.bits[12345]);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_TextOutA_Cjk)->Unit(benchmark::kMillisecond);

void BM_FreeType_Cjk(benchmark::State& state) {
  if (!SamePixels()) return state.SkipWithError("the two sides drew different pixels (or no CJK font)");
  FreeTypeText text;
  text.Open();
  Surface s;
  text.Pass(s);  // every glyph rendered and kept before the timing
  for (auto _ : state) {
    text.Pass(s);
    benchmark::DoNotOptimize(s.bits[12345]);
  }
  state.SetItemsProcessed(state.iterations() * kStrings);
}
BENCHMARK(BM_FreeType_Cjk)->Unit(benchmark::kMillisecond);

}  // namespace
