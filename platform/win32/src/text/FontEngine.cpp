// Font matching (fontconfig), scaling and glyph rendering (FreeType), and the
// vertical forms of "@" faces (HarfBuzz's vertical substitutions).
//
// Sizes: a negative lfHeight is the em height in pixels; a positive one is the
// cell height (ascent + descent from the OS/2 Windows metrics), from which the
// em height is derived; lfWidth, when set, scales the em width so that the
// average character width becomes lfWidth. Pixel values are rounded half away
// from zero.
#include "FontEngine.h"
#include "PkLibraryOnFirstUse.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <map>
#include <mutex>

#include "win32/codepage.h"
#include "win32/font_resource.h"

namespace pk::text {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Glyphs kept per realised font before the cache starts over.
constexpr size_t kMaxCachedGlyphs = 8192;
// Realised fonts kept alive after their last user let go.
constexpr size_t kKeptInstances = 32;

long roundHalfAway(double v) { return std::lround(v); }

// FreeType's library object, made once; null when FreeType cannot start.
FT_Library library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return lib;
}

// Font files mapped once and shared by every face made from them.
struct MappedFile {
  const FT_Byte* data = nullptr;
  size_t size = 0;
};

const MappedFile* mapFile(const std::string& path) {
  static std::mutex lock;
  static std::map<std::string, MappedFile>* files = new std::map<std::string, MappedFile>;
  std::lock_guard<std::mutex> g(lock);
  auto it = files->find(path);
  if (it != files->end()) return it->second.data ? &it->second : nullptr;
  MappedFile m;
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) {
      m.data = static_cast<const FT_Byte*>(p);
      m.size = static_cast<size_t>(st.st_size);
    }
  }
  if (fd >= 0) close(fd);
  auto& slot = (*files)[path] = m;
  return slot.data ? &slot : nullptr;
}

const char* const kCjkAliases[] = {
    "宋体", "新宋体", "黑体", "仿宋", "楷体", "微软雅黑", "SimSun", "NSimSun", "SimHei", "FangSong", "KaiTi",
    "Microsoft YaHei", "MS Gothic", "MS PGothic", "MS UI Gothic", "MS Mincho", "MS PMincho",
    "ＭＳ ゴシック", "ＭＳ Ｐゴシック", "ＭＳ 明朝", "ＭＳ Ｐ明朝",
};

std::mutex& fcLock() {
  static std::mutex m;
  return m;
}

// Private fonts are fontconfig's application fonts. Fontconfig removes them
// only all at once, so the files still lent are added again after a removal.
// Until fontconfig is started they wait in `pendingFontFiles`.
std::vector<std::string>& lentFontFiles() {
  static auto* files = new std::vector<std::string>;
  return *files;
}
std::vector<std::string>& pendingFontFiles() {
  static auto* files = new std::vector<std::string>;
  return *files;
}
bool& fontconfigStarted() {
  static bool started = false;
  return started;
}

// Starts fontconfig on first use, with the private fonts lent so far; false
// when it cannot start. Called with fcLock held.
bool fontconfigReady() {
  static bool ready = [] {
    bool ok = FcInit();
    fontconfigStarted() = true;
    return ok;
  }();
  if (!ready) return false;
  for (const std::string& path : pendingFontFiles())
    FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str()));
  pendingFontFiles().clear();
  return true;
}

bool fcMatch(const std::string& family, bool cjk, int weight, bool italic, FontFileMatch& out) {
  std::lock_guard<std::mutex> g(fcLock());
  if (!fontconfigReady()) return false;
  FcPattern* pat = FcPatternCreate();
  if (!family.empty()) FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  if (cjk) {
    FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>("WenQuanYi Zen Hei"));
    FcLangSet* langs = FcLangSetCreate();
    FcLangSetAdd(langs, reinterpret_cast<const FcChar8*>("zh-cn"));
    FcPatternAddLangSet(pat, FC_LANG, langs);
    FcLangSetDestroy(langs);
  }
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(weight > 0 ? weight : 400));
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pat, &result);
  FcPatternDestroy(pat);
  if (!found) return false;
  FcChar8* file = nullptr;
  FcChar8* fam = nullptr;
  int index = 0, w = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
  bool ok = FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch;
  if (ok) {
    FcPatternGetInteger(found, FC_INDEX, 0, &index);
    FcPatternGetInteger(found, FC_WEIGHT, 0, &w);
    FcPatternGetInteger(found, FC_SLANT, 0, &slant);
    if (FcPatternGetString(found, FC_FAMILY, 0, &fam) != FcResultMatch) fam = nullptr;
    out.path = reinterpret_cast<const char*>(file);
    out.index = index;
    out.family = fam ? reinterpret_cast<const char*>(fam) : "";
    out.weight = FcWeightToOpenType(w);
    out.italic = slant != FC_SLANT_ROMAN;
    FcBool embolden = FcFalse;
    FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden);
    out.embolden = embolden;
    FcMatrix* matrix = nullptr;
    out.slanted = FcPatternGetMatrix(found, FC_MATRIX, 0, &matrix) == FcResultMatch && matrix && matrix->xy != 0;
  }
  FcPatternDestroy(found);
  return ok;
}

}  // namespace

