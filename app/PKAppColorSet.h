// The application's one set of drawing colours: the drawing colour, the
// background colour, transparent and the current screen tone used as a colour;
// which of them is current and which the current tool and layer allow. The
// palettes' colour buttons mirror it, the drawing tools ask it for the value to
// draw with, and shortcut keys select colours through it as the colour-choice
// tool kinds 47-50.
#pragma once

#include <cstdint>

#include "KxString.h"
#include "win32/base.h"

namespace PKTOOL {

class PKColorSetHost;
class PKLayer;

// The colour-choice tool kinds 47-50 stand for the four colours.
bool IsColorChoiceKind(int toolKind);

class PKAppColorSet {
public:
  enum { kDrawing = 0, kBackground = 1, kTransparent = 2, kTone = 3, kColorCount = 4 };
  static constexpr int kFirstColorKind = 47;

  // host may be null: every query then takes its "nothing there" answer.
  explicit PKAppColorSet(PKColorSetHost* host = nullptr);
  ~PKAppColorSet();
  PKAppColorSet(const PKAppColorSet&) = delete;
  PKAppColorSet& operator=(const PKAppColorSet&) = delete;

  void SetHost(PKColorSetHost* host) { m_host = host; }

  int GetCurrentIndex() const { return m_current; }
  uint32_t GetColorAt(int index) const;
  uint32_t GetCurrentColor() const { return GetColorAt(m_current); }
  bool IsAvailable(int index) const { return index >= 0 && index < kColorCount && m_available[index] != 0; }

  // Makes the index current without asking whether it is available.
  void SelectColor(int index);
  int GetCurrentColorKind() const;
  bool IsColorKindAvailable(int toolKind) const;
  // A colour kind that is available and not current becomes current: true.
  bool SelectColorForKind(int toolKind);

  static bool IsToneCapableTool(int toolKind);
  // toolKind 0: no tool.
  bool CanDrawWithTone(int toolKind) const;
  bool BeginToneDrawing(int toolKind);
  PKLayer* CreateToneLayer();

  int GetCurrentAlpha() const;
  // The colour palette's grey level (0..1); 1 without a host.
  double GetDrawingGreyLevel() const;
  uint32_t GetCurrentArgb() const;
  void GetToneName(KxString& out) const { out = m_toneName; }
  HBITMAP GetToneBitmap() const { return m_toneBitmap; }

  void OnToneChanged();
  void UpdateFromCurrentLayer();
  void RefreshColorUI();

private:
  PKColorSetHost* m_host;
  uint32_t m_colors[kColorCount] = {0x00000000u, 0x00ffffffu, 0, 0};
  int32_t m_current = 0;
  int32_t m_available[kColorCount] = {};
  HBITMAP m_toneBitmap = nullptr;
  KxString m_toneName;
};

}  // namespace PKTOOL
