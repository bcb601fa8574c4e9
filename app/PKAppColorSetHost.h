// The application's answers to its colour set: the active tool, the current
// layer of the top page view and what a drawing colour does on it (any of
// the four colours; grey or colour depth for 8-bit and deeper layers, where
// the colour palette's grey level sets the drawing colour's density), and
// the refresh of the colour buttons of the tool and colour palettes, and the
// tone palette's chosen tone with its picture, and the tone layer a stroke
// drawn with the tone colour goes on (one undo step of the active page).
#pragma once

#include "PKColorSetHost.h"

namespace PKTOOL {

class PKApp;
class PKAppColorHost;

class PKAppColorSetHost : public PKColorSetHost {
public:
  explicit PKAppColorSetHost(PKAppColorHost& colorHost) : m_colorHost(colorHost) {}
  void SetApp(PKApp* app) { m_app = app; }

  int GetSelectedToolKind() const override;
  bool GradationUsesColorSetting() const override { return true; }
  bool HasActiveLayerArray() const override;
  const PKLayer* GetCurrentLayer() const override;
  uint32_t GetLayerDrawingFlags(const PKLayer* layer) const override;
  bool TonePaletteExists() const override;
  bool HasCurrentTone() const override;
  // The chosen tone's 30 x 30 icon and its label; null (and no name) when
  // its icon cannot be made.
  HBITMAP MakeCurrentTonePreview(KxString& name) override;
  double GetDrawingColorGreyLevel() const override;
  PKLayer* CreateToneLayer() override;
  void UpdateActivePageViews() override;
  void RefreshColorButtons() override;
  void RefreshToneButtons() override;
  void RefreshToolOptions() override;

private:
  PKApp* m_app = nullptr;
  PKAppColorHost& m_colorHost;
};

}  // namespace PKTOOL
