// The application's palettes: made through their factories (only those that
// exist), registered in one list with their placement loaded from the palette
// preference folder, ordered by the windows' z-order, hidden and shown all
// together (Tab), toggled one by one from the Window menu, laid out in the
// default arrangement, shown and hidden with the document windows they need,
// and saved and destroyed at the end. The set owns the palettes; it is the
// list the palettes snap to. User-interface thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "KxFilePath.h"
#include "KxTArray.h"
#include "PKCommandTable.h"
#include "PKPaletteWindow.h"
#include "win32/base.h"

namespace PKTOOL {

class PKPaletteHost;

class PKPaletteSet : public PKPaletteList {
public:
  struct _PALETTEINFO {
    PKPaletteWindow* palette;
    int32_t showAll;  // 0: takes no part in hiding and showing all palettes
    // The placement its file holds (or held when the palette was made), and
    // the one seen at the last look (SavePlacesThatChanged).
    PKPalettePlacement written{};
    PKPalettePlacement seen{};
  };
  enum : int32_t {
    kCmdToggleAll = kCmdWindowTogglePalette,
    kCmdArrange = kCmdWindowInitPalette,
    kCmdToolPalette = kCmdWindowToolPalette,
    kCmdToolOptionPalette = kCmdWindowToolOptionPalette,
    kCmdCustomToolPalette = kCmdWindowCustomToolPalette
  };

  explicit PKPaletteSet(PKPaletteHost& host) : m_host(host) {}
  ~PKPaletteSet() override;
  PKPaletteSet(const PKPaletteSet&) = delete;
  PKPaletteSet& operator=(const PKPaletteSet&) = delete;

  void CreatePalettes();
  void CreateToolPalettes();
  // Creates the palette's window placed from its file (its defaults, hidden,
  // when the file is missing or cannot be opened) and appends it to the list;
  // a palette whose window could not be made stays out of the list. The
  // caller keeps ownership.
  void RegisterPalette(PKPaletteWindow* palette, int32_t showAll);
  // Hides every palette, saves each placement while the application is
  // initialised (the first failure ends the saving), then deletes them all.
  void DestroyPalettes();
  // Writes the file of each palette whose placement changed since its file
  // was written and has stayed as it is since the last call (a palette being
  // dragged is written once it stops): called every half second, so that an
  // end of the program that saves nothing keeps the places the user gave
  // the palettes. Only while the application is initialised and no modal
  // step has hidden palettes; a file that cannot be written is tried again
  // at the next change and at the end.
  void SavePlacesThatChanged();
  void DeleteToolPalettes();

  int32_t GetPaletteCount() const override { return (int32_t)m_list.size(); }
  PKPaletteWindow* GetPalette(int32_t index) const override;
  PKPaletteWindow* GetSlot(int slot) const;
  int GetCustomToolPaletteCount() const { return (int)m_customTools.size(); }
  PKPaletteWindow* GetCustomToolPalette(int index) const { return m_customTools[(size_t)index]; }

  // The list in the windows' z-order, topmost first; the list's own order
  // when some palette window is not found among the main frame's palettes.
  void SortPalettesByZOrder(std::vector<_PALETTEINFO>& out) const;
  // Whether a palette that takes part in showing and hiding all is visible.
  int32_t IsAnyPaletteVisible() const;
  void ToggleAllPalettes();
  // Unshades a shaded palette, otherwise toggles its visibility.
  void TogglePalette(PKPaletteWindow* palette);
  // The tool, tool option and first custom tool palette commands: 1 when handled.
  int32_t ToggleToolPaletteCommand(int32_t id);
  // The state of a palette command's menu item: enabled when the palette
  // serves the top document window's kind, checked when it is visible.
  void UpdatePaletteCommand(PKPaletteWindow* palette, int& enabled, int& checked) const;
  // UpdatePaletteCommand for the three tool palette commands; false for other ids.
  bool UpdateToolPaletteCommands(int32_t id, int& enabled, int& checked) const;
  void ArrangePalettes();
  // The one rule for palettes that need document windows: a document window
  // of a kind became active: the palettes that need that kind and are wanted
  // show (refreshed, where they were, without taking the activation), those
  // that need other kinds hide. The last document window of the kind closed:
  // the palettes that need it hide. Visible flags are kept either way.
  void OnDocumentActivated(uint32_t kind);
  void OnLastDocumentClosed(uint32_t kind);
  // The palettes' part of the program's modal state. Entering: every palette
  // but the transform palette loses its Close item and, unless kept usable,
  // is disabled, or with hidePalettes hidden (the visible ones remembered).
  // Leaving: the remembered ones come back (those that do not serve the top
  // document only get their visible flag) and all are usable again.
  void SetModal(int enable, int hidePalettes, const KxTArray<HWND>* keep);

  const std::vector<PKPaletteWindow*>& GetRememberedPalettes() const { return m_remembered; }

private:
  KxFilePath PlacementPath(const PKPaletteWindow& palette) const;
  PKPaletteWindow* CommandPalette(int32_t id) const;

  PKPaletteHost& m_host;
  PKPaletteWindow* m_slots[12] = {};             // owned, by PKPaletteHost::Slot; kCustomTool unused
  std::vector<PKPaletteWindow*> m_customTools;   // owned
  std::vector<_PALETTEINFO> m_list;
  std::vector<PKPaletteWindow*> m_remembered;    // hidden by the last hiding of all palettes
  std::vector<PKPaletteWindow*> m_modalHidden;   // hidden by the last entry into the modal state
};

}  // namespace PKTOOL
