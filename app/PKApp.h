// The platform-independent application object: the long-lived managers, the
// menu bar, the recent files, the modal state and the command dispatch of the
// whole program. Exactly one exists, as the base of the window-side object
// (PKWApp), which the program entry creates. It is also what the libraries
// below the application core see of it (PKAppHost). It owns the program's
// components (folders, preference files and records, colour set, shortcut
// table, command-name map, key routing, palette set) and forwards its folder,
// preference, shortcut and palette operations to them. User-interface thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "KxFilePath.h"
#include "KxFont.h"
#include "KxMenuBar.h"
#include "KxPointD.h"
#include "KxProgressBar.h"
#include "KxTArray.h"
#include "PKAppFolders.h"
#include "PKAppGeneralPreferences.h"
#include "PKAppGeneralSettings.h"
#include "PKAppHost.h"
#include "PKAppPreferenceFiles.h"
#include "PKCommandTable.h"
#include "PKDigiManager.h"
#include "PKFPIManager.h"
#include "PKLPIManager.h"
#include "PKMapResource.h"
#include "PKPageTemplateRoots.h"
#include "win32/base.h"

class KxPreferenceFile;
class PKWFontList;

namespace PKTOOL {

class PKAccelerator;
class PKActionPalette;
class PKAppColorSet;
class PKAppPaletteHost;
class PKAppPreferences;
class PKAppScanning;
class PKCmdUI;
class PKPageInfo;
class PKCommandAdministration;
class PKCommandBase;
class PKCommandSettingsDataTransform;
class PKKeyRouter;
class PKKeyRoutingHost;
class PKPaletteSet;
class PKPaletteWindow;
class PKRelaydeskPreferences;
class PKTransformPaletteHost;

// Menu groups, by menu-bar position of their menu (the command table's).
enum PKMenuGroup : int {
  kMenuGroupFile = pkcmd::kGroupFile,
  kMenuGroupEdit = pkcmd::kGroupEdit,
  kMenuGroupView = pkcmd::kGroupView,
  kMenuGroupSelect = pkcmd::kGroupSelect,
  kMenuGroupLayer = pkcmd::kGroupLayer,
  kMenuGroupRuler = pkcmd::kGroupRuler,
  kMenuGroupFilter = pkcmd::kGroupFilter,
  kMenuGroupStory = pkcmd::kGroupStory,
  kMenuGroupWindow = pkcmd::kGroupWindow,
  kMenuGroupHelp = pkcmd::kGroupHelp,
};

class PKApp : public PKAppHost {
public:
  static constexpr int kMaxRecentFiles = 10;
  static constexpr int kFirstRecentFileId = kCmdFirstRecentFile;
  static constexpr int kPropertyPalettePositions = 30;
  // The menu resources of the menu bar, in bar order (File ... Help).
  static const unsigned kMenuBarResources[10];

  PKApp();
  ~PKApp() override;
  PKApp(const PKApp&) = delete;
  PKApp& operator=(const PKApp&) = delete;

