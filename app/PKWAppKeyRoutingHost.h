// The application's answers to key routing: the main frame, the name edit open
// in place, the modal state, the palettes of the palette set and the colour
// set, and the tools of the registry's tool host. Document windows and the
// action palette are not part of the program yet; for them the base's answers
// stand (none there).
#pragma once

#include "PKKeyRoutingHost.h"

namespace PKTOOL {

class PKDocWindow;
class PKWApp;

class PKWAppKeyRoutingHost : public PKKeyRoutingHost {
public:
  explicit PKWAppKeyRoutingHost(PKWApp& app) : m_app(app) {}

  HWND GetMainFrame() const override;
  HWND GetInPlaceEdit() const override;
  int IsInterfaceEnabled() const override;
  // The document windows, top first; their key handling (ordinary keys to
  // OnKeyDown, Shift, Ctrl and Alt to OnKeyUp).
  int GetDocumentWindowCount() const override;
  HWND GetDocumentWindow(int index) const override;
  int DocumentKeyDown(HWND document, uint32_t key, int down) override;
  int DocumentModifierKey(HWND document, uint32_t key, int down) override;
  int GetPaletteWindowCount() const override;
  HWND GetPaletteWindow(int index) const override;
  int32_t GetCurrentColorKind() const override;
  int SelectColorKind(int32_t kind) override;
  // Tools through the registry's tool host.
  int32_t GetActiveToolKind() const override;
  int32_t GetSelectedToolKind() const override;
  void SelectToolKind(int32_t kind) override;

private:
  PKDocWindow* FindDocWindow(HWND handle) const;

  PKWApp& m_app;
};

}  // namespace PKTOOL
