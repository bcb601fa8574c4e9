// What the application's colour set asks of the parts around it: the selected
// tool, the active page's current layer, the tone palette, the colour buttons
// of the palettes and the tone layer made for drawing with a tone. The
// application object answers with the tool manager, the page views and the
// palettes; tests answer with a fake.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxString;

namespace PKTOOL {

class PKLayer;

class PKColorSetHost {
public:
  virtual ~PKColorSetHost() = default;
  // Kind of the tool selected in the tool palette; 0 without one.
  virtual int GetSelectedToolKind() const = 0;
  // Whether the gradation tool's parameters take the colour setting.
  virtual bool GradationUsesColorSetting() const = 0;
  // Whether the top-most page window's view has a layer array.
  virtual bool HasActiveLayerArray() const = 0;
  // That array's current layer, or null.
  virtual const PKLayer* GetCurrentLayer() const = 0;
  // The layer's drawing flags: bit 0 drawing colour, 1 background colour,
  // 2 transparent, 0x10000 grey depth, 0x20000 colour depth.
  virtual uint32_t GetLayerDrawingFlags(const PKLayer* layer) const = 0;
  virtual bool TonePaletteExists() const = 0;
  virtual bool HasCurrentTone() const = 0;
  // A new preview bitmap of the current tone (the caller owns it) and its name.
  virtual HBITMAP MakeCurrentTonePreview(KxString& name) = 0;
  // Grey level of the drawing colour in the colour palette, 0 to 1.
  virtual double GetDrawingColorGreyLevel() const = 0;
  // A new tone layer from the current tone above the current layer of the
  // active page, recorded as one undo step; null when none was made.
  virtual PKLayer* CreateToneLayer() = 0;
  virtual void UpdateActivePageViews() = 0;
  // The four colour buttons of the tool palettes and the colour palette.
  virtual void RefreshColorButtons() = 0;
  // Their tone buttons.
  virtual void RefreshToneButtons() = 0;
  // The tool option palette's view (shown for the gradation tool).
  virtual void RefreshToolOptions() = 0;
};

}  // namespace PKTOOL
