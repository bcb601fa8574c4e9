// A page of 40 vertical texts of 30 characters (three columns of ten) at
// 600 dpi, laid out and drawn, against HarfBuzz shaping each column top to
// bottom plus FreeType rendering the same glyphs, 1-bit, of the same face at
// the same size. Both sides end in the same kind of buffer: a 1-bit page
// image the size of a B4 page, where each text is ORed in at its place.
//
// Ours: 40 text layers, each laid out and drawn into its own 1-bit image
// (PKTextLayer::Relayout: fonts from the application's font list, the
// platform's glyph cache, the vertical forms), then ORed into the page.
// The reference: per text, hb_shape of each column (direction TTB, the
// 'vert' forms) and the rendered glyphs (kept by glyph id, as the platform
// keeps its glyphs) ORed into the page at HarfBuzz's positions.
//
// Before timing, one pass of each is checked: both must put ink in every
// text's place and their ink counts must agree within 5 % (the same glyphs
// of the same face; the positions differ by the layout's rounding).
//
// BM_VerticalBalloonPage: the same 40 texts as the text layers of 40 balloons
// (PKTextGroupLayer, each fitted to its text from an oval ruler template, as
// a balloon refits when its text changes): per balloon the text laid out and
// drawn into its own image, the frame fitted round it and drawn into the
// balloon's frame layer, and the text ORed into the page, beside the same
// reference. Its check: every balloon has a frame image with ink round its
// text, and the text ink agrees with the reference's as above.
//
// BM_VerticalBalloonPage_Ref: the glyphs as in the reference above, and for
// every balloon cairo drawing the same oval (the template's 32-sided oval at
// the balloon's fitted scales, filled, its outline stroked at the balloon's
// line width, without antialiasing) into an 8-bit image of the oval's size:
// two levels, fill and outline, as the balloon's 2-bit frame holds them.
#include <benchmark/benchmark.h>

#include <cairo.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb-ft.h>
#include <hb.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "KxBitmap.h"
#include "KxVOffscreen.h"
#include "KxVirtualMemory.h"
#include "PKLayerArray.h"
#include "PKLayerFactory.h"
#include "PKLayerTypes.h"
#include "PKPageInfo.h"
#include "PKRasterDrawEntry.h"
#include "PKRulerLayer.h"
#include "PKRulerLayerMaker.h"
#include "PKRulerObject.h"
#include "PKServices.h"
#include "PKTextGroupLayer.h"
#include "PKTextLayer.h"
#include "win32/codepage.h"

using namespace PKTOOL;

namespace {

constexpr double kDpi = 600.0;
constexpr double kPoints = 9.0;
constexpr int kEm = 75;  // 9 points at 600 dpi
constexpr int kPageW = 6071, kPageH = 8598;  // B4 at 600 dpi
constexpr int kTexts = 40, kColumnsPerText = 3;
const char* const kFace = "IPAexMincho";

// Three columns of dialogue, ten characters each.
const char* const kColumns[] = {
    "今日はいい天気ですね。", "明日は雨になるかな、", "傘を持って行こうよ。",
    "どうしてそんなことを", "言うの？わからない！", "ぼくはずっと待ってた",
    "先生、ちょっと待って", "この本を読みました。", "まさか、本当なのか？",
};

std::u32string Utf32(const std::string& s) {
  std::u32string u;
  for (size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0xF0) {
      u += static_cast<char32_t>(((c & 7) << 18) | ((s[i + 1] & 0x3F) << 12) | ((s[i + 2] & 0x3F) << 6) | (s[i + 3] & 0x3F));
      i += 4;
    } else if (c >= 0xE0) {
      u += static_cast<char32_t>(((c & 0x0F) << 12) | ((s[i + 1] & 0x3F) << 6) | (s[i + 2] & 0x3F));
      i += 3;
    } else if (c >= 0xC0) {
      u += static_cast<char32_t>(((c & 0x1F) << 6) | (s[i + 1] & 0x3F));
      i += 2;
    } else {
      u += c;
      ++i;
    }
  }
  return u;
}

