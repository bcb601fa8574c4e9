// The installed font faces for the text features: one record per face, unique
// by name and sorted by the names' bytes, with the face's logical font and,
// when installed, that of its vertical ("@") form. Built once by the
// application; fonts for text are created through it. UI thread only.
#pragma once

#include "KxTArray.h"
#include "win32/base.h"
#include "win32/font.h"

class KxString;

class PKWFontList {
 public:
  struct _FONT_INFO {
    char faceName[260];  // null-terminated multibyte face name
    LOGFONTA horizontal;
    LOGFONTA vertical;   // zero when there is no vertical form
    int hasVertical;
  };
  typedef int (*LessThan)(const _FONT_INFO& a, const _FONT_INFO& b);

  PKWFontList() = default;
  virtual ~PKWFontList();

  // Enumerates the installed faces (filter non-zero: without the Shift-JIS,
  // Hangul and Big5 character sets), attaches the vertical forms and sorts.
  // 0 with an empty list when nothing could be enumerated.
  int Build(int filter);
  void AddFontInfo(_FONT_INFO info);
  // Selection sort with the predicate; fewer than two records stay as they are.
  void SortFontInfos(LessThan less);
  KxString GetFaceName(int index) const;
  void GetFaceName(KxString& name, int index) const;
  int GetCount() const { return m_fonts.GetCount(); }
  // The first face whose name begins with the given name; else the first that
  // begins with the default face (string resource 1); else 0. Callers check
  // that the list is not empty.
  int FindFace(const char* face) const;
  // 1 when the program's own text font is installed.
  int HasProgramFont() const;
  // A font of the face (found as FindFace does) at size points for the
  // resolution, owned by the caller; null on failure. With an empty list the
  // face is asked of the system by its name (which falls back to its default).
  HFONT CreateFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                   int vertical, double resolution) const;
  // The font list's order: face names by their bytes, ascending.
  static int FaceNameLess(const _FONT_INFO& a, const _FONT_INFO& b);

  // The enumeration callbacks; data is the list.
  static int CALLBACK EnumAllProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type, LPARAM data);
  static int CALLBACK EnumFilteredProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type,
                                       LPARAM data);
  static int CALLBACK EnumVerticalProc(const LOGFONTA* font, const TEXTMETRICA* metrics, DWORD type,
                                       LPARAM data);

  KxTArray<_FONT_INFO> m_fonts;

 private:
  void AddFace(const LOGFONTA& font);
  int FindExact(const char* name) const;
  int FindPrefix(const char* prefix) const;
};
