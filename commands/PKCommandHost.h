// What commands and action playback ask of the program above them: the
// topmost document window, the menu state of a command in it, the installed
// filter plug-ins, the application's stop-request and busy flags, its modal
// state and the message loop that keeps the user interface alive between
// steps. The application object wires one into the services registry; with
// none wired (the library's own tests) the base answers stand: page windows
// are found in the page-window list, menus are as their initial state says,
// plug-ins come from the application host without names, and waiting pumps
// the thread's message queue.
#pragma once

#include <cstdint>

#include "PKDocWindowHandle.h"
#include "win32/base.h"

class KxFilePath;
class KxHandle;
class KxString;
class KxWFBResource;

namespace PKTOOL {

class PKActionPalette;
class PKCommandBase;
class PKDocument;
class PKLayer;
class PKLayerClipboard;
class PKLPIModule;
class PKPageDocument;
class PKPageEditViewBase;
class PKStoryDocument;
struct PKCommandContext;

class PKCommandHost {
public:
  // Kinds of document window (the window-list kinds).
  enum : int { kNoWindow = 0, kStoryWindow = 1, kPageWindow = 2 };

  virtual ~PKCommandHost();

  // Fills the context from the topmost document window of any kind and
  // answers its kind: a story window gives document and window; a page
  // window also the active tool, the current layer and the undo manager.
  // Fields it does not set stay as they are.
  virtual int GetTopDocWindow(PKCommandContext& context);
  // Whether a menu command (menu id, category bits) is enabled after the
  // application's update of its menu group; initial is the state before it.
  virtual int IsMenuCommandEnabled(int32_t menuId, int32_t category, int initial);
  // The installed filter plug-in whose kind word is given, with its name and
  // menu command id (either may be null); null when none is installed.
  virtual PKLPIModule* FindPlugIn(int32_t kindWord, KxString* name, int32_t* menuId);
  // Runs a filter plug-in on the context's current layer with its dialog;
  // 1 when it ran. The base has no plug-in host and answers 0.
  virtual int RunFilterPlugIn(PKLPIModule* module, PKCommandContext& context);
  // Runs a filter plug-in on the context's current layer with the caller's
  // settings block, with the plug-in's dialog (the block comes back as the
  // plug-in left it) or without; 1 when it ran. The base answers 0.
  virtual int ReplayFilterPlugIn(PKLPIModule* /*module*/, PKCommandContext& /*context*/, KxHandle* /*settings*/,
                                 int /*withDialog*/) {
    return 0;
  }
  // The plug-in's dialog alone on the caller's settings block, for the page
  // and its layer; 1 when confirmed. The base answers 0.
  virtual int EditFilterPlugInSettings(PKLPIModule* /*module*/, PKPageDocument* /*page*/, PKLayer* /*layer*/,
                                       KxHandle* /*settings*/) {
    return 0;
  }
  // The page window's blur (operation 0) or sharpen (1) of its current
  // layer, normal or strong, with its own undo step; 1 when the layer
  // changed. The base changes nothing.
  virtual int FilterPageWindowLayer(PKDocWindowHandle /*window*/, int /*operation*/, int /*strong*/) { return 0; }
  // The page window's effect lines of a kind (1 concentration lines, 2
  // vanishing point, 3 stream lines) on its current layer: with reset the
  // effect starts from the kind's last-used settings; with dialog its page
  // opens in the property palette, else the lines are drawn at once as one
  // undo step. The base does nothing.
  virtual void OpenEffectLines(PKDocWindowHandle /*window*/, int /*kind*/, int /*reset*/, int /*dialog*/) {}