// Where text i stands on the page: a grid of 5 x 8 places.
void Place(int i, int& left, int& top) {
  left = 200 + (i % 5) * 1150;
  top = 300 + (i / 5) * 1020;
}

// A 1-bit page, 1 = ink, rows top down.
struct Page {
  int stride = (kPageW + 7) / 8;
  std::vector<uint8_t> bits = std::vector<uint8_t>(static_cast<size_t>(stride) * kPageH);
  void Clear() { std::memset(bits.data(), 0, bits.size()); }
  // ORs a 1-bit row of width pixels (MSB first; invert: 0 = ink) in at (x, y).
  void OrRow(int x, int y, const uint8_t* row, int width, bool invert) {
    if (y < 0 || y >= kPageH) return;
    uint8_t* dst = bits.data() + static_cast<size_t>(y) * stride;
    const int bytes = (width + 7) / 8;
    const uint64_t empty = invert ? ~uint64_t(0) : 0;
    for (int b = 0; b < bytes; ++b) {
      // Eight bytes without ink at once.
      uint64_t eight;
      while (b + 8 < bytes && (std::memcpy(&eight, row + b, 8), eight == empty)) b += 8;
      uint8_t v = invert ? static_cast<uint8_t>(~row[b]) : row[b];
      if (b == bytes - 1 && (width & 7)) v &= static_cast<uint8_t>(0xFF << (8 - (width & 7)));
      if (!v) continue;
      const int px = x + b * 8;
      if (px < 0 || px + 8 > kPageW) {
        for (int k = 0; k < 8; ++k)
          if ((v >> (7 - k)) & 1) {
            const int xx = px + k;
            if (xx >= 0 && xx < kPageW) dst[xx >> 3] |= static_cast<uint8_t>(0x80 >> (xx & 7));
          }
        continue;
      }
      const int shift = px & 7;
      dst[px >> 3] |= static_cast<uint8_t>(v >> shift);
      if (shift) dst[(px >> 3) + 1] |= static_cast<uint8_t>(v << (8 - shift));
    }
  }
  long Ink(int left, int top, int right, int bottom) const {
    long n = 0;
    for (int y = std::max(0, top); y < std::min(kPageH, bottom); ++y)
      for (int x = std::max(0, left); x < std::min(kPageW, right); ++x)
        n += (bits[static_cast<size_t>(y) * stride + (x >> 3)] >> (7 - (x & 7))) & 1;
    return n;
  }
};

std::string TextOf(int i) {
  std::string t;
  for (int c = 0; c < kColumnsPerText; ++c) {
    if (c) t += "\r\n";
    t += kColumns[(i + c) % (sizeof kColumns / sizeof *kColumns)];
  }
  return t;
}

struct Ours {
  std::vector<std::unique_ptr<PKTextLayer>> layers;
  Ours() {
    for (int i = 0; i < kTexts; ++i) {
      auto layer = std::make_unique<PKTextLayer>();
      int left, top;
      Place(i, left, top);
      const KxPoint at(left, top);
      layer->SetResolutionAndPosition(kDpi, &at);
      layer->GetTextBlock().SetFlags(PKText::kVertical);
      layer->SetTextWithFont(pkUtf8ToAnsi(TextOf(i)).c_str(), kFace, kPoints);
      layers.push_back(std::move(layer));
    }
  }
  void Pass(Page& page) {
    for (int i = 0; i < kTexts; ++i) {
      PKTextLayer& layer = *layers[i];
      layer.Relayout();
      int left, top;
      Place(i, left, top);
      KxBitmap& image = const_cast<KxBitmap&>(layer.GetTextImage());
      image.Lock();
      const uint8_t* base = image.GetBaseAddress();
      const int rowBytes = static_cast<int>(image.GetRowBytes()), w = image.GetWidth(), h = image.GetHeight();
      // The image's rows run bottom up.
      for (int y = 0; y < h; ++y) page.OrRow(left, top + y, base + static_cast<size_t>(h - 1 - y) * rowBytes, w, true);
      image.Unlock();
    }
  }
};

