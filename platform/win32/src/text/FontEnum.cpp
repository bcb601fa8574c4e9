// Enumeration of the installed font faces (fontconfig), with the program's CJK
// face names and the "@" vertical forms of every face that covers Chinese or
// Japanese. The list is read once per process.
#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include <fontconfig/fontconfig.h>

#include "FontEngine.h"
#include "win32/codepage.h"
#include "win32/font.h"

namespace {

// One entry per name to enumerate; an "@" form is an entry of its own rather than a flag.
struct Face {
  std::string name;  // ANSI
  // Never empty once built, which EnumFontFamiliesA relies on when it takes front().
  std::vector<BYTE> charsets;  // the first one is the face's own
  BYTE pitchAndFamily;
};

// Only an exact language match counts; a font that has the language for another territory alone
// gives false. The language set belongs to the pattern, so it is not freed here.
bool hasLang(FcPattern* p, const char* lang) {
  FcLangSet* ls = nullptr;
  if (FcPatternGetLangSet(p, FC_LANG, 0, &ls) != FcResultMatch || !ls) return false;
  return FcLangSetHasLang(ls, reinterpret_cast<const FcChar8*>(lang)) == FcLangEqual;
}

// The first caller builds the list and concurrent callers wait in call_once; afterwards it is only
// read, so no lock is needed. If fontconfig does not start, the list stays empty for the rest of
// the process. The list is never deleted, so references to it stay valid during static
// destruction.
const std::vector<Face>& faces() {
  static std::once_flag once;
  static std::vector<Face>* list = new std::vector<Face>;
  std::call_once(once, [] {
    if (!pk::text::startFontconfig()) return;
    FcPattern* pat = FcPatternBuild(nullptr, FC_SCALABLE, FcTypeBool, FcTrue, nullptr);
    FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, FC_LANG, FC_SPACING, nullptr);
    FcFontSet* set = FcFontList(nullptr, pat, os);
    FcObjectSetDestroy(os);
    FcPatternDestroy(pat);
    bool anyCjk = false;
    for (int i = 0; set && i < set->nfont; ++i) {
      FcPattern* p = set->fonts[i];
      FcChar8* fam = nullptr;
      if (FcPatternGetString(p, FC_FAMILY, 0, &fam) != FcResultMatch) continue;
      std::string utf8 = reinterpret_cast<const char*>(fam);
      // The length limit leaves room for the "@" form: a name of at most 30 bytes becomes 31 with
      // the "@", and the terminator fills the 32 bytes of lfFaceName.
      std::string ansi = pkUtf8ToAnsi(utf8);
      // Names the code page cannot hold, or too long for a LOGFONT, are left out.
      if (ansi.find('?') != std::string::npos || ansi.size() >= LF_FACESIZE - 1) continue;
      Face f{ansi, {}, 0};
      bool zh = hasLang(p, "zh-cn"), ja = hasLang(p, "ja");
      if (zh) f.charsets.push_back(GB2312_CHARSET);
      if (ja) f.charsets.push_back(SHIFTJIS_CHARSET);
      // A font with none of the three languages still gets ANSI_CHARSET, so the list has a first
      // element.
      if (hasLang(p, "en") || f.charsets.empty()) f.charsets.push_back(ANSI_CHARSET);
      // Stays proportional when the pattern has no spacing value.
      int spacing = FC_PROPORTIONAL;
      FcPatternGetInteger(p, FC_SPACING, 0, &spacing);
      f.pitchAndFamily = spacing == FC_MONO ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
      // A family can come up several times with different languages or spacing. Later ones only
      // add their charsets; the pitch and the first charset stay those of the first.
      auto same = std::find_if(list->begin(), list->end(), [&](const Face& o) { return o.name == f.name; });
      if (same != list->end()) {
        for (BYTE cs : f.charsets)
          if (std::find(same->charsets.begin(), same->charsets.end(), cs) == same->charsets.end())
            same->charsets.push_back(cs);
        continue;
      }
      anyCjk = anyCjk || zh || ja;
      list->push_back(f);
      if (zh || ja) list->push_back({"@" + ansi, f.charsets, f.pitchAndFamily});
    }
    if (set) FcFontSetDestroy(set);
    if (anyCjk) {
      for (const char* alias : {"宋体", "黑体"}) {
        std::string a = pkUtf8ToAnsi(alias);
        list->push_back({a, {GB2312_CHARSET}, VARIABLE_PITCH | FF_SWISS});
        list->push_back({"@" + a, {GB2312_CHARSET}, VARIABLE_PITCH | FF_SWISS});
      }
    }
    std::sort(list->begin(), list->end(), [](const Face& a, const Face& b) { return a.name < b.name; });
  });
  return *list;
}

