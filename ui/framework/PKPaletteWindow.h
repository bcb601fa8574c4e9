// The platform-neutral base of every palette's logic: its kind bit (which
// names its placement file), whether the user wants it shown, whether it is
// shaded down to its caption bar and the rectangle it had before. It creates
// and places its window from the palette's own preference file, writes the
// placement back at exit, shows, hides and toggles, shades, and snaps a
// dragged rectangle to the other palettes, the MDI client area and the
// monitors. The window itself comes from the palette's window class
// (CreateWindowHandle, usually over PKWPaletteWindowT). User-interface thread
// only.
#pragma once

#include <cstdint>

#include "KxRect.h"
#include "PKWindow.h"
#include "win32/base.h"

class KxPreferenceFile;

namespace PKTOOL {

class PKPaletteWindow;

// What Create applies: the placement read from a palette's file.
struct PKPalettePlacement {
  int32_t visible;
  int32_t shade;
  int32_t left, top, right, bottom;
  bool operator==(const PKPalettePlacement& o) const {
    return visible == o.visible && shade == o.shade && left == o.left && top == o.top && right == o.right &&
           bottom == o.bottom;
  }
  bool operator!=(const PKPalettePlacement& o) const { return !(*this == o); }
};

// The application's palette list as the snapping rule walks it.
class PKPaletteList {
public:
  virtual ~PKPaletteList();
  virtual int32_t GetPaletteCount() const = 0;
  virtual PKPaletteWindow* GetPalette(int32_t index) const = 0;
};

class PKPaletteWindow : public PKWindow {
public:
  // Kind bits; each names the palette's placement file.
  enum : uint32_t {
    kTool = 0x10000, kToolOption = 0x20000, kTone = 0x40000, kNavigator = 0x80000, kLayer = 0x100000,
    kMaterial = 0x200000, kColor = 0x400000, kHistory = 0x800000, kCustomTool = 0x1000000, kProperty = 0x2000000,
    kTransform = 0x4000000, kAction = 0x8000000
  };
  // An edge this close (strictly) to a target edge snaps to it.
  static constexpr int kSnapDistance = 10;

  explicit PKPaletteWindow(uint32_t kindBit);
  ~PKPaletteWindow() override;

  // Records the visible state; with apply also shows or hides the window.
  virtual void Show(int show, int apply);
  virtual void ToggleVisible();
  virtual void ToggleVisibleNoActivate();
  // Mask of the document-window kinds the palette needs (PKWindow::kPageWindow
  // ...); 0 when it needs none.
  virtual uint32_t GetRequiredDocKinds() const { return 0; }
  // Non-zero when the window may be sized by the user (WS_THICKFRAME).
  virtual int IsResizable() const;
  // The size the first-run arrangement gives the palette.
  virtual void GetIdealSize(SIZE* out) const;
  // Just before the palette is shown; the base redraws it.
  virtual void PrepareShow();
  // Creates the window (the window class's part); 0 on failure.
  virtual HWND CreateWindowHandle() = 0;
  // The palette's own keys in its preference file.
  virtual void ReadPreferences(KxPreferenceFile* file);
  virtual void WritePreferences(KxPreferenceFile* file);
  virtual void GetDefaultRect(KxRect* out) const;
  // 1 when every placement key was there; otherwise p is the default
  // rectangle, hidden and unshaded, and the answer is 0.
  virtual int ReadPlacement(KxPreferenceFile* file, PKPalettePlacement* p);
  virtual void WritePlacement(KxPreferenceFile* file);
  // The placement WritePlacement writes: whether the user wants the palette
  // shown, shaded, and the window rectangle (a shaded palette's full height).
  PKPalettePlacement CurrentPlacement() const;

  // Creates, places and fills the window from the file (null: defaults,
  // hidden); throws KxException (code 0) when no window could be made.
  void Create(KxPreferenceFile* file);
  // Writes the placement and the palette's own keys.
  void WriteSettings(KxPreferenceFile* file);
  // Writes the placement and the palette's own keys, then destroys the window.
  void SaveAndDestroy(KxPreferenceFile* file);
  void ToggleShade();
  // Snaps the rectangle to the other visible palettes of the list, the MDI
  // client area and every monitor; 1 when it moved.
  int SnapRect(KxRect* r) const;
  // The application's palette list, which the palette set enters when it
  // registers the palette (none: no other palette to snap to).
  void SetPaletteList(const PKPaletteList* list) { m_list = list; }
  // Moves r (keeping its size) so that edges near the target's edges meet
  // them; 1 when it moved.
  static int SnapRectToRect(KxRect* r, int left, int top, int right, int bottom);
  int IsShaded() const { return m_shaded; }
  int IsShownFlag() const { return m_visible; }

  uint32_t GetKindBit() const { return kind; }
  // The name of the kind's placement file without its extension ("Tool",
  // "Layer" ...); null for a word that is no palette kind.
  static const char* GetKindName(uint32_t kindBit);
  // Whether the palette may show while a document window of the kind is on
  // top (0: none).
  bool Serves(uint32_t documentKind) const {
    const uint32_t kinds = GetRequiredDocKinds();
    return kinds == 0 || (documentKind & kinds) != 0;
  }
  // The rectangle the palette has when not shaded (its window rectangle, or
  // the one it had before it was shaded).
  KxRect GetUnshadedRect() const;

protected:
  // Moves the window back to the left and top of before when showing moved it.
  void KeepPosition(const RECT& before);
  void ToggleVisibleWith(int showCommand);

  KxRect m_saved;          // the window rectangle before shading; empty while not shaded
  int32_t m_visible = 1;   // the user wants the palette shown
  int32_t m_shaded = 0;    // collapsed to its caption bar
  const PKPaletteList* m_list = nullptr;
};

}  // namespace PKTOOL
