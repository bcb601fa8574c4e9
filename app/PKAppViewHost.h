// The application's answers to the page views: the preferences they read
// (zoom list, print-size zoom, linked scrolling, rotation step, transparency
// colours, display quality) and the page views of the page windows in window
// order, the tool manager's feedback after a paint, and the navigator
// palette's overview (through its link, when the program has the palette).
// The application object owns one and the start-up wiring installs it.
#pragma once

#include "PKViewHost.h"

namespace PKTOOL {

class PKApp;
class PKNavigatorLink;

class PKAppViewHost : public PKViewHost {
public:
  explicit PKAppViewHost(PKApp& app) : m_app(app) {}
  // Uninstalls itself when it is still the installed host.
  ~PKAppViewHost() override;

  int GetZoomListEntry(int index) const override;
  double GetPrintScaleView() const override;
  // The print-size zoom preference is out of range: asks on the main window
  // whether to set it, and on Yes opens the preferences at the zoom and angle
  // page (1 then).
  int AskPrintScalePreferences() override;
  int GetPageViewLink() const override;
  int GetRotationStep() const override;
  uint32_t GetTransparenceColor() const override;
  int GetTransparenceArea() const override;
  int GetPageQualityType() const override;
  // The application's flat-button sets and its plain user-interface font.
  KxWFBResource* GetButtonResource(int index) const override;
  HFONT GetUIFont() const override;
  // The layer palette takes the active page's layer list again.
  void RefreshLayerPalette() override;
  // The tool manager's active tool redraws its feedback.
  void OnToolViewPaint(PKPageView* view) override;
  // The active tool learns which window area the view painted again.
  void OnToolAreaRedrawn(PKPageView* view, const KxRect& rect) override;
  // The navigator palette, when the program has one.
  PKPageView* GetNavigatorView() const override;
  void RefreshNavigatorFrame() override;
  void ShowNavigatorDrag(const KxPoint* start, const KxPoint* end) override;
  int IsNavigatorShowingPage() const override;
  void RedrawNavigatorPageRect(const KxRect& pageRect) override;

  static constexpr uint32_t kAlertPrintScaleUnset = 0x90000808u;  // Yes and No

private:
  PKNavigatorLink* Navigator() const;
  PKApp& m_app;
};

}  // namespace PKTOOL
