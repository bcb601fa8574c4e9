// A font held either attached (someone else's handle, only forgotten) or
// owned (made by Create and deleted with the object).
#pragma once

#include "win32/gdi.h"

class KxFont {
 public:
  KxFont() = default;
  explicit KxFont(HFONT font) { Attach(font); }
  KxFont(const KxFont& other) { Attach(other.m_hFont); }
  KxFont& operator=(const KxFont& other) {
    Attach(other.m_hFont);
    return *this;
  }
  KxFont& operator=(HFONT font) {
    Attach(font);
    return *this;
  }
  virtual ~KxFont();

  // Holds the font attached; the owned flag is cleared (release an owned font with Destroy first).
  void Attach(HFONT font);
  void Detach();
  // Deletes the held font, whoever made it.
  void Destroy();
  BOOL IsValid() const { return m_hFont != nullptr; }
  operator HFONT() const { return m_hFont; }

  // A font of `points` points on the context (the screen's when null); style
  // bits: 1 bold, 2 italic, 4 underline, 8 strike-out. Error 8 when it cannot be made.
  void Create(HDC dc, const char* face, int, int points, int style);

 private:
  int m_nAttached = 0;
  int m_nOwned = 0;
  HFONT m_hFont = nullptr;
};