bool isCjkAlias(const std::string& face) {
  for (const char* a : kCjkAliases)
    if (strcasecmp(face.c_str(), a) == 0) return true;
  return false;
}

bool matchFontFile(const std::string& face, int weight, bool italic, FontFileMatch& out) {
  // An empty name means the program's UI face.
  bool cjk = face.empty() || isCjkAlias(face);
  return fcMatch(cjk ? std::string() : face, cjk, weight, italic, out);
}

bool matchVerticalFontFile(int weight, bool italic, FontFileMatch& out) {
  // Faces whose 'vert' forms cover the marks the CJK font turns without
  // forms, smallest first; fontconfig answers another family when one is missing.
  static const char* const kFaces[] = {"IPAexMincho", "Noto Serif CJK JP", "Noto Sans CJK JP"};
  for (const char* face : kFaces) {
    FontFileMatch m;
    if (fcMatch(face, false, weight, italic, m) && strcasecmp(m.family.c_str(), face) == 0) {
      out = m;
      return true;
    }
  }
  return false;
}

namespace {

// HarfBuzz finds the vertical forms of upright text. It and the libraries it
// brings (GLib, PCRE2, Graphite) are loaded when upright text first needs a
// form, not by every start of the program; without it the plain glyphs stand.
struct HarfBuzz {
  decltype(&hb_ft_font_create_referenced) fontCreate = nullptr;
  decltype(&hb_font_destroy) fontDestroy = nullptr;
  decltype(&hb_buffer_create) bufferCreate = nullptr;
  decltype(&hb_buffer_add_codepoints) addCodepoints = nullptr;
  decltype(&hb_buffer_set_direction) setDirection = nullptr;
  decltype(&hb_buffer_guess_segment_properties) guessProperties = nullptr;
  decltype(&hb_shape) shape = nullptr;
  decltype(&hb_buffer_get_glyph_infos) glyphInfos = nullptr;
  decltype(&hb_buffer_destroy) bufferDestroy = nullptr;
  bool loaded = false;
};

const HarfBuzz& harfBuzz() {
  static const HarfBuzz hb = [] {
    HarfBuzz h;
    // The soname of the library the build found.
    const PkLibraryOnFirstUse library(PK_HARFBUZZ_SONAME, "Vertical text", "upright text keeps its plain glyphs");
    h.loaded = library.Opened() && library.Take("hb_ft_font_create_referenced", h.fontCreate) &&
               library.Take("hb_font_destroy", h.fontDestroy) && library.Take("hb_buffer_create", h.bufferCreate) &&
               library.Take("hb_buffer_add_codepoints", h.addCodepoints) &&
               library.Take("hb_buffer_set_direction", h.setDirection) &&
               library.Take("hb_buffer_guess_segment_properties", h.guessProperties) &&
               library.Take("hb_shape", h.shape) && library.Take("hb_buffer_get_glyph_infos", h.glyphInfos) &&
               library.Take("hb_buffer_destroy", h.bufferDestroy);
    return h;
  }();
  return hb;
}

}  // namespace

struct FontInstance::Face {
  FT_Face ft = nullptr;
  hb_font_t* hb = nullptr;  // made on first use, for vertical forms
  std::unordered_map<uint32_t, uint32_t> verticalForms;
  // For two-level text: a face of the same file with bitmaps drawn for this
  // size, whose glyphs stand in for the outlines' (null when there is none).
  FT_Face strike = nullptr;
  ~Face() {
    if (hb) harfBuzz().fontDestroy(hb);
    if (strike) FT_Done_Face(strike);
    if (ft) FT_Done_Face(ft);
  }
};

