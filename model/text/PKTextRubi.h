// One ruby run: small characters set beside (vertical text) or above
// (horizontal text) the base words firstWord..lastWord of a text block, spread
// and placed along them by its flags. Sizes and distances are points.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "KxString.h"
#include "win32/base.h"

namespace PKTOOL {

class PKTextRubi {
public:
  enum : uint32_t {
    kSpreadEdges = 0x1,   // free length in n-1 gaps (from edge to edge)
    kSpreadAround = 0x2,  // n+1 gaps
    kSpreadEven = 0x4,    // n gaps
    kFixedSpacing = 0x8,  // the spacing between characters
    kSpacingMask = 0xF,
    kAtStart = 0x10,
    kCentred = 0x20,
    kAtEnd = 0x40,
  };

  PKTextRubi() = default;
  PKTextRubi(const PKTextRubi& other) = default;
  PKTextRubi& operator=(const PKTextRubi& other) = default;
  virtual ~PKTextRubi();

  const KxString& GetText() const { return m_text; }
  void SetText(const char* text) { m_text = text; }
  uint32_t GetFlags() const { return m_flags; }
  void SetFlags(uint32_t flags) { m_flags = flags; }
  KxString GetFace() const { return m_fontName; }
  void SetFace(const char* face) { m_fontName = face; }
  double GetSize() const { return m_size; }
  void SetSize(double points) { m_size = points; }
  double GetDistance() const { return m_distance; }
  void SetDistance(double points) { m_distance = points; }
  double GetShift() const { return m_shift; }
  void SetShift(double points) { m_shift = points; }
  double GetSpacing() const { return m_spacing; }
  void SetSpacing(double points) { m_spacing = points; }
  int32_t GetFirstWord() const { return m_firstWord; }
  int32_t GetLastWord() const { return m_lastWord; }
  void SetWords(int32_t first, int32_t last) {
    m_firstWord = first;
    m_lastWord = last;
  }
  const KxRect& GetBounds() const { return m_bounds; }
  void SetBounds(const KxRect& bounds) { m_bounds = bounds; }

  // The largest character height (vertical) or width (horizontal) of the text
  // in the font; 0 for an empty ruby.
  int GetCrossSize(HDC dc, int vertical, HFONT font) const;
  // Places the ruby against the base rectangle (pixels at the resolution) with
  // the ruby's font selected in the DC. measureOnly: the rectangle becomes the
  // ruby's; else the ruby is drawn and the rectangle is left alone.
  void Place(HDC dc, KxRect& base, double resolution, int vertical, int measureOnly) const;

private:
  friend class PKText;
  KxString m_text;
  uint32_t m_flags = kSpreadEdges | kAtStart;
  KxString m_fontName;
  double m_size = 0.0;
  double m_distance = 0.0;
  double m_shift = 0.0;
  double m_spacing = 0.0;
  int32_t m_firstWord = 0;
  int32_t m_lastWord = 0;
  KxRect m_bounds;
};

}  // namespace PKTOOL