// The 40 texts in 40 balloons on a B4 page at 600 dpi.
struct Balloons {
  PKRasterDrawEntry renderer;
  PKServicesScope wiring{pkServicesChanged([this](PKServices& s) {
    pkWireRulerLayers(s);
    pkWireTextLayers(s);
    s.layerRenderer = &renderer;
  })};
  PKPageInfo page{kDpi, kPageW, kPageH};
  std::vector<std::unique_ptr<PKTextGroupLayer>> balloons;
  std::vector<PKTextLayer*> texts;
  // An oval of 0.5 x 1.5 inch at (1, 1) inch in ruler units (1/9600 inch),
  // its text area the middle 60 % of it.
  PKTextGroupLayer* Template() {
    auto* t = dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page));
    auto* ruler = dynamic_cast<PKRulerLayer*>(CreateLayer(kLayerRuler, -1, &page));
    if (!t || !ruler) return t;
    t->SetResolution(kDpi);
    ruler->Initialize("oval");
    constexpr int n = 32;
    KxPointD points[n];
    for (int k = 0; k < n; ++k) {
      const double a = 2 * M_PI * k / n;
      points[k] = KxPointD(9600 + 2400 + 2400 * std::cos(a), 9600 + 7200 + 7200 * std::sin(a));
    }
    ruler->AddRulerFromPoints(points, n, 1, KxLength(), kRulerStraight);
    t->AddChildOnTop(ruler);
    t->SetStoredRect(KxRect(600, 600, 900, 1500));
    t->SetFrameRect(KxRect(60, 180, 240, 720));
    return t;
  }
  Balloons() {
    kxCreateVirtualMemoryInFolder(1, 50, nullptr);
    for (int i = 0; i < kTexts; ++i) {
      std::unique_ptr<PKTextGroupLayer> b(dynamic_cast<PKTextGroupLayer*>(CreateLayer(kLayerTextGroup, -1, &page)));
      auto* text = dynamic_cast<PKTextLayer*>(CreateLayer(kLayerText, -1, &page));
      if (!b || !text) return;
      b->SetResolution(kDpi);
      b->SetBitDepth(2);
      b->SetTemplate(Template());
      int left, top;
      Place(i, left, top);
      const KxPoint at(left * 2, top * 2);  // high resolution 1200
      text->SetResolutionAndPosition(kDpi, &at);
      text->GetTextBlock().SetFlags(PKText::kVertical);
      text->SetTextWithFont(pkUtf8ToAnsi(TextOf(i)).c_str(), kFace, kPoints);
      b->AddChildOnTop(text);
      b->SetFitMode(1);
      texts.push_back(text);
      balloons.push_back(std::move(b));
    }
  }
  bool Made() const { return static_cast<int>(balloons.size()) == kTexts; }
  void Pass(Page& page) {
    for (int i = 0; i < kTexts; ++i) {
      PKTextLayer& text = *texts[i];
      text.Relayout();
      balloons[i]->BuildFrame(1, 0, 0);
      int left, top;
      Place(i, left, top);
      KxBitmap& image = const_cast<KxBitmap&>(text.GetTextImage());
      image.Lock();
      const uint8_t* base = image.GetBaseAddress();
      const int rowBytes = static_cast<int>(image.GetRowBytes()), w = image.GetWidth(), h = image.GetHeight();
      for (int y = 0; y < h; ++y) page.OrRow(left, top + y, base + static_cast<size_t>(h - 1 - y) * rowBytes, w, true);
      image.Unlock();
    }
  }
};

struct Reference {
  struct Glyph {
    int left = 0, top = 0, width = 0, rows = 0, pitch = 0;
    std::vector<uint8_t> bits;
  };
  FT_Library lib = nullptr;
  FT_Face face = nullptr;
  hb_font_t* font = nullptr;
  hb_buffer_t* buffer = nullptr;
  std::unordered_map<uint32_t, Glyph> cache;
  std::vector<std::vector<std::u32string>> texts;  // per text, its columns
  bool ok = false;

