// What the main and the custom tool palettes share: the list of items in
// display order (owned), their flow into rows with separators that become
// vertical bars inside a row or full-width lines between rows, finding the
// button that holds a tool, selecting tools through the tool manager, and
// keeping every tool palette showing the selected tool.
//
// This is the palettes' logic; the window side derives from it and fills the
// operations that make, move and remove item windows and paints the
// separators with DrawSeparators. Every live tool palette is listed, so that
// the ...OnOtherPalettes operations reach all of them.
// User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxRect.h"
#include "KxSize.h"

class KxGdi;

namespace PKTOOL {

class PKTool;
class PKToolCategory;
class PKToolManager;
class PKToolPaletteItem;
class PKToolPaletteToolItem;

class PKToolPaletteBase {
public:
  enum : uint32_t { kStyleMainPalette = 0x10000, kStyleCustomPalette = 0x1000000 };
  enum : uint32_t { kSeparatorColor = 0x969696 };

  explicit PKToolPaletteBase(uint32_t styleFlags);
  virtual ~PKToolPaletteBase();
  PKToolPaletteBase(const PKToolPaletteBase&) = delete;
  PKToolPaletteBase& operator=(const PKToolPaletteBase&) = delete;

  // ---- Filled by the palettes and their window side ----
  virtual int BuildItems(const char* setting);
  virtual int CreateToolButton(PKToolPaletteItem*) { return 1; }
  virtual int CreateMenuButton(PKToolPaletteItem*) { return 1; }
  virtual int CreateColorControl(PKToolPaletteItem*) { return 1; }
  // The custom palette's setting selector.
  virtual int CreateCustomItemWindow(PKToolPaletteItem*) { return 1; }
  virtual int RecreateToolButton(PKToolPaletteItem*) { return 1; }
  // Takes the item out of the list without deleting it; 0 when not listed.
  virtual int RemoveItem(PKToolPaletteItem* item);
  virtual KxRect GetDefaultRect() const { return KxRect(0, 0, 55, 200); }
  // The client rectangle; a palette without a window answers the default.
  virtual KxRect GetClientRect() const { return GetDefaultRect(); }
  // Window size less client size.
  virtual KxSize GetFrameExtra() const { return KxSize(0, 0); }
  virtual void LayoutControls() {}
  // Gives the window its size without moving it.
  virtual void ResizeWindow(KxSize) {}
  // The periodic refresh (the window side redraws a visible palette).
  virtual void RefreshPalette() {}
  // The drawing colour (or the chosen tone alone) changed: the window side
  // reloads its colour controls from the application's colour set, shown or
  // not; the logic has none.
  virtual void RefreshColorControls() {}
  virtual void RefreshToneControl() {}
  // Asks the tool option palette to show the options of the tool.
  virtual void RebuildOptionViews(PKTool*) {}
  virtual PKToolManager* GetToolManager() const;
  // Tablet digitizing for the selected tool's kind.
  virtual void SetDigitizingMode(int on);

  KxRect GetLayoutRect(int useDefault) const { return useDefault ? GetDefaultRect() : GetClientRect(); }
  KxSize RelayoutAndResize();
  int Rebuild(const char* setting);
  // Deletes every item; the window side first destroys their windows.
  virtual void RemoveAllItems();
  // Lays out in the client rectangle, makes every item's window, resizes.
  void CreateItemWindows();

  // ---- Layout ----
  void LayoutItems(int left, int top, int right, int bottom);
  // Union of the non-separator items' rectangles.
  KxRect GetItemsBounds() const;
  KxSize GetWindowSize() const;
  void DrawSeparators(KxGdi* gdi) const;

  // ---- Items ----
  void AddItem(PKToolPaletteItem* item) { items.push_back(item); }
  const std::vector<PKToolPaletteItem*>& GetItems() const { return items; }
  PKToolPaletteItem* FindItemById(int id) const;
  PKToolPaletteToolItem* FindItemByTool(const PKTool* tool) const;
  PKToolCategory* GetToolListOf(const PKTool* tool) const;
  PKToolPaletteToolItem* FindItemByToolKind(int kind) const;
  void CollectItems(std::vector<PKToolPaletteItem*>& out, int unfixedOnly) const;
  int CollectToolKinds(std::vector<int>& out) const;
  // New items for the customise dialog (the caller owns them).
  void CopyItemsForEditing(std::vector<PKToolPaletteItem*>& out, int skipFixed) const;
  // The editable items are taken out (not deleted) and list put in their
  // place, after the fixed items or in front of them. The palette owns list's
  // items afterwards.
  void ReplaceEditableItems(const std::vector<PKToolPaletteItem*>& list, int afterFixed);

  // ---- Selection ----
  PKTool* SelectItemTool(PKToolPaletteToolItem* item);
  void SelectTool(PKTool* tool);
  void SelectToolKind(int kind);
  void ShowToolSelection(PKTool* tool);
  virtual int ActivateTool(PKTool* tool);
  virtual int RefreshToolButton(PKTool* tool);
  void AddToolToButton(PKTool* newTool, PKTool* holder);
  virtual int RemoveToolFromButton(PKTool* removed, PKTool* holder);
  // Hints every image of the tool buttons with its tool's display name (a
  // button showing a setting has one image, hinted from its current tool).
  void RefreshToolHints();

  uint32_t GetStyleFlags() const { return styleFlags; }
  // Every live tool palette, oldest first.
  static const std::vector<PKToolPaletteBase*>& AllPalettes();

protected:
  std::vector<PKToolPaletteItem*> items;  // owned, in display order
  uint32_t styleFlags;
};

// The periodic refresh of every tool palette but except (null: all).
void RefreshOtherToolPalettes(PKToolPaletteBase* except);
// The colour controls, or the tone control alone, of every tool palette.
void RefreshColorControlsOnAllPalettes(int toneOnly);
void RefreshToolButtonOnOtherPalettes(PKTool* tool, PKToolPaletteBase* except);
void RemoveToolFromOtherPalettes(PKTool* removed, PKTool* holder, PKToolPaletteBase* except);
void ShowToolSelectionOnOtherPalettes(PKTool* tool, PKToolPaletteBase* except);
void RefreshToolHintsOnOtherPalettes(PKToolPaletteBase* except);

}  // namespace PKTOOL
