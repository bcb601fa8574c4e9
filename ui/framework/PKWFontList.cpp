#include "PKWFontList.h"

#include <cstring>

#include "KxString.h"

void PKWFontList::AddFontInfo(_FONT_INFO info) {
  m_fonts.SetSize(m_fonts.GetCount() + 1);
  m_fonts[m_fonts.GetCount() - 1] = info;
}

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
  if (index >= 0 && index < m_fonts.GetCount()) s = m_fonts[index].faceName;
  return s;
}

int PKWFontList::FaceNameLess(const _FONT_INFO& a, const _FONT_INFO& b) {
  return strcmp(a.faceName, b.faceName) < 0;
}