  Reference() {
    FcInit();
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(kFace));
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    int index = 0;
    if (found && FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch &&
        FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch &&
        std::strcmp(reinterpret_cast<const char*>(family), kFace) == 0) {
      FcPatternGetInteger(found, FC_INDEX, 0, &index);
      ok = FT_Init_FreeType(&lib) == 0 && FT_New_Face(lib, reinterpret_cast<const char*>(file), index, &face) == 0;
    }
    if (found) FcPatternDestroy(found);
    if (!ok) return;
    FT_Set_Pixel_Sizes(face, kEm, kEm);
    font = hb_ft_font_create_referenced(face);
    buffer = hb_buffer_create();
    for (int i = 0; i < kTexts; ++i) {
      std::vector<std::u32string> columns;
      for (int c = 0; c < kColumnsPerText; ++c)
        columns.push_back(Utf32(kColumns[(i + c) % (sizeof kColumns / sizeof *kColumns)]));
      texts.push_back(columns);
    }
  }
  ~Reference() {
    if (buffer) hb_buffer_destroy(buffer);
    if (font) hb_font_destroy(font);
    if (face) FT_Done_Face(face);
    if (lib) FT_Done_FreeType(lib);
  }
  const Glyph& GlyphOf(uint32_t id) {
    auto it = cache.find(id);
    if (it != cache.end()) return it->second;
    Glyph& g = cache[id];
    if (FT_Load_Glyph(face, id, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return g;
    const FT_GlyphSlot slot = face->glyph;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.width = static_cast<int>(slot->bitmap.width);
    g.rows = static_cast<int>(slot->bitmap.rows);
    g.pitch = slot->bitmap.pitch;
    g.bits.assign(slot->bitmap.buffer, slot->bitmap.buffer + static_cast<size_t>(g.rows) * g.pitch);
    return g;
  }
  void Pass(Page& page) {
    for (int i = 0; i < kTexts; ++i) {
      int left, top;
      Place(i, left, top);
      // Columns from the right, one em apart.
      const int right = left + kColumnsPerText * kEm;
      for (int c = 0; c < kColumnsPerText; ++c) {
        const std::u32string& column = texts[i][c];
        hb_buffer_clear_contents(buffer);
        hb_buffer_add_utf32(buffer, reinterpret_cast<const uint32_t*>(column.data()), static_cast<int>(column.size()), 0,
                            static_cast<int>(column.size()));
        hb_buffer_set_direction(buffer, HB_DIRECTION_TTB);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(font, buffer, nullptr, 0);
        unsigned n = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &n);
        const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buffer, &n);
        const int middle = right - c * kEm - kEm / 2;
        long penY = 0;  // 26.6, downwards negative
        for (unsigned g = 0; g < n; ++g) {
          const Glyph& glyph = GlyphOf(info[g].codepoint);
          const int x = middle + static_cast<int>((pos[g].x_offset + 32) >> 6) + glyph.left;
          const int y = top - static_cast<int>((penY + pos[g].y_offset + 32) >> 6) - glyph.top;
          for (int r = 0; r < glyph.rows; ++r)
            page.OrRow(x, y + r, glyph.bits.data() + static_cast<size_t>(r) * glyph.pitch, glyph.width, false);
          penY += pos[g].y_advance;
        }
      }
    }
  }
};

