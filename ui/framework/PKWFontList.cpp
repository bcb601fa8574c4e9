/*
 * Collects the installed font faces through GDI and makes fonts from them. Build enumerates the
 * families twice, first for the ordinary faces and then for the vertical ones, whose names begin
 * with '@', and joins each vertical form to the entry of the same name. It then sorts by name,
 * which the prefix search in FindFace benefits from. CreateFont starts from the logical font kept
 * for the found face and overrides size and style.
 */
#include "PKWFontList.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "KxLength.h"
#include "KxString.h"
#include "win32/gdi.h"
#include "win32/user.h"

namespace {

constexpr const char* kProgramFont = "Quillpage-EXP";

// The face name of a logical font, which need not be terminated in its field.
void FaceOf(const LOGFONTA& font, char* out, size_t size) {
  size_t n = strnlen(font.lfFaceName, sizeof font.lfFaceName);
  if (n >= size) n = size - 1;
  memcpy(out, font.lfFaceName, n);
  out[n] = 0;
}

// The default face's name (string resource 1 of the program).
KxString DefaultFace() {
  KxString name;
  name.LoadString(1);
  return name;
}

}  // namespace

PKWFontList::~PKWFontList() = default;

void PKWFontList::AddFontInfo(_FONT_INFO info) {
  m_fonts.SetSize(m_fonts.GetCount() + 1);
  m_fonts[m_fonts.GetCount() - 1] = info;
}

// A selection sort that lets a later equal entry replace the current choice, so equal entries do
// not keep their order. AddFace lets each name in once, so this does not affect Build.
void PKWFontList::SortFontInfos(LessThan less) {
  int n = m_fonts.GetCount();
  for (int i = 0; i + 1 < n; ++i) {
    int smallest = i;
    for (int j = i + 1; j < n; ++j)
      if (!less(m_fonts[smallest], m_fonts[j])) smallest = j;
    if (smallest != i) {
      _FONT_INFO t = m_fonts[i];
      m_fonts[i] = m_fonts[smallest];
      m_fonts[smallest] = t;
    }
  }
}

KxString PKWFontList::GetFaceName(int index) const {
  KxString s;
  GetFaceName(s, index);
  return s;
}

void PKWFontList::GetFaceName(KxString& name, int index) const {
  if (index >= 0 && index < m_fonts.GetCount()) name = m_fonts[index].faceName;
}

int PKWFontList::FaceNameLess(const _FONT_INFO& a, const _FONT_INFO& b) {
  return strcmp(a.faceName, b.faceName) < 0;
}

int PKWFontList::FindExact(const char* name) const {
  for (int i = 0; i < m_fonts.GetCount(); ++i)
    if (strcmp(m_fonts[i].faceName, name) == 0) return i;
  return -1;
}

// Answers the first match in list order. In a sorted list the bare name precedes its longer
// variants ("Arial" before "Arial Black"), so an exact match wins when there is one. An empty
// prefix matches entry 0.
int PKWFontList::FindPrefix(const char* prefix) const {
  size_t n = strlen(prefix);
  for (int i = 0; i < m_fonts.GetCount(); ++i)
    if (strncmp(m_fonts[i].faceName, prefix, n) == 0) return i;
  return -1;
}

void PKWFontList::AddFace(const LOGFONTA& font) {
  char name[260];
  FaceOf(font, name, sizeof name);
  // Vertical faces are left to EnumVerticalProc, and for a repeated name the first logical font is
  // kept.
  if (name[0] == '@' || FindExact(name) >= 0) return;
  _FONT_INFO info{};
  memcpy(info.faceName, name, sizeof name);
  info.horizontal = font;
  AddFontInfo(info);
}

int CALLBACK PKWFontList::EnumAllProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  if (font) reinterpret_cast<PKWFontList*>(data)->AddFace(*font);
  return 1;
}

int CALLBACK PKWFontList::EnumFilteredProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  // A face dropped here gets no vertical form from this pass either, since EnumVerticalProc only
  // completes existing entries.
  if (font && font->lfCharSet != 128 && font->lfCharSet != 129 && font->lfCharSet != 136)
    reinterpret_cast<PKWFontList*>(data)->AddFace(*font);
  return 1;
}

int CALLBACK PKWFontList::EnumVerticalProc(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
  if (!font) return 1;
  auto* list = reinterpret_cast<PKWFontList*>(data);
  char name[260];
  FaceOf(*font, name, sizeof name);
  if (name[0] != '@') return 1;
  int index = list->FindExact(name + 1);
  if (index >= 0) {
    list->m_fonts[index].vertical = *font;
    list->m_fonts[index].hasVertical = 1;
  }
  return 1;
}

int PKWFontList::Build(int filter) {
  m_fonts.RemoveAll();
  HDC dc = GetDC(nullptr);
  // The result is the callback's last return value. Both callbacks return 1, so 0 means that none
  // was reached, and the list is left empty.
  int result = EnumFontFamiliesA(dc, nullptr, filter ? EnumFilteredProc : EnumAllProc, (LPARAM)this);
  if (result == 0) {
    m_fonts.RemoveAll();
    ReleaseDC(nullptr, dc);
    return 0;
  }
  // Has to follow the first pass, because it looks up each vertical face by the name without '@'.
  EnumFontFamiliesA(dc, nullptr, EnumVerticalProc, (LPARAM)this);
  SortFontInfos(FaceNameLess);
  ReleaseDC(nullptr, dc);
  return 1;
}

// Tries the given name, then the default face, then settles for entry 0. That index is usable only
// in a list with entries, so CreateFont checks the count first.
int PKWFontList::FindFace(const char* face) const {
  int index = face ? FindPrefix(face) : -1;
  if (index < 0) index = FindPrefix(DefaultFace().GetStr());
  return index < 0 ? 0 : index;
}

int PKWFontList::HasProgramFont() const { return FindPrefix(kProgramFont) >= 0 ? 1 : 0; }

// The caller owns the returned font and must delete it with DeleteObject.
HFONT PKWFontList::CreateFont(const char* face, double size, int bold, int italic, int underline,
                              int strikeOut, int vertical, double resolution) const {
  LOGFONTA font{};
  if (m_fonts.GetCount() > 0) {
    const _FONT_INFO& info = m_fonts[FindFace(face)];
    // A face without a vertical form uses its horizontal one, still turned by the escapement
    // below.
    font = vertical && info.hasVertical ? info.vertical : info.horizontal;
  } else {
    // Nothing was enumerated: ask for the face by name and let the system map it.
    font.lfCharSet = DEFAULT_CHARSET;
    snprintf(font.lfFaceName, sizeof font.lfFaceName, "%s%s", vertical ? "@" : "", face ? face : "");
  }
  font.lfHeight = -KxLength(size, KxLength::kUnitPoint).GetAsPixel(resolution);
  font.lfWidth = 0;
  // Escapement counts tenths of a degree, so 2700 is 270 degrees.
  if (vertical) font.lfEscapement = 2700;
  // Without bold, the weight that came with the enumerated face stays.
  if (bold) font.lfWeight = FW_BOLD;
  if (italic) font.lfItalic = 1;
  if (underline) font.lfUnderline = 1;
  if (strikeOut) font.lfStrikeOut = 1;
  font.lfQuality = PROOF_QUALITY;
  return CreateFontIndirectA(&font);
}