  // Start-up and shut-down of the managers; Terminate copes with a start-up that
  // stopped half way and saves only after a complete one.
  virtual void Initialize();
  virtual void Terminate();
  // Keys: 0 when consumed (the key routing's answer), else the key goes on.
  virtual int OnKey(HWND window, uint32_t key, int down);
  virtual int OnModifierKey(HWND window, uint32_t key, int down);
  virtual int FindShortcut(uint32_t key);
  // The main preference file: the general keys, the setting groups, the default
  // page and the preference record (the window side's frame keys with them).
  virtual void ReadPreferences();
  virtual void WritePreferences();
  // The main preference file alone, as WritePreferences writes it (the
  // window side takes the frame's placement first). Also written whenever
  // the recent files change, so that an end of the program that saves
  // nothing keeps them.
  virtual void WriteMainPreferenceFile();
  virtual void SetDefaultPreferences();
  // The settings new stories start from, in the stories' document preference
  // file; a missing or incomplete file gives the built-in ones.
  void ReadStoryDefaults();
  void WriteStoryDefaults();
  // Closes every document window and ends the program; 1 when everything closed.
  virtual int CloseAll() = 0;
  virtual void UpdateCommandUI(PKCmdUI* ui, int group);
  // 1 when the command was carried out (or its failure shown), 0 when not handled.
  virtual int OnCommand(int id);
  // The text in the main frame's status bar (the window side has the bar).
  virtual void ShowStatusText(const char*) {}
  void RebuildMenus(int flag) override;
  // Opens a story ("qst") or page ("qpg") file in a new document window; 1
  // when it opened, 0 for another extension, a file that could not be read or
  // one already open (that window comes to the top). A page of a story opens
  // in its story: the story's window first (opened, or brought up), showing
  // the page chosen, then the page's window over it. Errors are thrown.
  virtual int OpenDocument(const KxFilePath& path);
  // 1 when the page file is a page of a story: the story file that lists it
  // goes to story, and the page's entry to *entry when asked for.
  int FindStoryOfPage(const KxFilePath& page, KxFilePath& story, int* entry = nullptr) const;
  // A page ("vpf") or story ("vsf") of the older version saved, after its save
  // dialog, as a new document; with open set the new one is opened and added
  // to the recent files. 0 when the dialog was cancelled or the conversion
  // failed with the older format's read error (shown); 1 otherwise, with the
  // new path in outPath when given. What the conversion wrote is removed on
  // failure.
  int ConvertOldDocument(const KxFilePath& path, int open, KxFilePath* outPath);
  virtual void SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep);
  // The main window the menu bar belongs to (the window side knows it).
  virtual HWND GetMainWindow() const = 0;

  // Recent files, newest first. A page of a story stands there as its story.
  void AddRecentFile(const KxFilePath& path) override;
  void RemoveRecentFile(int index);
  void GetRecentFile(KxFilePath* out, int index) const;
  int GetRecentFileCount() const { return m_recentFiles.GetCount(); }
  // Fills the recent-files sub-menu (position 26) of the File menu.
  void BuildRecentFileMenu(HMENU fileMenu);
  // Lists the document windows at the end of the Window menu, top first, the
  // top one checked (ids from kFirstWindowMenuId in the walk's order).
  void BuildWindowMenu(HMENU windowMenu);
  static constexpr int kFirstWindowMenuId = kCmdFirstDocWindow;

  // ---- Folders (PKAppFolders) ----
  void GetAppDataFolder(KxFilePath* out) const { m_folders.GetAppDataFolder(*out); }
  void GetPreferenceFolder(KxFilePath* out, int kind) const { m_folders.GetPreferenceFolder(*out, kind); }
  // False when no private temporary folder could be made.
  bool GetTempFolder(KxFilePath* out) { return m_folders.GetTempFolder(*out); }
  void GetInstallFolder(KxFilePath* out) const { m_folders.GetInstallFolder(*out); }
  void GetPlugInFolder(KxFilePath* out) const { m_folders.GetPlugInFolder(*out); }
  void GetUserDataFolder(KxFilePath* out) const { m_folders.GetUserDataFolder(*out); }
  void GetDataFolderPath(KxFilePath* out, int kind) const override { m_folders.GetDataFolderPath(*out, kind); }
  int IsInDataFolder(const KxFilePath& path, int kind) const { return m_folders.IsInDataFolder(path, kind); }
  int IsInTempFolder(const KxFilePath& path) const { return m_folders.IsInTempFolder(path); }
  int CreateTempDocumentFolder(KxFilePath* out) { return m_folders.CreateTempDocumentFolder(*out); }
  void CreateDataFolders() { m_folders.CreateDataFolders(); }
  PKAppFolders& GetFolders() { return m_folders; }