FontInstance::~FontInstance() = default;

namespace {

std::unique_ptr<FontInstance::Face> openFace(const FontFileMatch& m) {
  FT_Library lib = library();
  if (!lib) return nullptr;
  const MappedFile* file = mapFile(m.path);
  if (!file) return nullptr;
  auto face = std::make_unique<FontInstance::Face>();
  if (FT_New_Memory_Face(lib, file->data, static_cast<FT_Long>(file->size), m.index, &face->ft) != 0) {
    face->ft = nullptr;
    return nullptr;
  }
  if (!FT_IS_SCALABLE(face->ft)) return nullptr;
  FT_Select_Charmap(face->ft, FT_ENCODING_UNICODE);
  return face;
}

// Small CJK outlines lose strokes when their edges are forced to whole pixels
// (a hinted two-level rendering drops thin bars, a hyphen vanishes); fonts
// that ask for such rendering at small sizes carry hand-drawn bitmaps for
// them, in the face itself or in a sibling face of the same collection. The
// face whose bitmaps are drawn at exactly ppem pixels, the matched face first;
// null when none is.
FT_Face openStrike(const FontFileMatch& m, int ppem) {
  FT_Library lib = library();
  const MappedFile* file = lib ? mapFile(m.path) : nullptr;
  if (!file) return nullptr;
  FT_Face probe = nullptr;
  if (FT_New_Memory_Face(lib, file->data, static_cast<FT_Long>(file->size), m.index, &probe) != 0) return nullptr;
  const FT_Long faces = probe->num_faces;
  for (FT_Long i = -1; i < faces; ++i) {
    if (i == m.index) continue;
    FT_Face f = probe;
    if (i >= 0 && FT_New_Memory_Face(lib, file->data, static_cast<FT_Long>(file->size), i, &f) != 0) continue;
    for (int k = 0; k < f->num_fixed_sizes; ++k) {
      if (f->available_sizes[k].height != ppem || (f->available_sizes[k].y_ppem + 32) >> 6 != ppem) continue;
      if (FT_Select_Size(f, k) != 0 || FT_Select_Charmap(f, FT_ENCODING_UNICODE) != 0) break;
      if (f != probe) FT_Done_Face(probe);
      return f;
    }
    if (f != probe) FT_Done_Face(f);
  }
  FT_Done_Face(probe);
  return nullptr;
}

// Windows cell metrics of a face in font units: OS/2 winAscent/winDescent when
// present, else the horizontal header's.
void cellUnits(FT_Face f, double& asc, double& desc) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    asc = os2->usWinAscent;
    desc = os2->usWinDescent;
  } else {
    asc = f->ascender;
    desc = -f->descender;
  }
  if (asc + desc <= 0) {
    asc = f->units_per_EM * 0.88;
    desc = f->units_per_EM * 0.12;
  }
}

// The font's own choice of grey edges for a size (its 'gasp' table); fonts
// without the table are drawn with grey edges at every size.
bool gaspAllowsGrey(FT_Face f, int ppem) {
  FT_ULong length = 0;
  if (FT_Load_Sfnt_Table(f, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, nullptr, &length) != 0 || length < 4) return true;
  std::vector<FT_Byte> t(length);
  if (FT_Load_Sfnt_Table(f, FT_MAKE_TAG('g', 'a', 's', 'p'), 0, t.data(), &length) != 0) return true;
  size_t ranges = (t[2] << 8) | t[3];
  for (size_t i = 0; i < ranges && 4 + i * 4 + 3 < length; ++i) {
    int maxPpem = (t[4 + i * 4] << 8) | t[5 + i * 4];
    int behaviour = (t[6 + i * 4] << 8) | t[7 + i * 4];
    if (ppem <= maxPpem) return (behaviour & 0x0002) != 0;  // GASP_DOGRAY
  }
  return true;
}

std::string normalizedKey(const LOGFONTA& lf) {
  std::string k(reinterpret_cast<const char*>(&lf), offsetof(LOGFONTA, lfFaceName));
  char face[LF_FACESIZE + 1] = {};
  memcpy(face, lf.lfFaceName, LF_FACESIZE);
  k += face;
  return k;
}

}  // namespace

