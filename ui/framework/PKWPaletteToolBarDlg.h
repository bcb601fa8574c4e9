// The row of small picture buttons at the top of a palette (the material and
// tone palettes). A click posts the button's command to the palette; while
// the program is idle the buttons are enabled and checked from the palette's
// command state (not while the palette is hidden or rolled up, the main
// window minimised or a modal dialog open: the buttons keep their last state
// then). A button that shows or hides one of the palette's panes takes the
// hint for the pane's state. The space bar never presses a button.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "KxWFBResource.h"
#include "KxWFlatButton.h"
#include "KxWIdleHandler.h"
#include "KxWModelessDialogImplT.h"
#include "KxWToolHintContainer.h"
#include "PKWDialogBarCmdUI.h"

class KxString;

namespace PKTOOL {

class PKCmdUI;

class PKWPaletteToolBarDlg : public KxWModelessDialogImplT<KxWindow>, public KxWIdleHandler {
public:
  struct Button {
    int id;
    int imageLeft;    // where its picture starts in the strip
    UINT hint;        // the hint, or the hint while the pane is shown
    UINT hiddenHint;  // the hint while the pane is hidden (0: the same)
    bool check;
  };

  // Where a bar finds its template, its strings and its picture strip.
  struct Resources {
    HMODULE (*module)();
    UINT templateId;
    uint16_t bitmapId;
  };

  ~PKWPaletteToolBarDlg() override;

  UINT GetTemplateId() override { return m_resources.templateId; }
  const PkDialogTemplate* GetTemplate() override;

  // The framework's control binding: the buttons in the order of the table.
  void BindControls() override;
  int OnInitDialog() override;
  int ProcessWindowMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result,
                           DWORD mapId) override;
  int PreTranslateMessage(MSG* msg) override;
  int OnIdle() override;

  // The hint of the button as the palette's panes are now.
  UINT HintOf(int id) const;
  // The show/hide buttons take their hints again.
  void RefreshShowHints();
  // The palette's command state onto the buttons (when the palette can be used).
  void RefreshCommandState();
  KxWFlatButton* GetButton(int id);
  KxWToolHintContainer& Hints() { return m_hints; }
  PKWDialogBarCmdUI& GetCmdUI() { return m_cmdUI; }

protected:
  // buttons: count entries (at most kMaxButtons) that outlive the bar.
  PKWPaletteToolBarDlg(const Button* buttons, int count, int commandGroup, const Resources& resources);

  // What the palette answers.
  virtual HWND PaletteWindow() const = 0;
  virtual bool PaletteShaded() const = 0;
  virtual void UpdatePaletteCommandUI(PKCmdUI* ui, int group) = 0;
  // Whether the pane a show/hide button stands for is shown.
  virtual bool PaneShown(int id) const = 0;

private:
  void LoadHint(KxString& text, UINT id) const;

  static constexpr int kMaxButtons = 16;
  const Button* m_table;
  int m_count;
  int m_commandGroup;
  Resources m_resources;
  KxWFBResource m_images;
  KxWFlatButton m_buttons[kMaxButtons];
  KxWToolHintContainer m_hints;
  PKWDialogBarCmdUI m_cmdUI;
  bool m_idleRegistered = false;
};

// The bar of a palette window class that answers for itself: its window
// (GetHandle), whether it is rolled up (IsShaded) and its command state
// (UpdateCommandUI). A palette's bar says its buttons and its panes.
template <class Palette>
class PKWPaletteToolBarT : public PKWPaletteToolBarDlg {
protected:
  // palette: not null, outlives the bar.
  PKWPaletteToolBarT(Palette* palette, const Button* buttons, int count, int commandGroup,
                     const Resources& resources)
      : PKWPaletteToolBarDlg(buttons, count, commandGroup, resources), m_palette(palette) {}

  HWND PaletteWindow() const override { return m_palette->GetHandle(); }
  bool PaletteShaded() const override { return m_palette->IsShaded(); }
  void UpdatePaletteCommandUI(PKCmdUI* ui, int group) override { m_palette->UpdateCommandUI(ui, group); }

  Palette* m_palette;  // not owned
};

}  // namespace PKTOOL
