// The application object's answers to the palette set: the palettes that the
// program has (the action palette, and the tool palettes through the
// registry's toolPalettes entry; each other palette subsystem's factory joins
// here when it is built, and until then no window stands in for one), the
// main frame,
// the palette preference folder and the property palette's remembered place.
#pragma once

#include <memory>

#include "PKPaletteHost.h"

namespace PKTOOL {

class PKApp;

class PKAppPaletteHost : public PKPaletteHost {
public:
  explicit PKAppPaletteHost(PKApp& app);
  ~PKAppPaletteHost() override;

  PKPaletteWindow* CreatePalette(int slot) override;
  HWND GetMainFrame() const override;
  HWND GetMDIClient() const override;
  KxFilePath GetPaletteFolder() const override;
  int IsInitialized() const override;
  bool GetPropertyPalettePosition(POINT& leftTop) const override;
  // The kind of the top document window (0: none).
  uint32_t GetTopDocumentKind() const override;

private:
  PKApp& m_app;
};

}  // namespace PKTOOL