std::shared_ptr<FontInstance> realizeFont(const LOGFONTA& lf) {
  static std::mutex lock;
  static auto* instances = new std::map<std::string, std::weak_ptr<FontInstance>>;
  static auto* kept = new std::list<std::shared_ptr<FontInstance>>;
  std::string key = normalizedKey(lf);
  std::lock_guard<std::mutex> g(lock);
  auto it = instances->find(key);
  if (it != instances->end()) {
    if (auto live = it->second.lock()) return live;
  }

  char faceBuf[LF_FACESIZE + 1] = {};
  memcpy(faceBuf, lf.lfFaceName, LF_FACESIZE);
  std::string faceAnsi = faceBuf;
  bool vertical = !faceAnsi.empty() && faceAnsi[0] == '@';
  std::string bare = vertical ? faceAnsi.substr(1) : faceAnsi;
  std::string faceUtf8 = pkAnsiToUtf8(bare);
  int weight = lf.lfWeight > 0 ? lf.lfWeight : FW_NORMAL;
  FontFileMatch match;
  if (!matchFontFile(faceUtf8, weight, lf.lfItalic != 0, match)) return nullptr;

  auto inst = std::shared_ptr<FontInstance>(new FontInstance);
  inst->primary_ = openFace(match);
  if (!inst->primary_) return nullptr;
  FontFileMatch cjk;
  bool haveFallback = false;
  const bool cjkFound = matchFontFile("", FW_NORMAL, false, cjk);
  if (cjkFound && (cjk.path != match.path || cjk.index != match.index)) {
    inst->fallback_ = openFace(cjk);
    haveFallback = inst->fallback_ != nullptr;
  }

  // Vertical text of a face that is not installed (a CJK face name, or a name
  // fontconfig answered with another family) borrows the vertical forms its
  // faces lack (、。ー and small kana of the CJK font) from an installed face
  // that has them.
  FontFileMatch verticalFace;
  const bool standIn = faceUtf8.empty() || isCjkAlias(faceUtf8) || strcasecmp(match.family.c_str(), faceUtf8.c_str()) != 0;
  if (vertical && standIn && matchVerticalFontFile(weight, lf.lfItalic != 0, verticalFace) &&
      (verticalFace.path != match.path || verticalFace.index != match.index))
    inst->verticalForms_ = openFace(verticalFace);

  FT_Face f = inst->primary_->ft;
  double ascU, descU;
  cellUnits(f, ascU, descU);
  double upem = f->units_per_EM;
  double emY;
  if (lf.lfHeight < 0) {
    emY = -static_cast<double>(lf.lfHeight);
  } else {
    double cell = lf.lfHeight > 0 ? lf.lfHeight : 16;  // height 0: a 16-pixel cell
    emY = std::max(1.0, static_cast<double>(roundHalfAway(cell * upem / (ascU + descU))));
  }
  emY = std::min(emY, 4096.0);
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  double avgU = os2 && os2->version != 0xFFFF && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : upem / 2;
  double emX = emY;
  if (lf.lfWidth > 0) emX = std::min(4096.0, std::max(1.0, lf.lfWidth * upem / avgU));
  auto setSize = [&](FT_Face face) {
    FT_Set_Char_Size(face, static_cast<FT_F26Dot6>(std::lround(emX * 64)), static_cast<FT_F26Dot6>(std::lround(emY * 64)), 72, 72);
  };
  setSize(f);
  if (inst->fallback_) setSize(inst->fallback_->ft);
  if (inst->verticalForms_) setSize(inst->verticalForms_->ft);

  double sy = emY / upem, sx = emX / upem;
  inst->emHeight = static_cast<int>(roundHalfAway(emY));
  inst->ascent = static_cast<int>(roundHalfAway(ascU * sy));
  inst->descent = static_cast<int>(roundHalfAway(descU * sy));
  inst->internalLeading = std::max(0, inst->ascent + inst->descent - inst->emHeight);
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(f, FT_SFNT_HHEA));
  double gapU = hhea ? hhea->Line_Gap : 0;
  if (os2 && os2->version != 0xFFFF) gapU = std::max(0.0, (os2->sTypoAscender - os2->sTypoDescender + os2->sTypoLineGap) - (ascU + descU));
  inst->externalLeading = static_cast<int>(roundHalfAway(gapU * sy));
  inst->aveCharWidth = std::max(1, static_cast<int>(roundHalfAway(avgU * sx)));
  inst->maxCharWidth = std::max(inst->aveCharWidth, static_cast<int>(roundHalfAway(f->max_advance_width * sx)));
  inst->fixedPitch = FT_IS_FIXED_WIDTH(f);
  double ulPos = f->underline_position ? -f->underline_position : upem / 10;
  double ulThick = f->underline_thickness ? f->underline_thickness : upem / 20;
  inst->underlineThickness = std::max(1, static_cast<int>(roundHalfAway(ulThick * sy)));
  inst->underlinePos = std::max(1, static_cast<int>(roundHalfAway(ulPos * sy - ulThick * sy / 2)));
  double soPos = os2 && os2->version != 0xFFFF && os2->yStrikeoutPosition > 0 ? os2->yStrikeoutPosition : upem * 0.3;
  double soSize = os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0 ? os2->yStrikeoutSize : ulThick;
  inst->strikeoutThickness = std::max(1, static_cast<int>(roundHalfAway(soSize * sy)));
  inst->strikeoutPos = static_cast<int>(roundHalfAway(soPos * sy + soSize * sy / 2));
  // The ideographic em box sits on the typographic descender when the
  // typographic ascender and descender span exactly one em.
  double boxDesc = 0.12 * upem;
  if (os2 && os2->version != 0xFFFF && os2->sTypoAscender - os2->sTypoDescender == f->units_per_EM)
    boxDesc = -os2->sTypoDescender;
  inst->verticalDescent_ = boxDesc * sy;

  inst->vertical = vertical;
  int esc = lf.lfEscapement % 3600;
  if (esc < 0) esc += 3600;
  inst->escapement = esc;
  inst->cosA = std::cos(esc * kPi / 1800);
  inst->sinA = std::sin(esc * kPi / 1800);
  // Exact values for the right angles keep positions on whole pixels.
  if (esc % 900 == 0) {
    static const double c[] = {1, 0, -1, 0}, s[] = {0, 1, 0, -1};
    inst->cosA = c[esc / 900];
    inst->sinA = s[esc / 900];
  }
  inst->mono_ = lf.lfQuality == NONANTIALIASED_QUALITY ||
                (lf.lfQuality != ANTIALIASED_QUALITY && !gaspAllowsGrey(f, static_cast<int>(roundHalfAway(emY))));
  inst->synthBold_ = weight >= FW_SEMIBOLD && (match.embolden || match.weight < FW_SEMIBOLD);
  inst->synthItalic_ = lf.lfItalic && (match.slanted || !match.italic);
  // Two-level text, upright, at the size its bitmaps were drawn for, uses them.
  if (inst->mono_ && !inst->synthBold_ && !inst->synthItalic_ && !vertical && esc == 0 && emX == emY) {
    const int ppem = static_cast<int>(roundHalfAway(emY));
    if (static_cast<double>(ppem) == emY) {
      inst->primary_->strike = openStrike(match, ppem);
      if (haveFallback) inst->fallback_->strike = openStrike(cjk, ppem);
    }
  }
  inst->logfont = lf;
  // The requested name when it was found (or stands for the CJK font), else the installed family.
  bool requestedFound = !faceUtf8.empty() && (isCjkAlias(faceUtf8) || strcasecmp(match.family.c_str(), faceUtf8.c_str()) == 0);
  inst->faceAnsi = requestedFound ? faceAnsi : (vertical ? "@" : "") + pkUtf8ToAnsi(match.family.empty() && faceUtf8.empty() ? "宋体" : match.family);
  if (faceUtf8.empty()) inst->faceAnsi = (vertical ? "@" : "") + pkUtf8ToAnsi("宋体");

  (*instances)[key] = inst;
  kept->push_front(inst);
  if (kept->size() > kKeptInstances) kept->pop_back();
  return inst;
}