  // The application's stop request and busy flags.
  virtual int IsStopRequested() { return m_stopRequested; }
  virtual void SetStopRequested(int flag) { m_stopRequested = flag; }
  virtual int IsBusy() { return m_busy; }
  virtual void SetBusy(int flag) { m_busy = flag; }
  // Runs the message loop while the busy flag is set.
  virtual void RunWhileBusy();
  // Runs the message loop for the seconds or until the stop request is set;
  // an abort test of the utility library sets it.
  virtual void RunForSeconds(int seconds);
  // Modal state of the program around the wait between played steps; the
  // action palette stays usable so that its stop button works.
  virtual void SetModal(int enable) {}
  // The setting-name and shortcut dialog of the setting-file folders: the
  // title string, the proposed name and key in, the entered ones out; IDOK
  // (1) or IDCANCEL (2).
  virtual int AskSettingName(uint32_t titleId, KxString& name, uint16_t& key);
  // The open-document dialog, starting in the folder of start when one is
  // given (else the remembered documents folder): IDOK with the chosen file
  // in path, or IDCANCEL. The base has no dialog and answers IDCANCEL.
  virtual int ChooseDocumentToOpen(KxFilePath& path, const KxFilePath* start) { return 2; }
  // Opens a page or story file (converting one of the older version) in a
  // new window and adds it to the recent files; 1 when it opened. The base
  // has no document windows and answers 0.
  virtual int OpenDocument(const KxFilePath& path) { return 0; }
  // Converts an older page ("vpf") or story ("vsf") file into a current
  // document saved where the user chooses in its save dialog, and opens it:
  // 1, or 0 when the save dialog was cancelled or the file could not be
  // converted. The base has no documents to make and answers 0.
  virtual int ConvertOlderDocument(const KxFilePath& path) { return 0; }
  // The user's data folder of the action sets; empty in the base.
  virtual void GetActionFolder(KxFilePath& out);
  // The action palette that receives recorded steps; null when none exists.
  virtual PKActionPalette* GetActionPalette() { return nullptr; }
  // Whether the action folder is to be replaced by the factory's (the first
  // start, or the user asked to reset the actions), and that folder (empty in
  // the base, which never asks for it).
  virtual int UseFactoryActions() { return 0; }
  virtual void GetFactoryActionFolder(KxFilePath& out);
  // The remembered folder of a kind of file ("FilePathActionFile"); empty in
  // the base, which remembers nothing.
  virtual void GetFolderPath(const char* key, KxFilePath& out);
  virtual void SetFolderPath(const char* key, const KxFilePath& folder) {}
  // The action name dialog (rename: its rename title) with the proposed name
  // in and the entered one out: IDOK or IDCANCEL.
  virtual int AskActionName(int rename, KxString& name);
  // The save (save 1) or open dialog of action set files, starting at path;
  // IDOK with the chosen file in path, or IDCANCEL.
  virtual int ChooseActionFile(int save, KxFilePath& path);
  // Hands a saved set to the material palette: 2 when the material folder
  // takes no files; the base has no material palette and answers 0.
  virtual int AddMaterialFile(const KxFilePath& path) { return 0; }
  virtual void RefreshMaterialPalette() {}
  // The property palette at the page of the layer's special settings (0:
  // its attribute page), as the layer settings command asks; the base has
  // no palette and shows nothing.
  virtual void ShowLayerSettings(PKLayer* /*layer*/, int32_t /*page*/) {}
  // The application's selection colour and palette fonts (bold or not); the
  // base answers the system's highlight colour and a font of the UI face.
  virtual COLORREF GetSelectionColor();
  virtual HFONT GetPaletteFont(int bold);
  // The application's flat-button image set of that number (picture and
  // hint), or null; the base has none.
  virtual KxWFBResource* GetButtonResource(int /*index*/) { return nullptr; }

  // Owner of the program's alerts and where the focus returns after playback.
  virtual HWND GetMainWindow() { return nullptr; }
  // Starts the free transform tool on the rectangle of the page's current
  // panel layer so that the user can make the panel larger or smaller: the
  // program goes modal until the transform ends, which stores the panel's
  // resize undo step. 1 when it started; 0 when the current layer is no panel
  // layer or there is no free transform tool. The base asks the page.
  virtual int StartPanelResize(PKPageDocument* page, PKPageEditViewBase* view);
  // The application's layer clipboard that cut, copy and paste fill and read;
  // without an application there is none and those commands do nothing.
  virtual PKLayerClipboard* GetLayerClipboard() { return nullptr; }

