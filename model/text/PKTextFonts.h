// Fonts of text layout and drawing: made per word or ruby from the
// application's font list and deleted after use, also when a step throws; the
// DC's own font is put back when the last selection ends.
#pragma once

#include "win32/base.h"
#include <algorithm>
#include <cstring>

#include "KxLength.h"
#include "PKTextWord.h"

#include "win32/font.h"
#include "win32/gdi.h"

namespace PKTOOL {

// Points as pixels at the resolution, rounded. Lengths read from files may be
// any size: they stop at a million pixels, far beyond any extent, so that the
// sums of a layout stay in range.
inline int TextPointsToPixels(double points, double resolution) {
  constexpr int kLimit = 1 << 20;
  return std::clamp(KxLength(points, KxLength::kUnitPoint).GetAsPixel(resolution), -kLimit, kLimit);
}

// The extent of a text in the selected font: along the baseline by the font's height.
inline SIZE TextExtent(HDC dc, const char* text) {
  SIZE size{0, 0};
  GetTextExtentPoint32A(dc, text, static_cast<int>(strlen(text)), &size);
  return size;
}

// Owns one font handle; null when the font could not be made.
class PKTextFontHandle {
public:
  PKTextFontHandle() = default;
  explicit PKTextFontHandle(HFONT font) : m_font(font) {}
  ~PKTextFontHandle() { Reset(); }
  PKTextFontHandle(const PKTextFontHandle&) = delete;
  PKTextFontHandle& operator=(const PKTextFontHandle&) = delete;
  void Reset(HFONT font = nullptr) {
    if (m_font) DeleteObject(m_font);
    m_font = font;
  }
  HFONT Get() const { return m_font; }
  explicit operator bool() const { return m_font != nullptr; }

private:
  HFONT m_font = nullptr;
};

// The fonts of the word being laid out or drawn, kept for the words after it
// while their face, size and style stay alike: one font per run of such
// words instead of one per word.
class PKTextWordFonts {
public:
  // `make(word, horizontal, vertical)` makes a word's fonts (either may be null).
  template <class Make>
  void Take(const PKTextWord& word, Make make) {
    if (m_word && Alike(*m_word, word)) return;
    HFONT h = nullptr, v = nullptr;
    make(word, h, v);
    m_horizontal.Reset(h);
    m_vertical.Reset(v);
    m_word = &word;
  }
  HFONT Horizontal() const { return m_horizontal.Get(); }
  HFONT Vertical() const { return m_vertical.Get(); }

private:
  static bool Alike(const PKTextWord& a, const PKTextWord& b) {
    constexpr int32_t kStyle = PKTextWord::kBold | PKTextWord::kItalic | PKTextWord::kUnderline | PKTextWord::kStrikeOut;
    return a.GetSize() == b.GetSize() && ((a.GetFlags() ^ b.GetFlags()) & kStyle) == 0 &&
           a.GetFontName() == b.GetFontName();
  }
  const PKTextWord* m_word = nullptr;
  PKTextFontHandle m_horizontal, m_vertical;
};

// Selects fonts into a DC and, when it ends, selects the DC's first font back
// (so that no font of ours stays selected when it is deleted).
class PKTextFontScope {
public:
  explicit PKTextFontScope(HDC dc) : m_dc(dc) {}
  ~PKTextFontScope() {
    if (m_selected) SelectObject(m_dc, m_original);
  }
  PKTextFontScope(const PKTextFontScope&) = delete;
  PKTextFontScope& operator=(const PKTextFontScope&) = delete;
  void Select(HFONT font) {
    if (!font) return;
    HGDIOBJ old = SelectObject(m_dc, font);
    if (!m_selected) m_original = old;
    m_selected = true;
  }

private:
  HDC m_dc;
  HGDIOBJ m_original = nullptr;
  bool m_selected = false;
};

}  // namespace PKTOOL
