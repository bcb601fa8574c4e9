// The font list: one record per font family, kept sorted by face name.
#pragma once

#include "KxTArray.h"
#include "win32/base.h"

class KxString;

class PKWFontList {
 public:
  struct _FONT_INFO {
    char faceName[32];  // null-terminated multibyte face name
    BYTE charSet;
    BYTE pitchAndFamily;
    int32_t fontType;
  };
  typedef int (*LessThan)(const _FONT_INFO& a, const _FONT_INFO& b);

  void AddFontInfo(_FONT_INFO info);
  // Selection sort with the predicate; fewer than two records stay as they are.
  void SortFontInfos(LessThan less);
  KxString GetFaceName(int index) const;
  int GetCount() const { return m_fonts.GetCount(); }
  // The font list's order: face names by their bytes, ascending.
  static int FaceNameLess(const _FONT_INFO& a, const _FONT_INFO& b);

  KxTArray<_FONT_INFO> m_fonts;
};
