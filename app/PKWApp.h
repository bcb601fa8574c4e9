// The window side of the application object, joined with the program's message
// loop: it owns the main frame and the list of open modeless dialogs, runs the
// window-side start-up and shut-down around PKApp's, handles the window-side
// commands and opens documents named by path. The program entry creates the one
// object (pkGetApp); it is also the registry's app and modeless-dialog host.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "KxTArray.h"
#include "KxWFBResource.h"
#include "KxWMessageLoop.h"
#include "PKApp.h"
#include "PKAppCommandHost.h"
#include "PKAppPageServices.h"
#include "PKAppPageWindowHost.h"
#include "PKAppStoryWindowHost.h"
#include "PKAppViewHost.h"
#include "PKAppViewPaletteHost.h"
#include "PKMainFrameSettings.h"
#include "PKWAppKeyRoutingHost.h"
#include "PKWKeyRouter.h"
#include "PKWMainFrm.h"
#include "PKWModelessHost.h"

class PKWFontList;
struct PAGESETUPDLGA;
struct PRINTDLGA;

namespace PKTOOL {

class PKPageInfo;

class PKWApp : public PKApp, public KxWMessageLoop, public PKWModelessHost {
public:
  // Requirement flags of the machine probe.
  static constexpr int kMemoryBelowMinimum = 4;
  static constexpr int kMemoryBelowRecommended = 8;
  static constexpr int kDiskBelowMinimum = 0x10;
  static constexpr int kDiskBelowRecommended = 0x20;
  static constexpr uint64_t kMinimumMemory = 262144000ull;
  static constexpr uint64_t kRecommendedMemory = 524288000ull;
  static constexpr uint64_t kMinimumDisk = 419430400ull;
  static constexpr uint64_t kRecommendedDisk = 1048576000ull;
  // The flat-button image sets of page windows and palettes.
  static constexpr int kButtonResourceCount = 28;
  // The program's own user-defined-character font, lent while it runs.
  static constexpr const char* kPrivateCharacterFontName = "VAZEZUVE.ttf";
  static constexpr int kFontPathSize = 256;
  // Opened by Help > home page.
  static constexpr const char* kHomePage = "https://harbrook.example.com/quillpage/";

  PKWApp();
  ~PKWApp() override;

  // Start-up: the main frame, then the application's managers and menus; the
  // frame is shown at the end. Throws when the frame cannot be made.
  virtual void InitInstance();
  // Shut-down: the timer, the idle handlers, the managers. Copes with a start-up
  // that stopped half way.
  virtual void ExitInstance();

  // Closes every document window, top first, each asked whether to save;
  // then ends the program. 0 (everything left as it is from the window that
  // refused) when a window stays open or the program is modal.
  int CloseAll() override;
  // The document windows of the kind (0: any) in the MDI client's z-order.
  PKDocWindow* FindTopDocWindow(uint32_t kind) const override;
  PKDocWindow* FindNextDocWindow(const PKDocWindow* window, uint32_t kind) const override;
  // Keys the main frame's filter did not keep: the window side's key routing
  // first (focused controls, numeric pad, Tab, Escape), then PKApp's.
  int OnKey(HWND window, uint32_t key, int down) override;
  // Non-zero when the message became a command through the shortcut table.
  int TranslateAccelerator(MSG* message);
  // Builds the accelerator table again from the current shortcuts.
  int RebuildAccelerators();
  // The main frame's keys with the general ones: the frame's placement is taken
  // from the window before writing.
  void WriteMainPreferenceFile() override;
  // Every half second (the main frame's palette timer): the main preference
  // file when the frame's place changed and has stayed since the last call,
  // and the files of the palettes whose places did; an end of the program
  // that saves nothing then keeps the places the user gave the windows.
  void SavePlacesThatChanged();
  // The frame's placement as read (or the defaults), and as it is put on screen.
  const PKMainFrameSettings& GetFrameSettings() const { return m_frameSettings; }
  void UpdateCommandUI(PKCmdUI* ui, int group) override;
  int OnCommand(int id) override;
  void ShowStatusText(const char* text) override { m_mainFrm.SetStatusText(text); }
  // The preferences dialog on the page (0: the last one shown); after OK
  // every page view is redrawn with the new values.
  void ShowPreferencesDialog(int pageId);
  void SetModal(int enable, int perWindow, int hidePalettes, const KxTArray<HWND>* keep) override;
  HWND GetMainWindow() const override { return m_mainFrm.GetHandle(); }