  // ---- Preference files (PKAppPreferenceFiles, PKAppGeneralPreferences) ----
  int OpenAppPreferenceFile(KxPreferenceFile& file, int mode) { return m_prefFiles.OpenAppPreferenceFile(file, mode); }
  int OpenDocumentPreferenceFile(KxPreferenceFile& file, int kind, int mode) {
    return m_prefFiles.OpenDocumentPreferenceFile(file, kind, mode);
  }
  int OpenPalettePreferenceFile(KxPreferenceFile& file, uint32_t kind, int mode) {
    return m_prefFiles.OpenPalettePreferenceFile(file, kind, mode);
  }
  void DeletePreferenceFiles() { m_prefFiles.DeletePreferenceFiles(); }
  void DeleteDataFolders() { m_prefFiles.DeleteDataFolders(m_settings.InitStartTypeCheck); }
  // First run, Shift-held reset and the preference folders; the prompt asks the
  // reset questions (none: no reset is offered).
  void CheckStartPreferences(bool shiftHeld, PKStartResetPrompt* prompt);
  void SetFolderPath(const KxFilePath& path, int index) { PKAppGeneralPreferences::SetFolderPath(m_settings, path, index); }
  void GetFolderPath(KxFilePath* out, int index) { PKAppGeneralPreferences::GetFolderPath(m_settings, *out, index); }
  int GetFilterIndex(int kind) const override { return PKAppGeneralPreferences::GetFilterIndex(m_settings, kind); }
  // The four-plane view's settings live with the general preferences (kept on exit).
  void Get3DViewSettings(int32_t out[k3DViewSettingCount]) const override {
    for (int i = 0; i < k3DViewSettingCount; ++i) out[i] = m_settings.View3D.Values[i];
  }
  void Set3DViewSettings(const int32_t in[k3DViewSettingCount]) override {
    for (int i = 0; i < k3DViewSettingCount; ++i) m_settings.View3D.Values[i] = in[i];
  }
  void SetFilterIndex(int index, int kind) override {
    PKAppGeneralPreferences::SetFilterIndex(m_settings, index, kind);
  }
  PKAppGeneralSettings& GetSettings() { return m_settings; }
  // The defaults new text starts from, kept with the general preferences.
  PKTextSettings& GetTextSettings() { return m_settings.TextSettings; }
  const PKTextSettings* GetTextSettings() const override { return &m_settings.TextSettings; }
  // Where the last placed image and the last placed template ended up: the
  // four corners of their transform frame in millimetres (all 0 until one
  // was stored). The application keeps its own.
  void GetImagePlacement(KxPointD corners[4]) const { CopyPlacement(m_settings.ReadImage, corners); }
  void GetTemplatePlacement(KxPointD corners[4]) const { CopyPlacement(m_settings.ReadTemplate, corners); }
  int32_t GetPageViewSetting(int index) const override {
    return index >= 0 && index < 8 ? m_settings.PageView[index] : 0;
  }
  int32_t GetVectorSelectType() const override { return m_settings.VectorSelectType; }
  PKAppPreferences& GetPreferences() { return *m_pPreferences; }
  // How the last read of the main preference file went.
  PKAppGeneralPreferences::ReadResult GetPreferenceReadResult() const { return m_readResult; }

  // ---- Shortcuts (PKShortcutFile) ----
  // Reads the shortcut file into the table (a damaged file: alert, kept aside).
  int LoadShortcuts();
  // Writes the table in one step; 1 when written or when there is no table.
  int SaveShortcuts();
  PKAccelerator* GetAccelerator() const { return m_pAccelerator; }
  const PKMapResource& GetMapResource() const { return m_mapResource; }
  PKKeyRouter* GetKeyRouter() const { return m_pKeyRouter; }

