// The tone palette's logic: its kind bit (placement file "Tone"), its
// default size and the operations through which the rest of the program
// reaches the tone palette without knowing its window: the chosen tone, the
// command states of its menu group, adding a tone to its list and showing
// the chosen tone in the property palette. The window class (PKWTonePalette,
// in the tone user interface) answers them; this class gives the answers of
// a palette that has no window. User-interface thread only.
#pragma once

#include "KxFilePath.h"
#include "PKPaletteWindow.h"

namespace PKTOOL {

class PKCmdUI;
class PKDoItem;
class PKTone;

class PKTonePalette : public PKPaletteWindow {
public:
  // The menu group of the palette's commands (its context menu and tool bar).
  static constexpr int kCommandGroup = 256;
  // The least client size the palette keeps.
  static constexpr int kMinClientWidth = 398, kMinClientHeight = 226;

  PKTonePalette();
  ~PKTonePalette() override;

  // (0, 0) and the least client size with the frame and caption around it,
  // worked out once from the system metrics.
  void GetDefaultRect(KxRect* out) const override;

  // The tone chosen in the palette; null here.
  virtual PKTone* GetCurrentTone() { return nullptr; }
  // For the palette's group: a hidden or rolled-up palette greys the whole
  // menu; other groups are left alone. The window calls it after setting its
  // own states.
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  // Runs a command of the palette's menu; 0 here (not handled).
  virtual int OnCommand(int /*id*/) { return 0; }
  // Adds a tone to the palette's list (the window saves a new one first);
  // nothing here.
  virtual void AddTone(PKTone* /*tone*/, PKDoItem* /*undo*/, const KxRect* /*rect*/) {}
  // Shows the palette's one selected tone in the property palette; non-zero
  // when it did.
  virtual int ShowSelectedTone(int activate) = 0;
  // Reads the tone folders again and lists new tones (selected).
  virtual void Refresh() {}
  // Whether the palette shows now (visible and not rolled up).
  int IsShownUnshaded() const;

  // The previous major version's general data folder, handed over by the
  // application at start-up (empty when that version left none); the window
  // offers the user tones below it.
  static void SetPreviousVersionDataFolder(const KxFilePath& folder);
  static KxFilePath GetPreviousVersionDataFolder();
};

// The tone palette of the program, or null while there is none.
PKTonePalette* pkGetTonePalette();

}  // namespace PKTOOL
