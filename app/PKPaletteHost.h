// What the palette set asks of the application: the palettes themselves (each
// made by its subsystem's factory; null for a palette not built yet), the main
// frame and its MDI client, the kind of the top document window, the palette
// preference folder, and the property palette's remembered position.
#pragma once

#include <cstdint>

#include "KxFilePath.h"
#include "win32/base.h"

namespace PKTOOL {

class PKPaletteWindow;

class PKPaletteHost {
public:
  enum Slot : int {
    kToolOption, kTool, kCustomTool, kTone, kNavigator, kLayer, kMaterial,
    kColor, kHistory, kAction, kProperty, kTransform, kSlotCount
  };

  virtual ~PKPaletteHost();
  // A new palette of the slot, owned by the caller; null when none exists.
  virtual PKPaletteWindow* CreatePalette(int slot) = 0;
  virtual HWND GetMainFrame() const = 0;
  virtual HWND GetMDIClient() const = 0;
  // The kind bit of the top document window; 0 when there is none.
  virtual uint32_t GetTopDocumentKind() const { return 0; }
  // The "Palette" folder of the preference folder.
  virtual KxFilePath GetPaletteFolder() const = 0;
  // The application finished its start-up (placements are saved only then).
  virtual int IsInitialized() const { return 1; }
  // The first entry of the property palette position list, when it has one.
  virtual bool GetPropertyPalettePosition(POINT& /*leftTop*/) const { return false; }
};

}  // namespace PKTOOL