  // ---- Colour set, palettes ----
  PKAppColorSet& GetColorSet() { return *m_pColorSet; }
  PKPaletteSet& GetPaletteSet() { return *m_pPaletteSet; }
  // The scanner and its flags; null before Initialize and after Terminate.
  PKAppScanning* GetScanning() const { return m_scanning.get(); }
  void CreatePalettes();
  void DestroyPalettes();
  // What the start-up wiring enters in the registry: the network preferences the
  // exchange service's pages read and keep (in this object's preferences), and
  // the transform palette's host of selection transforms (it shows nothing
  // while there are no palettes).
  PKRelaydeskPreferences* GetNetworkPreferences() const;
  PKTransformPaletteHost* GetTransformPaletteHost() const { return m_transformPalette.get(); }
  int GetPaletteCount() const override;
  PKPaletteWindow* GetPalette(int index) const;
  void TogglePalette(PKPaletteWindow* palette);
  void ToggleAllPalettes();
  int IsAnyPaletteVisible() const;
  void ArrangePalettes();
  // The first-run (or reset) set-up of the setting files: the palettes are
  // unshaded and placed around the document area by their ideal sizes.
  virtual void SetUpSettings();
  // A reset start: the main preference file was missing at start, or the user
  // chose at start to reset the general settings (which removed it).
  int IsResetStart() const { return m_bResetStart; }
  // At start: a reset start, or the tool palette's preference file (the sign
  // that the setting files were set up) does not exist.
  int IsSetUpDue() const;

  // PKAppHost
  PKDocWindow* FindDocWindowByPath(const KxFilePath& path, uint32_t kind) const override;
  // The next window below `window` in z-order that shows the file; null at the end.
  PKDocWindow* FindNextDocWindowByPath(const PKDocWindow* window, const KxFilePath& path, uint32_t kind) const;
  // The preference "PrefUndoCount".
  int GetUndoCount() const override;
  // The arrow keys' steps of the keyboard group: "PrefPageVertLayerMove" for
  // up and down, "PrefPageHorzLayerMove" across.
  double GetNudgeDistance(int vertical) const override;
  int32_t GetRulerFrameMargin() const override;
  int32_t GetRulerShowDivision() const override;
  int32_t GetRulerOffsetParallel() const override;
  void GetRulerSteps(double& horzMm, double& vertMm, double& degrees, double& percent) const override;
  void GetRulerStrokeWidths(double& widthMm, double& secondMm) const override;
  void GetFrameLineSettings(FrameLineSettings& out) const override;
  int GetTransformQuality() const override;
  // The kind of the tool the tool manager sends pointer input to; 0 without one.
  int GetActiveToolKind() const override;
  // The highest resolution new layers are offered: from the base resolution
  // of the page of the top document window when that is a page window.
  double GetMaxLayerResolution() const override;
  // The named resolutions of the page of the top document window when that is
  // a page window; else 1200, 600, 600, 300 and 150.
  double GetPageResolutionHigh() const;
  // The page information of the top document window's page; null when the top
  // window is none or no page window.
  const PKPageInfo* GetTopPageInfo() const;
  double GetPageResolution() const override;
  double GetPageResolutionStandard() const override;
  double GetPageResolutionLow() const override;
  double GetPageResolutionDraft() const override;
  // Fonts for lettering come from the installed faces listed once, on the first
  // font asked for (PKWFontList::CreateFont): a face not installed takes the
  // first face its name begins, else the program's default face.
  HFONT CreateTextFont(const char* face, double size, int bold, int italic, int underline, int strikeOut,
                       int vertical, double resolution) const override;
  // The panel-frame conversion settings of the general preferences.
  void GetFrameBorderDefaults(KxString& rasterLayerName, KxString& rulerLayerName, KxString& frameLayerName,
                              int32_t& frameSingle, int32_t& leaveLayer, int32_t& outputRaster, int32_t& outputRuler,
                              int32_t& outputFrame) const;
  // Replaces all eight; nothing is checked, and the preference file gets
  // them when the application next writes its general preferences.
  void SetFrameBorderDefaults(const KxString& rasterLayerName, const KxString& rulerLayerName,
                              const KxString& frameLayerName, int32_t frameSingle, int32_t leaveLayer,
                              int32_t outputRaster, int32_t outputRuler, int32_t outputFrame);
  void GetFrameBorderDefaults(FrameBorderDefaults& out) const override;
  void SetFrameBorderDefaults(const FrameBorderDefaults& values) override;
  void GetSeparateCounts(int32_t& first, int32_t& second) const override;
  void SetSeparateCounts(int32_t first, int32_t second) override;
  // The action palette's process-wide playback and recording flags.
  int IsPlayingActions() const override;
  int IsAutoScanRunning() const override;
  int IsRecordingAction() const override;
  // The close step being played gives its answer; a close while recording
  // becomes a close step.
  int GetPlaybackCloseAnswer() const override;
  void RecordFileClose(int answer) override;
  void CopyLayerKindSettings(PKLayerProperties& out, int uiKind) const override;
  bool IsInTemporaryFolder(const KxFilePath& path) const override;
  void GetRememberedFolder(KxFilePath& out, int index) override { GetFolderPath(&out, index); }
  void SetRememberedFolder(const KxFilePath& folder, int index) override { SetFolderPath(folder, index); }
  uint32_t GetCurrentArgb() const override;
  double GetDrawingGreyLevel() const override;
  // The top page window runs the menu command (nothing without one).
  void SendPageWindowCommand(int id) override;
  void OpenPanelInPageWindow() override { SendPageWindowCommand(kCmdLayerFrameOpen); }
  // The remembered image-conversion settings into the record's settings.
  void CopyDefault2DSettings(PK2DRXInfo& record) const override;
  // The placement jobs go to the top page window's page.
  int ReapplyConversion(PKGroupLayer* group, int mode) override;
  int BeginTemplateTransform(PKTemplateLayer* layer) override;
  // What a committed placement leaves for the next import: kept in the
  // general settings and written with the preferences.
  void StoreImportDefaults(const int32_t (&words)[7]) override;
  void StoreLineToneDefaults(const PK2DRXInfo* record) override;
  void StoreLastPlacement(const KxPointD* corners) override;
  void StoreLastTemplatePlacement(const KxPointD* corners) override;
  // The recorded placement: the automatic scan's while it runs, else while
  // an action plays, the steps its playing step brings (an import's record,
  // handed over for as long as the step runs; null: none).
  void SetPlayedPlacement(const PKCommandSettingsDataTransform* record) { m_playedPlacement = record; }
  // The action step whose import runs during playback, and its record as
  // the placement to replay (both null when none runs).
  void SetPlayedCommand(PKCommandBase* command);
  PKCommandBase* GetPlayedCommand() const { return m_playedCommand; }
  int IsPlacementRecorded() const override;
  int IsScanningIntoRegularPage() const override;
  void ReplayPlacement(PKTransform& transform, PKPageDocument& page, double width, double height,
                       double scale) override;
  // The page the print defaults were made for: its pixels and resolution;
  // 0 while none was remembered.
  int GetOutputPixelSize(int32_t& width, int32_t& height, double& resolution) const override;

