// What the application's palette set asks of a palette window while the
// palettes move onto PKPaletteWindow: its visible and shaded state, showing and
// hiding, the document kinds it serves, its placement kept in a preference
// file, its default size and the name of its placement file.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKLegacyPaletteWindow {
public:
  virtual ~PKLegacyPaletteWindow();

  virtual HWND GetHandle() const = 0;
  virtual int IsVisible() const = 0;
  virtual int IsShaded() const = 0;
  // Records the visible state; with apply set also shows or hides the window.
  virtual void SetVisible(int visible, int apply) = 0;
  virtual void ToggleVisible() = 0;
  virtual void ToggleVisibleNoActivate() = 0;
  virtual void ToggleShade() = 0;
  // Mask of the document-window kinds the palette serves; 0 serves every kind.
  virtual uint32_t GetDocumentKinds() const { return 0; }
  // Creates the window and places it from file, or at its defaults when null.
  virtual void LoadPlacement(KxPreferenceFile* file) = 0;
  // Writes the placement to file and destroys the window; throws on failure.
  virtual void SavePlacement(KxPreferenceFile& file) = 0;
  virtual void GetDefaultSize(int& width, int& height) const = 0;
  // The name of its placement file in the palette preference folder ("Tool" ...).
  virtual const char* GetKindCode() const = 0;

  // Serves the document kind (0 = no document window).
  bool Serves(uint32_t documentKind) const {
    uint32_t kinds = GetDocumentKinds();
    return kinds == 0 || (documentKind & kinds) != 0;
  }
};

}  // namespace PKTOOL
