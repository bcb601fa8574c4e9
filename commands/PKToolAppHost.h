// What the tools and the tool palettes ask of the application object above
// them: the preferences they read, the data folders their setting files and
// brush patterns live in, the colour choices of the colour set, the shortcut
// table with the command-name map and the command states of the menus, and
// the automatic scan while it records a placement. The application wires its
// object into the services registry (PKServices::toolApp); with none wired, as
// in the tools' and palettes' own tests, the base answers stand: the factory
// preferences, no data folder, black as every colour choice, no shortcut
// table, a command-name map of its own and no automatic scan.
// User-interface thread only.
#pragma once

#include <cstdint>

#include "win32/base.h"

class KxFilePath;
class PKWFontList;

namespace PKTOOL {

class PKAccelerator;
class PKCmdUI;
class PKMapResource;
class PKPlacementRecorder;
class PKLayer;
class PKRulerVanishV3;
struct PKTextSettings;

class PKToolAppHost {
public:
  virtual ~PKToolAppHost();

  // ---- Preferences ----
  // The cursor preference of a pressure tool kind (15 to 20); 0 for others.
  virtual int GetCursorType(int32_t /*toolKind*/) const { return 0; }
  // "PrefPageAutoScroll" and "PrefPageHandToolWholeSizeView".
  virtual int IsPageAutoScroll() const { return 1; }
  virtual int IsHandToolWholeSizeView() const { return 0; }
  // "PrefUndoTime" in seconds.
  virtual double GetUndoTime() const { return 0.2; }
  // "PrefRulerHorzGap" (vertical 0) and "PrefRulerVertGap", the gaps the
  // ruler cut leaves, in millimetres.
  virtual double GetRulerCutGap(int vertical) const { return vertical ? 5.0 : 3.0; }
  // Sets that gap (millimetres); the application saves it with its
  // preferences. The base keeps nothing.
  virtual void SetRulerCutGap(int /*vertical*/, double /*millimetres*/) {}
  // "PrefRulerFrameLineWidth" in millimetres: the line width of a ruler
  // drawn with a shape tool (its second width is the vertical gap above).
  virtual double GetRulerFrameLineWidth() const { return 1.0; }
  // "PrefPageTransparenceColor", the colour a page shows where it is
  // transparent, as a GDI colour value; white without an application.
  virtual uint32_t GetPageTransparencyColor() const { return 0x00ffffff; }
  // This start resets the tool settings (a start with Shift held chose it).
  virtual int IsToolResetStart() const { return 0; }
  // Whether this start takes the factory colour sets, or grey sets, in place
  // of the user's (the preferences' reset choices).
  virtual int IsColorSetResetStart() const { return 0; }
  virtual int IsGraySetResetStart() const { return 0; }
  // The layer palette's thumbnail size (0 none, 1 large, 2 small) and the
  // background colour of its selected rows (a Windows colour word).
  virtual int GetLayerPaletteThumbnailMode() const { return 0; }
  virtual uint32_t GetSelectedLayerColor() const { return 0x00ff9696; }
  // The property palette's display mode ("LayerPropertySimple"): 1 the
  // simple attribute page, else the detailed one.
  virtual int GetLayerPropertySimple() const { return 1; }
  virtual void SetLayerPropertySimple(int) {}
  // The property palette's remembered screen position for a page kind of the
  // layer page (0 the attribute tab): 1 and the point when one is stored,
  // else 0 and (0, 0). Storing outside the kept entries does nothing.
  virtual int GetStoredWindowPoint(int /*index*/, POINT* out) const {
    *out = POINT{0, 0};
    return 0;
  }
  virtual void SetStoredWindowPoint(int /*index*/, int /*x*/, int /*y*/) {}
  // The layer page's page-image check on its editor tabs
  // ("PrefPropertyViewImage"; 1 without the application).
  virtual int GetPropertyViewImage() const { return 1; }
  virtual void SetPropertyViewImage(int) {}

  // ---- Text ----
  // The application's text settings: the defaults new text starts from
  // (without the application, a record of the host's own, starting at the
  // factory values).
  virtual PKTextSettings& GetTextSettings();
  // The installed faces of the text features; null without an application.
  virtual PKWFontList* GetFontList() { return nullptr; }
  // "PrefOtherTextUnit": the unit text sizes and spacings are shown in
  // (KxLength's unit codes; 5 the point).
  virtual int GetTextUnit() const { return 5; }

  // ---- Data folders ----
  // The data folder of the kind (20 custom tool palettes, 21 the factory
  // brush patterns, 22 the user's) and the user's data folder; out is left
  // empty without an application.
  virtual void GetDataFolderPath(KxFilePath& /*out*/, int /*kind*/) const {}
  virtual void GetUserDataFolder(KxFilePath& /*out*/) const {}

  // ---- The colour set's colour choices (kinds 47 to 50) ----
  // The choice's colour (GDI value), whether it is the current one and
  // whether the colour set offers it.
  virtual void GetColorChoice(int /*colorKind*/, uint32_t& color, int& selected, int& available) const {
    color = 0;
    selected = 0;
    available = 1;
  }
  virtual void SelectColorChoice(int /*colorKind*/) {}
  // Whether a stroke of the tool kind would draw with the tone colour now
  // (it is chosen and offered, a page has a current layer and the tone
  // palette a current tone, and the kind can draw with it).
  virtual int CanDrawWithTone(int32_t /*toolKind*/) const { return 0; }
  // The colour palette takes the grey of the density (0-255) picked from a
  // page as its current colour; final 1 when the pick is finished. Without
  // a colour palette nothing happens.
  virtual void TakePickedGrey(int /*density*/, int /*final*/) {}
  // The colour (GDI value) the preferences give a selected entry of a list
  // ("PrefOtherSelectedLayerColorColor").
  virtual uint32_t GetSelectedItemColor() const { return 0x00ff9696; }

  // ---- Shortcuts and commands ----
  // The application's shortcut table; null without an application.
  virtual PKAccelerator* GetShortcutTable() { return nullptr; }
  // Copies the table into the application's, saves the shortcut file (a
  // failed save is not reported) and builds the accelerators again.
  virtual void ApplyShortcutTable(const PKAccelerator&) {}
  // The command-name map the application keeps (the base: one of its own).
  virtual const PKMapResource& GetCommandMap() const;
  // The command states of the menu group, as the menus show them.
  virtual void UpdateCommandStates(PKCmdUI&, int /*group*/) {}
  // The module the program's menus are loaded from.
  virtual HMODULE GetMenuModule() const { return nullptr; }

  // ---- The automatic scan ----
  // The automatic scan while it records its placement (the transform steps
  // go to it instead of the action being recorded); null otherwise.
  virtual PKPlacementRecorder* GetRecordingScan() { return nullptr; }

  // ---- The vanishing-point ruler ----
  // Opens the assist-line dialog on a point of a vanishing-point ruler of the
  // layer (neither owned) and answers when it ends: 1 after OK, 2 after
  // Cancel. The base has no dialog: 0.
  virtual int OpenAssistLineDialog(PKLayer* /*layer*/, PKRulerVanishV3* /*ruler*/, int /*point*/) { return 0; }
};

// The registry's entry; never null (the base object when none is wired).
PKToolAppHost* pkGetToolAppHost();

}  // namespace PKTOOL