// The balloons' ovals drawn by cairo, sized as the balloons fitted them.
struct OvalReference {
  struct Oval {
    double rx = 0, ry = 0;  // pixels
  };
  std::vector<Oval> ovals;
  double line = 0;  // pixels
  long ink = 0;
  void Take(const std::vector<std::unique_ptr<PKTextGroupLayer>>& balloons) {
    ovals.clear();
    for (const auto& b : balloons)  // the template's oval: 1200 x 3600 pixels half-axes at 9600 units
      ovals.push_back(Oval{2400.0 * kDpi / 9600.0 * b->GetScaleX(), 7200.0 * kDpi / 9600.0 * b->GetScaleY()});
    if (!balloons.empty()) line = balloons[0]->GetLineWidth().GetAs(KxLength::kUnitMillimeter) * kDpi / 25.4;
  }
  void Pass() {
    ink = 0;
    for (const Oval& o : ovals) {
      const int half = static_cast<int>(std::ceil(line / 2)) + 1;
      const int w = static_cast<int>(std::ceil(2 * o.rx)) + 2 * half, h = static_cast<int>(std::ceil(2 * o.ry)) + 2 * half;
      cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
      cairo_t* cr = cairo_create(surface);
      cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
      constexpr int n = 32;
      for (int k = 0; k < n; ++k) {
        const double a = 2 * M_PI * k / n;
        const double x = w / 2.0 + o.rx * std::cos(a), y = h / 2.0 + o.ry * std::sin(a);
        if (k == 0) cairo_move_to(cr, x, y);
        else cairo_line_to(cr, x, y);
      }
      cairo_close_path(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, 0.5);
      cairo_fill_preserve(cr);
      cairo_set_source_rgba(cr, 0, 0, 0, 1.0);
      cairo_set_line_width(cr, line);
      cairo_stroke(cr);
      cairo_destroy(cr);
      cairo_surface_flush(surface);
      // Outline pixels along the middle row: at least the two sides.
      const unsigned char* row = cairo_image_surface_get_data(surface) + static_cast<size_t>(h / 2) * cairo_image_surface_get_stride(surface);
      for (int x = 0; x < w; ++x) ink += row[x] == 255;
      cairo_surface_destroy(surface);
    }
  }
};

Ours& TheOurs() {
  static Ours ours;
  return ours;
}
Balloons& TheBalloons() {
  static Balloons* balloons = new Balloons;  // kept to the end of the process
  return *balloons;
}
Reference& TheReference() {
  static Reference reference;
  return reference;
}
OvalReference& TheOvals() {
  static OvalReference ovals;
  return ovals;
}

// One pass of each side, compared: ink in every text's place on both, and
// total ink within 5 %. Empty when they agree, else the reason.
std::string CheckOutputs() {
  static const std::string verdict = [] {
    Reference& ref = TheReference();
    if (!ref.ok) return std::string(kFace) + " is not installed (fonts-ipaexfont-mincho)";
    Page a, b;
    TheOurs().Pass(a);
    ref.Pass(b);
    long inkA = 0, inkB = 0;
    for (int i = 0; i < kTexts; ++i) {
      int left, top;
      Place(i, left, top);
      const long ia = a.Ink(left - kEm, top - kEm, left + 5 * kEm, top + 12 * kEm);
      const long ib = b.Ink(left - kEm, top - kEm, left + 5 * kEm, top + 12 * kEm);
      if (ia == 0 || ib == 0) return "text " + std::to_string(i) + " has no ink on one side";
      inkA += ia;
      inkB += ib;
    }
    const double ratio = static_cast<double>(inkA) / static_cast<double>(inkB);
    // A digest of our page: a change that should leave the pixels as they were must leave it.
    uint64_t digest = 14695981039346656037ull;
    for (uint8_t byte : a.bits) digest = (digest ^ byte) * 1099511628211ull;
    std::fprintf(stderr, "vertical text page: ink ours %ld, reference %ld (ratio %.3f), our page's digest %016llx\n", inkA,
                 inkB, ratio, static_cast<unsigned long long>(digest));
    if (ratio < 0.95 || ratio > 1.05) return "ink differs: ours " + std::to_string(inkA) + ", reference " + std::to_string(inkB);
    return std::string();
  }();
  return verdict;
}