int callFor(const Face& f, BYTE charset, FONTENUMPROCA proc, LPARAM data) {
  ENUMLOGFONTEXA elf{};
  LOGFONTA& lf = elf.elfLogFont;
  lf.lfHeight = 16;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = charset;
  lf.lfOutPrecision = OUT_TT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  // The struct starts zeroed and the copy stops one byte short, so the name is always terminated.
  strncpy(lf.lfFaceName, f.name.c_str(), LF_FACESIZE - 1);
  strncpy(reinterpret_cast<char*>(elf.elfFullName), f.name.c_str(), LF_FULLFACESIZE - 1);
  strncpy(reinterpret_cast<char*>(elf.elfStyle), "Regular", LF_FACESIZE - 1);
  NEWTEXTMETRICEXA ntm{};
  TEXTMETRICA& tm = ntm.ntmTm;
  tm.tmWeight = FW_NORMAL;
  tm.tmCharSet = charset;
  // TMPF_FIXED_PITCH has the reverse sense of its name: set means variable pitch. So 0x31 (fixed,
  // modern) becomes 0x36, and 0x22 (variable, swiss) becomes 0x27.
  tm.tmPitchAndFamily = static_cast<BYTE>(((f.pitchAndFamily & FIXED_PITCH) ? 0 : TMPF_FIXED_PITCH) | TMPF_VECTOR |
                                          TMPF_TRUETYPE | (f.pitchAndFamily & 0xF0));
  tm.tmDigitizedAspectX = tm.tmDigitizedAspectY = 96;
  return proc(&elf.elfLogFont, &tm, TRUETYPE_FONTTYPE, data);
}

}  // namespace

// Calls back once per face, with its first charset. Returns the callback's last value, or 0 when
// no face matched.
int EnumFontFamiliesA(HDC, LPCSTR face, FONTENUMPROCA proc, LPARAM data) {
  if (!proc) return 0;
  int last = 0;
  for (const Face& f : faces()) {
    if (face && *face && f.name != face) continue;
    last = callFor(f, f.charsets.front(), proc, data);
    if (last == 0) break;
  }
  return last;
}

int EnumFontFamiliesExA(HDC, const LOGFONTA* filter, FONTENUMPROCA proc, LPARAM data, DWORD) {
  if (!proc) return 0;
  std::string wanted;
  BYTE charset = DEFAULT_CHARSET;
  if (filter) {
    // One byte longer than the field, so a name that fills it without a terminator still ends.
    char buf[LF_FACESIZE + 1] = {};
    memcpy(buf, filter->lfFaceName, LF_FACESIZE);
    wanted = buf;
    charset = filter->lfCharSet;
  }
  int last = 0;
  for (const Face& f : faces()) {
    if (!wanted.empty() && f.name != wanted) continue;
    for (BYTE cs : f.charsets) {
      // With DEFAULT_CHARSET a face is reported once per charset, so one covering Chinese,
      // Japanese and English gives three calls.
      if (charset != DEFAULT_CHARSET && cs != charset) continue;
      last = callFor(f, cs, proc, data);
      if (last == 0) return 0;
    }
  }
  return last;
}
