/*
 * Implements font handles: creation copies a LOGFONTA into a FontObject, and the costly search for
 * a font file waits until realized is first called. Drawing code reaches the instance through
 * selectedFont, which falls back to a stock font when the DC holds no valid one. Stock fonts are
 * made on demand under a lock and shared by the process. pkResolveFontFile matches a face
 * directly, without making a font object.
 */
#include "FontObject.h"

#include <cstring>
#include <mutex>

#include "win32/codepage.h"

namespace pk::text {

// A null `out` asks for the size needed; a buffer that is too small gets 0 and is left untouched.
int FontObject::describe(int size, void* out) const {
  if (!out) return static_cast<int>(sizeof(LOGFONTA));
  if (size < static_cast<int>(sizeof(LOGFONTA))) return 0;
  memcpy(out, &logfont, sizeof logfont);
  return static_cast<int>(sizeof(LOGFONTA));
}

FontInstance* FontObject::realized() {
  // The flag is set before the attempt, so a font that matched no file is not searched for again
  // at each draw.
  if (!realizeTried) {
    realizeTried = true;
    instance = realizeFont(logfont);
  }
  return instance.get();
}

FontInstance* selectedFont(pk::gdi::DC& dc) {
  auto* font = pk::gdi::find<FontObject>(dc.font);
  if (!font) font = pk::gdi::find<FontObject>(pk::gdi::pkStockFont(SYSTEM_FONT));
  return font ? font->realized() : nullptr;
}

}  // namespace pk::text

using pk::text::FontObject;

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = std::make_unique<FontObject>();
  font->logfont = *lf;
  // A caller may fill all LF_FACESIZE bytes without a terminator; later code reads the name as a C
  // string.
  font->logfont.lfFaceName[LF_FACESIZE - 1] = 0;
  return static_cast<HFONT>(pk::gdi::addObject(std::move(font)));
}

HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                  DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                  DWORD quality, DWORD pitchAndFamily, LPCSTR face) {
  LOGFONTA lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Compared with 0 before narrowing: a plain cast to BYTE would turn 256 into 0 and lose the
  // flag.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // Copies one byte less than the array holds, so the zero from the initialiser stays as
  // terminator.
  if (face) strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return CreateFontIndirectA(&lf);
}

// Stock fonts: the UI face at 9 points (12 pixels at 96 dots per inch) for the
// variable-pitch ones, a monospaced face for the fixed ones. Made once, never deleted.
HGDIOBJ pk::gdi::pkStockFont(int index) {
  static std::mutex lock;
  static HGDIOBJ fonts[DEFAULT_GUI_FONT + 1] = {};
  if (index < OEM_FIXED_FONT || index > DEFAULT_GUI_FONT || index == 15) return nullptr;
  // Held from the test to the assignment; otherwise two threads could each make an object for the
  // same index.
  std::lock_guard<std::mutex> g(lock);
  if (!fonts[index]) {
    bool fixed = index == OEM_FIXED_FONT || index == ANSI_FIXED_FONT || index == SYSTEM_FIXED_FONT;
    auto font = std::make_unique<FontObject>();
    font->logfont.lfHeight = -12;
    font->logfont.lfWeight = FW_NORMAL;
    font->logfont.lfCharSet = GB2312_CHARSET;
    font->logfont.lfPitchAndFamily = fixed ? (FIXED_PITCH | FF_MODERN) : (VARIABLE_PITCH | FF_SWISS);
    std::string face = fixed ? "Monospace" : pkUtf8ToAnsi("宋体");
    strncpy(font->logfont.lfFaceName, face.c_str(), LF_FACESIZE - 1);
    font->stock = true;
    fonts[index] = pk::gdi::addObject(std::move(font));
  }
  return fonts[index];
}

BOOL EnableEUDC(BOOL) { return TRUE; }

bool pkResolveFontFile(LPCSTR face, LONG weight, BOOL italic, char* path, size_t pathSize, int* index) {
  std::string name = face ? pkAnsiToUtf8(face) : std::string();
  // A leading '@' marks the face for vertical writing and is not part of the name to match.
  if (!name.empty() && name[0] == '@') name.erase(0, 1);
  pk::text::FontFileMatch m;
  if (!pk::text::matchFontFile(name, weight, italic != 0, m)) return false;
  if (path && pathSize) {
    std::string ansi = pkUtf8ToAnsi(m.path);
    // Leaves room for the terminator: with pathSize 10 at most 9 bytes are copied.
    size_t n = std::min(ansi.size(), pathSize - 1);
    memcpy(path, ansi.data(), n);
    path[n] = 0;
  }
  if (index) *index = m.index;
  return true;
}