  // ---- Interface fonts ----
  enum { kUIFontPlain = 0, kUIFontPlain2 = 1, kUIFontBold = 2, kUIFontItalic = 3, kUIFontUnderline = 4,
         kUIFontStrikeOut = 5, kUIFontCount = 6 };
  // Six fonts of 9 points of the default face (string 1) on the screen: plain,
  // plain, bold, italic, underline, strike-out. A failure deletes the ones made
  // so far and passes on.
  void CreateUIFonts();
  void DestroyUIFonts();
  // Null before CreateUIFonts and after DestroyUIFonts.
  KxFont* GetUIFont(int index) const { return index >= 0 && index < kUIFontCount ? m_pUIFonts[index] : nullptr; }

  // Set by a story's open-page command while it opens one of its pages: the
  // page's opening is then the story command's step, not an open step of its own.
  void SetStoryOpening(int flag) { m_bStoryOpening = flag ? 1 : 0; }
  int IsStoryOpening() const { return m_bStoryOpening; }

  // The data folder kinds of the page templates.
  static constexpr int kFactoryPageTemplates = 7;
  static constexpr int kUserPageTemplates = 8;
  // The template browser's libraries: the factory's, the user's and (when an
  // older version left its data folder) that version's page templates. The
  // start-up keeps them once the data folders exist; the registry's
  // pageTemplateRoots entry shows them to the dialogs.
  PKPageTemplateRoots MakePageTemplateRoots() const;
  const PKPageTemplateRoots& GetPageTemplateRoots() const { return m_templateRoots; }

