// The colour palette's logic. The palette is a grey palette: it holds the grey
// level the drawing colour is applied with (read by the rest of the program
// through GetGrayLevel), keeps grey sets (named lists of up to 16 ink levels,
// the first one built in and never written) and the colour sets that the
// colour settings dialog edits. Both lists live in set files under the
// user's data folder; they are read when the palette starts and written back
// when it is saved, each set to a temporary that is renamed over its
// numbered file, so an interrupted save never loses a set.
//
// The window class PKWColorPalette makes the controls and implements the
// pure operations; the dialogs the set commands open are virtual so tests can
// answer them. User-interface thread only.
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "KxFilePath.h"
#include "KxString.h"
#include "KxTArray.h"
#include "PKPaletteWindow.h"
#include "PKColorSetOwner.h"

class KxException;
class KxPreferenceFile;

namespace PKTOOL {

class PKColorSet;

class PKColorPalette : public PKPaletteWindow, public PKColorSetOwner {
public:
  // Data folders of the sets (the user's and the factory copy).
  enum : int { kFactoryColorFolder = 14, kColorFolder = 15, kFactoryGrayFolder = 16, kGrayFolder = 17 };
  // Commands of the grey-set menu (menu 666) and the chooser (menu 728).
  enum : int {
    kCmdNewSet = 32903, kCmdDeleteSet = 32904, kCmdRenameSet = 32902, kCmdDuplicateSet = 32906,
    kCmdImportSet = 32930, kCmdExportSet = 32907, kCmdInitialSet = 729, kCmdFirstGraySet = 65001
  };
  static constexpr int kSetMenu = 666;
  static constexpr int kChooserMenu = 728;
  static constexpr int kMaxGrayEntries = 16;
  // Client size of the palette.
  static constexpr int kClientWidth = 188;
  static constexpr int kClientHeight = 147;
  static constexpr uint32_t kBuiltInNameId = 7109;  // "当前的灰度设置"
  static constexpr uint32_t kGrayNameId = 7003;     // "灰度设定"
  static constexpr uint32_t kNewTitleId = 7015, kRenameTitleId = 7016, kDuplicateTitleId = 7017;
  static constexpr uint32_t kAlertDeleteSet = 0xD2000079u;

  PKColorPalette();
  ~PKColorPalette() override;
  // The logic alone has no window; its window class makes one.
  HWND CreateWindowHandle() override { return nullptr; }
  PKColorPalette(const PKColorPalette&) = delete;
  PKColorPalette& operator=(const PKColorPalette&) = delete;

  // ---- Preferences ----
  using PKPaletteWindow::ReadPreferences;
  using PKPaletteWindow::WritePreferences;
  void ReadPreferences(KxPreferenceFile& file);
  void WritePreferences(KxPreferenceFile& file);

  // ---- Sets ----
  // Fills both lists from their folders (copying the factory folders first
  // when asked) and shows the current grey set.
  void InitializeSets(int resetColorSets, int resetGraySets);
  // Writes both lists back to their folders (see the header comment); the
  // first failure throws after the remaining sets were tried.
  void SaveSetLists();
  // The folder of a data folder kind; empty without an application.
  virtual KxFilePath GetSetFolder(int kind) const;

  const KxTArray<PKColorSet*>& GetGraySets() const { return m_graySets; }
  int GetCurrentGraySet() const { return m_currentGraySet; }
  void SetCurrentGraySet(int index) { m_currentGraySet = index; }
  PKColorSet* GetCurrentGraySetObject() const;
  // Adds ink level (1..255) to the current grey set in ascending order; 1
  // with its position, 0 when full or present.
  int AddGrayToCurrentSet(int level, int& position);
  // Negative: the built-in set, cleared, becomes current. Refills the grid.
  void SelectGraySet(int index);
  // Runs a grey-set menu command; 1 when it went through.
  int RunSetCommand(int command);
  int NewSet();
  int DuplicateSet();
  int RenameSet();
  int DeleteSet();
  int ImportSet();
  int ExportSet();
  // The chooser of grey sets under the name button: the initial set and
  // every set by name, the current one checked; 1 when one was chosen.
  int ShowGraySetChooser();
  // Runs a chooser command (kCmdInitialSet or kCmdFirstGraySet + i).
  void ChooseGraySet(int command);
  // Whether Rename and Delete are offered.
  bool CanEditCurrentGraySet() const { return m_mode != 0 || m_currentGraySet > 0; }