  // Opens count documents: the given path, or with an empty one the program's
  // arguments 1 to count (arguments: the program's split arguments, entry 0
  // the program, in the program's code page). The first one that fails is
  // shown and ends the list.
  void OpenFiles(int count, const char* path, const char* const* arguments = nullptr);
  // A picture dropped onto a page window (target: the window under the drop
  // point): when a file-format plug-in reads the file, the user chooses a
  // plain or a line-and-tone import and the page places the picture. 0 when
  // the drop is no such picture (the caller opens it as a document), else 1.
  int ImportDroppedImage(HWND target, const char* path);

  void ProbeRequirements();
  static int RequirementFlags(uint64_t totalMemory, uint64_t freeDisk);
  int GetRequirementFlags() const { return m_nRequirementFlags; }
  // The requirements notice over the main window when the probe found a
  // shortfall and the user has not asked to stop seeing it; the user's
  // "do not show again" is kept with the frame's keys.
  void ShowRequirementsDialog();
  // The information notice is due on a reset start, or once the last showing
  // (the first-launch time, seconds since 1970) is 30 days or more ago.
  static constexpr int64_t kInformationInterval = 2592000;
  static bool IsInformationNoticeDue(int resetStart, int64_t now, int64_t lastShown);
  // Shows the information notice when due and stores the present time as its
  // last showing.
  void ShowInformationNotice();
  // With the preference on, the main window drawn and the material palette's
  // look for received transfers run.
  void CheckReceivedAtStart();
  // While a transfer window is open: asks whether to cancel it; 1 when the
  // program may close (the transfer cancelled), 0 to keep running.
  int ConfirmTransfersAtExit();

  // The install values in the registry: the install and plug-in folders under
  // the program's key, the program's path, and the version of the user's key.
  // Failures are silent; each group stops at its first.
  void WriteInstallRegistry();
  // Appends the program's registry key name ("Software\...\3.0").
  static void GetRegistryKeyName(KxString& out);

  // The system page set-up dialog over the application's printer record; 1
  // when confirmed (the printer and its paper are then chosen), 2 when
  // cancelled.
  int PageSetup();
  // Fills a print dialog record from the printer record (fetching the default
  // printer first when none was chosen) and runs it; 1 when confirmed (the
  // record takes the dialog's printer), 2 otherwise. Until the user chooses a
  // paper in the page set-up, the sheet is the paper of what is printed (its
  // page information, when given). The caller owns the returned device context.
  int PreparePrintDialog(PRINTDLGA* dialog, const PKPageInfo* paper = nullptr);
  const PAGESETUPDLGA& GetPageSetup() const { return *m_pPageSetup; }
  int IsPrinterChosen() const { return m_bPrinterChosen; }

  // The 28 image sets: each a bitmap with magenta as transparency and a text
  // "status description\ntool tip". Null above the table.
  KxWFBResource* GetButtonResource(int index);
  void LoadButtonResources();
  void ReleaseButtonResources();

  // The user-defined-character font "VAZEZUVE.ttf" of the install's "Fonts"
  // folder is lent to this process's text output while the program runs (no
  // file is copied anywhere). 1 when lent or when there is no such file.
  int InstallPrivateCharacterFont();
  // The path of the font file to lend into buffer (kFontPathSize bytes); 0
  // when the install folder is unknown or the path does not fit.
  int GetPrivateCharacterFontPath(char* buffer) const;
  void RestorePrivateCharacterFont();
  // The font file lent at the moment; empty when none.
  const char* GetLentFontPath() const { return m_lentFontPath; }

  PKWMainFrm& GetMainFrame() { return m_mainFrm; }
  // How long the start waited for the start-up picture's minimum time (ms).
  uint32_t GetSplashHoldTime() const { return m_splashHold; }
  // The installed font faces, enumerated on first use (not at start-up, whose
  // time it would double on a machine with many fonts).
  PKWFontList& GetFontList();
  const KxTArray<HWND>& GetModelessDialogs() const { return m_modelessDialogs; }
  HWND GetInPlaceEdit() const { return m_hInPlaceEdit; }
  void SetInPlaceEdit(HWND edit) { m_hInPlaceEdit = edit; }