  int IsInitialized() const { return m_bInitialized; }
  int IsEnabled() const override { return m_bEnabled; }
  // The property palette follows an edit of the page (through the palettes).
  void RefreshPropertyPalette() override;
  void ShowLayerSettings(PKLayer* layer, int32_t page) override;
  KxMenuBar& GetMenuBar() { return m_menuBar; }
  // The resource (one of kMenuBarResources) the bar's pop-up was built from;
  // 0 for a pop-up of no menu-bar resource (a maximised window's system menu).
  unsigned MenuResourceOfPopup(HMENU popup) const;
  PKDigiManager& GetDigiManager() { return m_digiManager; }
  // The registered command objects; null before Initialize and after Terminate.
  PKCommandAdministration* GetCommandAdministration() const { return m_commands.get(); }
  // The file-format plug-ins found in the PlugIn folder at start-up (empty before).
  PKFPIManager& GetFPIManager() { return m_fpiManager; }
  PKFPIManager* GetFileFormatPlugIns() override { return &m_fpiManager; }
  // Fills the file-format plug-in list from the program's PlugIn folder; when none is
  // found the user is told and the program goes on without import and export formats.
  // The module named "COMMON" is not a format and is dropped.
  void LoadPlugIns();
  // The same from another folder.
  void LoadPlugIns(const KxFilePath& folder);
  // The filter plug-ins: the same folder scanned by the filter plug-in list (finding
  // none is no error), and the folder the modules are told is theirs.
  void LoadFilterPlugIns();
  void LoadFilterPlugIns(const KxFilePath& folder);
  ::PKLPIManager& GetLPIManager() { return m_lpiManager; }
  // Tells the user, in one message, of plug-in files or folders a scan of the
  // plug-in folder refused because another user could change them; each is
  // told once a session.
  void TellRefusedPlugIns(const std::vector<KxFilePath>& refused, const KxFilePath& folder);
  PKLPIModule* FindPlugInModule(int32_t kindWord) const override;
  // Rebuilds the filter plug-in items of the Filter menu after the menu's own items.
  void BuildFilterMenu(HMENU filterMenu);
  POINT GetPropertyPalettePosition(int index) const;
  // The stored property-palette positions by page kind: 1 and the point when
  // both coordinates are set, else 0 and (0, 0); storing needs an index of
  // the kept entries.
  int GetStoredWindowPoint(int index, POINT* out) const;
  void SetStoredWindowPoint(int index, int x, int y);

protected:
  // The main frame's keys, read and written with the main preference file; the
  // window side has them (null: none).
  virtual PKMainFrameSettings* GetMainFrameSettings() { return nullptr; }
  // What key routing asks of the rest of the program (the window side answers).
  virtual PKKeyRoutingHost* GetKeyRoutingHost();

  // The progress-window procedures the window side fills before Initialize.
  KxProgressBar::CreateProc m_pfnProgressCreate = nullptr;
  KxProgressBar::StepProc m_pfnProgressStep = nullptr;
  KxProgressBar::DestroyProc m_pfnProgressDestroy = nullptr;

private:
  PKPageTemplateRoots m_templateRoots;
  static constexpr int kFileCloseId = kCmdFileClose;
  static constexpr int kStoryPreferences = 1;  // the document preference file of stories