// The balloons' check: one pass, every balloon with a frame image holding
// ink, and the text ink within 5 % of the reference's.
std::string CheckBalloons() {
  static const std::string verdict = [] {
    Reference& ref = TheReference();
    if (!ref.ok) return std::string(kFace) + " is not installed (fonts-ipaexfont-mincho)";
    Balloons& balloons = TheBalloons();
    if (!balloons.Made()) return std::string("the balloons could not be made");
    Page a, b;
    balloons.Pass(a);
    ref.Pass(b);
    long inkA = 0, inkB = 0;
    for (int i = 0; i < kTexts; ++i) {
      PKLayer* frame = balloons.balloons[i]->GetFrameLayer(0);
      KxVOffscreen* image = frame ? frame->GetImage() : nullptr;
      int across = 0, down = 0, blocks = 0;
      const int n = image ? image->GetBlockCount(&across, &down) : 0;
      for (int k = 0; k < n; ++k) blocks += image->GetBlockExist(k) ? 1 : 0;
      if (blocks == 0) return "balloon " + std::to_string(i) + " has no frame drawn";
      int left, top;
      Place(i, left, top);
      const long ia = a.Ink(left - kEm, top - kEm, left + 5 * kEm, top + 12 * kEm);
      const long ib = b.Ink(left - kEm, top - kEm, left + 5 * kEm, top + 12 * kEm);
      if (ia == 0 || ib == 0) return "balloon " + std::to_string(i) + " has no text ink on one side";
      inkA += ia;
      inkB += ib;
    }
    const double ratio = static_cast<double>(inkA) / static_cast<double>(inkB);
    std::fprintf(stderr, "vertical balloon page: text ink ours %ld, reference %ld (ratio %.3f)\n", inkA, inkB, ratio);
    // The reference's ovals, sized as the balloons were fitted: each has its outline.
    OvalReference& ovals = TheOvals();
    ovals.Take(balloons.balloons);
    ovals.Pass();
    std::fprintf(stderr, "ovals: the first %.0f x %.0f pixels, line %.1f; outline pixels on the middle rows %ld\n",
                 ovals.ovals[0].rx * 2, ovals.ovals[0].ry * 2, ovals.line, ovals.ink);
    if (ovals.ink < 2 * kTexts) return std::string("the reference's ovals have no outline");
    if (ratio < 0.95 || ratio > 1.05) return "ink differs: ours " + std::to_string(inkA) + ", reference " + std::to_string(inkB);
    return std::string();
  }();
  return verdict;
}

// One timed case: the check first (its verdict skips the case), then one page a pass.
template <class Check, class Pass>
void TimePages(benchmark::State& state, Check check, Pass pass) {
  const std::string why = check();
  if (!why.empty()) {
    state.SkipWithError(why.c_str());
    return;
  }
  Page page;
  for (auto _ : state) {
    page.Clear();
    pass(page);
    benchmark::DoNotOptimize(page.bits.data());
  }
}

void BM_VerticalBalloonPage(benchmark::State& state) {
  TimePages(state, CheckBalloons, [](Page& page) { TheBalloons().Pass(page); });
}
BENCHMARK(BM_VerticalBalloonPage)->Unit(benchmark::kMillisecond);

void BM_VerticalBalloonPage_Ref(benchmark::State& state) {
  TimePages(state, CheckBalloons, [](Page& page) {
    TheReference().Pass(page);
    TheOvals().Pass();
  });
}
BENCHMARK(BM_VerticalBalloonPage_Ref)->Unit(benchmark::kMillisecond);

void BM_VerticalTextPage(benchmark::State& state) {
  TimePages(state, CheckOutputs, [](Page& page) { TheOurs().Pass(page); });
}
BENCHMARK(BM_VerticalTextPage)->Unit(benchmark::kMillisecond);

void BM_VerticalTextPage_Ref(benchmark::State& state) {
  TimePages(state, CheckOutputs, [](Page& page) { TheReference().Pass(page); });
}
BENCHMARK(BM_VerticalTextPage_Ref)->Unit(benchmark::kMillisecond);

}  // namespace