  // ---- Document windows, for the file commands ----
  // Window handles (PKDocWindowHandle) are opaque to the commands. The
  // windows in the application's order, top first; the base walks the
  // page-window list.
  virtual PKDocWindowHandle GetFirstDocWindow();
  virtual PKDocWindowHandle GetNextDocWindow(PKDocWindowHandle window);
  virtual PKDocument* GetDocWindowDocument(PKDocWindowHandle window);
  // A new window of the kind (kStoryWindow, kPageWindow) asked for a new
  // document through its dialog: 1 shown; 0 cancelled, the window gone
  // again. The base has no windows to make and answers 0.
  virtual int NewDocWindow(int kind) { return 0; }
  // Saves the window's document: in place, or through the save dialog when
  // saveAs is set or the document was never saved. 1 saved, 0 not; a
  // read-only target throws 0x20012EE1, a cancelled dialog answers 0 (the
  // user abort during playback). The base saves the page through its own
  // atomic save and asks the document for the path.
  virtual int SaveDocWindow(PKDocWindowHandle window, int saveAs);
  // Closes the window: a modified document first asks whether to save it
  // (alert 0xE000007F), or takes the answer of the close step being played
  // (PKCommandFileClose::GetPlaybackAnswer). Cancel answers 0 (the user
  // abort during playback); Yes saves, and a failed save keeps the window.
  // While recording (and no automatic scan runs) the answer is recorded as
  // a close step. 1 closed. The base asks and saves like this, but leaves
  // its page windows to whoever made them.
  virtual int CloseDocWindow(PKDocWindowHandle window);
  // Destroys a window that agreed to close. The base's page windows belong
  // to whoever made them, so it does nothing.
  virtual void DeleteDocWindow(PKDocWindowHandle window) {}
  // Reads the window's document again from its file (ask: with the
  // confirmation); 1 when it did. The base has no window to hand the fresh
  // document to and answers 0.
  virtual int RevertDocWindow(PKDocWindowHandle window, int ask) { return 0; }
  // Prints a page (wholePage: without its output settings) or a story; 1
  // when printed. The base has no printer and answers 0.
  virtual int PrintDocument(PKDocument* document, int wholePage) { return 0; }
  // The application is disabled by a modal dialog.
  virtual int IsModalDisabled() { return 0; }
  // The automatic scan runs (the close query asks as usual then).
  virtual int IsScanning() { return 0; }
  // ---- Scanning ----
  // The kind of a document window (kStoryWindow, kPageWindow; kNoWindow for
  // anything else).
  virtual int GetDocWindowKind(PKDocWindowHandle window) { return kNoWindow; }
  // A story window's first selected page (the first page when none is
  // selected) opened in a page window; null in the submission view or when
  // it does not open.
  virtual PKDocWindowHandle OpenStoryFirstPage(PKDocWindowHandle storyWindow) { return {}; }
  // The import of a scanned image is under way (set) or over (cleared).
  virtual void SetImportScanning(int flag) {}
  // Starts the scanner on the page window; non-zero when it started. The
  // base has no scanner and answers 0.
  virtual int AcquireScan(PKDocWindowHandle pageWindow) { return 0; }
  // The application's automatic scan into the story window's story; its
  // result. The base answers 0.
  virtual int RunAutoScan(PKDocWindowHandle storyWindow) { return 0; }
  // After a window closed: the property and layer palettes show the active
  // page again.
  virtual void RefreshDocumentPalettes() {}
  // Set while a story opens one of its pages, so that opening it records no
  // open step.
  virtual void SetStoryOpening(int flag) { m_storyOpening = flag ? 1 : 0; }
  virtual int IsStoryOpening() { return m_storyOpening; }
  // The action step whose import is running during playback (null when it
  // is over): the placement it begins takes the step's recorded placement,
  // conversion and dialog switch. The base keeps nothing.
  virtual void SetPlayedCommand(PKCommandBase* /*command*/) {}

  // ---- Story operations, for the story commands ----
  enum StoryOperation : int {
    kStoryOpenFirstPage,
    kStoryInsertPages,
    kStoryDeletePages,
    kStoryClearPages,
    kStoryCombinePages,
    kStorySplitPage,
    kStoryNormalView,
    kStorySubmissionView,
    kStoryEditSettings,
    kStoryEditCropMarks,
    kStoryEditMemo,
  };
  // What a story window shows again after an operation.
  enum StoryRefresh : int {
    kRefreshNone,
    kRefreshAll,        // pages, title and status
    kRefreshPageList,   // the page list, then the window is repainted
    kRefreshTitle,
    kRefreshStatus,
  };
  // Runs the story's operation with its checks, dialogs and alerts
  // (showDialog 0: without its dialog or confirmation); non-zero when it
  // changed something. The base hands each to the story document.
  virtual int RunStoryOperation(PKStoryDocument* story, int operation, int showDialog);
  virtual void RefreshStoryWindow(PKDocWindowHandle window, int what) {}
  // Shows the story window's page entry (by entry index, extra pages
  // included) after its selection moved there; the base repaints the list.
  virtual void ShowStoryEntry(PKDocWindowHandle window, int entry) { RefreshStoryWindow(window, kRefreshPageList); }

private:
  int m_stopRequested = 0;
  int m_busy = 0;
  int m_storyOpening = 0;
};

// The registry's command host; never null.
PKCommandHost* pkGetCommandHost();

}  // namespace PKTOOL