  int OpenRecentFile(int index);
  // The story of a page file about to open, shown with the page chosen (see
  // OpenDocument); nothing for a page of no story or while a story opens it.
  void ShowStoryOfPage(const KxFilePath& page);
  // The tool option keys: the detailed-mode switch goes to the tool option
  // palette, the others to the tool selected in the tool palette. A command
  // the tool has no use for is said in the status bar. 1 when taken or said.
  int RunToolOptionCommand(int id);
  // A ruler key the page view did not take (no ruler on the current layer):
  // says so on the status bar.
  int SayRulerKeyFoundNoRuler(int id);
  // Activates the document window at the index of the walk (restored first
  // when minimised); 1 when there is one.
  int ActivateDocWindow(int index);
  // While the action palette's insert dialog collects menu commands: offers
  // the command of the menu id to the dialog instead of running it.
  void OfferToInsertDialog(int id);
  // The action palette logic, when the palette exists.
  PKActionPalette* GetActionPaletteLogic() const;
  // The palette a palette command of the Window menu toggles; null for other ids.
  PKPaletteWindow* PaletteOfCommand(int id) const;
  // Enables or disables the document windows for the modal state; with
  // perWindow the top one keeps working without its minimise box and Close,
  // which it gets back when the state ends, its frame drawn anew each time.
  void SetDocWindowsModal(int enable, int perWindow);
  // Undo (redo 0) or redo on the page of the top document window when it is
  // a page window, which is then redrawn.
  void UndoOnTopPage(int redo);
  // Asks the top document window to close and deletes it when it did; 1 closed.
  int CloseTopDocWindow();
  // Whether File > Revert applies to the window (a changed, saved page shown
  // by this window alone, with no frame opened).
  int IsRevertable(PKDocWindow* window) const;
  void ClearRecentFiles();
  // The main preference file written after the recent files changed (once
  // the program has started; a failure is left to the end's writing).
  void RecentFilesChanged();

  PKAppFolders m_folders;
  PKAppPreferenceFiles m_prefFiles{m_folders};
  PKAppGeneralPreferences m_generalPrefs{m_folders, m_prefFiles};
  // Corner n of a stored placement: its left at 2n, its top at 2n + 1.
  static void CopyPlacement(const double stored[8], KxPointD corners[4]) {
    for (int i = 0; i < 4; ++i) corners[i] = KxPointD(stored[2 * i], stored[2 * i + 1]);
  }
  PKAppGeneralSettings m_settings;
  PKAppGeneralPreferences::ReadResult m_readResult = PKAppGeneralPreferences::kDefaults;
  PKMapResource m_mapResource;
  PKDigiManager m_digiManager;
  PKFPIManager m_fpiManager;
  ::PKLPIManager m_lpiManager;
  std::vector<KxFilePath> m_toldRefusedPlugIns;
  int m_filterMenuOwnItems = -1;  // items of the Filter menu resource, counted once
  std::unique_ptr<PKCommandAdministration> m_commands;
  std::unique_ptr<PKAppScanning> m_scanning;
  std::unique_ptr<PKTransformPaletteHost> m_transformPalette;
  mutable std::unique_ptr<PKWFontList> m_textFonts;  // built on the first text font
  const PKCommandSettingsDataTransform* m_playedPlacement = nullptr;
  PKCommandBase* m_playedCommand = nullptr;
  KxMenuBar m_menuBar;
  std::vector<unsigned> m_menuBarIds;  // the resource of each menu added to the bar, in its order
  KxTArray<KxFilePath*> m_recentFiles;
  PKAppPreferences* m_pPreferences = nullptr;  // constructor / destructor
  PKAppColorSet* m_pColorSet = nullptr;        // constructor / destructor
  PKAppPaletteHost* m_pPaletteHost = nullptr;  // constructor / destructor
  PKPaletteSet* m_pPaletteSet = nullptr;       // constructor / destructor; palettes made in Initialize
  PKAccelerator* m_pAccelerator = nullptr;     // Initialize / Terminate
  PKKeyRouter* m_pKeyRouter = nullptr;         // with the shortcut table
  PKKeyRoutingHost* m_pBaseKeyHost = nullptr;  // the base answers when the window side gives none
  KxFont* m_pUIFonts[kUIFontCount] = {};        // Initialize / Terminate
  int32_t m_bInitialized = 0;
  int32_t m_bResetStart = 0;  // CheckStartPreferences
  int32_t m_bEnabled = 1;
  int32_t m_bStoryOpening = 0;
  HWND m_modalFrame = nullptr;  // the document window the modal state took its minimise box from
  bool m_modalFrameMinimise = false;  // whether it had one
};

// The resources of the application core (menus, strings, icon).
HMODULE pkAppModule();

}  // namespace PKTOOL