const Glyph& FontInstance::glyph(uint32_t cp, bool upright) {
  upright = upright && vertical;
  uint64_t key = (static_cast<uint64_t>(cp) << 1) | (upright ? 1u : 0u);
  auto it = cache_.find(key);
  if (it != cache_.end()) return it->second;
  if (cache_.size() >= kMaxCachedGlyphs) cache_.clear();
  return cache_.emplace(key, render(cp, upright)).first->second;
}

const uint8_t* Glyph::bits(int from, int phase) const {
  if (bitsFrom_ != from) {
    for (std::vector<uint8_t>& b : bits_) b.clear();
    bitsFrom_ = from;
  }
  std::vector<uint8_t>& out = bits_[phase];
  if (out.empty() && width > 0 && height > 0) {
    const int rowBytes = bitsRowBytes(phase);
    out.assign(static_cast<size_t>(rowBytes) * height, 0);
    for (int y = 0; y < height; ++y) {
      const uint8_t* cov = coverage.data() + static_cast<size_t>(y) * width;
      uint8_t* row = out.data() + static_cast<size_t>(y) * rowBytes;
      for (int x = 0; x < width; ++x)
        if (cov[x] >= from) row[(phase + x) >> 3] |= static_cast<uint8_t>(0x80 >> ((phase + x) & 7));
    }
  }
  return out.data();
}