  // What the views, windows and commands ask of the application; the start-up
  // wiring enters them in the services registry.
  PKAppViewHost& GetViewHost() { return m_viewHost; }
  PKAppPageWindowHost& GetPageWindowHost() { return m_pageWindowHost; }
  PKAppStoryWindowHost& GetStoryWindowHost() { return m_storyWindowHost; }
  PKAppPageServices& GetPageServices() { return m_pageServices; }
  PKAppCommandHost& GetCommandHost() { return m_commandHost; }
  PKAppViewPaletteHost& GetViewPaletteHost() { return m_viewPaletteHost; }

  // PKWModelessHost
  KxWMessageLoop* GetMessageLoop() override { return this; }
  void RegisterModelessDialog(HWND dialog) override;
  int UnregisterModelessDialog(HWND dialog) override;
  int PreTranslateMainFrame(MSG* message) override { return m_mainFrm.PreTranslateMessage(message); }
  int IsProgramEnabled() override { return IsEnabled(); }
  void SetTextEntryEdit(HWND edit) override { SetInPlaceEdit(edit); }

protected:
  PKMainFrameSettings* GetMainFrameSettings() override { return &m_frameSettings; }
  // Run the two start-up notices modally over the main window; the
  // requirements notice answers 1 when the user asked not to see it again.
  virtual int RunRequirementsDialog(int flags);
  virtual void RunInformationDialog();
  int32_t m_nRequirementFlags = 0;
  PKKeyRoutingHost* GetKeyRoutingHost() override { return &m_keyHost; }

private:
  // Puts the frame, its tool bar and its status bar where the preferences say.
  void ApplyFramePlacement();
  // The frame's present placement (its rectangle and show state, the tool
  // bar's and the status bar's) into the settings.
  void CaptureFramePlacement(PKMainFrameSettings& into);
  void CaptureFramePlacement() { CaptureFramePlacement(m_frameSettings); }

  PKWMainFrm m_mainFrm;
  PKMainFrameSettings m_frameSettings;
  // The frame's placement the main preference file holds, and the one seen
  // at the last SavePlacesThatChanged.
  PKMainFrameSettings m_placeWritten, m_placeSeen;
  PKWAppKeyRoutingHost m_keyHost{*this};
  PKWKeyRouter* m_pWKeyRouter = nullptr;  // with the shortcut table
  PKWFontList* m_pFontList = nullptr;     // first use / ExitInstance
  KxWFBResource m_buttonResources[kButtonResourceCount];
  char m_lentFontPath[kFontPathSize] = {};
  PAGESETUPDLGA* m_pPageSetup;  // the printer's device mode and names (owned)
  int32_t m_bPrinterChosen = 0;
  int32_t m_bPaperChosen = 0;  // the page set-up confirmed a paper
  uint32_t m_splashHold = 0;
  KxTArray<HWND> m_modelessDialogs;
  HWND m_hInPlaceEdit = nullptr;
  PKAppViewHost m_viewHost{*this};
  PKAppPageWindowHost m_pageWindowHost{*this};
  PKAppStoryWindowHost m_storyWindowHost{*this};
  PKAppPageServices m_pageServices{*this};
  PKAppCommandHost m_commandHost{*this};
  PKAppViewPaletteHost m_viewPaletteHost{*this};
};

// The program's application object (the registry's application entry, which
// pkWireApplication fills); null before the program entry made it and after
// it was deleted.
PKWApp* pkGetApp();
// The hook of the page set-up and print dialogs: they count as the current
// modal dialog while they run.
UINT_PTR PageSetupHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The base resolution of the active page window; 150 when there is none.
double GetActivePageResolution();

// The program's split arguments (entry 0 the program) in the program's code
// page, from the system's UTF-8 ones the program entry is handed.
std::vector<std::string> pkProgramArguments(int count, const char* const* arguments);

}  // namespace PKTOOL