  // ---- PKColorSetOwner: the colour sets of the colour settings dialog ----
  KxTArray<PKColorSet*>& GetColorSets() override { return m_colorSets; }
  int GetCurrentColorSet() const override { return m_currentColorSet; }
  void SetCurrentColorSet(int index) override;
  double GetGrayLevel() override;

  // ---- Grey ----
  uint32_t GetSavedGray() const { return m_savedGray; }

  // ---- What the window implements ----
  virtual void GetPaletteSize(int& width, int& height) const;
  // The colours the black and the white icon show.
  virtual uint32_t GetBlackIconColor() = 0;
  virtual uint32_t GetWhiteIconColor() = 0;
  // Notices of a new black or white colour (apply: 1 when it is to be used).
  virtual void OnBlackColorChanged(uint32_t color, int apply) = 0;
  virtual void OnWhiteColorChanged(uint32_t color, int apply) = 0;
  // The current colour of the application's colour set.
  virtual uint32_t GetCurrentColor() = 0;
  // Shows the colour on the current icon (black or white) while the top page
  // view's current layer draws in colour.
  virtual void SetCurrentIconColor(uint32_t color) = 0;
  virtual uint32_t GetGrayColor() = 0;
  // The saved and the live grey become colour.
  void SetGrayColor(uint32_t color) override = 0;
  // The ink level becomes the saved and the live grey; with registerLevel it
  // is added to the current grey set (when above 0 and not there yet) and
  // its cell selected.
  void SetGrayLevel(int level, int registerLevel) override = 0;
  virtual void RefillGrayGrid() = 0;
  virtual void UpdateControls() {}
  void RefreshColorIcons() override {}
  // The tone icon alone follows the chosen tone.
  virtual void RefreshToneIcon() = 0;
  // A press on a palette button: the menu button (103) shows the grey-set
  // menu; the controls are brought up to date afterwards.
  void OnPaletteButton(int id);
  static constexpr int kMenuButtonId = 103;
  static constexpr int kNameButtonId = 114;
  virtual void ShowGraySetMenu() = 0;

protected:
  // The dialogs of the set commands; 1 when the user went on.
  virtual int AskSetName(uint32_t titleId, const KxString& initial, KxString& name) = 0;
  virtual int AskImportPath(KxFilePath& path) = 0;
  virtual int AskExportPath(const KxString& proposed, KxFilePath& path) = 0;
  virtual int ConfirmDeleteSet(const KxString& name) = 0;
  virtual void ReportError(const KxException& error) = 0;
  // The text of a string resource of the palettes.
  virtual KxString LoadText(uint32_t id) const;

  int32_t m_mode = 0;
  uint32_t m_savedGray = 0xFFFFFFFF;
  int32_t m_colorPickMode = 0;
  int32_t m_viewMode = 0;
  int32_t m_viewModeIndex = 0;

private:
  struct SetFolder {
    KxTArray<PKColorSet*>* list;
    int first;                       // index of the first set that has a file
    std::set<std::string> unreadable;  // files found damaged at the last load
  };
  // Loads the folder's sets behind list's first entries; the index of the
  // set whose path is remembered, or -1.
  int LoadList(const KxFilePath& folder, SetFolder& sets, const KxFilePath& remembered);
  void SaveList(const KxFilePath& folder, SetFolder& sets);
  // A new numbered file name in the folder.
  KxFilePath NewSetPath(int kind) const;
  void AppendAndSelect(PKColorSet* set);
  // A new grey set named name, empty or a copy of source, saved to a new file
  // of the grey folder and appended as the current set; 0 (the error shown)
  // when it could not be saved.
  int SaveAsNewSet(const PKColorSet* source, const KxString& name);

  KxTArray<PKColorSet*> m_colorSets;
  int m_currentColorSet = -1;
  KxString m_colorSetName;
  KxFilePath m_colorSetPath;
  KxTArray<PKColorSet*> m_graySets;
  int m_currentGraySet = 0;
  KxString m_graySetName;
  KxFilePath m_graySetPath;
  SetFolder m_colorFolder{&m_colorSets, 0, {}};
  SetFolder m_grayFolder{&m_graySets, 1, {}};
};

}  // namespace PKTOOL