namespace {
// The slot's bitmap (one or eight bits a pixel) as coverage, placed from the pen.
void copyCoverage(FT_GlyphSlot slot, Glyph& out) {
  const FT_Bitmap& bm = slot->bitmap;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  out.left = slot->bitmap_left;
  out.top = -slot->bitmap_top;
  out.coverage.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    uint8_t* dst = out.coverage.data() + static_cast<size_t>(y) * out.width;
    if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
      for (int x = 0; x < out.width; ++x) dst[x] = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    } else {
      memcpy(dst, row, out.width);
    }
  }
}
}  // namespace

Glyph FontInstance::render(uint32_t cp, bool upright) {
  Glyph out;
  Face* face = primary_.get();
  FT_UInt gid = FT_Get_Char_Index(face->ft, cp);
  if (gid == 0 && fallback_) {
    FT_UInt g2 = FT_Get_Char_Index(fallback_->ft, cp);
    if (g2 != 0) {
      face = fallback_.get();
      gid = g2;
    }
  }
  if (upright && gid != 0) {
    // The vertical form (turned brackets, raised small kana and punctuation).
    auto formOf = [cp](Face* f, uint32_t plain) {
      auto vf = f->verticalForms.find(cp);
      if (vf == f->verticalForms.end()) {
        uint32_t alt = plain;
        const HarfBuzz& hb = harfBuzz();
        if (hb.loaded) {
          if (!f->hb) f->hb = hb.fontCreate(f->ft);
          hb_buffer_t* buf = hb.bufferCreate();
          uint32_t code = cp;
          hb.addCodepoints(buf, &code, 1, 0, 1);
          hb.setDirection(buf, HB_DIRECTION_TTB);
          hb.guessProperties(buf);
          hb.shape(f->hb, buf, nullptr, 0);
          unsigned n = 0;
          hb_glyph_info_t* info = hb.glyphInfos(buf, &n);
          if (n == 1 && info[0].codepoint != 0) alt = info[0].codepoint;
          hb.bufferDestroy(buf);
        }
        vf = f->verticalForms.emplace(cp, alt).first;
      }
      return vf->second;
    };
    uint32_t alt = formOf(face, gid);
    if (alt == gid && verticalForms_ && face != verticalForms_.get()) {
      // No form in the face drawing it: the borrowed face's, when it has one.
      Face* other = verticalForms_.get();
      if (const FT_UInt plain = FT_Get_Char_Index(other->ft, cp)) {
        const uint32_t borrowed = formOf(other, plain);
        if (borrowed != plain) {
          face = other;
          alt = borrowed;
        }
      }
    }
    gid = alt;
  }
  if (face->strike && !upright) {
    // The size's own bitmap, when the bitmap face draws the character.
    FT_UInt sg = FT_Get_Char_Index(face->strike, cp);
    if (sg != 0 && FT_Load_Glyph(face->strike, sg, FT_LOAD_TARGET_MONO) == 0 &&
        face->strike->glyph->format == FT_GLYPH_FORMAT_BITMAP &&
        (face->strike->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_MONO ||
         face->strike->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY)) {
      const FT_GlyphSlot slot = face->strike->glyph;
      copyCoverage(slot, out);
      out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
      return out;
    }
  }
  FT_Face ft = face->ft;
  double angle = escapement * kPi / 1800 + (upright ? kPi / 2 : 0);
  double c = std::cos(angle), s = std::sin(angle);
  if (!upright && escapement % 900 == 0) c = cosA, s = sinA;
  if (upright && (escapement + 900) % 900 == 0) {
    int q = ((escapement + 900) % 3600) / 900;
    static const double cc[] = {1, 0, -1, 0}, ss[] = {0, 1, 0, -1};
    c = cc[q];
    s = ss[q];
  }
  double shear = synthItalic_ ? 0.2 : 0.0;
  FT_Matrix m;
  m.xx = static_cast<FT_Fixed>(std::lround(c * 65536));
  m.xy = static_cast<FT_Fixed>(std::lround((shear * c - s) * 65536));
  m.yx = static_cast<FT_Fixed>(std::lround(s * 65536));
  m.yy = static_cast<FT_Fixed>(std::lround((shear * s + c) * 65536));
  FT_Set_Transform(ft, &m, nullptr);
  FT_Int32 flags = FT_LOAD_NO_BITMAP | (mono_ ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
  if (FT_Load_Glyph(ft, gid, flags) != 0) return out;
  FT_GlyphSlot slot = ft->glyph;
  int boldExtra = 0;
  if (synthBold_ && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    FT_Pos strength = std::max<FT_Pos>(32, FT_MulFix(ft->units_per_EM, ft->size->metrics.y_scale) / 24);
    FT_Outline_Embolden(&slot->outline, strength);
    boldExtra = static_cast<int>((strength + 32) >> 6);
  }
  if (FT_Render_Glyph(slot, mono_ ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return out;
  copyCoverage(slot, out);
  if (upright) {
    // Turned full-width characters advance by the em height and sit in the
    // middle of the line: the em box spans [0, em] along the line and is centred
    // between the cell's ascent and descent.
    double emY = emHeight;
    double emX = static_cast<double>(ft->size->metrics.x_ppem);
    double along = emY - verticalDescent_;
    double across = (ascent - descent) / 2.0 - emX / 2;
    // Device offset = along * d + across * up, d = (cos, -sin), up = (-sin, -cos).
    out.left += static_cast<int>(roundHalfAway(along * cosA - across * sinA));
    out.top += static_cast<int>(roundHalfAway(-along * sinA - across * cosA));
    out.advance = emHeight;
  } else {
    out.advance = static_cast<int>(roundHalfAway(slot->linearHoriAdvance / 65536.0)) + boldExtra;
  }
  return out;
}

}  // namespace pk::text

// A private font is counted with FreeType and lent to fontconfig once it runs
// (at once when it already does), so lending one does not start fontconfig.
int AddFontResourceExA(LPCSTR file, DWORD, void*) {
  if (!file || !*file) return 0;
  const std::string path = pkAnsiToUtf8(file);
  std::lock_guard<std::mutex> g(pk::text::fcLock());
  FT_Library library = pk::text::library();
  if (!library) return 0;
  FT_Face probe = nullptr;
  if (FT_New_Face(library, path.c_str(), -1, &probe) != 0 || !probe) return 0;
  const int count = static_cast<int>(probe->num_faces);
  FT_Done_Face(probe);
  if (count <= 0) return 0;
  if (pk::text::fontconfigStarted()) {
    if (!pk::text::fontconfigReady() ||
        !FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(path.c_str())))
      return 0;
  } else {
    pk::text::pendingFontFiles().push_back(path);
  }
  pk::text::lentFontFiles().push_back(path);
  return count;
}

BOOL RemoveFontResourceExA(LPCSTR file, DWORD, void*) {
  if (!file) return FALSE;
  const std::string path = pkAnsiToUtf8(file);
  std::lock_guard<std::mutex> g(pk::text::fcLock());
  std::vector<std::string>& lent = pk::text::lentFontFiles();
  auto it = std::find(lent.begin(), lent.end(), path);
  if (it == lent.end()) return FALSE;
  lent.erase(it);
  std::vector<std::string>& pending = pk::text::pendingFontFiles();
  if (auto p = std::find(pending.begin(), pending.end(), path); p != pending.end()) pending.erase(p);
  if (pk::text::fontconfigStarted() && pk::text::fontconfigReady()) {
    FcConfigAppFontClear(nullptr);
    for (const std::string& other : lent)
      FcConfigAppFontAddFile(nullptr, reinterpret_cast<const FcChar8*>(other.c_str()));
  }
  return TRUE;
}

namespace pk::text {
bool startFontconfig() {
  std::lock_guard<std::mutex> g(fcLock());
  return fontconfigReady();
}
}  // namespace pk::text
